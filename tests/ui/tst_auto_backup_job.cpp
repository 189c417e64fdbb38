// The automatic backup at start: written after the first frame by the same writer as an export,
// at most once a day, switched off by "autoBackup", and a failure told once.
#include "core/auto_backup_rule.h"
#include "core/preference_keys.h"
#include "storage/aquarium_store.h"
#include "storage/auto_backup.h"
#include "storage/backup_export.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/auto_backup_job.h"
#include "ui/main_window.h"
#include "ui/startup_gate.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace qm;

namespace {

// Builds one record with a text, a bytes and a bool field. The byte array gets its length of 13
// explicitly (8 header bytes plus the 5 of "-bild"). It holds 0x89, which is not valid UTF-8 on
// its own, and a CR LF pair, so the picture only survives the trip through the XML file if it is
// not treated as plain text.
Value aquarium(const QString& id, const QString& name)
{
    Value record;
    record.set(QStringLiteral("id"), Value::fromText(id));
    record.set(QStringLiteral("name"), Value::fromText(name));
    record.set(QStringLiteral("imageBytes"), Value::fromBytes(QByteArray("\x89PNG\r\n\x1a\n-bild", 13)));
    record.set(QStringLiteral("suesswasser"), Value::fromBool(false));
    return record;
}

QString backupFolder(TestContext& ctx)
{
    return ctx.folders.documentsDir() + QStringLiteral("/Quellmolch-Sicherungen");
}

// Runs the job to its end; false when it was not started.
bool runJob(TestContext& ctx, QWidget* host, bool* ok = nullptr)
{
    // A null pointer means that no backup is due; otherwise the job is already started when it is
    // returned.
    AutoBackupJob* job = AutoBackupJob::startIfDue(ctx.context(), host);
    if (!job)
        return false;
    // The spy records only what is emitted after it is attached, so this relies on the job
    // emitting finished later than the return of startIfDue. The wait then runs the event loop for
    // up to ten seconds, and a timeout gives false as well.
    QSignalSpy finished(job, &AutoBackupJob::finished);
    if (finished.isEmpty() && !finished.wait(10000))
        return false;
    // The return value tells only that the job ended. Whether the backup succeeded is the first
    // argument of the signal, so a caller that passes no pointer has to check the written file
    // itself.
    if (ok)
        *ok = finished.at(0).at(0).toBool();
    return true;
}

} // namespace

// Every test creates its own TestContext, so stores, folders and clock start afresh and the
// expected file names can contain fixed dates.
class TestAutoBackupJob : public QObject {
    Q_OBJECT

private slots:
    // The only test here that goes through the main window instead of calling startIfDue: showing
    // the window must lead the gate to run the backup by itself.
    void writtenAfterTheFirstFrame()
    {
        TestContext ctx; // 5 March 2025
        QVERIFY(ctx.aquarien().append(aquarium("a", "Riff")).ok());
        (void)ctx.prefs().writeBool("seenOnboarding", true);
        MainWindow app(ctx.context());
        // Attached before show(), so that the signal cannot be missed.
        QSignalSpy finished(app.gate(), &StartupGate::autoBackupFinished);
        app.show();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(AutoBackup::holdsData(backupFolder(ctx) + "/qm_auto_2025-03-05.xml"));
    }

    void importsBackToTheSameStores()
    {
        TestContext ctx;
        const Value riff = aquarium("a", "Riff");
        QVERIFY(ctx.aquarien().append(riff).ok());
        const QStringList history { "01.03.2025-09:00:00|KH=8.00;kommentar=gut" };
        QVERIFY(ctx.prefs().writeStringList("messungen_a", history).result().ok());
        QVERIFY(ctx.prefs().writeString("fotometer", "245").result().ok());
        QWidget host;
        QVERIFY(runJob(ctx, &host));

        const Result<BackupDocument> read = BackupImport::readFile(backupFolder(ctx) + "/qm_auto_2025-03-05.xml");
        QVERIFY2(read.ok(), qPrintable(read.error()));

        // A second context with empty stores: whatever is found there afterwards can only have
        // come from the file.
        TestContext fresh;
        const Result<ImportOutcome> applied
            = BackupImport::apply(*read, fresh.prefs(), fresh.folders.documentsDir(), fresh.context().tablesDir());
        QVERIFY2(applied.ok(), qPrintable(applied.error()));
        QCOMPARE(fresh.prefs().readStringList("messungen_a"), std::optional<QStringList>(history));
        QCOMPARE(fresh.prefs().readString("fotometer"), std::optional<QString>("245"));
        QCOMPARE(fresh.aquarien().count(), 1);
        const Value back = fresh.aquarien().valueAt(0);
        // The picture travels last in the file, so compare field by field.
        QCOMPARE(back.toMap().size(), riff.toMap().size());
        // With the number of fields already equal, finding each of these four shows that none was
        // lost or added. The null check comes first because QVERIFY2 leaves the test before the
        // pointer is dereferenced.
        for (const char* field : { "id", "name", "imageBytes", "suesswasser" }) {
            QVERIFY2(back.find(field), field);
            QCOMPARE(*back.find(field), *riff.find(field));
        }
    }

    void onceADay()
    {
        TestContext ctx;
        // A single preference counts as data worth a backup; no aquarium is needed.
        QVERIFY(ctx.prefs().writeString("fotometer", "245").result().ok());
        QWidget host;
        QVERIFY(runJob(ctx, &host));
        const QString today = backupFolder(ctx) + "/qm_auto_2025-03-05.xml";
        QVERIFY(QFile::exists(today));
        QVERIFY(!AutoBackupJob::startIfDue(ctx.context(), &host));

        // One second into the next day is enough: the calendar date decides, not the hours since
        // the last backup.
        ctx.clock.set(QDateTime(QDate(2025, 3, 6), QTime(0, 0, 1)));
        QVERIFY(runJob(ctx, &host));
        QVERIFY(QFile::exists(backupFolder(ctx) + "/qm_auto_2025-03-06.xml"));
    }

    void keepsTenOverTwelveDays()
    {
        TestContext ctx;
        QVERIFY(ctx.aquarien().append(aquarium("a", "Riff")).ok());
        QWidget host;
        // Twelve runs write twelve files, and 12 - 10 = 2 must go, so those of 1 and 2 March are
        // missing at the end and 3 March is the oldest left.
        for (int day = 1; day <= 12; ++day) {
            ctx.clock.set(QDateTime(QDate(2025, 3, day), QTime(8, 0)));
            QVERIFY(runJob(ctx, &host));
        }
        // The dates in the names are written year first and padded with zeros, so sorting by name
        // is sorting by date.
        const QStringList names = QDir(backupFolder(ctx)).entryList(QDir::Files, QDir::Name);
        QCOMPARE(names.size(), 10);
        QCOMPARE(names.first(), QString("qm_auto_2025-03-03.xml"));
        QCOMPARE(names.last(), QString("qm_auto_2025-03-12.xml"));
    }

    void notWritten_data()
    {
        QTest::addColumn<bool>("switchedOff");
        QTest::newRow("switched off") << true;
        QTest::newRow("nothing stored") << false;
    }
    void notWritten()
    {
        QFETCH(bool, switchedOff);
        TestContext ctx;
        // The switched-off row stores an aquarium too, so that the preference is the only reason
        // left for not writing. The other row leaves the context untouched.
        if (switchedOff) {
            QVERIFY(ctx.aquarien().append(aquarium("a", "Riff")).ok());
            QVERIFY(ctx.prefs().writeBool(prefkeys::kAutoBackup, false).result().ok());
        }
        QWidget host;
        QVERIFY(!AutoBackupJob::startIfDue(ctx.context(), &host));
        // Not even an empty folder may be left behind when no backup is due.
        QVERIFY(!QDir(backupFolder(ctx)).exists());
    }

    void failureIsToldOnce()
    {
        TestContext ctx;
        QVERIFY(ctx.aquarien().append(aquarium("a", "Riff")).ok());
        QFile blocker(backupFolder(ctx)); // a file where the folder belongs
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QWidget host;
        host.show();
        // Has to be registered before the job runs. It also acts as a check, since Qt Test fails
        // the test when an announced message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Automatische Sicherung fehlgeschlagen:"));
        // Starts as true so that the false expected below can only come from the signal.
        bool ok = true;
        QVERIFY(runJob(ctx, &host, &ok));
        QVERIFY(!ok);
        Notice* notice = Notice::current(&host);
        QVERIFY(notice);
        // Only the beginning is compared, because the text goes on with a folder path that differs
        // from run to run.
        QVERIFY2(notice->text().startsWith("Fehler bei der automatischen Sicherung: Der Ordner "),
            qPrintable(notice->text()));
    }
};

QTEST_MAIN(TestAutoBackupJob)
#include "tst_auto_backup_job.moc"
