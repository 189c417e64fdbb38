/*
 * Walks a window by keyboard and reports where the focus lands. Key presses go to the focused
 * widget, or to the dialog or active window when no widget has focus. tabStops() and tabTo() press
 * Tab through pressKey() and identify widgets by name, so the window should be active first, which
 * showAndActivate() waits for.
 */
#include "keyboard_walk.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace qm {

namespace {

// Falls back from accessible name to tooltip to class name, so two unnamed QPushButtons both read
// "QPushButton".
QString nameOf(const QWidget* widget)
{
    if (!widget) {
        return QStringLiteral("<nichts>");
    }
    if (!widget->accessibleName().isEmpty()) {
        return widget->accessibleName();
    }
    if (!widget->toolTip().isEmpty()) {
        return widget->toolTip();
    }
    return QString::fromLatin1(widget->metaObject()->className());
}

// Where the keyboard is: inside an open dialog its focused widget, even before the window
// system has made the dialog the active window.
QWidget* focused()
{
    // A dialog without a focused widget yields null here instead of falling through to a widget
    // behind it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal->focusWidget();
    }
    if (QWidget* w = QApplication::focusWidget()) {
        return w;
    }
    // A dialog has just closed and the platform has not handed the keyboard back yet.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && window->focusWidget()) {
            return window->focusWidget();
        }
    }
    return nullptr;
}

QWidget* keyTarget()
{
    if (QWidget* w = focused()) {
        return w;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

} // namespace

// Returns false if the window does not become active within QTest's default wait.
bool showAndActivate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QString focusName()
{
    return nameOf(focused());
}

void pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = keyTarget();
    if (!target) {
        qWarning("pressKey: no window has the keyboard");
        return;
    }
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void typeText(const QString& text)
{
    QWidget* target = keyTarget();
    if (!target) {
        qWarning("typeText: no window has the keyboard");
        return;
    }
    QTest::keyClicks(target, text);
}

QStringList tabStops(int limit, bool backwards)
{
    QStringList stops;
    const QWidget* start = focused();
    for (int i = 0; i < limit; ++i) {
        pressKey(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        const QWidget* now = focused();
        // Compares widgets, not names, so equal names do not end the walk. From A in a ring A, B,
        // C the result is B, C: the start is left out.
        if (now == start) {
            break;
        }
        stops << nameOf(now);
    }
    return stops;
}

bool tabTo(const QString& name, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (focusName() == name) {
            return true;
        }
        pressKey(Qt::Key_Tab);
    }
    // The loop checks before each press, so the widget reached by the last press still needs a
    // look. A limit of 0 tests only the current focus.
    return focusName() == name;
}

} // namespace qm
