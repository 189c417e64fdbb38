/*
 * Plays alarms through a player made by a sound library that is loaded at run time. The first
 * play() of an existing file makes player() try the folders in order, and the first library that
 * loads with the right interface version supplies the player. That outcome, success or failure, is
 * kept for the life of the object. stop() never triggers loading.
 */
#include "platform/module_alarm_player.h"

#include "sound/sound_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QtDebug>

#ifndef QM_SOUND_MODULE_INSTALL_DIR
#define QM_SOUND_MODULE_INSTALL_DIR "."
#endif

namespace qm {

ModuleAlarmPlayer::ModuleAlarmPlayer(QStringList folders)
    : m_folders(std::move(folders))
{ }

// The module is never unloaded: the player's code and Qt's registrations of its classes live in it.
ModuleAlarmPlayer::~ModuleAlarmPlayer() = default;

QStringList ModuleAlarmPlayer::installedFolders()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList folders { programDir };
    // With "/usr/bin" and "../lib/x" this gives "/usr/lib/x"; the default "." cleans to the
    // program folder itself, which is then not listed twice.
    const QString installed
        = QDir::cleanPath(programDir + QLatin1Char('/') + QLatin1String(QM_SOUND_MODULE_INSTALL_DIR));
    if (installed != programDir) {
        folders.append(installed);
    }
    return folders;
}

void ModuleAlarmPlayer::play(const QString& filePath)
{
    // Checked before player(), so a missing file does not load the module.
    if (!QFileInfo::exists(filePath)) {
        qWarning().noquote() << "Alarm-Datei existiert nicht!";
        return;
    }
    if (AlarmPlayer* p = player()) {
        p->play(filePath);
    }
}

void ModuleAlarmPlayer::stop()
{
    if (m_player) {
        m_player->stop();
    }
}

AlarmPlayer* ModuleAlarmPlayer::player()
{
    if (m_tried) {
        return m_player.get();
    }
    // Set before the search so that a failure counts too: later alarms neither search nor warn
    // again.
    m_tried = true;
    QStringList reasons;
    for (const QString& folder : std::as_const(m_folders)) {
        // Destroying a QLibrary does not unload its library, so the code outlives this local
        // object.
        QLibrary library(QDir(folder).filePath(QLatin1String(soundmodule::kBaseName)));
        if (!library.load()) {
            reasons.append(library.errorString());
            continue;
        }
        const auto version
            = reinterpret_cast<soundmodule::VersionFunction>(library.resolve(soundmodule::kVersionSymbol));
        const auto create = reinterpret_cast<soundmodule::CreateFunction>(library.resolve(soundmodule::kCreateSymbol));
        // The version is compared before create() is called, so a module with another interface
        // never makes an object.
        if (!version || !create || version() != soundmodule::kInterfaceVersion) {
            reasons.append(QStringLiteral("%1 passt nicht zu diesem Programm").arg(library.fileName()));
            library.unload(); // no object of it exists
            continue;
        }
        m_player.reset(create());
        return m_player.get();
    }
    qWarning().noquote() << "Das Tonmodul fehlt; der Alarm bleibt stumm:" << reasons.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace qm
