// quellmolch-tool import: adds a backup file to the stores in the given folders, as the
// settings page's import does.
#include "storage/aquarium_store.h"
#include "storage/asset_store.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"
#include "tool/commands.h"

#include <QTextStream>

namespace qm::tool {

int runImport(const QStringList& args)
{
    QTextStream err(stderr);
    const std::optional<BackupArguments> parsed = parseBackupArguments("import", args);
    if (!parsed)
        return 2;
    // Holding both stores first keeps the running program out for the whole import.
    const std::unique_ptr<HeldStores> held = holdStores("import", parsed->documents, parsed->appData);
    if (!held)
        return 1;
    const Result<BackupDocument> document = BackupImport::readFile(parsed->file);
    if (!document) {
        err << "import: " << document.error() << "\n";
        return 1;
    }
    const Result<ImportOutcome> applied
        = BackupImport::apply(*document, *held->prefs, parsed->documents, AssetStore::userTablesDirIn(parsed->appData));
    if (!applied) {
        err << "import: " << applied.error() << "\n";
        return 1;
    }
    if (applied->aquariumsAlreadyPresent > 0)
        QTextStream(stdout) << "import: " << applied->aquariumsAlreadyPresent
                            << (applied->aquariumsAlreadyPresent == 1 ? " Aquarium war" : " Aquarien waren")
                            << " schon vorhanden.\n";
    return 0;
}

} // namespace qm::tool
