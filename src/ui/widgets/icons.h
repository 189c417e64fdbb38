#pragma once
// The bundled SVG icons, drawn in one colour at any size.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace qm {

// name: file under :/assets/icons/ without ".svg", e.g. "help".
QString iconPath(const QString& name);
// The icon filled with colour, crisp at 1x, 2x and 3x.
QIcon tintedIcon(const QString& name, const QColor& color, int logicalSize = 24);
QPixmap tintedPixmap(const QString& name, const QColor& color, QSize logicalSize, qreal devicePixelRatio);

}  // namespace qm
