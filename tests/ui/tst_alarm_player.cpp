// The alarm of the test timers: the bundled chime is a WAV the sound device takes as it is, and
// the countdown goes on whatever the sound device does.
#include "core/step_timer.h"
#include "message_log.h"
#include "platform/sound_effect_alarm_player.h"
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
        SoundEffectAlarmPlayer player;
        QTest::ignoreMessage(QtWarningMsg, "Alarm-Datei existiert nicht!");
        player.play(QStringLiteral(":/assets/sounds/missing.wav"));
        player.stop();
    }

    // Without a sound device, one line says so for the whole run, however often the alarm sounds.
    void missingSoundDeviceIsToldOnce()
    {
        MessageLog log;
        SoundEffectAlarmPlayer player;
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
        SoundEffectAlarmPlayer player;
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
