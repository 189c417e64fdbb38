#pragma once
// The button kinds of the theme. Each carries its visible label as accessible name.

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace qm {

// Raised: primary blue, white bold text.
QPushButton* makeElevatedButton(const QString& text, QWidget* parent = nullptr);
// Flat, red-orange semi-bold text (dialog actions, "Überspringen").
QPushButton* makeTextButton(const QString& text, QWidget* parent = nullptr);
// Blue underlined text that opens something.
QPushButton* makeLinkButton(const QString& text, QWidget* parent = nullptr);
// An icon alone; name is its tooltip and accessible name.
QToolButton* makeIconButton(const QString& iconName, const QString& name, QWidget* parent = nullptr);

} // namespace qm
