#pragma once
// The fixed list of water tests: keys, labels on every page, units, ranges and the rule by
// which each result is computed. Pages take their row lists from here and keep none of their own.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace qm {

enum class WaterType { Freshwater, Seawater };

enum class CalculationKind {
    Table, // nearest reading in the calibration table, value times dilution
    TableFactorF, // the reading is multiplied by factor F before the lookup
    TableFactorK, // the reading is multiplied by factor K before the lookup
    Calcium, // table; with series 18 or 19 a reading above 770 gives 0
    ManganesePair, // both manganese results from the two readings, no table
    Drops, // drops times dilution, no table
};

struct EntryRange {
    double low;
    double high;
    friend bool operator==(const EntryRange&, const EntryRange&) = default;
};

struct TestDescriptor {
    QString key;
    QString label; // as on the entry page
    QString readingUnit;
    QString resultUnit;
    CalculationKind calculation;
    std::optional<EntryRange> entryRange;
};

// The pages that list tests; labels differ between some of them.
enum class CataloguePage { Entry, MeasurementTable, Chart, Settings };

enum class UnitKind { Reading, Result };

struct PageRow {
    QString key;
    QString label;
    friend bool operator==(const PageRow&, const PageRow&) = default;
};

class WaterTestCatalogue {
public:
    // The key and label of the comment row of the measurement table.
    static QString commentKey();

    // The rows of an entry page, in page order (20 freshwater, 11 seawater).
    static const QList<TestDescriptor>& entryTests(WaterType water);
    // The row of that entry page, or nullptr when the page does not list the key.
    static const TestDescriptor* entryRow(const QString& key, WaterType water);
    // The row of either entry page ("KH" is on both), or nullptr for an unknown key.
    static const TestDescriptor* find(const QString& key);
    // How the given entry page computes the key; a key it does not list is a plain table test.
    static CalculationKind calculationOn(const QString& key, WaterType water);

    // "mV"/"Tropfen" for readings; "mg/l", "pH", "°dKH", "°dGH" or "" for results. An unknown
    // key reads in "mV" and results in "mg/l".
    static QString unitOf(const QString& key, UnitKind kind);
    // The range outside which an entry page shows "zu niedrig" / "zu hoch"; none for unknown keys.
    static std::optional<EntryRange> entryRange(const QString& key);

    // The label of a key on a page; the key itself when the catalogue does not know it.
    static QString label(const QString& key, CataloguePage page);
    // The rows a page lists, in its order, with that page's labels. The measurement table
    // ends with the comment row.
    static QList<PageRow> pageRows(CataloguePage page, WaterType water);

    // The series the settings page offers for a key; empty for tests without a table.
    static QStringList seriesOptions(const QString& key);

    // The vertical range of the chart page for a key: the entry range, or the chart's own
    // bounds for the manganese and drop tests, or 0 to 100.
    static EntryRange chartRange(const QString& key);

    // Short keys found in older seawater entries, each with the key it stands for.
    static const QList<std::pair<QString, QString>>& seawaterShortKeys();
};

} // namespace qm
