#pragma once
// Going through a window by keyboard alone, as a user without a mouse does.

#include <QKeySequence>
#include <QString>
#include <QStringList>

class QWidget;

namespace qm {

// Shows window and waits until it has the keyboard; false when it never got it.
bool showAndActivate(QWidget* window);

// Presses Tab (or Shift+Tab) up to limit times from the focused widget and names every widget
// the focus lands on: its accessible name, else its tooltip, else its class name. Stops when the
// focus comes back to where it started.
QStringList tabStops(int limit = 200, bool backwards = false);

// Presses Tab until the focus is on the widget with this accessible name; false when the focus
// went round without finding it.
bool tabTo(const QString& name, int limit = 200);

// The name tabStops gives the focused widget.
QString focusName();

// Types text into the focused widget.
void typeText(const QString& text);

// One key press and release at the focused widget (the active window when nothing has focus).
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace qm
