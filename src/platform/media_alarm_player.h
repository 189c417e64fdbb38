#pragma once

#include "platform/alarm_player.h"

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

namespace qm {

class KnownFolders;

// Plays through Qt Multimedia. The player is made at the first alarm, not at start-up: the
// first QMediaPlayer of a run takes a noticeable moment to set up. A sound bundled in the
// program (":/...") is first copied into the private temporary folder, because the media
// backend plays files, not resources.
class MediaAlarmPlayer final : public QObject, public AlarmPlayer {
    Q_OBJECT
public:
    explicit MediaAlarmPlayer(const KnownFolders& folders, QObject* parent = nullptr);
    ~MediaAlarmPlayer() override;

    void play(const QString& filePath) override;
    void stop() override;

private:
    QString playablePath(const QString& filePath);
    void ensurePlayer();

    const KnownFolders& m_folders;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
};

}  // namespace qm
