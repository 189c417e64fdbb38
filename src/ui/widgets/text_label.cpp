/*
 * Builds a wrapping label whose text is taken literally, so markup in it is shown and not
 * interpreted.
 */
#include "ui/widgets/text_label.h"

#include "ui/theme.h"

#include <QLabel>

namespace qm {

QLabel* makeTextLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    // The default colour is invalid; no style sheet is set then, and the label keeps the colour it
    // inherits.
    if (color.isValid()) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    }
    return label;
}

} // namespace qm
