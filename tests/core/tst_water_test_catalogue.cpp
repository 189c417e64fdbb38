/*
 * Pins down the water test catalogue: which tests each water type offers, in which order, and with
 * which labels, units, ranges and calculation. Expected tables are written out here and compared
 * by position, so adding or moving a catalogue row means changing the matching table too. The
 * entry rows are checked twice, once through the descriptor in the list and once through the
 * lookups by key, so that both ways give the same answer. The remaining tests cover what differs
 * from page to page, the fallbacks for an unknown key, and the short seawater keys.
 */
#include "core/water_test_catalogue.h"

#include <QTest>

#include <cmath>

using namespace qm;

// These types are used as table columns below and so must be known to Qt's metatype system. The
// macros belong at global scope, ahead of the first use.
Q_DECLARE_METATYPE(qm::WaterType)
Q_DECLARE_METATYPE(qm::CataloguePage)
Q_DECLARE_METATYPE(qm::CalculationKind)

namespace {

// Marks "no entry range" in the expected rows. Zero would not do, since Sauerstoff has a real
// lower limit of 0. NaN is unequal even to itself, so it has to be tested with std::isnan.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Keeps the row order, so that one comparison checks both which keys are there and where they
// stand.
QStringList keysOf(const QList<PageRow>& rows)
{
    QStringList keys;
    for (const auto& row : rows)
        keys.append(row.key);
    return keys;
}

} // namespace

class TestWaterTestCatalogue : public QObject {
    Q_OBJECT
private slots:
    // Lists both entry pages row by row. Label and key are separate expectations because one does
    // not follow from the other: Ammonium_20 is shown as "Ammoniak 20min".
    void entryRows_data()
    {
        QTest::addColumn<WaterType>("water");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("readingUnit");
        QTest::addColumn<QString>("resultUnit");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<CalculationKind>("kind");

        using K = CalculationKind;
        const auto fresh = WaterType::Freshwater;
        const auto sea = WaterType::Seawater;
        // Plain C strings keep the table compact; they become QString in the loop below.
        struct Row {
            WaterType water;
            const char* key;
            const char* label; // UTF-8, en dashes spelled out
            const char* reading;
            const char* result;
            double low;
            double high;
            K kind;
        };
        // The order within each water type is the expected page order. Degree signs are split off
        // into a literal of their own because a hex escape swallows every hex digit that follows:
        // in "\xB0dKH" the d would become part of the escape, and likewise the C after 25 degrees.
        const Row rows[] = {
            { fresh, "Nitrit", "Nitrit", "mV", "mg/l", 0.01, 2.0, K::Table },
            { fresh, "Nitrat", "Nitrat", "mV", "mg/l", 0.1, 25.0, K::Table },
            { fresh, "Phosphat", "Phosphat", "mV", "mg/l", 0.03, 6.0, K::Table },
            { fresh, "Eisen_sensitiv", "Eisen sensitiv", "mV", "mg/l", 0.008, 2.0, K::Table },
            { fresh, "Eisen_komplett", "Eisen komplett", "mV", "mg/l", 0.2, 20.0, K::Table },
            { fresh, "Chlorid", "Chlorid", "mV", "mg/l", 2.5, 30.0, K::TableFactorF },
            { fresh, "Magnesium", "Magnesium", "mV", "mg/l", 0.6, 25.0, K::Table },
            { fresh, "Magnesium_1_11", "Magnesium 1:11", "mV", "mg/l", 7.0, 275.0, K::Table },
            { fresh, "Kalium", "Kalium", "mV", "mg/l", 0.3, 30.0, K::TableFactorF },
            { fresh, "Silikat", "Silikat", "mV", "mg/l", 0.025, 10.0, K::Table },
            { fresh, "Ammonium_20", "Ammoniak 20min", "mV", "mg/l", 0.05, 2.0, K::Table },
            { fresh, "Ammonium_5", "Ammoniak 5min", "mV", "mg/l", 0.3, 2.5, K::Table },
            { fresh, "pH_45_565", "pH 4,5 \xE2\x80\x93 5,65", "mV", "pH", 4.5, 5.65, K::Table },
            { fresh, "pH_566_8", "pH 5,66 \xE2\x80\x93 8", "mV", "pH", 5.66, 8.0, K::Table },
            { fresh, "Sauerstoff", "Sauerstoff", "mV", "mg/l", 0.0, 10.0, K::Table },
            { fresh, "Calcium", "Calcium", "mV", "mg/l", 1.0, 100.0, K::Calcium },
            { fresh, "Mangan_A", "Mangan A", "mV", "", kNone, kNone, K::ManganesePair },
            { fresh, "Mangan_B", "Mangan B", "mV", "mg/l", kNone, kNone, K::ManganesePair },
            { fresh, "KH", "KH", "Tropfen",
                "\xC2\xB0"
                "dKH",
                kNone, kNone, K::Drops },
            { fresh, "GH", "GH", "Tropfen",
                "\xC2\xB0"
                "dGH",
                kNone, kNone, K::Drops },
            { sea, "Nitrit_M", "Nitrit", "mV", "mg/l", 0.01, 2.0, K::Table },
            { sea, "Nitrat_M", "Nitrat", "mV", "mg/l", 0.1, 25.0, K::Table },
            { sea, "Phosphat_M", "Phosphat", "mV", "mg/l", 0.03, 5.0, K::Table },
            { sea, "Magnesium_M", "Magnesium 1:100", "mV", "mg/l", 160.0, 2000.0, K::Table },
            { sea, "Kalium_M", "Kalium 1:30", "mV", "mg/l", 9.0, 600.0, K::TableFactorF },
            { sea, "Silikat_M", "Silikat", "mV", "mg/l", 0.025, 10.0, K::Table },
            { sea, "Calcium_25_M",
                "Calcium 25\xC2\xB0"
                "C",
                "mV", "mg/l", 200.0, 600.0, K::TableFactorK },
            { sea, "pH_7_96_M", "pH 7 - 9,6", "mV", "pH", 7.0, 9.6, K::Table },
            { sea, "Kupfer_M", "Kupfer", "mV", "mg/l", 0.01, 0.5, K::Table },
            { sea, "Eisen_sensitiv_M", "Eisen sensitiv", "mV", "mg/l", 0.008, 2.0, K::Table },
            { sea, "KH", "KH", "Tropfen",
                "\xC2\xB0"
                "dKH",
                kNone, kNone, K::Drops },
        };
        // Positions are counted per water type, since each has its own list. Nitrit_M is the 21st
        // row of the table but index 0 on the seawater page.
        int freshIndex = 0;
        int seaIndex = 0;
        for (const auto& r : rows) {
            const int index = r.water == fresh ? freshIndex++ : seaIndex++;
            // Water type and position make the tag unique although KH is on both pages: "fresh 19
            // KH" and "sea 11 KH". The tag counts from 1, the index column from 0.
            QTest::addRow("%s %d %s", r.water == fresh ? "fresh" : "sea", index + 1, r.key)
                << r.water << index << QString::fromUtf8(r.key) << QString::fromUtf8(r.label)
                << QString::fromUtf8(r.reading) << QString::fromUtf8(r.result) << r.low << r.high << r.kind;
        }
    }

    // The lookups for units and range take only a key, so a key on both pages, such as KH, must
    // have the same units on each. The calculation is asked for together with the water type.
    void entryRows()
    {
        QFETCH(WaterType, water);
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, readingUnit);
        QFETCH(QString, resultUnit);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(CalculationKind, kind);

        const auto& tests = WaterTestCatalogue::entryTests(water);
        // Leaves the test before the list is indexed out of bounds if the catalogue is shorter
        // than expected.
        QVERIFY(index < tests.size());
        const TestDescriptor& row = tests[index];
        QCOMPARE(row.key, key);
        QCOMPARE(row.label, label);
        QCOMPARE(row.readingUnit, readingUnit);
        QCOMPARE(row.resultUnit, resultUnit);
        QCOMPARE(row.calculation, kind);
        QCOMPARE(WaterTestCatalogue::unitOf(key, UnitKind::Reading), readingUnit);
        QCOMPARE(WaterTestCatalogue::unitOf(key, UnitKind::Result), resultUnit);
        QCOMPARE(WaterTestCatalogue::calculationOn(key, water), kind);
        // A row without limits must have no range at all, in the descriptor as well as in the
        // lookup, rather than a range of 0 to 0.
        if (std::isnan(low)) {
            QVERIFY(!row.entryRange);
            QVERIFY(!WaterTestCatalogue::entryRange(key));
        } else {
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(row.entryRange, (EntryRange { low, high }));
            QCOMPARE(WaterTestCatalogue::entryRange(key), (EntryRange { low, high }));
        }
        // The page matters for the label: Mangan_B is "Mangan B" here but "Mangan" in the table
        // and the chart.
        QCOMPARE(WaterTestCatalogue::label(key, CataloguePage::Entry), label);
    }

    // entryRows() looks only at the positions it expects, so a surplus row at the end of a list
    // would go unnoticed without these counts.
    void listSizes()
    {
        QCOMPARE(WaterTestCatalogue::entryTests(WaterType::Freshwater).size(), 20);
        QCOMPARE(WaterTestCatalogue::entryTests(WaterType::Seawater).size(), 11);
        // 16 common tests plus Mangan_B, KH, GH and the comment row make 20; for seawater, 10
        // tests plus KH and the comment row make 12.
        QCOMPARE(WaterTestCatalogue::pageRows(CataloguePage::MeasurementTable, WaterType::Freshwater).size(), 20);
        QCOMPARE(WaterTestCatalogue::pageRows(CataloguePage::MeasurementTable, WaterType::Seawater).size(), 12);
    }

    // Most lookups answer an unknown key with a default instead of failing: mV, mg/l, the table
    // calculation, the key itself as label and 0 to 100 for the chart. Only find() and
    // entryRange() show that the key has no entry, so code that must tell the difference has to
    // ask one of them.
    void unknownKey()
    {
        const QString key = QStringLiteral("Unbekannt");
        QVERIFY(!WaterTestCatalogue::find(key));
        QCOMPARE(WaterTestCatalogue::unitOf(key, UnitKind::Reading), QStringLiteral("mV"));
        QCOMPARE(WaterTestCatalogue::unitOf(key, UnitKind::Result), QStringLiteral("mg/l"));
        QVERIFY(!WaterTestCatalogue::entryRange(key));
        QCOMPARE(WaterTestCatalogue::calculationOn(key, WaterType::Freshwater), CalculationKind::Table);
        QCOMPARE(WaterTestCatalogue::label(key, CataloguePage::Chart), key);
        QCOMPARE(WaterTestCatalogue::chartRange(key), (EntryRange { 0.0, 100.0 }));
    }

    void specialRulesBelongToTheirPage()
    {
        // A freshwater-only rule does not follow its key onto the seawater page, and back.
        QCOMPARE(WaterTestCatalogue::calculationOn(QStringLiteral("GH"), WaterType::Seawater), CalculationKind::Table);
        // Mangan_A is one half of a ManganesePair on the freshwater page; asked for on the other
        // page it gets the same default as an unknown key.
        QCOMPARE(
            WaterTestCatalogue::calculationOn(QStringLiteral("Mangan_A"), WaterType::Seawater), CalculationKind::Table);
        QCOMPARE(
            WaterTestCatalogue::calculationOn(QStringLiteral("Kalium"), WaterType::Seawater), CalculationKind::Table);
        // The opposite direction: Kalium_M uses TableFactorF, but only for seawater.
        QCOMPARE(WaterTestCatalogue::calculationOn(QStringLiteral("Kalium_M"), WaterType::Freshwater),
            CalculationKind::Table);
        // KH is listed for both water types and so keeps its drop count on either page.
        QCOMPARE(WaterTestCatalogue::calculationOn(QStringLiteral("KH"), WaterType::Seawater), CalculationKind::Drops);
    }

    // Every row gives keys and labels as two parallel lists, so a key added to one needs its label
    // at the same place in the other.
    void pageRows_data()
    {
        QTest::addColumn<CataloguePage>("page");
        QTest::addColumn<WaterType>("water");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("labels"); // UTF-8 spelled out, in row order

        // The 16 tests that all three freshwater pages share. The pages differ only in what is
        // appended to them.
        const QStringList freshTests = { "Nitrit", "Nitrat", "Phosphat", "Eisen_sensitiv", "Eisen_komplett", "Chlorid",
            "Magnesium", "Magnesium_1_11", "Kalium", "Silikat", "Ammonium_20", "Ammonium_5", "pH_45_565", "pH_566_8",
            "Sauerstoff", "Calcium" };
        const QStringList freshLabels = { "Nitrit", "Nitrat", "Phosphat", "Eisen sensitiv", "Eisen komplett", "Chlorid",
            "Magnesium", "Magnesium 1:11", "Kalium", "Silikat", "Ammoniak 20min", "Ammoniak 5min",
            QString::fromUtf8("pH 4,5 \xE2\x80\x93 5,65"), QString::fromUtf8("pH 5,66 \xE2\x80\x93 8"), "Sauerstoff",
            "Calcium" };
        const QStringList seaTests = { "Nitrit_M", "Nitrat_M", "Phosphat_M", "Magnesium_M", "Kalium_M", "Silikat_M",
            "Calcium_25_M", "pH_7_96_M", "Kupfer_M", "Eisen_sensitiv_M" };
        // The pH label is a parameter because it is the one seawater label that varies: the
        // measurement table writes an en dash, chart and settings a hyphen.
        auto seaLabels = [](const QString& ph) {
            return QStringList { "Nitrit", "Nitrat", "Phosphat", "Magnesium 1:100", "Kalium 1:30", "Silikat",
                QString::fromUtf8("Calcium 25\xC2\xB0"
                                  "C"),
                ph, "Kupfer", "Eisen sensitiv" };
        };
        const QString seaPhHyphen = QStringLiteral("pH 7 - 9,6");
        const QString seaPhEnDash = QString::fromUtf8("pH 7 \xE2\x80\x93 9,6");

        // Manganese takes two entry rows but one table row, under the key Mangan_B and with the
        // plain label. The row "kommentar" is no test and appears only in the measurement table.
        QTest::newRow("table fresh") << CataloguePage::MeasurementTable << WaterType::Freshwater
                                     << freshTests + QStringList { "Mangan_B", "KH", "GH", "kommentar" }
                                     << freshLabels + QStringList { "Mangan", "KH", "GH", "Kommentar" };
        QTest::newRow("table sea") << CataloguePage::MeasurementTable << WaterType::Seawater
                                   << seaTests + QStringList { "KH", "kommentar" }
                                   << seaLabels(seaPhEnDash) + QStringList { "KH", "Kommentar" };
        QTest::newRow("chart fresh") << CataloguePage::Chart << WaterType::Freshwater
                                     << freshTests + QStringList { "Mangan_B", "KH", "GH" }
                                     << freshLabels + QStringList { "Mangan", "KH", "GH" };
        QTest::newRow("chart sea") << CataloguePage::Chart << WaterType::Seawater << seaTests + QStringList { "KH" }
                                   << seaLabels(seaPhHyphen) + QStringList { "KH" };
        // The settings page stops at the common tests; the manganese, KH and GH rows are left out.
        QTest::newRow("settings fresh") << CataloguePage::Settings << WaterType::Freshwater << freshTests
                                        << freshLabels;
        QTest::newRow("settings sea") << CataloguePage::Settings << WaterType::Seawater << seaTests
                                      << seaLabels(seaPhHyphen);
    }

    // Keys are compared first, so a missing or moved row shows up as such and not as a wrong
    // label.
    void pageRows()
    {
        QFETCH(CataloguePage, page);
        QFETCH(WaterType, water);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, labels);
        const QList<PageRow> rows = WaterTestCatalogue::pageRows(page, water);
        QCOMPARE(keysOf(rows), keys);
        QStringList shown;
        for (const auto& row : rows) {
            shown.append(row.label);
            // label() must agree with the row for the same page. For pH_7_96_M an answer that
            // ignored the page would fail either for the table or for the chart.
            QCOMPARE(WaterTestCatalogue::label(row.key, page), row.label);
        }
        QCOMPARE(shown, labels);
    }

    // The options depend on the key: Calcium is limited to two of the four, while its seawater
    // counterpart Calcium_25_M has them all. An empty list, as for KH and Mangan_B, means there is
    // nothing to choose.
    void seriesOptions()
    {
        const QStringList all = { "16", "17", "18", "19" };
        QCOMPARE(WaterTestCatalogue::seriesOptions(QStringLiteral("Calcium")), (QStringList { "18", "19" }));
        QCOMPARE(WaterTestCatalogue::seriesOptions(QStringLiteral("Calcium_25_M")), all);
        QCOMPARE(WaterTestCatalogue::seriesOptions(QStringLiteral("Nitrat")), all);
        QVERIFY(WaterTestCatalogue::seriesOptions(QStringLiteral("KH")).isEmpty());
        QVERIFY(WaterTestCatalogue::seriesOptions(QStringLiteral("Mangan_B")).isEmpty());
    }

    // Covers both sources of a chart range. Mangan_B, KH and GH have no entry range and need
    // values of their own.
    void chartRanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("Mangan_B") << "Mangan_B" << 0.0 << 0.1;
        QTest::newRow("KH") << "KH" << 0.0 << 20.0;
        QTest::newRow("GH") << "GH" << 0.0 << 25.0;
        // The entry range is taken over as it is; the lower limit stays 0.03 and is not pulled
        // down to 0.
        QTest::newRow("entry range") << "Phosphat_M" << 0.03 << 5.0;
        // A lower limit of 0 still counts as a range. Were it taken for "not set", the chart would
        // get the 0 to 100 default.
        QTest::newRow("Sauerstoff") << "Sauerstoff" << 0.0 << 10.0;
    }

    void chartRanges()
    {
        QFETCH(QString, key);
        QFETCH(double, low);
        QFETCH(double, high);
        QCOMPARE(WaterTestCatalogue::chartRange(key), (EntryRange { low, high }));
    }

    // There are as many short keys as seawater entry rows, and each has to lead to a row that
    // exists on that page, or its lookup would come back empty.
    void seawaterShortKeysPointAtSeawaterRows()
    {
        const auto& shortKeys = WaterTestCatalogue::seawaterShortKeys();
        QCOMPARE(shortKeys.size(), 11);
        // Index 7 is also the position of pH_7_96_M among the seawater entry rows.
        QCOMPARE(shortKeys[7], (std::pair { QStringLiteral("pH"), QStringLiteral("pH_7_96_M") }));
        // The failure message names the full key, since a loop has no row tag to tell which pair
        // was wrong.
        for (const auto& [shortKey, key] : shortKeys)
            QVERIFY2(WaterTestCatalogue::entryRow(key, WaterType::Seawater), qPrintable(key));
    }
};

// Starts a core application without a GUI, so the test also runs where there is no display.
QTEST_GUILESS_MAIN(TestWaterTestCatalogue)
#include "tst_water_test_catalogue.moc"
