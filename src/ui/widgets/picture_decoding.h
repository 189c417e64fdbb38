#pragma once
// Stored picture bytes as an image to show. The bytes themselves are never changed; only the
// image drawn from them is turned upright (camera orientation) and scaled down.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace qm {

// A null image when the bytes are not a picture this build can read. Larger pictures are scaled
// down to fit maxSize, keeping their proportions.
QImage decodePicture(const QByteArray& bytes, QSize maxSize = QSize(1600, 1600));

// Whether the bytes start as a picture this build can read: the header only, nothing decoded.
bool isReadablePicture(const QByteArray& bytes);

// The part of an image of size source that fills target's proportions, centred (the rest is cut off).
QRectF coverSourceRect(QSizeF source, QSizeF target);

} // namespace qm
