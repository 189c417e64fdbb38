/*
 * Fits a least-squares line through the recent measured points and words its slope as a change per
 * week. Both the fit and the newest value start from the same search for the latest measured point
 * with a time. The line is kept as a mean point and a slope, with days counted from that latest
 * point.
 */
#include "core/trend.h"

#include "core/decimal_text.h"

namespace qm {

namespace {

// 64-bit on purpose: thirty days are 2,592,000,000 ms, more than a 32-bit int holds.
constexpr qint64 kMsPerDay = 86400000;

// The newest measured point with a time, by time: a stamp that cannot be read sorts among the
// others by its text, so the list's last place says nothing.
std::optional<qsizetype> newestIndex(const QList<ChartPoint>& points)
{
    std::optional<qsizetype> newest;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const ChartPoint& p = points.at(i);
        // Strictly later wins, so of two points with the same time the first in the list is kept.
        if (p.measured && p.timeMs && (!newest || *p.timeMs > *points.at(*newest).timeMs))
            newest = i;
    }
    return newest;
}

} // namespace

double Trend::Line::valueAt(qint64 timeMs) const
{
    const double day = double(timeMs - originMs) / kMsPerDay;
    return meanValue + slopePerDay * (day - meanDay);
}

// Values 10, 8 and 6 at days -14, -7 and 0 have the means -7 and 8; across is -28 and spread 98,
// so the slope is -28 / 98 per day, or -2 per week.
std::optional<Trend::Line> Trend::fit(const QList<ChartPoint>& points)
{
    const std::optional<qsizetype> newest = newestIndex(points);
    if (!newest)
        return std::nullopt;
    Line line;
    line.originMs = *points.at(*newest).timeMs;
    // Whole milliseconds, so that a save exactly 30 days back is not lost to rounding.
    const qint64 earliest = line.originMs - kWindowDays * kMsPerDay;
    double daySum = 0;
    double valueSum = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const ChartPoint& p = points.at(i);
        if (!p.measured || !p.timeMs || *p.timeMs < earliest)
            continue;
        line.used.append(i);
        daySum += double(*p.timeMs - line.originMs) / kMsPerDay;
        valueSum += p.y;
    }
    if (line.used.size() < kMinSaves)
        return std::nullopt;
    const double n = double(line.used.size());
    line.meanDay = daySum / n;
    line.meanValue = valueSum / n;
    double across = 0;
    double spread = 0;
    for (qsizetype i : std::as_const(line.used)) {
        const ChartPoint& p = points.at(i);
        const double d = double(*p.timeMs - line.originMs) / kMsPerDay - line.meanDay;
        across += d * (p.y - line.meanValue);
        spread += d * d;
    }
    // Points that all share one time have no spread; the division below would have no meaning.
    if (!(spread > 0))
        return std::nullopt;
    line.slopePerDay = across / spread;
    return line;
}

std::optional<double> Trend::newestMeasured(const QList<ChartPoint>& points)
{
    const std::optional<qsizetype> newest = newestIndex(points);
    return newest ? std::optional<double>(points.at(*newest).y) : std::nullopt;
}

QString Trend::text(const std::optional<Line>& line, const QString& unit)
{
    const QString head = QStringLiteral("Trend (letzte 30 Tage): ");
    if (!line)
        return head + QStringLiteral("zu wenige Messungen");
    return head + formatDecimalComma(7 * line->slopePerDay, 2) + (unit.isEmpty() ? QString() : u' ' + unit)
        + QStringLiteral(" pro Woche");
}

} // namespace qm
