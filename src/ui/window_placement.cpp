#include "ui/window_placement.h"

#include <QDataStream>

#include <algorithm>

namespace qm {

QRect fittedWindowRect(const QRect& available, QSize preferred, QSize minimum)
{
    const QSize size(std::max(minimum.width(), std::min(preferred.width(), available.width())),
        std::max(minimum.height(), std::min(preferred.height(), available.height())));
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(available.center());
    // A screen smaller than the minimum: the title bar stays reachable at its top left.
    rect.moveTopLeft(QPoint(std::max(rect.left(), available.left()), std::max(rect.top(), available.top())));
    return rect;
}

bool savedGeometryFits(const QByteArray& saved, const QList<QRect>& availableAreas)
{
    // The layout QWidget::saveGeometry has written since Qt 4: magic number, version, the frame
    // and the normal (not maximised) geometry first.
    constexpr quint32 kMagic = 0x1D9D0CB;
    QDataStream stream(saved);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect normal;
    stream >> magic >> major >> minor >> frame >> normal;
    if (stream.status() != QDataStream::Ok || magic != kMagic || major < 1 || !normal.isValid()) {
        return false;
    }
    return std::any_of(
        availableAreas.cbegin(), availableAreas.cend(), [&normal](const QRect& area) { return area.contains(normal); });
}

} // namespace qm
