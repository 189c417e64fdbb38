/*
 * Gathers preferences, aquarium records and the user's tables into one BackupDocument, and
 * separately writes such a document to a file. The document is the only link between the two
 * steps: writeFile takes no store, so it can run later and on another thread than snapshot.
 */
#include "storage/backup_export.h"

#include "core/backup_writer.h"
#include "storage/aquarium_store.h"
#include "storage/atomic_file.h"
#include "storage/preference_store.h"
#include "storage/user_tables.h"

#include "core/aquarium_record.h"

namespace qm {

Result<BackupDocument> BackupExport::snapshot(
    const PreferenceStore& prefs, const AquariumStore& aquarien, const QString& tablesDir)
{
    BackupDocument document;
    const QStringList keys = prefs.keys();
    document.preferences.reserve(keys.size());
    for (const QString& key : keys) {
        // A key that yields no value is left out without failing the snapshot.
        if (std::optional<PrefValue> value = prefs.value(key))
            document.preferences.append({ key, std::move(*value) });
    }
    BackupStore box { aquarien.name(), {} };
    const QList<StoreKey> storeKeys = aquarien.keys();
    box.entries.reserve(storeKeys.size());
    for (const StoreKey& key : storeKeys) {
        // Uses read() because value() would turn unreadable bytes into a null value, and the
        // backup would lack them unnoticed.
        Result<Value> value = aquarien.read(key);
        // One unreadable record ends the whole snapshot. The message names the aquarium, or shows
        // its key when the name is missing, empty or not text.
        if (!value) {
            // The summary leaves the picture out, so the name may still be readable.
            const Value summary = aquarien.summaries().value(storeKeys.indexOf(key));
            const Value* name = summary.find(AquariumRecord::kName);
            const QString shown = name && name->isText() && !name->toText().isEmpty()
                ? AquariumRecord::shownName(name->toText())
                : key.toDisplayString();
            return Result<BackupDocument>::failure(
                QStringLiteral("Das Aquarium „%1“ kann nicht gelesen werden: %2").arg(shown, value.error()));
        }
        box.entries.append({ key.toDisplayString(), std::move(value).value() });
    }
    document.boxes.append(std::move(box));
    Result<QList<BackupTable>> tables = UserTables::readAll(tablesDir);
    // An unreadable table discards the records gathered so far as well.
    if (!tables)
        return Result<BackupDocument>::fromStatus(tables.status());
    document.tables = std::move(tables).value();
    return document;
}

Status BackupExport::writeFile(const BackupDocument& document, const QString& path)
{
    // In pieces: the file of a few pictures is tens of megabytes that need not be in memory at once.
    return writeFileAtomically(path, [&document](const FileSink& sink) { return BackupWriter::write(document, sink); });
}

QString BackupExport::suggestedFileName(const QDate& today)
{
    return QStringLiteral("qm_export_%1.xml").arg(today.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace qm
