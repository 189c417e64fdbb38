#pragma once

#include "platform/alarm_player.h"

#include <QObject>
#include <QString>

class QSoundEffect;

namespace qm {

// Plays the alarm as a sound effect: a short WAV handed straight to the sound device, read from
// the program's resources or a file. No media pipeline and no temporary copy are involved, so
// nothing on the UI thread waits for a media backend. The effect is made at the first alarm.
// The program reaches it through ModuleAlarmPlayer, which has checked that the file exists.
class SoundEffectAlarmPlayer final : public QObject, public AlarmPlayer {
    Q_OBJECT
public:
    explicit SoundEffectAlarmPlayer(QObject* parent = nullptr);
    ~SoundEffectAlarmPlayer() override;

    void play(const QString& filePath) override;
    void stop() override;

private:
    QSoundEffect* m_effect = nullptr;
    bool m_toldNoDevice = false;
    bool m_toldError = false;
};

} // namespace qm
