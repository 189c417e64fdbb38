// The alarm of the test timers: the bundled chime is a WAV the sound device takes as it is, the
// sound module is loaded at the first alarm only, and the countdown goes on whatever the sound
// device or the module does.
#include "core/step_timer.h"
#include "message_log.h"
#include "platform/module_alarm_player.h"
#include "test_context.h"
#include "ui/widgets/step_timer_dialog.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTest>

using namespace qm;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A little-endian number of `size` bytes at `at`.
quint32 littleEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | quint8(bytes.at(at + i));
    }
    return value;
}

quint32 le32(const QByteArray& bytes, int at)
{
    return littleEndian(bytes, at, 4);
}

quint16 le16(const QByteArray& bytes, int at)
{
    return quint16(littleEndian(bytes, at, 2));
}

// The player the program makes, looking where the build put the module.
ModuleAlarmPlayer builtPlayer()
{
    return ModuleAlarmPlayer({ QStringLiteral(QM_SOUND_MODULE_DIR) });
}

} // namespace

class TestAlarmPlayer : public QObject {
    Q_OBJECT

private slots:
    // 16-bit PCM, which the sound device plays without a decoder; a few seconds long.
    void bundledChimeIsAShortPcmWav()
    {
        QCOMPARE(StepTimerDialog::kAlarmAsset, QStringLiteral(":/assets/sounds/alarm.wav"));
        const QByteArray bytes = readAll(StepTimerDialog::kAlarmAsset);
        QVERIFY(bytes.size() > 44);
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        QCOMPARE(le32(bytes, 4), quint32(bytes.size() - 8));
        QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(le16(bytes, 20), quint16(1)); // PCM
        const quint16 channels = le16(bytes, 22);
        const quint32 rate = le32(bytes, 24);
        QCOMPARE(le16(bytes, 34), quint16(16));
        QVERIFY(channels == 1 || channels == 2);
        QVERIFY(rate >= 8000 && rate <= 48000);
        const int dataAt = 20 + int(le32(bytes, 16));
        QCOMPARE(bytes.mid(dataAt, 4), QByteArray("data"));
        const double seconds = double(le32(bytes, dataAt + 4)) / (rate * channels * 2);
        QVERIFY2(seconds > 1.0 && seconds < 5.0, qPrintable(QString::number(seconds)));
    }

    void missingChimeIsLoggedAndSilent()
    {
        ModuleAlarmPlayer player = builtPlayer();
        QTest::ignoreMessage(QtWarningMsg, "Alarm-Datei existiert nicht!");
        player.play(QStringLiteral(":/assets/sounds/missing.wav"));
        player.stop();
        QVERIFY(!player.hasTriedToLoad());
    }

    void moduleIsLoadedAtTheFirstAlarm()
    {
        ModuleAlarmPlayer player = builtPlayer();
        player.stop(); // before any alarm: nothing to stop, nothing loaded
        QVERIFY(!player.hasTriedToLoad());
        player.play(StepTimerDialog::kAlarmAsset);
        QVERIFY(player.hasTriedToLoad());
        QVERIFY(player.isLoaded());
        player.stop();
    }

    void moduleThatCannotBeUsedLeavesTheAlarmSilent_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("no module in the folder") << QStringLiteral(QM_TEST_DATA_DIR);
        // Built from the test sources with another interface version, as a module of an older
        // installation would be.
        QTest::newRow("module of another version") << QStringLiteral(QM_FOREIGN_SOUND_MODULE_DIR);
    }

    // One line says why, for the whole run; the countdown is not held up.
    void moduleThatCannotBeUsedLeavesTheAlarmSilent()
    {
        QFETCH(QString, folder);
        MessageLog log;
        ModuleAlarmPlayer player({ folder });
        QWidget window;
        window.resize(400, 600);
        window.show();
        QPointer<StepTimerDialog> dialog
            = new StepTimerDialog(&window, StepTimerDefinition { QStringLiteral("Kurz"), { 1 }, true }, player);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setTickInterval(std::chrono::hours(1));
        dialog->open();
        dialog->startCountdown();
        dialog->tick(); // 00:00, the alarm would sound
        player.play(StepTimerDialog::kAlarmAsset);
        QVERIFY(player.hasTriedToLoad());
        QVERIFY(!player.isLoaded());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Das Tonmodul fehlt")), 1);
        dialog->tick();
        QTRY_VERIFY(!dialog);
    }

    // Without a sound device, one line says so for the whole run, however often the alarm sounds.
    void missingSoundDeviceIsToldOnce()
    {
        MessageLog log;
        ModuleAlarmPlayer player = builtPlayer();
        for (int i = 0; i < 3; ++i) {
            player.play(StepTimerDialog::kAlarmAsset);
            QTest::qWait(20);
        }
        player.stop();
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Kein Audioausgabegerät gefunden")),
            QMediaDevices::defaultAudioOutput().isNull() ? 1 : 0);
    }

    // Whether or not this machine has a sound device, the alarm neither stops the countdown nor
    // keeps it from reaching its end, and a second alarm while the first sounds is fine.
    void countdownGoesOnAfterTheAlarm()
    {
        ModuleAlarmPlayer player = builtPlayer();
        QWidget window;
        window.resize(400, 600);
        window.show();
        QPointer<StepTimerDialog> dialog
            = new StepTimerDialog(&window, StepTimerDefinition { QStringLiteral("Kurz"), { 1, 2 }, true }, player);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setTickInterval(std::chrono::hours(1)); // the test gives the seconds
        dialog->open();
        dialog->startCountdown();
        dialog->tick(); // 00:00, the alarm sounds
        QTest::qWait(50); // let the effect start
        QVERIFY(dialog->isTicking());
        dialog->tick();
        QCOMPARE(dialog->shownRemaining(), QStringLiteral("00:01"));
        dialog->tick(); // 00:00, the alarm sounds again
        QTest::qWait(50);
        dialog->tick();
        QTRY_VERIFY(!dialog);
        player.stop();
    }
};

QTEST_MAIN(TestAlarmPlayer)
#include "tst_alarm_player.moc"
