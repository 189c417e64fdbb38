// The alarm of the test timers: the bundled chime, its copy in the private temporary folder,
// and a countdown that goes on whatever the sound device does.
#include "core/step_timer.h"
#include "platform/desktop_known_folders.h"
#include "platform/media_alarm_player.h"
#include "test_context.h"
#include "ui/widgets/step_timer_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// The permission bits as the file system holds them.
int modeOf(const QString& path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    int mode = 0;
    const std::pair<QFileDevice::Permission, int> bits[] = { { QFile::ReadOwner, 0400 }, { QFile::WriteOwner, 0200 },
        { QFile::ExeOwner, 0100 }, { QFile::ReadGroup, 040 }, { QFile::WriteGroup, 020 }, { QFile::ExeGroup, 010 },
        { QFile::ReadOther, 04 }, { QFile::WriteOther, 02 }, { QFile::ExeOther, 01 } };
    for (const auto& [flag, bit] : bits) {
        if (p.testFlag(flag)) {
            mode |= bit;
        }
    }
    return mode;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAlarmPlayer : public QObject {
    Q_OBJECT

private slots:
    void bundledChimeIsAnMp3()
    {
        const QByteArray bytes = readAll(StepTimerDialog::kAlarmAsset);
        QVERIFY(bytes.size() > 4000);
        // An ID3 tag or an MPEG audio frame right at the start.
        const bool id3 = bytes.startsWith("ID3");
        const bool frame = quint8(bytes.at(0)) == 0xFF && (quint8(bytes.at(1)) & 0xE0) == 0xE0;
        QVERIFY(id3 || frame);
    }

    void privateFolderIsOnlyOurs()
    {
        QTemporaryDir root;
        const QString folder = DesktopKnownFolders::ensurePrivateDir(root.path());
        QVERIFY(!folder.isEmpty());
        QCOMPARE(modeOf(folder), 0700);
        // Opened up by someone: tightened again before use.
        QFile::setPermissions(
            folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        QCOMPARE(DesktopKnownFolders::ensurePrivateDir(root.path()), folder);
        QCOMPARE(modeOf(folder), 0700);
        // A link planted under that name is refused.
        QTemporaryDir other;
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(other.path(), folder));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kein Ordner")));
        QCOMPARE(DesktopKnownFolders::ensurePrivateDir(root.path()), QString());
    }

    void chimeIsCopiedToThePrivateFolderAndPlayed()
    {
        TestContext ctx;
        MediaAlarmPlayer player(ctx.folders);
        const QString copy = QDir(ctx.folders.privateTempDir()).filePath(QStringLiteral("alarm.mp3"));
        QFile stale(copy);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("an older chime");
        stale.close();
        player.play(StepTimerDialog::kAlarmAsset);
        QCOMPARE(readAll(copy), readAll(StepTimerDialog::kAlarmAsset));
        player.stop();
    }

    void missingChimeIsLoggedAndSilent()
    {
        TestContext ctx;
        MediaAlarmPlayer player(ctx.folders);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Alarmton nicht gefunden")));
        QTest::ignoreMessage(QtWarningMsg, "Alarm-Datei existiert nicht!");
        player.play(QStringLiteral(":/assets/sounds/missing.mp3"));
    }

    // Whether or not this machine has a sound device, the alarm neither stops the countdown nor
    // keeps it from reaching its end.
    void countdownGoesOnAfterTheAlarm()
    {
        TestContext ctx;
        MediaAlarmPlayer player(ctx.folders);
        QWidget window;
        window.resize(400, 600);
        window.show();
        QPointer<StepTimerDialog> dialog
            = new StepTimerDialog(&window, StepTimerDefinition { QStringLiteral("Kurz"), { 1, 2 }, true }, player);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        dialog->startCountdown();
        dialog->tick(); // 00:00, the alarm sounds
        QTest::qWait(50); // let the player start
        QVERIFY(dialog->isTicking());
        dialog->tick();
        QCOMPARE(dialog->shownRemaining(), QStringLiteral("00:01"));
        dialog->tick();
        QTest::qWait(50);
        dialog->tick();
        QTRY_VERIFY(!dialog);
        player.stop();
    }
};

QTEST_MAIN(TestAlarmPlayer)
#include "tst_alarm_player.moc"
