#pragma once
// What a screen reader says about a widget that shows a changing value or only an icon. A value
// label keeps its fixed accessible name ("Nitrat Ergebnis"), by which it is found, and exposes
// the text it shows as its accessible description; an icon-only button is called by its tooltip.

#include <QString>

class QLabel;
class QWidget;

namespace qm {

// Shows `text` in the label and exposes it as the label's accessible description.
void showValue(QLabel* label, const QString& text);

// Exposes `shown` as the widget's accessible description and, when that changes, tells
// assistive technology (Qt does not announce a changed description by itself).
void exposeValue(QWidget* widget, const QString& shown);

// For a button that shows only an icon: the tooltip is its name.
void nameByToolTip(QWidget* button, const QString& toolTip);

} // namespace qm
