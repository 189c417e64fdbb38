/*
 * Checks where a calibration table comes from: the user's folder first, then the samples bundled
 * as Qt resources, and nowhere beside these two. Tests that need files plant them under one
 * temporary directory, hand its tables subfolder to an AssetStore and read back through loadTable.
 * init removes the planted folders before a test runs, so the order of the tests does not matter.
 * The last two tests follow the data further: the shipped tables are parsed and held against the
 * catalogue's ranges, and a store is given to ResultCalculator to turn a reading into a result.
 */
#include "core/calibration_table.h"
#include "core/decimal_text.h"
#include "core/result_calculator.h"
#include "core/water_test_catalogue.h"
#include "map_preferences.h"
#include "storage/asset_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace qm;

namespace {

// Creates the missing parent folders and replaces an existing file. A failing QVERIFY here returns
// from this helper only: the failure is recorded, but the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The default identifier 112 has a bundled Nitrat table in series 19 and 245 has none, so a test
// picks by the identifier whether a bundled table can answer.
TableLocation nitrat(const QString& identifier = QStringLiteral("112"))
{
    return { QStringLiteral("19"), identifier, QStringLiteral("Nitrat") };
}

} // namespace

// The temporary directory is a member and lives as long as the test object, so all tests and data
// rows share it.
class TestAssetStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder is not created here. A test that plants nothing in it gives the store the path of
    // a folder that does not exist.
    QString tablesDir() const { return m_dir.filePath(QStringLiteral("tables")); }

private slots:
    // Qt Test calls this before each test function and each data row. The outside folder lies
    // beside tables and needs its own removal, or a file planted by one row of
    // unsafeLocationsOpenNothing would still be there for the next.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(tablesDir()).removeRecursively();
        QDir(m_dir.filePath(QStringLiteral("outside"))).removeRecursively();
    }

    void bundledTable()
    {
        AssetStore store(tablesDir());
        // init has removed the user folder, so this text can only be the bundled one.
        const auto text = store.loadTable(nitrat());
        QVERIFY2(text.ok(), qPrintable(text.error()));
        QVERIFY(text->startsWith(QStringLiteral("# Beispieltabelle")));
        QVERIFY(!store.loadTable(nitrat(QStringLiteral("245"))).ok());
        QVERIFY(!store.loadTable({ QStringLiteral("16"), QStringLiteral("112"), QStringLiteral("Calcium") }).ok());
    }

    void userTableComesFirst()
    {
        // For 112 both a user table and a bundled one exist, which shows the precedence. For 245
        // there is only the user's, which shows that a table needs no bundled counterpart.
        writeFile(tablesDir() + QStringLiteral("/Serie19/R513/112/Nitrat.txt"), "300 1.5\n");
        writeFile(tablesDir() + QStringLiteral("/Serie19/R513/245/Nitrat.txt"), "300 2.5\n");
        AssetStore store(tablesDir());
        QCOMPARE(store.loadTable(nitrat()).value(), QStringLiteral("300 1.5\n"));
        QCOMPARE(store.loadTable(nitrat(QStringLiteral("245"))).value(), QStringLiteral("300 2.5\n"));
        // Without a user folder only the bundled tables count.
        QVERIFY(AssetStore().loadTable(nitrat()).value().startsWith(QStringLiteral("# Beispieltabelle")));
    }

    void changedUserTableIsReadAgain()
    {
        const QString path = tablesDir() + QStringLiteral("/Serie19/R513/245/Nitrat.txt");
        writeFile(path, "300 1.5\n");
        AssetStore store(tablesDir());
        QCOMPARE(store.loadTable(nitrat(QStringLiteral("245"))).value(), QStringLiteral("300 1.5\n"));
        // The new text has 9 bytes against 8 before, so the two versions differ in size even when
        // both writes fall into the same tick of the file clock. The same store object must
        // deliver the new text.
        writeFile(path, "300 12.5\n");
        QCOMPARE(store.loadTable(nitrat(QStringLiteral("245"))).value(), QStringLiteral("300 12.5\n"));
        // A table added while the program runs is found at the next calculation.
        QVERIFY(!store.loadTable(nitrat(QStringLiteral("246"))).ok());
        writeFile(tablesDir() + QStringLiteral("/Serie19/R513/246/Nitrat.txt"), "300 3\n");
        QCOMPARE(store.loadTable(nitrat(QStringLiteral("246"))).value(), QStringLiteral("300 3\n"));
    }

    void unusableUserTableIsReportedNotReplaced()
    {
        // A folder where the user's table should be, and a file far too large for a table:
        // neither silently falls back to the bundled sample.
        QVERIFY(QDir().mkpath(tablesDir() + QStringLiteral("/Serie19/R513/112/Nitrat.txt")));
        // 2097152 digits without a line break. The store has to report an error instead of handing
        // on the text or a part of it.
        writeFile(tablesDir() + QStringLiteral("/Serie19/R513/112/Nitrit.txt"), QByteArray(2 * 1024 * 1024, '1'));
        AssetStore store(tablesDir());
        QVERIFY(!store.loadTable(nitrat()).ok());
        QVERIFY(!store.loadTable({ QStringLiteral("19"), QStringLiteral("112"), QStringLiteral("Nitrit") }).ok());
    }

    void byteOrderMarkIsDropped()
    {
        // The literal is split because a hex escape takes in every hex digit that follows: joined
        // to the next piece, \xBF would run on into the 300.
        writeFile(tablesDir() + QStringLiteral("/Serie19/R513/245/Nitrat.txt"),
            "\xEF\xBB\xBF"
            "300 1.5\r\n");
        AssetStore store(tablesDir());
        const auto text = store.loadTable(nitrat(QStringLiteral("245")));
        // The parsed entries are compared, not the text, so a leftover mark before 300 or the
        // carriage return after 1.5 would show up as a missing or wrong entry.
        QCOMPARE(CalibrationTable::parse(text.value()).entries(), (QList<CalibrationEntry> { { 300, 1.5 } }));
    }

    void unsafeLocationsOpenNothing_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("planted"); // a file, relative to the data folder, that the name would reach
        // Put in place of the identifier, this gives
        // tables/Serie19/R513/../../../outside/Nitrat.txt. The three steps up leave R513, Serie19
        // and tables, and the path ends in the outside folder.
        QTest::newRow("identifier ../../../outside") << "19"
                                                     << "../../../outside"
                                                     << "Nitrat"
                                                     << "outside/Nitrat.txt";
        // One step up from R513 stays inside the tables folder, at Serie19/Nitrat.txt. It is
        // refused all the same, so the rule is about the form of the name and not only about where
        // the path ends.
        QTest::newRow("identifier ..") << "19"
                                       << ".."
                                       << "Nitrat"
                                       << "tables/Serie19/Nitrat.txt";
        // This name and the next contain no path parts and would stay in the right folder; they
        // are refused for their form alone.
        QTest::newRow("identifier with letters") << "19"
                                                 << "11a"
                                                 << "Nitrat"
                                                 << "tables/Serie19/R513/11a/Nitrat.txt";
        QTest::newRow("five-digit identifier") << "19"
                                               << "12345"
                                               << "Nitrat"
                                               << "tables/Serie19/R513/12345/Nitrat.txt";
        QTest::newRow("series with slash") << "19/R513/112/../../.."
                                           << "112"
                                           << "Nitrat"
                                           << "tables/Serie19/R513/112/Nitrat.txt";
        // The key is appended after tables/Serie19/R513/112, so its four steps up arrive beside
        // the tables folder.
        QTest::newRow("key climbs out") << "19"
                                        << "112"
                                        << "../../../../outside/Nitrat"
                                        << "outside/Nitrat.txt";
    }

    void unsafeLocationsOpenNothing()
    {
        QFETCH(QString, series);
        QFETCH(QString, identifier);
        QFETCH(QString, key);
        QFETCH(QString, planted);
        // A readable table is planted before the lookup, so a store that followed the name to it
        // would succeed and fail the test, instead of passing because nothing was there.
        writeFile(m_dir.filePath(planted), "300 1.5\n");
        AssetStore store(tablesDir());
        const auto text = store.loadTable({ series, identifier, key });
        QVERIFY(!text.ok());
    }

    void bundledBytes()
    {
        AssetStore store;
        // Bundled names are given without the resource prefix ":/" that the directory walk further
        // down shows.
        const auto bytes = store.loadBytes(QStringLiteral("assets/Serie19/R513/112/Nitrat.txt"));
        QVERIFY(bytes.ok());
        QVERIFY(bytes->startsWith("# Beispieltabelle"));
        // Resolved, this is the same file that was just loaded, so the refusal comes from the ".."
        // in the name and not from a missing file.
        QVERIFY(!store.loadBytes(QStringLiteral("assets/../assets/Serie19/R513/112/Nitrat.txt")).ok());
        QVERIFY(!store.loadBytes(QStringLiteral("/etc/hostname")).ok());
        QVERIFY(!store.loadText(QStringLiteral("assets/missing.txt")).ok());
    }

    // Builds the set of expected resource paths from the catalogue while checking the content of
    // each table, then compares it with what the resources really contain. A table without a
    // catalogue entry fails as surely as an entry without a table.
    void everyShippedTableParsesAndCoversItsRange()
    {
        AssetStore store;
        // A set, because a test on the settings pages of both water types leads to the same path
        // twice and must count once.
        QSet<QString> expected;
        for (const WaterType water : { WaterType::Freshwater, WaterType::Seawater }) {
            for (const PageRow& row : WaterTestCatalogue::pageRows(CataloguePage::Settings, water)) {
                const EntryRange range = WaterTestCatalogue::entryRange(row.key).value();
                for (const QString& series : WaterTestCatalogue::seriesOptions(row.key)) {
                    const TableLocation where { series, QStringLiteral("112"), row.key };
                    const QString name = where.assetPath();
                    expected.insert(QStringLiteral(":/") + name);
                    const auto text = store.loadTable(where);
                    QVERIFY2(text.ok(), qPrintable(name));
                    QVERIFY2(text->startsWith(QStringLiteral("# Beispieltabelle")), qPrintable(name));
                    const auto entries = CalibrationTable::parse(*text).entries();
                    // This check also protects the next statement: on an empty list minmax_element
                    // returns the end iterator, which must not be dereferenced.
                    QVERIFY2(entries.size() > 50, qPrintable(name));
                    const auto [lowest, highest] = std::minmax_element(entries.cbegin(), entries.cend(),
                        [](const auto& a, const auto& b) { return a.value < b.value; });
                    QVERIFY2(lowest->value <= range.low && highest->value >= range.high, qPrintable(name));
                    // Readings fall as the value rises.
                    for (qsizetype i = 1; i < entries.size(); ++i) {
                        // Readings must fall strictly, so no reading occurs twice in a table.
                        // Neighbouring values may be equal.
                        QVERIFY2(entries[i].reading < entries[i - 1].reading, qPrintable(name));
                        QVERIFY2(entries[i].value >= entries[i - 1].value, qPrintable(name));
                    }
                }
            }
        }
        // The fixed count catches what the comparison of the two sets cannot: a test dropped from
        // the catalogue together with its tables. It has to be changed whenever tables are added
        // or removed on purpose.
        QCOMPARE(expected.size(), 102);
        // Nothing else is shipped beside them.
        QSet<QString> shipped;
        QDirIterator it(QStringLiteral(":/assets"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Other resources under :/assets are allowed; only the Serie folders have to match the
            // catalogue.
            if (path.startsWith(QLatin1String(":/assets/Serie")))
                shipped.insert(path);
        }
        QCOMPARE(shipped, expected);
    }

    void calculationWithShippedAndUserTables()
    {
        test::MapPreferences prefs;
        AssetStore store(tablesDir());
        // No photometer is stored in the preferences yet, and the expected value below comes from
        // the table for 112, so the calculator has to fall back to that identifier.
        const ResultCalculator calculator(WaterType::Freshwater, prefs, store);
        // A line from the middle of the shipped Nitrat table of series 19.
        const auto entries = CalibrationTable::parse(store.loadTable(nitrat()).value()).entries();
        const CalibrationEntry middle = entries[entries.size() / 2];
        const PageInputs inputs = { { "Nitrat", { "1", QString::number(middle.reading) } } };
        QCOMPARE(calculator.calculate(QStringLiteral("Nitrat"), inputs).resultFor(QStringLiteral("Nitrat")),
            formatTwoDecimals(middle.value));
        // The user's own table for another photometer.
        prefs.texts.insert(QStringLiteral("fotometer"), QStringLiteral("245"));
        // A single line is enough because the reading entered, 412, is exactly the one in the
        // table; nothing has to be interpolated.
        writeFile(tablesDir() + QStringLiteral("/Serie19/R513/245/Nitrat.txt"), "412 3.75\n");
        QCOMPARE(calculator.calculate(QStringLiteral("Nitrat"), { { "Nitrat", { "1", "412" } } })
                     .resultFor(QStringLiteral("Nitrat")),
            QStringLiteral("3.75"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAssetStore)
#include "tst_asset_store.moc"
