#include "ui/wheel_rule.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace qm {

namespace {

bool changesByWheel(const QObject* object)
{
    // A scroll bar is a slider too, but its wheel is the scrolling itself.
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object)
        || (qobject_cast<const QAbstractSlider*>(object) && !qobject_cast<const QScrollBar*>(object));
}

class WheelNeedsFocus final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && changesByWheel(watched)) {
            // Qt's usual policy for these gives them the focus by the wheel, and with it the wheel.
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->focusPolicy() == Qt::WheelFocus) {
                widget->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        }
        if (event->type() != QEvent::Wheel || !changesByWheel(watched)) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        const QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == widget || widget->isAncestorOf(focused))) {
            return false;
        }
        // Handed on to the parents as Qt hands on a wheel nobody took, up to the page that scrolls.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QPointF position = wheel->position();
        for (QWidget* w = widget;
             !w->isWindow() && w->parentWidget() && !w->testAttribute(Qt::WA_NoMousePropagation);) {
            position += w->pos();
            w = w->parentWidget();
            QWheelEvent passed(position, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(w, &passed);
            if (passed.isAccepted()) {
                break;
            }
        }
        return true;
    }
};

} // namespace

void installWheelNeedsFocus(QApplication& app)
{
    const QString name = QStringLiteral("qm_wheelNeedsFocus");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) {
        return;
    }
    auto* filter = new WheelNeedsFocus(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

} // namespace qm
