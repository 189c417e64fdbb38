/*
 * Loads an icon by name, recolours it and wraps it in a QIcon that renders on demand. paint() and
 * pixmap() both end in scaledPixmap(), which looks in QPixmapCache first and calls tintedPixmap()
 * on a miss. The build flag QM_SVG_ICONS chooses between SVG and PNG sources; the tinting is the
 * same for both.
 */
#include "ui/widgets/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QtDebug>

#ifdef QM_SVG_ICONS
#include <QSvgRenderer>
#else
#include <QImage>
#endif

namespace qm {

QString iconPath(const QString& name)
{
#ifdef QM_SVG_ICONS
    return QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg");
#else
    return QStringLiteral(":/assets/icons-png/") + name + QStringLiteral(".png");
#endif
}

QPixmap tintedPixmap(const QString& name, const QColor& color, QSize logicalSize, qreal devicePixelRatio)
{
    QPixmap pixmap(logicalSize * devicePixelRatio);
    // A new pixmap has undefined content, and the tinting below depends on its alpha.
    pixmap.fill(Qt::transparent);
#ifdef QM_SVG_ICONS
    QSvgRenderer renderer(iconPath(name));
    if (!renderer.isValid()) {
        qWarning().noquote() << "Symbol fehlt:" << iconPath(name);
        return pixmap;
    }
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
#else
    const QImage picture(iconPath(name));
    if (picture.isNull()) {
        qWarning().noquote() << "Symbol fehlt:" << iconPath(name);
        return pixmap;
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixmap.size())), picture);
#endif
    // SourceIn keeps the alpha already drawn and replaces the colour, so the fill shows only where
    // the icon has shape and soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    // Tagged after painting, since the drawing above works in device pixels: 24x24 at 1.5 is
    // painted as 36x36 and then counts as 24x24 again.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

namespace {

// Draws the SVG at exactly the pixel size asked for, so that an icon stays sharp at fractional
// scale factors too (a set of fixed sizes would be scaled down from the next larger one).
class TintedSvgEngine final : public QIconEngine {
public:
    TintedSvgEngine(QString name, QColor color, int logicalSize)
        : m_name(std::move(name))
        , m_color(std::move(color))
        , m_size(logicalSize)
    { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = scaledPixmap(rect.size() * dpr, mode, state, dpr);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size is in device pixels already; scale only tags the result.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // Everything the result depends on belongs in the key, including the scale, because the
        // cached pixmap carries it as its ratio. The state is left out as it has no effect.
        const QString key = QStringLiteral("qm-icon:%1:%2:%3x%4@%5:%6")
                                .arg(m_name, m_color.name(QColor::HexArgb))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(scale)
                                .arg(int(mode));
        QPixmap pm;
        if (QPixmapCache::find(key, &pm)) {
            return pm;
        }
        QColor color = m_color;
        if (mode == QIcon::Disabled) {
            // Scales the colour's own alpha, so a half transparent tint drops to 0.19 rather than
            // rising to 0.38.
            color.setAlphaF(color.alphaF() * 0.38);
        }
        // The ratio is 1.0 because size is already in device pixels; passing a scale of 1.5 would
        // enlarge 36 to 54.
        pm = tintedPixmap(m_name, color, size, 1.0);
        pm.setDevicePixelRatio(scale);
        QPixmapCache::insert(key, pm);
        return pm;
    }

    // Any size can be rendered, so the request is granted as it stands; m_size is just the nominal
    // size reported below.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return { QSize(m_size, m_size) }; }
    QIconEngine* clone() const override { return new TintedSvgEngine(m_name, m_color, m_size); }
    QString key() const override { return QStringLiteral("qm-tinted-svg"); }

private:
    QString m_name;
    QColor m_color;
    int m_size;
};

} // namespace

QIcon tintedIcon(const QString& name, const QColor& color, int logicalSize)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new TintedSvgEngine(name, color, logicalSize));
}

} // namespace qm
