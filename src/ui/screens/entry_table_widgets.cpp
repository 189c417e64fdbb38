/*
 * Keeps a wide table scrollable sideways, and shrinks the font of a result whose widest word does
 * not fit its cell. A resize or a layout change inside the table has the scroll area's height
 * asked for anew; a resize, a new text or a new base size has the cell choose its font again.
 */
#include "ui/screens/entry_table_widgets.h"

#include "ui/widgets/accessible_value.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>

namespace qm {

SidewaysScroll::SidewaysScroll(QWidget* table, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The fields inside are the stops; Tab scrolls the one it reaches into sight.
    setFocusPolicy(Qt::NoFocus);
    setWidget(table);
    table->installEventFilter(this);
}

QSize SidewaysScroll::sizeHint() const
{
    int height = widget()->sizeHint().height();
    if (widget()->minimumWidth() > viewport()->width() && width() > 0) {
        height += horizontalScrollBar()->sizeHint().height();
    }
    return { widget()->minimumWidth(), height };
}

QSize SidewaysScroll::minimumSizeHint() const
{
    // A minimum width of 0 lets the page become narrower than the table; the height stays that of
    // the hint, scroll bar included.
    return { 0, sizeHint().height() };
}

void SidewaysScroll::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateGeometry();
}

bool SidewaysScroll::eventFilter(QObject* watched, QEvent* event)
{
    // The height is fixed to the hint, so a table whose rows change must have the hint read again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void ResultCell::setBasePixelSize(int size)
{
    m_base = size;
    fit();
}

void ResultCell::setResultText(const QString& text)
{
    showValue(this, text);
    fit();
}

void ResultCell::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ResultCell::fit()
{
    if (m_base <= 0) {
        return;
    }
    QFont sized = font();
    // Measured at the base size, not the current one, so that a shrunk cell grows back once there
    // is room.
    sized.setPixelSize(m_base);
    const QFontMetrics metrics(sized);
    int widest = 0;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& word : text().split(blanks, Qt::SkipEmptyParts)) {
        widest = qMax(widest, metrics.horizontalAdvance(word));
    }
    const int room = contentsRect().width() - 4;
    // With base 20, a widest word of 120 and room for 90, the size is 20 * 90 / 120 = 15.
    const int size = widest > room && room > 0 ? qMax(8, m_base * room / widest) : m_base;
    if (font().pixelSize() != size) {
        sized.setPixelSize(size);
        setFont(sized);
    }
}

} // namespace qm
