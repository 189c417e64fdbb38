/*
 * Turns mouse and key input on a row's grip into signals; nothing here moves a row. A left press
 * only arms the handle, enough movement turns it into a drag, and a release or Escape ends it.
 * m_pressed and m_dragging carry that state: m_dragging is set only while m_pressed is, and both
 * are cleared before the closing signal goes out, so a connected slot already finds the handle at
 * rest.
 */
#include "ui/widgets/drag_handle.h"

#include "ui/theme.h"
#include "ui/widgets/accessible_value.h"
#include "ui/widgets/icons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qm {

namespace {

constexpr int kIcon = 24;
constexpr int kSide = 48; // a comfortable target for a finger or a mouse

} // namespace

DragHandle::DragHandle(const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
{
    nameByToolTip(this, accessibleName);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DragHandle::sizeHint() const
{
    return { kSide, kSide };
}

void DragHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(52, 122, 183, 36));
        painter.drawRoundedRect(rect().adjusted(4, 4, -4, -4), 8, 8);
    }
    const QPixmap icon
        = tintedPixmap(QStringLiteral("drag_handle"), quellmolchTheme.icon, QSize(kIcon, kIcon), devicePixelRatioF());
    painter.drawPixmap((width() - kIcon) / 2, (height() - kIcon) / 2, icon);
}

void DragHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressPos = event->globalPosition().toPoint();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void DragHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    const QPoint pos = event->globalPosition().toPoint();
    if (!m_dragging) {
        // A shaky click must not count as a drag. With a drag distance of 10, a move by 6 and 3
        // pixels (9) does nothing, while 6 and 4 (10) starts one. The start signal carries the
        // point of the press, and the same event then reports the current point.
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        m_dragging = true;
        emit dragStarted(m_pressPos);
    }
    emit dragMoved(pos);
}

void DragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    // After Escape the button is still down; its release ends here, so a cancelled drag drops
    // nothing.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    if (wasDragging) {
        // Last: the list rebuilds its rows on a drop, this handle included.
        emit dropped(event->globalPosition().toPoint());
    }
}

void DragHandle::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_dragging) {
        cancel();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        emit stepRequested(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Clearing m_pressed as well keeps further movement with the button held from starting a new drag.
void DragHandle::cancel()
{
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    if (wasDragging) {
        emit dragCancelled();
    }
}

} // namespace qm
