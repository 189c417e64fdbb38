// The alarm of the test timers: the bundled chime is a WAV the sound device takes as it is, and
// the countdown goes on whatever the sound device does.
#include "core/step_timer.h"
#include "platform/sound_effect_alarm_player.h"
#include "test_context.h"
#include "ui/widgets/step_timer_dialog.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTest>
#include <QtEndian>

using namespace qm;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 le32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Counts the warnings of this run that contain a text, and lets the others through.
class WarningCounter {
public:
    explicit WarningCounter(QString part)
    {
        s_part = std::move(part);
        s_count = 0;
        s_previous = qInstallMessageHandler(&WarningCounter::handle);
    }
    ~WarningCounter() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && text.contains(s_part)) {
            ++s_count;
            return;
        }
        s_previous(type, context, text);
    }
    static inline QString s_part;
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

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
        WarningCounter told(QStringLiteral("Kein Audioausgabegerät gefunden"));
        SoundEffectAlarmPlayer player;
        for (int i = 0; i < 3; ++i) {
            player.play(StepTimerDialog::kAlarmAsset);
            QTest::qWait(20);
        }
        player.stop();
        QCOMPARE(told.count(), QMediaDevices::defaultAudioOutput().isNull() ? 1 : 0);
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
