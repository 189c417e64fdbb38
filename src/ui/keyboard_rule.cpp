/*
 * Application-wide event filter that turns a plain Return or Enter press on a push or tool button
 * into a click. The installer hangs it on the application object, so it sees a key press before
 * the widget the press is meant for.
 */
#include "ui/keyboard_rule.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace qm {

namespace {

class EnterPressesButtons final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Enter and the
        // repeats of a held key pass through.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) {
            return false;
        }
        // Push and tool buttons only: Enter on a check box or switch answers its dialog instead.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))
            || !button->isEnabled()) {
            return false;
        }
        button->click();
        // Consumed, so that the button's parents do not act on the same press again.
        return true;
    }
};

} // namespace

void installEnterPressesButtons(QApplication& app)
{
    const QString name = QStringLiteral("qm_enterPressesButtons");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) {
        return;
    }
    auto* filter = new EnterPressesButtons(&app);
    // The name is what the check above finds on a second call.
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

} // namespace qm
