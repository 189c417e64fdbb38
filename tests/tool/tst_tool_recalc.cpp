// quellmolch-tool recalc: the histories calculated again from their kept readings; a dry run
// changes nothing, --apply writes, a shared name is refused, the program's stores are left alone.
#include "core/preference_keys.h"
#include "storage/aquarium_store.h"
#include "storage/asset_store.h"
#include "storage/file_lock.h"
#include "storage/preference_store.h"
#include "storage/store_locks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// Runs the tool as its own process on two folders inside a temporary directory and judges it by
// exit code, printed text and the history read back from disk. Before each test, init() empties
// both folders and stores two aquariums of one name, a history and its kept reading for the first
// of them, and a table of the user's that gives another result. The tests share no open store with
// the process: what the tool is to see must be written out before recalc() starts, and
// storedHistory() reads the file anew afterwards.
const QString kA = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
const QString kB = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
const QString kSave = QStringLiteral("01.03.2025-09:00:00|Nitrat=3.75;KH=14.00;kommentar=");
// The time stamp is the same as in kSave, and the photometer 112 is also the folder of the table
// that init() writes. Nitrat's raw reading 412 is the key looked up there.
const QString kKept = QStringLiteral("01.03.2025-09:00:00|fotometer=112;F=0.80;K=1.00;Nitrat=412:1:19;KH=7:2");

Value aquarium(const QString& id, const QString& name)
{
    Value record;
    record.set("id", Value::fromText(id));
    record.set("name", Value::fromText(name));
    record.set("suesswasser", Value::fromBool(true));
    return record;
}

// An exitCode of -1 means that the run gave no result. It matches none of the codes the tests
// expect, so a tool that hangs or does not start fails the first comparison.
struct Run {
    int exitCode = -1;
    QString output;
};

} // namespace

class TestToolRecalc : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString documents() const { return m_dir.filePath(QStringLiteral("docs")); }
    QString appData() const { return m_dir.filePath(QStringLiteral("app")); }
    QStringList storedHistory(const QString& id) const
    {
        // A new store for each call, so the comparison is with the file as the tool left it.
        PreferenceStore prefs(appData() + QStringLiteral("/preferences.json"));
        return prefkeys::historyList(prefs, id);
    }

    Run recalc(const QStringList& args)
    {
        QProcess p;
        // Errors and normal output arrive in one text, so a test can look for a message whichever
        // channel it went to.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(QM_TOOL_PATH),
            QStringList { "recalc", "--documents", documents(), "--appdata", appData() } + args);
        // False after 30 seconds and also when the program could not be started.
        if (!p.waitForFinished(30000))
            return {};
        return { p.exitCode(), QString::fromUtf8(p.readAll()) };
    }

private slots:
    void init()
    {
        // m_dir lives as long as the test object, so what the previous test stored has to go
        // first.
        QDir(documents()).removeRecursively();
        QDir(appData()).removeRecursively();
        QVERIFY(QDir().mkpath(documents()));
        QVERIFY(QDir().mkpath(appData()));
        {
            // The inner block ends the store's life before a test starts the tool on the same
            // folder.
            auto store = AquariumStore::open(documents(), QStringLiteral("aquarien"));
            QVERIFY(store);
            QVERIFY((*store)->append(aquarium(kA, "Becken")).ok());
            QVERIFY((*store)->append(aquarium(kB, "Becken")).ok());
        }
        PreferenceStore prefs(appData() + QStringLiteral("/preferences.json"));
        // Only kA gets a history; kB is there for the shared name and for the count of aquariums.
        QVERIFY(prefs.writeStringList(prefkeys::historyListKey(kA), { kSave }).result().ok());
        QVERIFY(prefs.writeStringList(prefkeys::readingsListKey(kA), { kKept }).result().ok());
        // The tool is another process and sees only what has reached the file.
        QVERIFY(prefs.flush().ok());
        // The user's own table says 4.10 where the save said 3.75.
        const QString table = AssetStore::userTablesDirIn(appData()) + "/Serie19/R513/112/Nitrat.txt";
        // Opening a file for writing does not create its folders.
        QVERIFY(QDir().mkpath(QFileInfo(table).path()));
        QFile file(table);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("412 4.10\n");
    }

    void dryRunThenApply()
    {
        const Run dry = recalc({ "--aquarium", kA });
        QCOMPARE(dry.exitCode, 0);
        QVERIFY2(dry.output.contains("01.03.2025-09:00:00 Nitrat 3.75 -> 4.10\n"), qPrintable(dry.output));
        QVERIFY2(dry.output.contains("1 values change in 1 aquariums"), qPrintable(dry.output));
        QVERIFY(dry.output.contains("nothing written"));
        QCOMPARE(storedHistory(kA), QStringList { kSave });

        const Run applied = recalc({ "--aquarium", kA, "--apply" });
        QCOMPARE(applied.exitCode, 0);
        // Only Nitrat moves, from 3.75 to 4.10; KH, the time stamp and the empty comment stay as
        // saved.
        QCOMPARE(storedHistory(kA), QStringList { "01.03.2025-09:00:00|Nitrat=4.10;KH=14.00;kommentar=" });
        // Done: nothing more to change.
        const Run again = recalc({});
        // Without --aquarium the run covers both aquariums.
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.output.startsWith("0 values change in 2 aquariums"), qPrintable(again.output));
    }

    void sharedNameIsRefused()
    {
        // With --apply, an unchanged history shows that the refusal comes before any writing. Both
        // ids are printed, so the user can name one of them instead.
        const Run run = recalc({ "--aquarium", "Becken", "--apply" });
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.output.contains(kA) && run.output.contains(kB), qPrintable(run.output));
        QCOMPARE(storedHistory(kA), QStringList { kSave });
    }

    void refusedWhileTheProgramHoldsTheStores()
    {
        FileLock held;
        QString error;
        // The test process takes the lock in the program's place; held must outlive the run below.
        QCOMPARE(storelocks::lockPreferences(held, appData(), &error), FileLock::Outcome::Locked);
        const Run run = recalc({ "--apply" });
        // 1 for stores in use, as against 2 for a name that fits two aquariums.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains("verwendet"), qPrintable(run.output));
        QCOMPARE(storedHistory(kA), QStringList { kSave });
    }
};

QTEST_GUILESS_MAIN(TestToolRecalc)
#include "tst_tool_recalc.moc"
