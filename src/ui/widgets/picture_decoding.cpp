/*
 * Decodes stored picture bytes to a bounded size, checks whether they can be read, and computes
 * the crop that fills an area. The functions share no state; each decoding call sets up its own
 * buffer and reader.
 */
#include "ui/widgets/picture_decoding.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace qm {

QImage decodePicture(const QByteArray& bytes, QSize maxSize)
{
    if (bytes.isEmpty()) {
        return {};
    }
    QByteArray data = bytes; // shares the bytes; the buffer only reads
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Scaled while decoding: a camera picture of 4000 pixels decodes far quicker that way.
    const QSize stored = reader.size();
    if (stored.isValid() && (stored.width() > maxSize.width() || stored.height() > maxSize.height())) {
        reader.setScaledSize(stored.scaled(maxSize, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // Catches formats that give no size beforehand, and turned pictures whose sides swap after
    // scaling: 4000x3000 into 1600x1200 is read as 1600x1200, turned to 1200x1600 and then reduced
    // to 900x1200.
    if (!image.isNull() && (image.width() > maxSize.width() || image.height() > maxSize.height())) {
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

bool isReadablePicture(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        return false;
    }
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead();
}

QRectF coverSourceRect(QSizeF source, QSizeF target)
{
    if (source.isEmpty() || target.isEmpty()) {
        return {};
    }
    // The larger ratio leaves no gap: a 400x300 source for a 100x100 target gives 1/3, so a
    // 300x300 part is taken, starting at x = 50.
    const qreal scale = std::max(target.width() / source.width(), target.height() / source.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return { QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown };
}

} // namespace qm
