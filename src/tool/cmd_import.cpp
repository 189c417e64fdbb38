// quellmolch-tool import: adds a backup file to the stores in the given folders, as the
// settings page's import does.
#include "storage/aquarium_store.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"
#include "tool/commands.h"

#include <QDir>
#include <QTextStream>

namespace qm::tool {

int runImport(const QStringList& args)
{
    QTextStream err(stderr);
    const std::optional<BackupArguments> parsed = parseBackupArguments("import", args);
    if (!parsed)
        return 2;
    // Holding the record store's lock first keeps the running program out for the whole import.
    auto opened = AquariumStore::open(parsed->documents, QString::fromLatin1(AquariumStore::kAquarienName));
    if (!opened) {
        err << "import: " << opened.error() << "\n";
        return 1;
    }
    const Result<BackupDocument> document = BackupImport::readFile(parsed->file);
    if (!document) {
        err << "import: " << document.error() << "\n";
        return 1;
    }
    PreferenceStore prefs(QDir(parsed->appData).filePath(QStringLiteral("preferences.json")));
    if (const Status loaded = prefs.load().result(); !loaded) {
        err << "import: " << loaded.error() << "\n";
        return 1;
    }
    QFuture<Status> applied = BackupImport::apply(*document, prefs, parsed->documents);
    applied.waitForFinished();
    if (const Status status = applied.result(); !status) {
        err << "import: " << status.error() << "\n";
        return 1;
    }
    return 0;
}

} // namespace qm::tool
