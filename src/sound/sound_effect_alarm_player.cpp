#include "sound/sound_effect_alarm_player.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtDebug>

namespace qm {

namespace {

// A resource path (":/assets/...") as the URL the sound effect understands, or a file's URL.
QUrl sourceFor(const QString& filePath)
{
    if (filePath.startsWith(QLatin1String(":/"))) {
        return QUrl(QStringLiteral("qrc") + filePath);
    }
    return QUrl::fromLocalFile(filePath);
}

} // namespace

SoundEffectAlarmPlayer::SoundEffectAlarmPlayer(QObject* parent)
    : QObject(parent)
{ }

SoundEffectAlarmPlayer::~SoundEffectAlarmPlayer() = default;

void SoundEffectAlarmPlayer::play(const QString& filePath)
{
    // Without a sound device the countdown goes on silently; saying so once per run is enough.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        if (!m_toldNoDevice) {
            m_toldNoDevice = true;
            qWarning() << "Kein Audioausgabegerät gefunden; der Alarm bleibt stumm";
        }
        return;
    }
    if (!m_effect) {
        m_effect = new QSoundEffect(device, this);
        connect(m_effect, &QSoundEffect::statusChanged, this, [this] {
            if (m_effect->status() == QSoundEffect::Error && !m_toldError) {
                m_toldError = true;
                qWarning().noquote() << "Alarmton kann nicht abgespielt werden:" << m_effect->source().toString();
            }
        });
    }
    const QUrl source = sourceFor(filePath);
    if (m_effect->source() != source) {
        m_effect->setSource(source);
    } else {
        m_effect->stop(); // a new alarm starts the chime from its beginning
    }
    m_effect->play();
}

void SoundEffectAlarmPlayer::stop()
{
    if (m_effect) {
        m_effect->stop();
    }
}

} // namespace qm
