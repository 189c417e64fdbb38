#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace qm {

// A wrapping plain-text label in the given pixel size, weight and colour (the body colour when
// none is given).
QLabel* makeTextLabel(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal,
    const QColor& color = QColor(), QWidget* parent = nullptr);

} // namespace qm
