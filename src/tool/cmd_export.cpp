// quellmolch-tool export: writes the backup file of the stores in the given folders, the same
// file the settings page writes.
#include "storage/aquarium_store.h"
#include "storage/backup_export.h"
#include "storage/preference_store.h"
#include "tool/commands.h"

#include <QDir>
#include <QTextStream>

namespace qm::tool {

int runExport(const QStringList& args)
{
    QTextStream err(stderr);
    const std::optional<BackupArguments> parsed = parseBackupArguments("export", args);
    if (!parsed)
        return 2;
    auto opened = AquariumStore::open(parsed->documents, QString::fromLatin1(AquariumStore::kAquarienName));
    if (!opened) {
        err << "export: " << opened.error() << "\n";
        return 1;
    }
    PreferenceStore prefs(QDir(parsed->appData).filePath(QStringLiteral("preferences.json")));
    if (const Status loaded = prefs.load().result(); !loaded) {
        err << "export: " << loaded.error() << "\n";
        return 1;
    }
    const Status written = BackupExport::writeFile(BackupExport::snapshot(prefs, **opened), parsed->file);
    if (!written) {
        err << "export: " << written.error() << "\n";
        return 1;
    }
    return 0;
}

} // namespace qm::tool
