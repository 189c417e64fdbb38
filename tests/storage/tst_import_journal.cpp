// An import is there whole or not at all: a failure takes every change back at once, and an
// import cut off between its steps is taken back by the next open of the stores.
#include "core/backup_reader.h"
#include "injected_faults.h"
#include "storage/aquarium_store.h"
#include "storage/backup_import.h"
#include "storage/import_journal.h"
#include "storage/preference_store.h"
#include "storage/user_tables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// The name is derived from the id, so "a" gives "Becken_a" and records with different ids differ
// in two fields.
Value aquarium(const QString& id)
{
    Value r;
    r.set(QStringLiteral("id"), Value::fromText(id));
    r.set(QStringLiteral("name"), Value::fromText(QStringLiteral("Becken_") + id));
    r.set(QStringLiteral("suesswasser"), Value::fromBool(true));
    return r;
}

// The marker lets a missing file take part in comparisons: it differs from an empty file, so a
// table that was emptied and not deleted is noticed.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Matches the backup's path Serie19/R513/245/Nitrat.txt. This table exists before the import, so
// it covers overwriting and getting the old text back.
const TableLocation kNitrat { QStringLiteral("19"), QStringLiteral("245"), QStringLiteral("Nitrat") };
// Has no file before the import, so taking the import back must delete it.
const TableLocation kKalium { QStringLiteral("19"), QStringLiteral("245"), QStringLiteral("Kalium") };

// Adds two aquariums, a box of another name, a save to a stored history, a new key and two tables.
const QByteArray kBackup
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup><StoredValues>"
      "<entry key=\"fotometer\" type=\"String\">245</entry>"
      "<entry key=\"neu\" type=\"bool\">true</entry>"
      "<entry key=\"messungen_a\" type=\"List&lt;String>\">[02.03.2025-10:00:00|Nitrat=4.00;kommentar=]</entry>"
      "</StoredValues><DepotBoxes><Box name=\"aquarien\">"
      "<Entry key=\"0\" type=\"json\">{\"id\":\"b\",\"name\":\"B\"}</Entry>"
      "<Entry key=\"1\" type=\"json\">{\"id\":\"c\",\"name\":\"C\"}</Entry>"
      "</Box><Box name=\"pflanzen\"><Entry key=\"Moos\" type=\"bool\">true</Entry></Box></DepotBoxes>"
      "<CalibrationTables><Table path=\"Serie19/R513/245/Kalium.txt\">K neu</Table>"
      "<Table path=\"Serie19/R513/245/Nitrat.txt\">N neu</Table></CalibrationTables></AppBackup>";

} // namespace

// The tests share one pattern: take a Seen of the starting state, run or imitate an import, call
// ImportJournal::recover, then take another Seen and compare. Each test works in a directory of
// its own.
class TestImportJournal : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString docs() const { return m_dir->filePath(QStringLiteral("docs")); }
    QString prefsPath() const { return m_dir->filePath(QStringLiteral("app/preferences.json")); }
    QString tablesDir() const { return m_dir->filePath(QStringLiteral("app/tables")); }

    // What the user sees of both stores and the tables, read from the files.
    struct Seen {
        QList<Value> aquariums;
        QStringList prefKeys;
        std::optional<QString> fotometer;
        std::optional<QStringList> history;
        QByteArray nitrat;
        QByteArray kalium;
        bool otherStore = false;
        // Compares all fields, so a field added to Seen is automatically part of the checks,
        // provided seen() fills it.
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    Seen seen() const
    {
        // Opens its own store objects and lets them go before returning. Changes that another
        // PreferenceStore holds only in memory therefore do not show up here, which is why the
        // tests flush or destroy theirs first.
        Seen s;
        {
            auto box = *AquariumStore::open(docs(), QStringLiteral("aquarien"));
            s.aquariums = box->values();
        }
        PreferenceStore prefs(prefsPath());
        s.prefKeys = prefs.keys();
        s.fotometer = prefs.readString(QStringLiteral("fotometer"));
        s.history = prefs.readStringList(QStringLiteral("messungen_a"));
        s.nitrat = readBytes(UserTables::pathOf(tablesDir(), kNitrat));
        s.kalium = readBytes(UserTables::pathOf(tablesDir(), kKalium));
        // Looks only for the file and does not open the store.
        s.otherStore = QFile::exists(docs() + QStringLiteral("/pflanzen.depot"));
        return s;
    }

    // The starting state gives the import something to change (fotometer, the history, the Nitrat
    // table) and leaves out what it has to create (the Kalium table, the "pflanzen" store, the key
    // "neu").
    void makeStores()
    {
        auto box = *AquariumStore::open(docs(), QStringLiteral("aquarien"));
        QVERIFY(box->append(aquarium(QStringLiteral("a"))).ok());
        PreferenceStore prefs(prefsPath());
        // result() waits for the future, so the write is finished before the next step.
        QVERIFY(prefs.writeString(QStringLiteral("fotometer"), QStringLiteral("112")).result().ok());
        QVERIFY(prefs
                    .writeStringList(
                        QStringLiteral("messungen_a"), { QStringLiteral("01.03.2025-10:00:00|Nitrat=3.75;kommentar=") })
                    .result()
                    .ok());
        QVERIFY(prefs.flush().ok());
        QVERIFY(UserTables::write(tablesDir(), kNitrat, QStringLiteral("N alt")).ok());
    }

    // True if either the journal or its folder of copies is still there; a finished import or
    // recovery must have removed both.
    bool leftovers() const
    {
        return QFile::exists(ImportJournal::journalPath(prefsPath()))
            || QFile::exists(ImportJournal::copiesFolder(prefsPath()));
    }

    // Reads kBackup from memory and applies it to the caller's PreferenceStore, so that a test can
    // look at that object's memory afterwards. A backup that cannot be read returns its own status
    // before any store is touched.
    Result<ImportOutcome> import(PreferenceStore& prefs) const
    {
        const Result<BackupDocument> document = BackupReader::read(kBackup);
        if (!document)
            return Result<ImportOutcome>::fromStatus(document.status());
        return BackupImport::apply(*document, prefs, docs(), tablesDir());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        makeStores();
    }
    void cleanup() { m_dir.reset(); }

    void aCompleteImportLeavesNoJournal()
    {
        const Seen before = seen();
        {
            // The inner scope ends the store's life before seen() reads the preference file.
            PreferenceStore prefs(prefsPath());
            const Result<ImportOutcome> done = import(prefs);
            QVERIFY2(done.ok(), qPrintable(done.error()));
        }
        QVERIFY(!leftovers());
        // Without a journal, recovery must succeed and leave the import alone. The checks below
        // run after it, so they would show an import wrongly taken back.
        QVERIFY(ImportJournal::recover(prefsPath()).ok());
        const Seen after = seen();
        // The existing "a" plus "b" and "c" from the backup.
        QCOMPARE(after.aquariums.size(), 3);
        QCOMPARE(after.fotometer, QStringLiteral("245"));
        // The save of 02.03. joins the stored one of 01.03. and does not replace it.
        QCOMPARE(after.history->size(), 2);
        QCOMPARE(after.nitrat, QByteArray("N neu"));
        QCOMPARE(after.kalium, QByteArray("K neu"));
        QVERIFY(after.otherStore);
        QVERIFY(!(after == before));
    }

    // Each step of an import done by hand in the import's order, then cut off: the next open
    // finds the journal and takes back whatever had been written.
    void aCutOffImportIsTakenBackAtTheNextOpen_data()
    {
        // The number is cumulative: row 3 also runs the blocks for 1 and 2, so each row is cut off
        // one step later than the one before.
        QTest::addColumn<int>("steps");
        QTest::newRow("journal written") << 0;
        QTest::newRow("tables written") << 1;
        QTest::newRow("records written") << 2;
        QTest::newRow("preferences written, journal not yet removed") << 3;
        QTest::newRow("taken back once already, cut off again") << 4;
    }
    void aCutOffImportIsTakenBackAtTheNextOpen()
    {
        QFETCH(int, steps);
        const Seen before = seen();
        // Kept as raw bytes, because recovery is expected to restore the file exactly, not just
        // the same values.
        const QByteArray prefsBytes = readBytes(prefsPath());

        ImportJournal journal;
        journal.prefsFile = prefsPath();
        // The flag is false for the store that already exists and true for the one this import
        // creates. The keys are those the import will add: "a" is the only record so far, and the
        // new ones go to 1 and 2.
        journal.stores = { { docs(), QStringLiteral("aquarien"), false, { StoreKey(1u), StoreKey(2u) } },
            { docs(), QStringLiteral("pflanzen"), true, { StoreKey(QStringLiteral("Moos")) } } };
        journal.tables
            = { { UserTables::pathOf(tablesDir(), kKalium), {} }, { UserTables::pathOf(tablesDir(), kNitrat), {} } };
        // Has to come before the first change. Recovery is later given nothing but the preference
        // path, yet must bring back "N alt", so the old contents must be on disk by the time this
        // returns.
        QVERIFY(journal.begin().ok());
        if (steps >= 1) {
            QVERIFY(UserTables::write(tablesDir(), kKalium, QStringLiteral("K neu")).ok());
            QVERIFY(UserTables::write(tablesDir(), kNitrat, QStringLiteral("N neu")).ok());
        }
        if (steps >= 2) {
            // Both stores live only inside this block, so they are let go before recovery deals
            // with their files.
            auto box = *AquariumStore::open(docs(), QStringLiteral("aquarien"));
            QVERIFY(box->putAll({ { StoreKey(1u), aquarium(QStringLiteral("b")) },
                                    { StoreKey(2u), aquarium(QStringLiteral("c")) } })
                        .ok());
            auto other = *AquariumStore::open(docs(), QStringLiteral("pflanzen"));
            QVERIFY(other->put(StoreKey(QStringLiteral("Moos")), Value::fromBool(true)).ok());
        }
        if (steps >= 3) {
            PreferenceStore prefs(prefsPath());
            QVERIFY(prefs
                        .writeAll(
                            { { QStringLiteral("fotometer"), QStringLiteral("245") }, { QStringLiteral("neu"), true } })
                        .result()
                        .ok());
        }
        // The rollback leaves the journal in place, as the next check shows. Recovery then meets
        // files that are already restored and must still succeed, so taking back has to be
        // repeatable.
        if (steps >= 4)
            QVERIFY(journal.rollBackFiles(true).ok());

        QVERIFY(QFile::exists(ImportJournal::journalPath(prefsPath())));
        // A static call with only the path, as after a restart: nothing from the journal object
        // above is used.
        const Status recovered = ImportJournal::recover(prefsPath());
        QVERIFY2(recovered.ok(), qPrintable(recovered.error()));
        QVERIFY(!leftovers());
        QCOMPARE(readBytes(prefsPath()), prefsBytes);
        const Seen after = seen();
        QCOMPARE(after.aquariums, before.aquariums);
        // Shows that the added key "neu" is gone and not merely reset.
        QCOMPARE(after.prefKeys, before.prefKeys);
        QCOMPARE(after.nitrat, QByteArray("N alt"));
        QCOMPARE(after.kalium, QByteArray("<missing>"));
        QVERIFY(!after.otherStore);
        // The lock file belongs to the store the import made and must go along with it.
        QVERIFY(!QFile::exists(docs() + QStringLiteral("/pflanzen.lock")));
        // Once done, a second open finds nothing to do.
        QVERIFY(ImportJournal::recover(prefsPath()).ok());
        QCOMPARE(seen(), after);
    }

    // The journal was removed but not its copies: the import is complete and stays.
    void copiesWithoutAJournalAreOnlyCleanedUp()
    {
        {
            PreferenceStore prefs(prefsPath());
            QVERIFY(import(prefs).ok());
        }
        const Seen imported = seen();
        // Rebuilds by hand the state of a cut between removing the journal and removing its
        // copies.
        QVERIFY(QDir().mkpath(ImportJournal::copiesFolder(prefsPath())));
        QFile stray(ImportJournal::copiesFolder(prefsPath()) + QStringLiteral("/preferences.json"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        // The content differs from the imported preferences on purpose: if recovery restored this
        // copy, the comparison with imported would fail.
        stray.write("{}");
        stray.close();
        QVERIFY(ImportJournal::recover(prefsPath()).ok());
        QVERIFY(!leftovers());
        QCOMPARE(seen(), imported);
    }

    // A step that fails on the disk takes back the steps before it at once: memory, records and
    // tables as before, no store the import made; and a later import (the retry) adds the
    // aquariums once.
    void aFailingStepTakesEverythingBack_data()
    {
        // Names the file whose sync is made to fail, and with it the step that breaks. In the last
        // row the journal itself fails, before any table, record or preference is written.
        QTest::addColumn<QString>("failingFile");
        QTest::newRow("a table") << QStringLiteral("Nitrat.txt");
        QTest::newRow("the record store") << QStringLiteral("aquarien.depot");
        QTest::newRow("the preference file") << QStringLiteral("app/preferences.json");
        QTest::newRow("the journal") << QStringLiteral("import-journal.json");
    }
    void aFailingStepTakesEverythingBack()
    {
        QFETCH(QString, failingFile);
        const Seen before = seen();
        // This store and prefs stay open during the failing import, so the values they hold in
        // memory can be checked straight after it.
        auto box = *AquariumStore::open(docs(), QStringLiteral("aquarien"));
        PreferenceStore prefs(prefsPath());
        const QStringList keysBefore = prefs.keys();
        // Only a starting value, declared outside the block so that the result outlives the
        // injected faults.
        Result<ImportOutcome> failed = Result<ImportOutcome>::failure(QString());
        {
            // The block limits the faults to this one import; the flush, the recovery and the
            // retry further down need syncs that succeed.
            test::InjectedFaults faults;
            faults.fail(filecalls::Call::DataSync, failingFile);
            failed = import(prefs);
        }
        QVERIFY(!failed.ok());
        // Memory as before, at once.
        QCOMPARE(box->values(), before.aquariums);
        QCOMPARE(prefs.keys(), keysBefore);
        QCOMPARE(prefs.readString(QStringLiteral("fotometer")), QStringLiteral("112"));
        QCOMPARE(prefs.readStringList(QStringLiteral("messungen_a")), before.history);
        // The tables are checked as files before any recovery, so the failed import itself must
        // have restored them.
        QCOMPARE(readBytes(UserTables::pathOf(tablesDir(), kNitrat)), QByteArray("N alt"));
        QVERIFY(!QFile::exists(UserTables::pathOf(tablesDir(), kKalium)));
        QVERIFY(!QFile::exists(docs() + QStringLiteral("/pflanzen.depot")));

        // The files too, at the latest after the next open.
        QVERIFY(prefs.flush().ok());
        // Let go before recovery and before seen() opens the same store again.
        box.reset();
        QVERIFY(ImportJournal::recover(prefsPath()).ok());
        QVERIFY(!leftovers());
        QCOMPARE(seen(), before);

        // The retry on a sound disk adds everything once.
        PreferenceStore again(prefsPath());
        // Uses a PreferenceStore made after the recovery, so the retry starts from what the file
        // holds.
        const Result<ImportOutcome> retried = import(again);
        QVERIFY2(retried.ok(), qPrintable(retried.error()));
        // If "b" or "c" had survived the failed import, the retry would find them here.
        QCOMPARE(retried->aquariumsAlreadyPresent, 0);
        QVERIFY(again.flush().ok());
        // "a", "b" and "c", so neither a lost nor a doubled record goes unnoticed.
        QCOMPARE(seen().aquariums.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestImportJournal)
#include "tst_import_journal.moc"
