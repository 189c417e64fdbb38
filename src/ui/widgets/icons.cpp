#include "ui/widgets/icons.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtDebug>

namespace qm {

QString iconPath(const QString& name)
{
    return QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg");
}

QPixmap tintedPixmap(const QString& name, const QColor& color, QSize logicalSize, qreal devicePixelRatio)
{
    QSvgRenderer renderer(iconPath(name));
    QPixmap pixmap(logicalSize * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    if (!renderer.isValid()) {
        qWarning().noquote() << "Symbol fehlt:" << iconPath(name);
        return pixmap;
    }
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon tintedIcon(const QString& name, const QColor& color, int logicalSize)
{
    QIcon icon;
    for (qreal dpr : { 1.0, 2.0, 3.0 }) {
        QPixmap pm = tintedPixmap(name, color, QSize(logicalSize, logicalSize), dpr);
        pm.setDevicePixelRatio(1.0); // QIcon picks by pixel size
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace qm
