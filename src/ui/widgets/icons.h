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
// The icon filled with colour, drawn from the SVG at the size and pixel ratio it is shown at;
// logicalSize is the size it names as its own.
QIcon tintedIcon(const QString& name, const QColor& color, int logicalSize = 24);
QPixmap tintedPixmap(const QString& name, const QColor& color, QSize logicalSize, qreal devicePixelRatio);

} // namespace qm
