#include "core/aquarium_overview.h"

#include "core/measurement_entry.h"
#include "core/newest_saves.h"
#include "core/water_test_catalogue.h"

#include <optional>

namespace qm {

namespace {

const QString kJoin = QStringLiteral(", ");

// A row of the table whose test has a target, and what the walk through the saves found for it.
struct WatchedRow {
    const PageRow* row;
    const TargetRange* range;
    std::optional<QDate> lastNumber; // the newest save that holds a number for the test
};

} // namespace

QStringList AquariumOverview::Entry::lines() const
{
    QStringList shown { name, lastSave };
    if (!outside.isEmpty())
        shown << outside;
    if (!due.isEmpty())
        shown << due;
    return shown;
}

QString AquariumOverview::daysAgoText(qint64 days)
{
    // A save dated after today (a clock set back since) is no older than one of today.
    if (days <= 0)
        return QStringLiteral("heute");
    if (days == 1)
        return QStringLiteral("gestern");
    return QStringLiteral("vor %1 Tagen").arg(days);
}

AquariumOverview::Entry AquariumOverview::entryFor(
    const ListedAquarium& aquarium, const QStringList& stored, const TargetRanges& targets, QDate today)
{
    const WaterType water = aquarium.freshwater ? WaterType::Freshwater : WaterType::Seawater;
    const QList<PageRow> rows = WaterTestCatalogue::pageRows(CataloguePage::MeasurementTable, water);
    QList<WatchedRow> watched;
    int intervalsOpen = 0;
    for (const PageRow& row : rows) {
        if (row.key == WaterTestCatalogue::commentKey())
            continue;
        if (const TargetRange* range = targets.find(row.key)) {
            watched.append({ &row, range, std::nullopt });
            if (range->intervalDays)
                ++intervalsOpen;
        }
    }

    // Newest first, so that the walk ends as soon as every interval has found its save; with
    // years of saves most tests find theirs among the first few.
    // Only the saves it reaches are decoded.
    NewestSaves saves(stored);
    const MeasurementValues* newest = nullptr;
    std::optional<QDate> newestDate;
    for (qsizetype i = 0; i < saves.size(); ++i) {
        const std::optional<QDate> date = MeasurementEntry::stampDate(saves.stamp(i));
        if (!date)
            break; // the unreadable stamps come last
        const MeasurementValues* values = &saves.values(i);
        if (!newest) {
            newest = values;
            newestDate = date;
        }
        for (WatchedRow& w : watched) {
            if (!w.range->intervalDays || w.lastNumber)
                continue;
            if (TargetRanges::numberOf(MeasurementEntry::editText(*values, w.row->key, water))) {
                w.lastNumber = date;
                --intervalsOpen;
            }
        }
        if (intervalsOpen == 0)
            break;
    }

    Entry entry;
    entry.aquariumId = aquarium.id;
    entry.name = aquarium.name;
    entry.lastSave = newestDate ? QStringLiteral("Letzte Messung: ") + daysAgoText(newestDate->daysTo(today))
                                : QStringLiteral("Noch keine Messung");

    QStringList outside;
    QStringList due;
    for (const WatchedRow& w : std::as_const(watched)) {
        if (newest && w.range->hasBounds()) {
            const QString value = MeasurementEntry::editText(*newest, w.row->key, water);
            const TargetPlace place = TargetRanges::placeOf(*w.range, value);
            if (place != TargetPlace::Inside) {
                const std::optional<double> number = TargetRanges::numberOf(value);
                outside << w.row->label + u' ' + (number ? TargetRanges::shownNumber(*number) : value.trimmed()) + u' '
                        + TargetRanges::boundNote(*w.range, place);
            }
        }
        if (!w.range->intervalDays)
            continue;
        if (!w.lastNumber) {
            due << w.row->label + QStringLiteral(" (noch nie gemessen)");
            continue;
        }
        const qint64 days = w.lastNumber->daysTo(today);
        if (days >= *w.range->intervalDays)
            due << w.row->label + QStringLiteral(" (zuletzt ") + daysAgoText(days) + u')';
    }
    if (!outside.isEmpty())
        entry.outside = QStringLiteral("Außerhalb: ") + outside.join(kJoin);
    if (!due.isEmpty())
        entry.due = QStringLiteral("Fällig: ") + due.join(kJoin);
    return entry;
}

} // namespace qm
