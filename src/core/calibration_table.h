#pragma once
// A calibration table: pairs of photometer reading and value, one pair a line.

#include <QList>
#include <QStringView>

#include <optional>

namespace qm {

struct CalibrationEntry {
    double reading;
    double value;
    friend bool operator==(const CalibrationEntry&, const CalibrationEntry&) = default;
};

class CalibrationTable {
public:
    // Each line, trimmed, is split at runs of white space; the first two fields must both be
    // decimal numbers with "." as the point, or the line is skipped (headers, comments,
    // blank lines). Further fields are ignored. The file's order is kept, duplicates too.
    static CalibrationTable parse(QStringView text);

    CalibrationTable() = default;
    explicit CalibrationTable(QList<CalibrationEntry> entries)
        : m_entries(std::move(entries))
    { }

    const QList<CalibrationEntry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The entry whose reading lies nearest to `reading`; among equally near entries the
    // earliest in the file. Nothing when the table is empty or no distance is finite.
    std::optional<CalibrationEntry> nearest(double reading) const;

private:
    QList<CalibrationEntry> m_entries;
};

} // namespace qm
