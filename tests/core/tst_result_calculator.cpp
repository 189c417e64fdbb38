/*
 * Checks the results, yielded numbers and texts to store that ResultCalculator returns for a water
 * test row. Preferences and tables come from two in-memory fakes, which a test fills before it
 * calls run(); run() builds a calculator over them and returns its CalculationOutcome. Data-driven
 * tests take their rows from the function of the same name ending in _data. The fakes are members
 * shared by all tests, so init() empties them before each test and data row. Where a table is
 * expected to fail, the debug message has to be announced before the calculation.
 */
#include "core/preference_reader.h"
#include "core/result_calculator.h"
#include "core/table_source.h"
#include "map_preferences.h"
#include "map_tables.h"

#include <QTest>

using namespace qm;

// Lets WaterType be used as a test data column and in QFETCH. It stands outside the unnamed
// namespace because the macro specialises a Qt template and has to be expanded at global scope.
Q_DECLARE_METATYPE(qm::WaterType)

namespace {

using test::MapTables;

// "k=v;k=v" into preference texts.
QHash<QString, QString> settingsFrom(const QString& pairs)
{
    // An empty text gives an empty hash, which the tests use for "nothing set", so that the
    // calculator's defaults apply.
    QHash<QString, QString> texts;
    // Empty parts are skipped, so a trailing semicolon adds no entry with an empty key.
    for (const QString& pair : pairs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The first equals sign splits the entry, so a value may itself contain one. An entry
        // without any gives -1, and then both left() and mid() return the whole text as key and as
        // value.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // A key given twice keeps its last value, because insert() replaces the earlier one.
        texts.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return texts;
}

// Marks a row for which no table is put into the fake. An empty text can't serve for this, since
// an existing but empty table is a case of its own with a different result.
const QString kNoTable = QStringLiteral("<none>");

} // namespace

// QTest calls the private slots as tests, apart from init() and the _data functions, which it
// treats specially. run() stands outside the slots section so that it isn't taken for a test.
class TestResultCalculator : public QObject {
    Q_OBJECT

    test::MapPreferences m_prefs;
    // Besides the table texts it holds the list of requested paths, from which tests tell that the
    // right table was asked for, or none at all.
    MapTables m_tables;

    // Calculates one row. The inputs may hold further rows, which matters for the manganese pair,
    // where one row's result needs the reading of the other.
    CalculationOutcome run(WaterType page, const QString& key, const PageInputs& inputs)
    {
        // A new calculator for each call, so a test may change preferences or tables between two
        // runs, and nothing kept inside a calculator reaches the next run.
        return ResultCalculator(page, m_prefs, m_tables).calculate(key, inputs);
    }

private slots:
    // QTest calls this before each test function and, for data-driven tests, before each data row.
    void init()
    {
        m_prefs.texts.clear();
        m_tables.texts.clear();
        // Without this, paths requested by an earlier row would still be listed and the checks for
        // an empty list would fail.
        m_tables.requested.clear();
    }

    // One table for the single-row calculations: nearest reading, dilution, range, factors, drops
    // and failures. A new case needs just a row here, as rowResult() derives the table's path and
    // the expected log message from the columns.
    void rowResult_data()
    {
        // The columns have to be declared before the first row, and each row streams its values in
        // this order. Plain string literals are stored as QString, so they fit the QString
        // columns.
        QTest::addColumn<WaterType>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("settings"); // "key=value;..."
        QTest::addColumn<QString>("table"); // text of the row's table under its settings, or <none>
        QTest::addColumn<QString>("result");

        const auto fresh = WaterType::Freshwater;
        const auto sea = WaterType::Seawater;
        const QString pair = QStringLiteral("240 5.0\n260 6.0\n");

        // 250 is 10 away from both 240 and 260. The tie goes to the line that comes first in the
        // table, so 5.0 is taken and shown with two decimals.
        QTest::newRow("equal distance: earlier line") << fresh << "Nitrat"
                                                      << "1"
                                                      << "250"
                                                      << "" << pair << "5.00";
        QTest::newRow("exact reading") << fresh << "Nitrat"
                                       << "1"
                                       << "260"
                                       << "" << pair << "6.00";
        // The header, the empty line and "310 x" give no usable pair. 310 would be only 1 away
        // from the reading 309, but its value can't be read, so 300 is taken at a distance of 9.
        // Leading blanks, a tab as separator and text after the value do no harm to that line.
        QTest::newRow("header, comment, tab table") << fresh << "Nitrat"
                                                    << "1"
                                                    << "309"
                                                    << ""
                                                    << "mV mg/l\n\n   300\t1.5 extra\n310 x\n"
                                                    << "1.50";
        // Zero is a reading like any other and must not be confused with a missing one, which
        // gives an empty result.
        QTest::newRow("reading 0 is looked up") << fresh << "Nitrat"
                                                << "1"
                                                << "0"
                                                << ""
                                                << "0 1.0\n100 2.0"
                                                << "1.00";

        // Range: lower bound on the diluted result, upper bound on the undiluted value.
        QTest::newRow("Nitrat 3.0 x 10 is not too high") << fresh << "Nitrat"
                                                         << "10"
                                                         << "300"
                                                         << ""
                                                         << "300 3.0"
                                                         << "30.00";
        // The table value 0.05 lies below the lower bound of 0.1, but 0.05 x 10 = 0.50 doesn't,
        // and the diluted result is what counts at this end.
        QTest::newRow("Nitrat 0.05 x 10 is not too low") << fresh << "Nitrat"
                                                         << "10"
                                                         << "300"
                                                         << ""
                                                         << "300 0.05"
                                                         << "0.50";
        // The same table value without dilution stays at 0.05 and is replaced by the text.
        QTest::newRow("Nitrat 0.05 x 1 is too low") << fresh << "Nitrat"
                                                    << "1"
                                                    << "300"
                                                    << ""
                                                    << "300 0.05"
                                                    << "zu niedrig";
        QTest::newRow("Nitrat above 25") << fresh << "Nitrat"
                                         << "1"
                                         << "300"
                                         << ""
                                         << "300 25.01"
                                         << "zu hoch";
        // Bounds are inclusive: exactly 0.1 is still shown as a number.
        QTest::newRow("lower bound passes") << fresh << "Nitrat"
                                            << "1"
                                            << "300"
                                            << ""
                                            << "300 0.1"
                                            << "0.10";
        // Exactly 25 passes too, while 25.01 in the row for a value above 25 does not.
        QTest::newRow("upper bound passes") << fresh << "Nitrat"
                                            << "1"
                                            << "300"
                                            << ""
                                            << "300 25"
                                            << "25.00";
        // 25 x 4 = 100.00 is far above 25 and is still shown, because the upper bound looks at the
        // 25 from the table and not at the product.
        QTest::newRow("upper bound undiluted passes") << fresh << "Nitrat"
                                                      << "4"
                                                      << "300"
                                                      << ""
                                                      << "300 25"
                                                      << "100.00";
        // A factor of 0 is used as it stands and not replaced by 1: 3.0 x 0 = 0 is below Nitrat's
        // lower bound.
        QTest::newRow("dilution 0") << fresh << "Nitrat"
                                    << "0"
                                    << "300"
                                    << ""
                                    << "300 3.0"
                                    << "zu niedrig";
        // The same product of 0 is a valid result here, so the lower bound depends on the key and
        // lets 0 through for this one.
        QTest::newRow("dilution 0, Sauerstoff") << fresh << "Sauerstoff"
                                                << "0"
                                                << "300"
                                                << ""
                                                << "300 3.0"
                                                << "0.00";
        QTest::newRow("empty factor is 1") << fresh << "Nitrat"
                                           << ""
                                           << "300"
                                           << ""
                                           << "300 3.0"
                                           << "3.00";
        // An unreadable factor falls back to 1 just as an empty one does, whereas an unreadable
        // reading gives no result at all.
        QTest::newRow("unreadable factor is 1") << fresh << "Nitrat"
                                                << "x"
                                                << "300"
                                                << ""
                                                << "300 3.0"
                                                << "3.00";
        // The double nearest to 1.005 is slightly smaller than 1.005, so rounding to two decimals
        // gives 1.00. Rounding the decimal text instead would give 1.01 and break this row.
        QTest::newRow("value rounded from the double") << fresh << "Nitrat"
                                                       << "1"
                                                       << "300"
                                                       << ""
                                                       << "300 1.005"
                                                       << "1.00";

        // Calcium: with series 18 and 19 a reading above 770 means no calcium.
        const QString calcium = QStringLiteral("770 50.0\n771 60.0\n");
        // 770 itself is still looked up; the cut starts above it.
        QTest::newRow("Calcium 19, 770") << fresh << "Calcium"
                                         << "1"
                                         << "770"
                                         << "" << calcium << "50.00";
        // No series is set, so 19 applies. The table has a line for 771 with 60.0, yet the result
        // is the text: the cut overrides what the table says.
        QTest::newRow("Calcium 19, 771") << fresh << "Calcium"
                                         << "1"
                                         << "771"
                                         << "" << calcium << "zu niedrig";
        QTest::newRow("Calcium 18, 771") << fresh << "Calcium"
                                         << "1"
                                         << "771"
                                         << "serie_Calcium=18" << calcium << "zu niedrig";
        // The same reading and table with series 17 give the table's value, so the cut depends on
        // the series and not on the key alone.
        QTest::newRow("Calcium 17, 771") << fresh << "Calcium"
                                         << "1"
                                         << "771"
                                         << "serie_Calcium=17" << calcium << "60.00";
        QTest::newRow("Calcium 16, 771") << fresh << "Calcium"
                                         << "1"
                                         << "771"
                                         << "serie_Calcium=16" << calcium << "60.00";
        // Here 1000 is well above 770 and series 19 applies by default, but the key differs and
        // the table value is shown. K is set to 1 so that the reading reaches the lookup unscaled.
        QTest::newRow("Calcium_25_M has no cut") << sea << "Calcium_25_M"
                                                 << "1"
                                                 << "1000"
                                                 << "faktor_K=1"
                                                 << "1000 300"
                                                 << "300.00";

        // Factors F and K scale the reading before the lookup.
        const QString around395 = QStringLiteral("394 1\n395 10\n396 2\n425 20\n474 30\n510 40\n500 29\n");
        // An unset F counts as 0.79: 500 x 0.79 = 395. The lines for 394 and 396 sit right beside
        // it to expose a reading that is off by one, and the line for 500 exposes a missing
        // scaling.
        QTest::newRow("Kalium, F unset: 500 looked up as 395") << fresh << "Kalium"
                                                               << "1"
                                                               << "500"
                                                               << "" << around395 << "10.00";
        // 500 x 0.85 = 425, which has its own line with the value 20.
        QTest::newRow("Kalium, F 0.85") << fresh << "Kalium"
                                        << "1"
                                        << "500"
                                        << "faktor_F=0.85" << around395 << "20.00";
        // A text that isn't a number counts as unset, so 395 is looked up again.
        QTest::newRow("Kalium, F not a number") << fresh << "Kalium"
                                                << "1"
                                                << "500"
                                                << "faktor_F=abc" << around395 << "10.00";
        QTest::newRow("Chlorid, F unset") << fresh << "Chlorid"
                                          << "1"
                                          << "500"
                                          << "" << around395 << "10.00";
        QTest::newRow("Kalium_M, F unset") << sea << "Kalium_M"
                                           << "1"
                                           << "500"
                                           << "" << around395 << "10.00";
        // 600 x 0.85 = 510 gives 400. Without scaling the line for 600 would give 500.
        QTest::newRow("Calcium_25_M, K 0.85: 600 as 510") << sea << "Calcium_25_M"
                                                          << "1"
                                                          << "600"
                                                          << "faktor_K=0.85"
                                                          << "300 100\n510 400\n600 500"
                                                          << "400.00";
        // K has the same default as F: 600 x 0.79 = 474.
        QTest::newRow("Calcium_25_M, K unset: 600 as 474") << sea << "Calcium_25_M"
                                                           << "1"
                                                           << "600"
                                                           << ""
                                                           << "474 300\n510 400\n600 500"
                                                           << "300.00";
        // The key Kalium on the seawater page is looked up with the unscaled 500, so the factor
        // hangs on the page as well as on the key. The matching line is the last one and follows
        // 510, which shows that a table needn't be sorted.
        QTest::newRow("factor F is not used on the other page") << sea << "Kalium"
                                                                << "1"
                                                                << "500"
                                                                << "" << around395 << "29.00";

        // Drops need no table and have no range.
        QTest::newRow("KH 7 drops x 2") << fresh << "KH"
                                        << "2"
                                        << "7"
                                        << "" << kNoTable << "14.00";
        // Same inputs and result as on the freshwater page: 7 x 2 = 14.00, with no table
        // requested.
        QTest::newRow("KH on the seawater page") << sea << "KH"
                                                 << "2"
                                                 << "7"
                                                 << "" << kNoTable << "14.00";
        // 99 x 10 = 990.00 is shown as it is; no text replaces it.
        QTest::newRow("GH beyond any range") << fresh << "GH"
                                             << "10"
                                             << "99"
                                             << "" << kNoTable << "990.00";

        // Tables that cannot be loaded, are empty or have no usable line.
        QTest::newRow("missing table, freshwater") << fresh << "Nitrat"
                                                   << "1"
                                                   << "300"
                                                   << "" << kNoTable << "Fotometerkennung falsch!";
        // The seawater page words the same failure with a line break inside. The two texts must
        // stay distinct, as they are compared literally.
        QTest::newRow("missing table, seawater") << sea << "Nitrat_M"
                                                 << "1"
                                                 << "300"
                                                 << "" << kNoTable << "Fotometer-\nkennung falsch!";
        QTest::newRow("empty table") << fresh << "Nitrat"
                                     << "1"
                                     << "300"
                                     << ""
                                     << ""
                                     << "zu niedrig";
        // With a key that has no range nothing turns the negative number into a text, so it shows
        // up as the result.
        QTest::newRow("empty table, no range") << fresh << "Neu"
                                               << "5"
                                               << "300"
                                               << ""
                                               << ""
                                               << "-8888.00";
        QTest::newRow("no usable line") << fresh << "Nitrat"
                                        << "1"
                                        << "300"
                                        << ""
                                        << "mV mg/l\n"
                                        << "zu niedrig";
        // A table with text but no usable line gives another number than an empty one, so the two
        // cases stay distinguishable for keys without a range.
        QTest::newRow("no usable line, no range") << fresh << "Neu"
                                                  << "2"
                                                  << "300"
                                                  << ""
                                                  << "x y\n"
                                                  << "-19998.00";
        // A negative number times 0 is a negative zero in floating point. The expected text
        // carries no minus sign, and 0 is within the range of this key.
        QTest::newRow("no usable line, dilution 0, Sauerstoff") << fresh << "Sauerstoff"
                                                                << "0"
                                                                << "300"
                                                                << ""
                                                                << "x y\n"
                                                                << "0.00";

        // A key without special rules still gets the full lookup. It just has no range, so 1234.5
        // passes.
        QTest::newRow("unknown key: table, no range") << fresh << "Neu"
                                                      << "1"
                                                      << "300"
                                                      << ""
                                                      << "300 1234.5"
                                                      << "1234.50";
        // 1e308 x 10 exceeds what a double can hold. The table value is also far above 25, yet the
        // result isn't "zu hoch": the overflow is judged before the range.
        QTest::newRow("overflowing result") << fresh << "Nitrat"
                                            << "10"
                                            << "300"
                                            << ""
                                            << "300 1e308"
                                            << "Fehler";
        // The result is an empty text and not an error, although table and factor are usable.
        QTest::newRow("empty reading") << fresh << "Nitrat"
                                       << "1"
                                       << ""
                                       << ""
                                       << "300 3.0"
                                       << "";
        // The whole text has to be a number; the leading 12 isn't used.
        QTest::newRow("unreadable reading") << fresh << "Nitrat"
                                            << "1"
                                            << "12a"
                                            << ""
                                            << "300 3.0"
                                            << "";
        // The comma works as decimal separator: 299.6 is nearer to 300 than to 299. If the text
        // were cut at the comma, the line for 299 would match and give 1.00.
        QTest::newRow("comma reading") << fresh << "Nitrat"
                                       << "1"
                                       << "299,6"
                                       << ""
                                       << "299 1\n300 3.0"
                                       << "3.00";
    }

    // Runs one data row: set the preferences, place the table, announce the log message if one is
    // due, calculate, compare. The first three have to come before run().
    void rowResult()
    {
        QFETCH(WaterType, page);
        QFETCH(QString, key);
        QFETCH(QString, factor);
        QFETCH(QString, reading);
        QFETCH(QString, settings);
        QFETCH(QString, table);
        QFETCH(QString, result);

        m_prefs.texts = settingsFrom(settings);
        // Builds the path from the row's own settings, with series 19 and identifier 112 where
        // nothing is set. These fallbacks have to match the calculator's defaults, or the table
        // would lie where nobody asks for it.
        const TableLocation where { m_prefs.texts.value(QStringLiteral("serie_") + key, QStringLiteral("19")),
            m_prefs.texts.value(QStringLiteral("fotometer"), QStringLiteral("112")), key };
        // An empty table text is inserted as well; just the marker leaves the fake without a
        // table.
        if (table != kNoTable)
            m_tables.texts.insert(where.relativePath(), table);
        // Both pages' failure texts contain this word, so the expected result tells whether a
        // failure message is due.
        const bool tableFails = result.contains(QStringLiteral("falsch"));
        // Beyond hiding the message, this makes the test fail if the message doesn't appear.
        if (tableFails)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Fehler beim Laden der Datei: ")));

        const CalculationOutcome out = run(page, key, { { key, RowInput { factor, reading } } });
        // A single-row test reports itself and no other row.
        QCOMPARE(out.results.size(), 1);
        QCOMPARE(out.results[0].first, key);
        QCOMPARE(out.results[0].second, result);
        // Drop tests ask for no table at all.
        if (table == kNoTable && !tableFails)
            QVERIFY(m_tables.requested.isEmpty());
    }

    // The identifier is shared by all tests, while the series is set per key: the 17 for Nitrit
    // must not influence Nitrat.
    void tableFollowsSettings()
    {
        m_prefs.texts = settingsFrom(QStringLiteral("fotometer=245;serie_Nitrat=16;serie_Nitrit=17"));
        m_tables.texts.insert(QStringLiteral("Serie16/R513/245/Nitrat.txt"), QStringLiteral("300 3.0"));
        const auto out = run(WaterType::Freshwater, QStringLiteral("Nitrat"), { { "Nitrat", { "1", "300" } } });
        QCOMPARE(out.resultFor(QStringLiteral("Nitrat")), QStringLiteral("3.00"));
        // Comparing the complete list also shows that the table was requested once and that no
        // default path was tried beside it.
        QCOMPARE(m_tables.requested, QStringList { "Serie16/R513/245/Nitrat.txt" });
    }

    // Compares the whole message, where other tests match just its beginning. The path in the log
    // starts with "assets/", which the paths requested from the table source don't have.
    void missingTableIsLogged()
    {
        QTest::ignoreMessage(
            QtDebugMsg, "Fehler beim Laden der Datei: assets/Serie19/R513/112/Nitrat.txt\nkeine Tabelle");
        const auto out = run(WaterType::Freshwater, QStringLiteral("Nitrat"), { { "Nitrat", { "1", "300" } } });
        QCOMPARE(out.resultFor(QStringLiteral("Nitrat")), QStringLiteral("Fotometerkennung falsch!"));
        // The text in the result is for display; the missing value is how a caller tells that no
        // number came out.
        QVERIFY(!out.value);
    }

    // Identifier and series become parts of a path, so texts of the wrong form are refused. The
    // rows cover path steps, letters and too many digits.
    void unsafeSettingsOpenNoTable_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::newRow("identifier climbs out") << "fotometer=../../../etc";
        QTest::newRow("identifier with letters") << "fotometer=11a";
        QTest::newRow("five-digit identifier") << "fotometer=12345";
        QTest::newRow("series climbs out") << "serie_Nitrat=../x";
        QTest::newRow("four-digit series") << "serie_Nitrat=1919";
    }

    void unsafeSettingsOpenNoTable()
    {
        QFETCH(QString, settings);
        m_prefs.texts = settingsFrom(settings);
        // Both pages have to refuse the setting, each with its own wording.
        for (const WaterType page : { WaterType::Freshwater, WaterType::Seawater }) {
            // Has to be repeated in the loop, since one announcement covers one message.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Fehler beim Laden der Datei: ")));
            const auto out = run(page, QStringLiteral("Nitrat"), { { "Nitrat", { "1", "300" } } });
            QCOMPARE(out.resultFor(QStringLiteral("Nitrat")),
                page == WaterType::Freshwater ? QStringLiteral("Fotometerkennung falsch!")
                                              : QStringLiteral("Fotometer-\nkennung falsch!"));
        }
        // The result text alone would also appear for a table that is merely absent. The empty
        // list shows that the table source wasn't even asked.
        QVERIFY(m_tables.requested.isEmpty());
    }

    // Walks through the catalogue, so a test added there is covered without a change here. What it
    // must show follows from its calculation kind.
    void unknownIdentifierLeavesRulesWithoutTable()
    {
        // Every row of the freshwater page with a reading; no table exists for identifier 999.
        m_prefs.texts = settingsFrom(QStringLiteral("fotometer=999"));
        // All rows are filled at once because the manganese rows need each other's reading.
        PageInputs inputs;
        for (const auto& test : WaterTestCatalogue::entryTests(WaterType::Freshwater))
            inputs.insert(test.key, RowInput { QStringLiteral("1"), QStringLiteral("500") });
        for (const auto& test : WaterTestCatalogue::entryTests(WaterType::Freshwater)) {
            // These two kinds work from the readings alone. A new kind that needs no table has to
            // be added here, or the test would wait for a failure message that doesn't come.
            const bool needsTable
                = test.calculation != CalculationKind::Drops && test.calculation != CalculationKind::ManganesePair;
            if (needsTable)
                QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Fehler beim Laden der Datei: ")));
            // resultFor() may hold nothing, so the branch without a table first checks that there
            // is a result before looking into it.
            const auto shown = run(WaterType::Freshwater, test.key, inputs).resultFor(test.key);
            if (needsTable)
                QCOMPARE(shown, QStringLiteral("Fotometerkennung falsch!"));
            else
                QVERIFY2(shown && !shown->contains(QStringLiteral("falsch")), qPrintable(test.key));
        }
        // 500 drops x 1 = 500.00, untouched by the unknown identifier.
        QCOMPARE(run(WaterType::Freshwater, QStringLiteral("KH"), inputs).resultFor(QStringLiteral("KH")),
            QStringLiteral("500.00"));
        // Both manganese readings are 500, so Q = 500 / 500 = 1.00, which is above the limit of
        // 0.87.
        QCOMPARE(run(WaterType::Freshwater, QStringLiteral("Mangan_B"), inputs).resultFor(QStringLiteral("Mangan_B")),
            QStringLiteral("Q zu hoch"));
    }

    // Q is Mangan B's reading divided by Mangan A's. Row A shows Q, and row B shows the result of
    // the formula or the reason why there is none.
    void manganesePair_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("resultA");
        QTest::addColumn<QString>("resultB");
        // Q = 250 / 500 = 0.50.
        QTest::newRow("500 / 250") << "500"
                                   << "250"
                                   << "0.50"
                                   << "0.02";
        // 0.87 is the highest Q that still gives a result.
        QTest::newRow("1000 / 870") << "1000"
                                    << "870"
                                    << "0.87"
                                    << "0.10";
        // Q = 0.17 is too low for the formula, but row A still shows it; just row B gets the text.
        QTest::newRow("1000 / 170") << "1000"
                                    << "170"
                                    << "0.17"
                                    << "Q zu niedrig";
        // The lower limit is inclusive and gives 0.00, which is a result and not a missing one.
        QTest::newRow("Q = 0.18 passes") << "1000"
                                         << "180"
                                         << "0.18"
                                         << "0.00";
        QTest::newRow("1000 / 880") << "1000"
                                    << "880"
                                    << "0.88"
                                    << "Q zu hoch";
        // Q is rounded before it is judged and put into the formula.
        QTest::newRow("0.874 counts as 0.87") << "1000"
                                              << "874"
                                              << "0.87"
                                              << "0.10";
        // 0.875 has an exact binary form, so this is a true tie, and it is rounded up to 0.88 and
        // thereby over the limit.
        QTest::newRow("0.875 counts as 0.88") << "1000"
                                              << "875"
                                              << "0.88"
                                              << "Q zu hoch";
        // 359 / 2000 = 0.1795 would be below 0.18 if it were judged unrounded.
        QTest::newRow("0.1795 counts as 0.18") << "2000"
                                               << "359"
                                               << "0.18"
                                               << "0.00";
        // The error goes to row A, whose reading is the divisor, and row B is emptied.
        QTest::newRow("Mangan A 0") << "0"
                                    << "500"
                                    << "Division durch 0"
                                    << "";
        // Calculated from row A, a missing partner reading empties both rows.
        QTest::newRow("Mangan B missing") << "500"
                                          << ""
                                          << ""
                                          << "";
    }

    void manganesePair()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, resultA);
        QFETCH(QString, resultB);
        // Dilution factors play no part.
        const PageInputs inputs = { { "Mangan_A", { "10", a } }, { "Mangan_B", { "3", b } } };
        const auto out = run(WaterType::Freshwater, QStringLiteral("Mangan_A"), inputs);
        // Both rows are reported even when their texts are empty, so that old results on the page
        // are replaced.
        QCOMPARE(out.results.size(), 2);
        QCOMPARE(out.resultFor(QStringLiteral("Mangan_A")), resultA);
        QCOMPARE(out.resultFor(QStringLiteral("Mangan_B")), resultB);
        // With B's own reading present it doesn't matter which of the two rows starts the
        // calculation. Without it the outcomes differ, so that case is left to
        // missingReadingChangesOnlyItsRow().
        if (!b.isEmpty()) {
            const auto fromB = run(WaterType::Freshwater, QStringLiteral("Mangan_B"), inputs);
            QCOMPARE(fromB.results, out.results);
        }
        QVERIFY(m_tables.requested.isEmpty());
    }

    // Both rows share one calculation, but the yielded value and the stored inputs belong to the
    // row that was asked for.
    void manganeseYieldsAndStores()
    {
        const PageInputs inputs = { { "Mangan_A", { "10", "1000" } }, { "Mangan_B", { "1", "870" } } };
        const auto fromA = run(WaterType::Freshwater, QStringLiteral("Mangan_A"), inputs);
        // Asked through row A, the value is Q = 870 / 1000.
        QCOMPARE(fromA.value, std::optional<double>(0.87));
        // The factor 10 is stored although it has no influence on the result. Row B's inputs are
        // absent.
        QCOMPARE(fromA.inputsToStore,
            (QList<std::pair<QString, QString>> { { "Mangan_A_faktor", "10" }, { "Mangan_A_messwert", "1000" } }));
        const auto fromB = run(WaterType::Freshwater, QStringLiteral("Mangan_B"), inputs);
        // Asked through row B, the value is the formula's result for the same two readings.
        QCOMPARE(fromB.value, std::optional<double>(0.10));
        QCOMPARE(fromB.inputsToStore,
            (QList<std::pair<QString, QString>> { { "Mangan_B_faktor", "1" }, { "Mangan_B_messwert", "870" } }));
        const auto divByZero = run(WaterType::Freshwater, QStringLiteral("Mangan_A"),
            { { "Mangan_A", { "1", "0" } }, { "Mangan_B", { "1", "5" } } });
        // Row A shows a text for the division by zero, so there is no number to yield.
        QVERIFY(!divByZero.value);
    }

    void missingReadingChangesOnlyItsRow()
    {
        // Without its own reading the Mangan B row clears itself and leaves Mangan A alone.
        const PageInputs inputs = { { "Mangan_A", { "1", "500" } }, { "Mangan_B", { "1", "" } } };
        const auto out = run(WaterType::Freshwater, QStringLiteral("Mangan_B"), inputs);
        // Comparing the full list shows that Mangan A isn't mentioned. An empty entry for it would
        // wipe its shown result.
        QCOMPARE(out.results, (QList<std::pair<QString, QString>> { { "Mangan_B", "" } }));
        QVERIFY(!out.value);
    }

    // The pages differ: the freshwater rows store their inputs whatever comes out, while the
    // seawater rows without a reading or without a table store nothing.
    void inputsToStore_data()
    {
        QTest::addColumn<WaterType>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<bool>("stored");
        const auto fresh = WaterType::Freshwater;
        const auto sea = WaterType::Seawater;
        QTest::newRow("fresh, result") << fresh << "Nitrat"
                                       << "10"
                                       << "412" << true << true;
        // The empty factor is calculated as 1 but has to be stored as the empty text that was
        // entered.
        QTest::newRow("fresh, no reading") << fresh << "Nitrat"
                                           << ""
                                           << "" << true << true;
        QTest::newRow("fresh, no table") << fresh << "Nitrat"
                                         << "1"
                                         << "412" << false << true;
        QTest::newRow("sea, result") << sea << "Nitrat_M"
                                     << "10"
                                     << "412" << true << true;
        // Drops get a result without a table, so this seawater row is stored.
        QTest::newRow("sea, drops") << sea << "KH"
                                    << "1"
                                    << "7" << false << true;
        QTest::newRow("sea, no reading") << sea << "Nitrat_M"
                                         << "1"
                                         << "" << true << false;
        // The reading is there, but without a table there is no result, and the seawater page then
        // drops the inputs.
        QTest::newRow("sea, no table") << sea << "Nitrat_M"
                                       << "1"
                                       << "412" << false << false;
    }

    void inputsToStore()
    {
        QFETCH(WaterType, page);
        QFETCH(QString, key);
        QFETCH(QString, factor);
        QFETCH(QString, reading);
        QFETCH(bool, hasTable);
        QFETCH(bool, stored);
        // The preferences are empty here, so the table goes to the default series and identifier.
        // The reading 412 finds the single line for 400.
        if (hasTable)
            m_tables.texts.insert(TableLocation { "19", "112", key }.relativePath(), QStringLiteral("400 2.5"));
        else if (key != QLatin1String("KH"))
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Fehler beim Laden der Datei: ")));
        const auto out = run(page, key, { { key, RowInput { factor, reading } } });
        // The order is part of the expectation: factor first, then reading, both as entered.
        const QList<std::pair<QString, QString>> expected
            = { { key + QStringLiteral("_faktor"), factor }, { key + QStringLiteral("_messwert"), reading } };
        // The typed empty list is needed so that both branches of the conditional have the same
        // type.
        QCOMPARE(out.inputsToStore, (stored ? expected : QList<std::pair<QString, QString>> {}));
    }

    void rowWithoutTextsUsesPageDefaults()
    {
        // A row the page holds no texts for counts as factor "1" and no reading.
        const auto out = run(WaterType::Freshwater, QStringLiteral("Nitrat"), {});
        QCOMPARE(out.resultFor(QStringLiteral("Nitrat")), QString());
        // The default "1" is stored here, unlike an entered but empty factor, which is stored
        // empty.
        QCOMPARE(out.inputsToStore,
            (QList<std::pair<QString, QString>> { { "Nitrat_faktor", "1" }, { "Nitrat_messwert", "" } }));
    }

    // The value is the diluted number itself, without the two-decimal text of the result: 3.0 x 10
    // gives 30.0.
    void yieldedValue()
    {
        m_tables.texts.insert(QStringLiteral("Serie19/R513/112/Nitrat.txt"), QStringLiteral("300 3.0"));
        QCOMPARE(run(WaterType::Freshwater, QStringLiteral("Nitrat"), { { "Nitrat", { "10", "300" } } }).value,
            std::optional<double>(30.0));
        // Also a value that the range check rejects.
        QCOMPARE(run(WaterType::Freshwater, QStringLiteral("Nitrat"), { { "Nitrat", { "100", "300" } } }).value,
            std::optional<double>(300.0));
        // A missing reading yields no value, which is different from yielding 0.
        QVERIFY(!run(WaterType::Freshwater, QStringLiteral("Nitrat"), { { "Nitrat", { "1", "" } } }).value);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc include below belongs
// to it: the class with Q_OBJECT is defined in a source file, and its generated code has to be
// compiled in here.
QTEST_GUILESS_MAIN(TestResultCalculator)
#include "tst_result_calculator.moc"
