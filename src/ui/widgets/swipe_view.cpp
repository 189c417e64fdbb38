/*
 * Shows pages side by side through one fractional offset: 0 is the first page, 1.5 lies halfway
 * between the second and the third. Drags, animation steps and jumps all go through setOffset,
 * which moves the pages and reports a new current page. Keys, the wheel and the end of a drag
 * choose a page and leave it to animateTo, which clamps the index, so they may ask for one page
 * beyond either end.
 */
#include "ui/widgets/swipe_view.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace qm {

namespace {

QEasingCurve easeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

constexpr qreal kFlingSpeed = 400.0; // px/s: a quicker release turns the page even if barely moved

} // namespace

SwipeView::SwipeView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(easeCurve());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toReal()); });
}

void SwipeView::addPage(QWidget* page)
{
    page->setParent(this);
    m_pages << page;
    layoutPages();
    page->show();
}

// m_target may be out of date once a press has stopped an animation, so it counts only while one
// runs.
int SwipeView::targetIndex() const
{
    return isAnimating() ? m_target : m_current;
}

bool SwipeView::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QEasingCurve SwipeView::easingCurve() const
{
    return m_animation->easingCurve();
}

int SwipeView::animationMs() const
{
    return m_animation->duration();
}

void SwipeView::animateTo(int index)
{
    if (m_pages.isEmpty()) {
        return;
    }
    index = qBound(0, index, int(m_pages.size()) - 1);
    m_target = index;
    m_animation->stop();
    // qFuzzyCompare is no use when one side is 0, the first page's offset, hence the 1 added to
    // both. A view already in place is set exactly, without an animation.
    if (qFuzzyCompare(1.0 + m_offset, 1.0 + index)) {
        setOffset(index);
        return;
    }
    // Starting from the present offset lets a new target take over in mid-movement without a jump.
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(qreal(index));
    m_animation->start();
}

void SwipeView::jumpTo(int index)
{
    m_animation->stop();
    // Without pages the upper limit is 0, so the index becomes 0 and not -1.
    m_target = qBound(0, index, qMax(0, int(m_pages.size()) - 1));
    setOffset(m_target);
}

// The nearest page is the current one: 1.4 gives 1, 1.5 gives 2. The signal comes after the pages
// have moved and m_current is set, so a slot sees the new state; a long animation may also report
// the pages it passes.
void SwipeView::setOffset(qreal offset)
{
    m_offset = offset;
    layoutPages();
    const int current = qBound(0, int(std::lround(offset)), qMax(0, int(m_pages.size()) - 1));
    if (current != m_current) {
        m_current = current;
        emit currentChanged(current);
    }
}

// At a width of 300 and an offset of 0.25, page 0 stands at -75 and page 1 at 225, both visible;
// page 2 is 1.75 pages away and hidden.
void SwipeView::layoutPages()
{
    const int w = width();
    for (int i = 0; i < m_pages.size(); ++i) {
        const qreal x = (i - m_offset) * w;
        m_pages[i]->setGeometry(qRound(x), 0, w, height());
        // Pages out of sight stay out of the focus chain and the accessibility tree.
        m_pages[i]->setVisible(std::abs(i - m_offset) < 1.0);
    }
}

void SwipeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void SwipeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pages.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPos = m_lastPos = event->position();
    m_animation->stop();
    // Read after the stop, so a drag that catches a moving page goes on from where it stands.
    m_pressOffset = m_offset;
    m_velocity = 0;
    m_moveClock.start();
    event->accept();
}

void SwipeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    const QPointF delta = event->position() - m_pressPos;
    // A drag starts once the pointer has gone far enough and more sideways than up or down; until
    // then the press still counts as a click.
    if (!m_dragging && std::abs(delta.x()) >= QApplication::startDragDistance()
        && std::abs(delta.x()) > std::abs(delta.y())) {
        m_dragging = true;
    }
    if (!m_dragging || width() == 0) {
        return;
    }
    // At least 1 ms, so that two moves within one millisecond do not divide by zero. 12 px in 20
    // ms make 600 px/s.
    const qint64 ms = qMax<qint64>(1, m_moveClock.restart());
    m_velocity = (event->position().x() - m_lastPos.x()) * 1000.0 / ms;
    m_lastPos = event->position();
    const qreal last = m_pages.size() - 1;
    // Moving left raises the offset: 90 px at a width of 300 add 0.3. The bounds stop the drag at
    // the first and last page.
    setOffset(qBound(0.0, m_pressOffset - delta.x() / width(), last));
}

void SwipeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    if (!m_dragging) {
        // a click that did not move: settle wherever a stopped animation left the view
        animateTo(qRound(m_offset));
        return;
    }
    m_dragging = false;
    int target = qRound(m_offset);
    // A fling counts from where the press began, so it turns one page however far the drag went.
    // From 1.0 it leads to 2 or 0; from 1.4, caught between two pages, to 2 or 1.
    if (m_velocity <= -kFlingSpeed) {
        target = int(std::floor(m_pressOffset)) + 1;
    } else if (m_velocity >= kFlingSpeed) {
        target = int(std::ceil(m_pressOffset)) - 1;
    }
    animateTo(target);
    event->accept();
}

void SwipeView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.x()) <= std::abs(delta.y())) {
        QWidget::wheelEvent(event);
        return;
    }
    // Touchpads send many small steps; they add up until they reach 120, one notch of a common
    // mouse wheel, and then turn a single page.
    m_wheelX += delta.x();
    if (std::abs(m_wheelX) >= 120) {
        animateTo(targetIndex() + (m_wheelX < 0 ? 1 : -1));
        m_wheelX = 0;
    }
    event->accept();
}

void SwipeView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
        // Counted from the target, not the current page, so quick presses add up: a second one
        // during the move from 0 to 1 leads to 2.
        animateTo(targetIndex() + 1);
        break;
    case Qt::Key_Left:
        animateTo(targetIndex() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace qm
