/*
 * Holds the water tests as two fixed row lists, one per water type, and answers questions about
 * them by key. The lists are built on first use and not changed afterwards, so the row pointers
 * handed out stay valid while the program runs. Lookups that take a water type search one list;
 * the others go through find, which tries freshwater first. Unknown keys get defaults instead of
 * errors, and the pages' own labels and row choices are laid over the entry rows.
 */
#include "core/water_test_catalogue.h"

namespace qm {

namespace {

// The millivolt and mg/l units also serve as the fallback of unitOf for unknown keys.
const QString kMv = QStringLiteral("mV");
const QString kDrops = QStringLiteral("Tropfen");
const QString kMgL = QStringLiteral("mg/l");

TestDescriptor mgTest(const char* key, const QString& label, CalculationKind kind, double low, double high)
{
    return { QString::fromUtf8(key), label, kMv, kMgL, kind, EntryRange { low, high } };
}

TestDescriptor phTest(const char* key, const QString& label, double low, double high)
{
    return { QString::fromUtf8(key), label, kMv, QStringLiteral("pH"), CalculationKind::Table,
        EntryRange { low, high } };
}

// Shared by both lists: "KH" is the one key found in each, so whichever row find returns says the
// same.
TestDescriptor khTest()
{
    return { QStringLiteral("KH"), QStringLiteral("KH"), kDrops, QStringLiteral("°dKH"), CalculationKind::Drops,
        std::nullopt };
}

// The order here is the order on the pages. Key and label are independent: "Ammonium_20" is shown
// as "Ammoniak 20min", so neither can be derived from the other.
const QList<TestDescriptor>& freshwater()
{
    using K = CalculationKind;
    static const QList<TestDescriptor> rows = {
        mgTest("Nitrit", QStringLiteral("Nitrit"), K::Table, 0.01, 2.0),
        mgTest("Nitrat", QStringLiteral("Nitrat"), K::Table, 0.1, 25.0),
        mgTest("Phosphat", QStringLiteral("Phosphat"), K::Table, 0.03, 6.0),
        mgTest("Eisen_sensitiv", QStringLiteral("Eisen sensitiv"), K::Table, 0.008, 2.0),
        mgTest("Eisen_komplett", QStringLiteral("Eisen komplett"), K::Table, 0.2, 20.0),
        mgTest("Chlorid", QStringLiteral("Chlorid"), K::TableFactorF, 2.5, 30.0),
        mgTest("Magnesium", QStringLiteral("Magnesium"), K::Table, 0.6, 25.0),
        mgTest("Magnesium_1_11", QStringLiteral("Magnesium 1:11"), K::Table, 7.0, 275.0),
        mgTest("Kalium", QStringLiteral("Kalium"), K::TableFactorF, 0.3, 30.0),
        mgTest("Silikat", QStringLiteral("Silikat"), K::Table, 0.025, 10.0),
        mgTest("Ammonium_20", QStringLiteral("Ammoniak 20min"), K::Table, 0.05, 2.0),
        mgTest("Ammonium_5", QStringLiteral("Ammoniak 5min"), K::Table, 0.3, 2.5),
        phTest("pH_45_565", QStringLiteral("pH 4,5 \u2013 5,65"), 4.5, 5.65),
        phTest("pH_566_8", QStringLiteral("pH 5,66 \u2013 8"), 5.66, 8.0),
        mgTest("Sauerstoff", QStringLiteral("Sauerstoff"), K::Table, 0.0, 10.0),
        mgTest("Calcium", QStringLiteral("Calcium"), K::Calcium, 1.0, 100.0),
        { QStringLiteral("Mangan_A"), QStringLiteral("Mangan A"), kMv, QString(), K::ManganesePair, std::nullopt },
        { QStringLiteral("Mangan_B"), QStringLiteral("Mangan B"), kMv, kMgL, K::ManganesePair, std::nullopt },
        khTest(),
        { QStringLiteral("GH"), QStringLiteral("GH"), kDrops, QStringLiteral("°dGH"), K::Drops, std::nullopt },
    };
    return rows;
}

// Apart from "KH" these keys end in "_M", which keeps them apart from freshwater tests with the
// same label, such as the two "Nitrit" rows.
const QList<TestDescriptor>& seawater()
{
    using K = CalculationKind;
    static const QList<TestDescriptor> rows = {
        mgTest("Nitrit_M", QStringLiteral("Nitrit"), K::Table, 0.01, 2.0),
        mgTest("Nitrat_M", QStringLiteral("Nitrat"), K::Table, 0.1, 25.0),
        mgTest("Phosphat_M", QStringLiteral("Phosphat"), K::Table, 0.03, 5.0),
        mgTest("Magnesium_M", QStringLiteral("Magnesium 1:100"), K::Table, 160.0, 2000.0),
        mgTest("Kalium_M", QStringLiteral("Kalium 1:30"), K::TableFactorF, 9.0, 600.0),
        mgTest("Silikat_M", QStringLiteral("Silikat"), K::Table, 0.025, 10.0),
        mgTest("Calcium_25_M", QStringLiteral("Calcium 25°C"), K::TableFactorK, 200.0, 600.0),
        phTest("pH_7_96_M", QStringLiteral("pH 7 - 9,6"), 7.0, 9.6),
        mgTest("Kupfer_M", QStringLiteral("Kupfer"), K::Table, 0.01, 0.5),
        mgTest("Eisen_sensitiv_M", QStringLiteral("Eisen sensitiv"), K::Table, 0.008, 2.0),
        khTest(),
    };
    return rows;
}

// Named by exclusion: a new calculation kind counts as a table test, with series to choose, until
// it is listed here.
bool usesTable(CalculationKind kind)
{
    return kind != CalculationKind::ManganesePair && kind != CalculationKind::Drops;
}

bool listedOn(CataloguePage page, const TestDescriptor& test)
{
    switch (page) {
    case CataloguePage::Entry:
        return true;
    case CataloguePage::MeasurementTable:
    case CataloguePage::Chart:
        // Mangan A is only the ratio behind Mangan B; its value stays in the entry unseen.
        return test.key != QLatin1String("Mangan_A");
    case CataloguePage::Settings:
        // Only tests read from a table have a series.
        return usesTable(test.calculation);
    }
    // Reached only by a value outside the enum, as each page has its case above.
    return false;
}

} // namespace

QString WaterTestCatalogue::commentKey()
{
    return QStringLiteral("kommentar");
}

const QList<TestDescriptor>& WaterTestCatalogue::entryTests(WaterType water)
{
    return water == WaterType::Freshwater ? freshwater() : seawater();
}

const TestDescriptor* WaterTestCatalogue::entryRow(const QString& key, WaterType water)
{
    for (const auto& test : entryTests(water)) {
        if (test.key == key)
            return &test;
    }
    return nullptr;
}

const TestDescriptor* WaterTestCatalogue::find(const QString& key)
{
    if (const auto* fresh = entryRow(key, WaterType::Freshwater))
        return fresh;
    return entryRow(key, WaterType::Seawater);
}

// Bound to one page, unlike find: "Kalium" is TableFactorF on the freshwater page, but asked for
// seawater, where the key is "Kalium_M", it comes out as Table.
CalculationKind WaterTestCatalogue::calculationOn(const QString& key, WaterType water)
{
    const auto* row = entryRow(key, water);
    return row ? row->calculation : CalculationKind::Table;
}

// A known test with an empty unit stays empty: "Mangan_A" results in "", while a key in neither
// list results in "mg/l".
QString WaterTestCatalogue::unitOf(const QString& key, UnitKind kind)
{
    const auto* test = find(key);
    if (kind == UnitKind::Reading)
        return test ? test->readingUnit : kMv;
    return test ? test->resultUnit : kMgL;
}

// Nothing can mean two things: an unknown key, or a known test without a range such as "KH" or
// "Mangan_B".
std::optional<EntryRange> WaterTestCatalogue::entryRange(const QString& key)
{
    const auto* test = find(key);
    return test ? test->entryRange : std::nullopt;
}

// The page-specific names have to be tested before the lookup, which knows only the entry page's
// label. "Mangan_B" is thus "Mangan" in the table and chart, but "Mangan B" on the entry and
// settings pages.
QString WaterTestCatalogue::label(const QString& key, CataloguePage page)
{
    if (key == commentKey())
        return QStringLiteral("Kommentar");
    if ((page == CataloguePage::MeasurementTable || page == CataloguePage::Chart) && key == QLatin1String("Mangan_B"))
        return QStringLiteral("Mangan");
    if (page == CataloguePage::MeasurementTable && key == QLatin1String("pH_7_96_M"))
        return QStringLiteral("pH 7 \u2013 9,6");
    const auto* test = find(key);
    return test ? test->label : key;
}

// The 20 freshwater tests give 19 chart rows (without "Mangan_A"), 20 table rows (the same 19 and
// the comment) and 16 settings rows (without the manganese pair, KH and GH).
QList<PageRow> WaterTestCatalogue::pageRows(CataloguePage page, WaterType water)
{
    QList<PageRow> rows;
    for (const auto& test : entryTests(water)) {
        if (listedOn(page, test))
            rows.append({ test.key, label(test.key, page) });
    }
    if (page == CataloguePage::MeasurementTable)
        rows.append({ commentKey(), label(commentKey(), page) });
    return rows;
}

// An unknown key is treated as a table test and gets all four series; the empty list is kept for
// known tests without a table.
QStringList WaterTestCatalogue::seriesOptions(const QString& key)
{
    const auto* test = find(key);
    if (test && !usesTable(test->calculation))
        return {};
    // The calcium test exists only in the two newer series.
    if (test && test->calculation == CalculationKind::Calcium)
        return { QStringLiteral("18"), QStringLiteral("19") };
    return { QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("19") };
}

// The three keys named here have no entry range and would otherwise get 0 to 100, far too tall for
// manganese values up to 0.1.
EntryRange WaterTestCatalogue::chartRange(const QString& key)
{
    if (key == QLatin1String("Mangan_B"))
        return { 0.0, 0.1 };
    if (key == QLatin1String("KH"))
        return { 0.0, 20.0 };
    if (key == QLatin1String("GH"))
        return { 0.0, 25.0 };
    return entryRange(key).value_or(EntryRange { 0.0, 100.0 });
}

// A plain "_M" suffix would not do: "Calcium" becomes "Calcium_25_M" and "pH" becomes "pH_7_96_M".
// Several short keys, such as "Nitrat", are also valid freshwater keys, so the mapping fits only
// entries known to be seawater. "KH" maps to itself.
const QList<std::pair<QString, QString>>& WaterTestCatalogue::seawaterShortKeys()
{
    static const QList<std::pair<QString, QString>> keys = {
        { QStringLiteral("Nitrit"), QStringLiteral("Nitrit_M") },
        { QStringLiteral("Nitrat"), QStringLiteral("Nitrat_M") },
        { QStringLiteral("Phosphat"), QStringLiteral("Phosphat_M") },
        { QStringLiteral("Magnesium"), QStringLiteral("Magnesium_M") },
        { QStringLiteral("Kalium"), QStringLiteral("Kalium_M") },
        { QStringLiteral("Silikat"), QStringLiteral("Silikat_M") },
        { QStringLiteral("Calcium"), QStringLiteral("Calcium_25_M") },
        { QStringLiteral("pH"), QStringLiteral("pH_7_96_M") },
        { QStringLiteral("Kupfer"), QStringLiteral("Kupfer_M") },
        { QStringLiteral("Eisen_sensitiv"), QStringLiteral("Eisen_sensitiv_M") },
        { QStringLiteral("KH"), QStringLiteral("KH") },
    };
    return keys;
}

} // namespace qm
