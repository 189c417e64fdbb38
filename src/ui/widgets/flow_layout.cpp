/*
 * Arranges items in wrapping lines and fills each line to the full width. Measuring and placing
 * share arrange(): heightForWidth() runs it without moving anything, setGeometry() runs it to
 * apply the result, so the promised height and the real lines follow the same wrapping.
 */
#include "ui/widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace qm {

FlowLayout::FlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
    , m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, not the widgets in them: deleting a widget's item leaves the
    // widget to its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    // The null for an index out of range ends the destructor's loop.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The widest single item counts, not the sum, because lines can wrap down to one item each.
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_gap : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return { width + m.left() + m.right(), height + m.top() + m.bottom() };
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            visible.append(item);
    }
    int y = area.top();
    qsizetype first = 0;
    while (first < visible.size()) {
        // As many as fit at their natural width; at least one, however narrow the window.
        qsizetype last = first;
        int used = visible.at(first)->sizeHint().width();
        // The gap counts towards the fit: in 299 pixels with a gap of 12, widths 80, 90 and 100
        // use 294 and share one line.
        while (last + 1 < visible.size() && used + m_gap + visible.at(last + 1)->sizeHint().width() <= area.width()) {
            ++last;
            used += m_gap + visible.at(last)->sizeHint().width();
        }
        const int count = int(last - first + 1);
        const int extra = std::max(0, area.width() - used) / count;
        int lineHeight = 0;
        for (qsizetype i = first; i <= last; ++i)
            lineHeight = std::max(lineHeight, visible.at(i)->sizeHint().height());
        if (apply) {
            int x = area.left();
            for (qsizetype i = first; i <= last; ++i) {
                // The last item takes what the division left over: 5 spare pixels among 3 items
                // give 1 each, so 81, 91 and then 103 to end exactly at the edge.
                const int width = i == last ? area.right() + 1 - x
                                            : std::min(area.width(), visible.at(i)->sizeHint().width() + extra);
                visible.at(i)->setGeometry(QRect(x, y, std::max(0, width), lineHeight));
                x += width + m_gap;
            }
        }
        y += lineHeight + m_gap;
        first = last + 1;
    }
    const QMargins m = contentsMargins();
    // Each line added a gap below itself, so the last one comes off: two lines of 30 with a gap of
    // 12 give 72, not 84.
    return (visible.isEmpty() ? 0 : y - m_gap - area.top()) + m.top() + m.bottom();
}

} // namespace qm
