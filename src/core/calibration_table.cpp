/*
 * Reads reading/value pairs out of plain text and looks up the pair closest to a given reading.
 * The list is not sorted at any point: parse appends pairs in line order, and nearest depends on
 * that order to settle ties. It therefore scans the whole list on every call.
 */
#include "core/calibration_table.h"

#include "core/decimal_text.h"

#include <cmath>
#include <limits>

namespace qm {

CalibrationTable CalibrationTable::parse(QStringView text)
{
    QList<CalibrationEntry> entries;
    for (QStringView line : text.tokenize(u'\n')) {
        // Trimming also takes off the '\r' that a Windows line end leaves behind after the split
        // at '\n'.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // The first two fields; white space inside the line separates them.
        QStringView fields[2];
        int found = 0;
        qsizetype i = 0;
        while (found < 2 && i < line.size()) {
            while (i < line.size() && line[i].isSpace())
                ++i;
            const qsizetype start = i;
            while (i < line.size() && !line[i].isSpace())
                ++i;
            if (i > start)
                fields[found++] = line.mid(start, i - start);
        }
        if (found < 2)
            continue;
        const auto reading = parseDecimal(fields[0]);
        const auto value = parseDecimal(fields[1]);
        if (reading && value)
            entries.append({ *reading, *value });
    }
    return CalibrationTable(std::move(entries));
}

std::optional<CalibrationEntry> CalibrationTable::nearest(double reading) const
{
    // Strictly smaller only, so that the earliest of equally near entries wins.
    double best = std::numeric_limits<double>::infinity();
    std::optional<CalibrationEntry> nearest;
    for (const auto& entry : m_entries) {
        // An infinite or NaN difference never passes the test below, so a table with only such
        // distances gives nothing.
        const double difference = std::abs(entry.reading - reading);
        if (difference < best) {
            best = difference;
            nearest = entry;
        }
    }
    return nearest;
}

} // namespace qm
