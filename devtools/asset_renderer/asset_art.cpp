/*
 * Paints the two pictures with QPainter from one SVG emblem and one name string. The height is the
 * only input: other lengths are fractions or multiples of it, and the width follows from the
 * measured text, so a longer name widens the picture instead of being cut. Later strokes cover
 * earlier ones, which puts the banner's water beneath its emblem and text.
 */
#include "asset_art.h"

#include "ui/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace qm {

namespace {

const QString kEmblem = QStringLiteral(":/assets/icons/quellmolch.svg");
const QString kName = QStringLiteral("Quellmolch");

// Font sizes in pixels are whole numbers, hence the rounding. The logo at height 240 and the
// banner at height 112 both arrive at 48 pixels.
QFont nameFont(qreal pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qRound(pixelSize));
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 98);
    return font;
}

} // namespace

QImage paintLogo(int height)
{
    // At height 240 the emblem takes 172.8 pixels and the name the remaining 67.2. The width is
    // the wider of the two plus 24 pixels, so at least 197 after rounding up.
    const qreal emblemSize = height * 0.72;
    const QFont font = nameFont(height * 0.2);
    const QFontMetricsF metrics(font);
    const qreal width = qMax(emblemSize, metrics.horizontalAdvance(kName)) + height * 0.1;
    QImage image(qCeil(width), height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the ground has to be filled before anything is
    // painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    QSvgRenderer emblem(kEmblem);
    emblem.render(&painter, QRectF((width - emblemSize) / 2, 0, emblemSize, emblemSize));
    painter.setFont(font);
    painter.setPen(quellmolchTheme.primary);
    painter.drawText(QRectF(0, emblemSize, width, height - emblemSize), Qt::AlignCenter, kName);
    return image;
}

QImage paintBanner(int height)
{
    const qreal unit = height / 56.0; // the bar is 56 high
    const QFont name = nameFont(24 * unit);
    QFont motto(QStringLiteral("DejaVu Sans"));
    motto.setPixelSize(qRound(10.5 * unit));
    // The emblem spans 6 to 54 units, which leaves a gap of 4 before the text.
    const qreal textLeft = 58 * unit;
    const qreal textWidth = qMax(QFontMetricsF(name).horizontalAdvance(kName),
        QFontMetricsF(motto).horizontalAdvance(QStringLiteral("Wasser genau messen")));
    const int width = qCeil(textLeft + textWidth + 20 * unit);

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    // A band of water along the bottom, fading out to the right into the white bar.
    QPainterPath wave;
    const qreal top = 46 * unit;
    wave.moveTo(0, top);
    // Each pass adds one crest and one trough, 24 units long, so the height must be positive for x
    // to advance. The last pass may run past the right edge, where the image clips it.
    for (qreal x = 0; x < width; x += 24 * unit) {
        wave.cubicTo(x + 6 * unit, top - 3 * unit, x + 12 * unit, top - 3 * unit, x + 12 * unit, top);
        wave.cubicTo(x + 18 * unit, top + 3 * unit, x + 24 * unit, top + 3 * unit, x + 24 * unit, top);
    }
    wave.lineTo(width, height);
    wave.lineTo(0, height);
    wave.closeSubpath();
    QLinearGradient water(0, 0, width, 0);
    water.setColorAt(0.0, QColor(0x34, 0x7A, 0xB7, 150));
    water.setColorAt(0.55, QColor(0x8C, 0xCB, 0xF2, 120));
    water.setColorAt(1.0, QColor(0xFF, 0xFF, 0xFF, 0));
    painter.fillPath(wave, water);

    QSvgRenderer emblem(kEmblem);
    emblem.render(&painter, QRectF(6 * unit, 4 * unit, 48 * unit, 48 * unit));

    painter.setFont(name);
    painter.setPen(quellmolchTheme.primary);
    painter.drawText(
        QRectF(textLeft, 4 * unit, textWidth + 20 * unit, 30 * unit), Qt::AlignLeft | Qt::AlignBottom, kName);
    painter.setFont(motto);
    painter.setPen(QColor(0x1C, 0x4F, 0x80));
    painter.drawText(QRectF(textLeft + 1 * unit, 33 * unit, textWidth + 20 * unit, 14 * unit),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Wasser genau messen"));
    return image;
}

} // namespace qm
