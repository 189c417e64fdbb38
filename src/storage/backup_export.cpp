/*
 * Copies the preferences and the aquarium store into one BackupDocument and streams that document
 * to an XML file. snapshot needs the stores; writeFile needs only the document, so it can run
 * later and on another thread.
 */
#include "storage/backup_export.h"

#include "core/backup_writer.h"
#include "storage/aquarium_store.h"
#include "storage/atomic_file.h"
#include "storage/preference_store.h"


namespace qm {

BackupDocument BackupExport::snapshot(const PreferenceStore& prefs, const AquariumStore& aquarien)
{
    BackupDocument document;
    const QStringList keys = prefs.keys();
    document.preferences.reserve(keys.size());
    for (const QString& key : keys) {
        // A key for which the store returns no value is left out of the backup.
        if (std::optional<PrefValue> value = prefs.value(key))
            document.preferences.append({ key, std::move(*value) });
    }
    BackupBox box { aquarien.name(), {} };
    const QList<StoreKey> storeKeys = aquarien.keys();
    box.entries.reserve(storeKeys.size());
    for (const StoreKey& key : storeKeys) {
        // The key goes in as text whatever its kind; the import tells numbers from texts by the
        // digits alone.
        if (std::optional<Value> value = aquarien.value(key))
            box.entries.append({ key.toDisplayString(), std::move(*value) });
    }
    document.boxes.append(std::move(box));
    return document;
}

Status BackupExport::writeFile(const BackupDocument& document, const QString& path)
{
    // In pieces: the file of a few pictures is tens of megabytes that need not be in memory at once.
    return writeFileAtomically(path, [&document](const FileSink& sink) { return BackupWriter::write(document, sink); });
}

QString BackupExport::suggestedFileName(const QDate& today)
{
    // Year first, so names sort by date: 5 March 2024 gives qm_export_2024-03-05.xml.
    return QStringLiteral("qm_export_%1.xml").arg(today.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace qm
