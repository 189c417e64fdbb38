/*
 * Draws a centred row of bars, one per page, with the current one wider and in another colour.
 * Size hint and painting both step through the bars with barWidth() and the same gaps, so they
 * have to change together.
 */
#include "ui/widgets/page_indicator.h"

#include "ui/theme.h"

#include <QPainter>

namespace qm {

namespace {
constexpr int kBarHeight = 4;
constexpr int kGap = 4; // on either side of a bar
constexpr int kCurrentWidth = 8;
constexpr int kOtherWidth = 4;
} // namespace

PageIndicator::PageIndicator(int count, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCurrentIndex(0);
}

void PageIndicator::setCurrentIndex(int index)
{
    m_current = index;
    // The index counts from 0, the spoken text from 1: index 2 of 5 reads "Seite 3 von 5".
    setAccessibleName(QStringLiteral("Seite %1 von %2").arg(index + 1).arg(m_count));
    updateGeometry();
    update();
}

int PageIndicator::barWidth(int index) const
{
    return index == m_current ? kCurrentWidth : kOtherWidth;
}

QColor PageIndicator::barColor(int index) const
{
    return index == m_current ? quellmolchTheme.primary : quellmolchTheme.indicatorInactive;
}

QSize PageIndicator::sizeHint() const
{
    // Five pages give 16 for the current bar and 4 times 12 for the others, 64 in all, whichever
    // page is current.
    int width = 0;
    for (int i = 0; i < m_count; ++i) {
        width += kGap + barWidth(i) + kGap;
    }
    return { width, kBarHeight + 8 };
}

void PageIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    qreal x = (width() - sizeHint().width()) / 2.0;
    const qreal y = (height() - kBarHeight) / 2.0;
    for (int i = 0; i < m_count; ++i) {
        x += kGap;
        painter.setBrush(barColor(i));
        painter.drawRoundedRect(QRectF(x, y, barWidth(i), kBarHeight), 2, 2);
        x += barWidth(i) + kGap;
    }
}

} // namespace qm
