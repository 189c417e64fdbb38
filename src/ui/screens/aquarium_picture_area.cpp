/*
 * Shows a picture, or a grey prompt box, and emits clicked() for a left click or for Space, Return
 * or Enter. boxFor() is the one place that works out the geometry: layouts reach it through
 * heightForWidth() and sizeHint(), painting through box(), so the height reserved and the area
 * drawn agree. The image and the height limit are its inputs besides the width, which is why their
 * setters ask for a new layout as well as a repaint.
 */
#include "ui/screens/aquarium_picture_area.h"

#include "ui/theme.h"
#include "ui/widgets/picture_decoding.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace qm {

namespace { } // namespace

AquariumPictureArea::AquariumPictureArea(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Bild auswählen"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AquariumPictureArea::setPictureBytes(const QByteArray& bytes)
{
    setPictureImage(decodePicture(bytes));
}

void AquariumPictureArea::setPictureImage(const QImage& image)
{
    // The height depends on the picture, hence updateGeometry(). update() is still needed, because
    // two pictures of the same proportions give the same height and no resize would then trigger a
    // repaint.
    m_image = image;
    updateGeometry();
    update();
}

void AquariumPictureArea::setHeightLimit(int limit)
{
    if (limit != m_heightLimit) {
        m_heightLimit = limit;
        updateGeometry();
        update();
    }
}

QRect AquariumPictureArea::boxFor(int availableWidth) const
{
    // INT_MAX stands for "no limit", so the comparisons below need no special case. It cannot
    // reach the multiplication by 16, since no height exceeds it.
    const int limit = m_heightLimit > 0 ? m_heightLimit : std::numeric_limits<int>::max();
    int width = std::min(availableWidth, kMaxWidth);
    // For 1000 available this gives 600 x 337, placed at x = 200. With a limit of 200 and no
    // picture it becomes 355 x 200 at x = 322.
    int height = width * 9 / 16;
    if (showsPicture()) {
        // As high as the whole picture needs at this width, within every limit; a tall picture
        // leaves white beside it.
        const int maxHeight = std::min({ kMaxPictureHeight, static_cast<int>(availableWidth * 0.85), limit });
        // Only the height is taken from the scaled size; the box keeps its full width. A 400 x 800
        // picture in 1000 scales to 200 x 400, so the box is 600 x 400. In 300 the 85 % rule caps
        // the height at 255. Small pictures are enlarged too: 100 x 50 becomes 600 x 300.
        height = m_image.size().scaled(width, maxHeight, Qt::KeepAspectRatio).height();
    } else if (height > limit) {
        height = limit;
        width = limit * 16 / 9;
    }
    return { (availableWidth - width) / 2, 0, width, height };
}

int AquariumPictureArea::heightForWidth(int width) const
{
    return boxFor(width).height();
}

QSize AquariumPictureArea::sizeHint() const
{
    return { kMaxWidth, heightForWidth(kMaxWidth) };
}

void AquariumPictureArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = box();
    if (!showsPicture()) {
        painter.fillRect(area, quellmolchTheme.divider);
        QFont font = painter.font();
        font.setPixelSize(quellmolchTheme.bodyLargePx);
        painter.setFont(font);
        painter.setPen(quellmolchTheme.bodyText);
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("Bild auswählen"));
    } else {
        painter.fillRect(area, Qt::white);
        // The whole picture, as large as fits.
        const QSize fitted = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
        // Centres the picture in the box: 200 x 400 in a box of 600 x 400 leaves 200 white on each
        // side.
        const QRect target(area.x() + (area.width() - fitted.width()) / 2,
            area.y() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.drawImage(target, m_image);
    }
    if (hasFocus()) {
        painter.setPen(QPen(quellmolchTheme.primary, 2));
        painter.drawRect(area.adjusted(1, 1, -1, -1));
    }
}

void AquariumPictureArea::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is held clears the flag and so cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void AquariumPictureArea::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // Releasing outside the widget cancels the click. The whole widget counts, including the
    // strips beside the centred box.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void AquariumPictureArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qm
