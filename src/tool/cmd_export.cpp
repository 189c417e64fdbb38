// quellmolch-tool export: writes the backup file of the stores in the given folders, the same
// file the settings page writes.
#include "storage/aquarium_store.h"
#include "storage/asset_store.h"
#include "storage/backup_export.h"
#include "storage/preference_store.h"
#include "tool/commands.h"

#include <QTextStream>

namespace qm::tool {

int runExport(const QStringList& args)
{
    QTextStream err(stderr);
    const std::optional<BackupArguments> parsed = parseBackupArguments("export", args);
    if (!parsed)
        return 2;
    const std::unique_ptr<HeldStores> held = holdStores("export", parsed->documents, parsed->appData);
    if (!held)
        return 1;
    const Result<BackupDocument> snapshot
        = BackupExport::snapshot(*held->prefs, *held->aquarien, AssetStore::userTablesDirIn(parsed->appData));
    if (!snapshot) {
        err << "export: " << snapshot.error() << "\n";
        return 1;
    }
    if (const Status written = BackupExport::writeFile(*snapshot, parsed->file); !written) {
        err << "export: " << written.error() << "\n";
        return 1;
    }
    return 0;
}

} // namespace qm::tool
