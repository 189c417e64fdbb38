#pragma once
// Where a test's values have been heading lately: the least-squares line of the measured values
// against time over the 30 days up to the newest measured save, stated per week.

#include "core/chart_data.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

class Trend {
public:
    static constexpr int kWindowDays = 30;
    static constexpr int kMinSaves = 3;

    struct Line {
        double slopePerDay = 0; // in the test's unit
        // The points the line is fitted to, by their place in the list handed to fit().
        QList<qsizetype> used;
        // Where the line stands at a time (ms since the start of the Julian day count).
        double valueAt(qint64 timeMs) const;

        qint64 originMs = 0; // the newest measured save; the days below count from it
        double meanDay = 0;
        double meanValue = 0;
    };

    // Over the measured points with a time (a word at a bound or a stamp without a time does
    // not count) whose time lies at most 30 days before the newest of them; nothing with fewer
    // than three such points.
    static std::optional<Line> fit(const QList<ChartPoint>& points);
    // The value of the newest measured point with a time, nothing without one.
    static std::optional<double> newestMeasured(const QList<ChartPoint>& points);

    // "Trend (letzte 30 Tage): -2,10 mg/l pro Woche", "… zu wenige Messungen" without a line.
    static QString text(const std::optional<Line>& line, const QString& unit);
};

} // namespace qm
