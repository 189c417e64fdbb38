/*
 * Keeps what a widget shows and what assistive technology reads in step.
 */
#include "ui/widgets/accessible_value.h"

#include <QAccessible>
#include <QLabel>

namespace qm {

void showValue(QLabel* label, const QString& text)
{
    label->setText(text);
    exposeValue(label, text);
}

void exposeValue(QWidget* widget, const QString& shown)
{
    // An unchanged text sends no event, so refreshing a label with the same value is not announced
    // again.
    if (widget->accessibleDescription() == shown) {
        return;
    }
    widget->setAccessibleDescription(shown);
    QAccessibleEvent changed(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void nameByToolTip(QWidget* button, const QString& toolTip)
{
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
}

} // namespace qm
