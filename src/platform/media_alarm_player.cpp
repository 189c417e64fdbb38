/*
 * Plays the alarm file through a QMediaPlayer that is made on the first play() and kept for later
 * ones. Each play() first turns the given path into a real file, copying a bundled sound into the
 * private temporary folder, and then starts it from the beginning. Failures are logged and leave
 * the alarm silent.
 */
#include "platform/media_alarm_player.h"

#include "platform/known_folders.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSaveFile>
#include <QUrl>
#include <QtDebug>

namespace qm {

MediaAlarmPlayer::MediaAlarmPlayer(const KnownFolders& folders, QObject* parent)
    : QObject(parent)
    , m_folders(folders)
{ }

MediaAlarmPlayer::~MediaAlarmPlayer() = default;

QString MediaAlarmPlayer::playablePath(const QString& filePath)
{
    // A leading colon marks a Qt resource; any other path is played where it lies.
    if (!filePath.startsWith(QLatin1Char(':'))) {
        return filePath;
    }
    const QString folder = m_folders.privateTempDir();
    if (folder.isEmpty()) {
        return {};
    }
    QFile source(filePath);
    if (!source.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Alarmton nicht gefunden:" << filePath;
        return {};
    }
    const QByteArray bytes = source.readAll();
    const QString target = QDir(folder).filePath(QFileInfo(filePath).fileName());
    QFile existing(target);
    // Comparing the bytes, not just the name, replaces a copy left by a build with another sound.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
        return target;
    }
    // Windows cannot replace a file that is still open.
    existing.close();
    QSaveFile out(target);
    // QSaveFile writes beside the target and renames on commit, so a failure leaves no
    // half-written sound under this name.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qWarning().noquote() << "Alarmton kann nicht abgelegt werden:" << target << out.errorString();
        return {};
    }
    return target;
}

void MediaAlarmPlayer::ensurePlayer()
{
    if (m_player) {
        return;
    }
    m_output = new QAudioOutput(this);
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        qWarning() << "Kein Audioausgabegerät gefunden; der Alarm bleibt stumm";
    }
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [](QMediaPlayer::Error, const QString& text) {
        qWarning().noquote() << "Alarmton kann nicht abgespielt werden:" << text;
    });
}

void MediaAlarmPlayer::play(const QString& filePath)
{
    const QString path = playablePath(filePath);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        qWarning().noquote() << "Alarm-Datei existiert nicht!";
        return;
    }
    ensurePlayer();
    const QUrl source = QUrl::fromLocalFile(path);
    // With an unchanged source, stop() rewinds, so a new alarm starts from the beginning even
    // while the last one sounds.
    if (m_player->source() != source) {
        m_player->setSource(source);
    } else {
        m_player->stop();
    }
    m_player->play();
}

void MediaAlarmPlayer::stop()
{
    if (m_player) {
        m_player->stop();
    }
}

}  // namespace qm
