#pragma once
// Where the main window opens: a size that fits the screen, or the place the user left it in,
// as long as that place is still on a connected screen.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

namespace qm {

// The usual size, made smaller to fit the available area (never below minimum), centred in it.
QRect fittedWindowRect(const QRect& available, QSize preferred, QSize minimum);

// Whether a window restored from saved (QWidget::saveGeometry) lies wholly inside one of the
// screens' available areas. False for bytes that are no saved geometry.
bool savedGeometryFits(const QByteArray& saved, const QList<QRect>& availableAreas);

} // namespace qm
