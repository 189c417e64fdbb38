/*
 * Draws a turning arc whose whole shape follows from one number, the phase. A looping animation
 * runs while the widget is shown, and each value it gives is stored as the phase and asks for a
 * repaint; painting then works out the arc from it. Hiding stops the animation, so a hidden
 * indicator asks for no repaints.
 */
#include "ui/widgets/progress_indicator.h"

#include "ui/theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace qm {

ProgressIndicator::ProgressIndicator(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Wird geladen"));
    setFixedSize(sizeHint());
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(1.0);
    m_spin->setDuration(1400);
    // -1 repeats without end; the loop runs until hideEvent stops it.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_phase = v.toReal();
        update();
    });
}

void ProgressIndicator::showEvent(QShowEvent* event)
{
    m_spin->start();
    QWidget::showEvent(event);
}

void ProgressIndicator::hideEvent(QHideEvent* event)
{
    m_spin->stop();
    QWidget::hideEvent(event);
}

void ProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 4.0;
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QPen pen(quellmolchTheme.primary, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The arc grows and shrinks while it turns.
    const qreal sweep = 30.0 + 240.0 * (0.5 - 0.5 * std::cos(m_phase * 2.0 * M_PI));
    // drawArc counts anticlockwise in sixteenths of a degree, so the minus turns the arc
    // clockwise. A loop is two whole turns, and the sweep is 30 degrees at phase 0 and at phase 1
    // (270 at 0.5), so the loop restarts without a jump.
    const qreal start = -m_phase * 720.0;
    painter.drawArc(box, int(start * 16), int(sweep * 16));
}

} // namespace qm
