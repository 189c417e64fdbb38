// quellmolch-tool make-dataset writes through the real stores what the program then reads back.
#include "core/aquarium_record.h"
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "core/target_range.h"
#include "core/water_test_catalogue.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

// Each test starts without the two folders, has the tool fill them in a process of its own, and
// then opens the result with the program's own store classes.
class TestToolMakeDataset : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString documents() const { return m_dir.filePath(QStringLiteral("docs")); }
    QString appData() const { return m_dir.filePath(QStringLiteral("appdata")); }

    // Gives the exit code, or -1 when the tool does not start or finish within 60 seconds; output
    // is then left as it was. Otherwise it receives both channels merged.
    int run(const QStringList& args, QString* output = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(QM_TOOL_PATH), QStringList { QStringLiteral("make-dataset") } + args);
        if (!p.waitForFinished(60000))
            return -1;
        if (output)
            *output = QString::fromUtf8(p.readAll());
        return p.exitCode();
    }

private slots:
    // The tool refuses folders that already hold data, so both go before each test and row. They
    // are not made again here: the tool has to create them itself.
    void init()
    {
        QDir(documents()).removeRecursively();
        QDir(appData()).removeRecursively();
    }

    void smallDatasetOpensInBothStores()
    {
        QString output;
        QCOMPARE(run({ QStringLiteral("--documents"), documents(), QStringLiteral("--appdata"), appData(),
                         QStringLiteral("small") },
                     &output),
            0);

        // The tool has exited by now, so its lock on the store is gone and this process can open
        // it.
        auto opened = AquariumStore::open(documents(), QStringLiteral("aquarien"));
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        AquariumStore& store = *opened.value();
        QCOMPARE(store.count(), 1);
        const Value record = store.valueAt(0);
        QList<QString> fields;
        for (const auto& [k, v] : record.toMap())
            fields << k.toText();
        QList<QString> expected;
        for (const auto& f : AquariumRecord::fieldOrder())
            expected << f;
        // Compared as lists, so the fields must be complete and also stand in the order the
        // program writes them.
        QCOMPARE(fields, expected);
        QVERIFY(record.find(AquariumRecord::kFreshwater)->toBool());

        PreferenceStore prefs(QDir(appData()).filePath(QStringLiteral("preferences.json")));
        const QString id = record.find(AquariumRecord::kId)->toText();
        // The key is built from the id inside the record, which proves that the two stores belong
        // together. A missing key becomes an empty list and fails the size check below.
        const QStringList history = prefs.readStringList(QStringLiteral("messungen_") + id).value_or(QStringList());
        QCOMPARE(history.size(), 10);
        const MeasurementHistory decoded = MeasurementEntry::decodeList(history);
        // Ten texts in and ten entries out: an entry that could not be decoded would show as a
        // smaller count.
        QCOMPARE(decoded.size(), 10);
        // Every freshwater test of the entry page is in every save, as a save of the page has it.
        const auto first = MeasurementEntry::decode(history.first());
        QVERIFY(first.has_value());
        for (const auto& test : WaterTestCatalogue::entryTests(WaterType::Freshwater))
            QVERIFY2(first->values.find(test.key).has_value(), qPrintable(test.key));
        // Targets the program reads back whole, for tests of the aquarium's table.
        const QStringList targets = prefs.readStringList(QStringLiteral("zielbereiche_") + id).value_or(QStringList());
        QVERIFY(!targets.isEmpty());
        const TargetRanges ranges = TargetRanges::decode(targets);
        // Equal sizes show that no target text was dropped in decoding; the loop then checks that
        // each one belongs to a test offered for freshwater.
        QCOMPARE(ranges.all().size(), targets.size());
        for (const TargetRange& range : ranges.all())
            QVERIFY2(WaterTestCatalogue::entryRow(range.testKey, WaterType::Freshwater), qPrintable(range.testKey));
        // Compared with an optional that holds true, so a missing key fails just like a stored
        // false.
        QCOMPARE(prefs.readBool(QStringLiteral("Wohnzimmer_Becken_suesswasser")), std::optional<bool>(true));
        QCOMPARE(prefs.readBool(QStringLiteral("seenOnboarding")), std::optional<bool>(true));
    }

    void refusesFoldersThatHoldData()
    {
        const QStringList args = { QStringLiteral("--documents"), documents(), QStringLiteral("--appdata"), appData(),
            QStringLiteral("small") };
        QCOMPARE(run(args), 0);
        const QByteArray before = [&] {
            // The first handle closes when the lambda returns, before the second run of the tool
            // starts.
            QFile f(documents() + QStringLiteral("/aquarien.depot"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QString output;
        // Same arguments as the first run, but the folders are now filled: a refusal is a failure,
        // 1, and not wrong usage, 2.
        QCOMPARE(run(args, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("already holds")), qPrintable(output));
        QFile f(documents() + QStringLiteral("/aquarien.depot"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are compared because a run that appended first and refused later would give
        // the same code and message.
        QCOMPARE(f.readAll(), before);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no size") << QStringList {};
        QTest::newRow("unknown size") << QStringList { QStringLiteral("medium") };
        QTest::newRow("two sizes") << QStringList { QStringLiteral("small"), QStringLiteral("large") };
        // The size is valid in this row, so only the missing folder after the option can cause the
        // error.
        QTest::newRow("option without value") << QStringList { QStringLiteral("small"), QStringLiteral("--documents") };
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        // Each row has to be turned down for its arguments alone, with the code for wrong usage.
        QCOMPARE(run(args), 2);
        QVERIFY(!QFile::exists(documents() + QStringLiteral("/aquarien.depot")));
    }
};

QTEST_GUILESS_MAIN(TestToolMakeDataset)
#include "tst_tool_make_dataset.moc"
