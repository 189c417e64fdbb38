/*
 * Paints a checkable button as a track with a thumb. QAbstractButton keeps the checked state and
 * handles clicks and keys; painting reads that state afresh each time and adds a halo for focus or
 * hover. The constants below tie the size hint to the drawing, so change them together.
 */
#include "ui/widgets/toggle_switch.h"

#include "ui/theme.h"

#include <QPainter>

namespace qm {

namespace {

constexpr int kTrackWidth = 36;
constexpr int kTrackHeight = 14;
constexpr int kThumb = 20;
// The halo has a radius of 18 (half the thumb plus 8). In the hinted size of 56 x 40 the thumb's
// centre is at x 18 when off and 38 when on, so the halo just reaches the side edges.
constexpr int kPad = 10; // room for the focus halo around the thumb

} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
    , m_onColor(quellmolchTheme.primary)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint on enter and leave; the hover halo would otherwise not follow the mouse.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setOnColor(const QColor& color)
{
    m_onColor = color;
    update();
}

QSize ToggleSwitch::sizeHint() const
{
    return { kTrackWidth + 2 * kPad, kThumb + 2 * kPad };
}

// The padding around the track takes clicks too.
bool ToggleSwitch::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track((width() - kTrackWidth) / 2.0, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    const bool on = isChecked();
    QColor trackColor = on ? m_onColor : quellmolchTheme.switchTrackOff;
    // When on, track and thumb share one colour; half opacity keeps the track fainter than the
    // thumb.
    trackColor.setAlpha(on ? 128 : 255);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);

    // The thumb reaches 2 px beyond the end of the track on either side.
    const qreal cx = on ? track.right() - kThumb / 2.0 + 2 : track.left() + kThumb / 2.0 - 2;
    const QPointF centre(cx, height() / 2.0);
    if (hasFocus() || underMouse()) {
        QColor halo = on ? m_onColor : QColor(0, 0, 0);
        // Focus wins over hover and gives the stronger halo.
        halo.setAlpha(hasFocus() ? 50 : 25);
        painter.setBrush(halo);
        painter.drawEllipse(centre, kThumb / 2.0 + 8, kThumb / 2.0 + 8);
    }
    painter.setBrush(QColor(0, 0, 0, 40)); // a faint shadow under the thumb
    painter.drawEllipse(centre + QPointF(0, 1), kThumb / 2.0 + 0.5, kThumb / 2.0 + 0.5);
    painter.setBrush(on ? m_onColor : quellmolchTheme.switchThumbOff);
    painter.drawEllipse(centre, kThumb / 2.0, kThumb / 2.0);
}

} // namespace qm
