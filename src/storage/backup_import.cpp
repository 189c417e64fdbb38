/*
 * Reads a backup into a document and merges it into the stores, adding records without overwriting
 * existing ones. apply works in stages: check names and keys, open each store, work out all new
 * keys in memory, write the stores one by one, and last the preferences. The stages before the
 * writes add no records, so an error there needs no undoing; an error between the writes is
 * answered by removing what the earlier stores received.
 */
#include "storage/backup_import.h"

#include "core/aquarium_record.h"
#include "core/backup_reader.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"

#include <QDebug>
#include <QFile>
#include <QSet>
#include <QFuture>

#include <memory>

namespace qm {

namespace {

// One target store with all that is to be added to it, under the final keys. The store stays null
// until the opening loop has run.
struct PlannedStore {
    QString name;
    std::shared_ptr<AquariumStore> store;
    QList<std::pair<StoreKey, Value>> entries;
};

// One leading sign is allowed and ASCII digits only: "12", "-5" and "+7" pass, while "", "-" and
// "1.5" are text keys.
bool readsAsWholeNumber(QStringView key)
{
    if (key.startsWith(QLatin1Char('-')) || key.startsWith(QLatin1Char('+')))
        key = key.mid(1);
    return !key.isEmpty()
        && std::all_of(key.begin(), key.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Logs the reason and wraps it in a finished future, so that early exits fit the return type of
// apply.
QFuture<Status> failed(const QString& why)
{
    qWarning().noquote() << "Fehler beim Import:" << why;
    return QtFuture::makeReadyFuture(Status::failure(why));
}

} // namespace

Result<BackupDocument> BackupImport::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<BackupDocument>::failure(
            QStringLiteral("%1 konnte nicht gelesen werden: %2").arg(path, file.errorString()));
    if (file.size() > kMaxFileSize)
        return Result<BackupDocument>::failure(
            QStringLiteral("Die Datei ist zu groß (%1 MB); ein Backup darf höchstens %2 MB groß sein.")
                .arg(file.size() >> 20)
                .arg(kMaxFileSize >> 20));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result<BackupDocument>::failure(
            QStringLiteral("%1 konnte nicht gelesen werden: %2").arg(path, file.errorString()));
    return BackupReader::read(bytes);
}

QFuture<Status> BackupImport::apply(const BackupDocument& document, PreferenceStore& prefs, const QString& documentsDir)
{
    // Everything that can be checked without a store is checked before any store is opened.
    QList<PlannedStore> plans;
    for (const BackupBox& box : document.boxes) {
        // Called only to have the box name checked; the path itself is not used.
        if (Result<QString> path = AquariumStore::depotFilePath(documentsDir, box.name); !path)
            return failed(path.error());
        for (const BackupEntry& entry : box.entries) {
            // Counted in UTF-8 bytes, as a text key's length is stored in one byte. Whole-number
            // keys are exempt because they are replaced by new numbers anyway.
            if (!readsAsWholeNumber(entry.key) && entry.key.toUtf8().size() > 255)
                return failed(QStringLiteral("Der Schlüssel „%1“ ist länger als 255 Byte.").arg(entry.key));
        }
        // Boxes whose names differ only in case share one plan, under the first spelling, so that
        // one store is not opened and numbered twice.
        const auto same = std::find_if(plans.begin(), plans.end(), [&](const PlannedStore& p) {
            return p.name.compare(box.name, Qt::CaseInsensitive) == 0;
        });
        if (same == plans.end())
            plans.append({ box.name, nullptr, {} });
    }

    for (PlannedStore& plan : plans) {
        Result<std::shared_ptr<AquariumStore>> opened = AquariumStore::open(documentsDir, plan.name);
        if (!opened)
            return failed(opened.error());
        plan.store = *opened;
    }

    for (PlannedStore& plan : plans) {
        // 64 bits wide, so that a highest key of 0xFFFFFFFF gives 0x100000000 and is caught below
        // instead of wrapping round to 0. With keys 0, 1 and 7 in the store, the file's "0" and
        // "3" become 8 and 9.
        quint64 nextKey = 0;
        QSet<QString> takenTexts;
        for (const StoreKey& key : plan.store->keys()) {
            if (key.isInt())
                nextKey = std::max<quint64>(nextKey, quint64(key.toInt()) + 1);
            else
                takenTexts.insert(key.toText());
        }
        for (const BackupBox& box : document.boxes) {
            if (box.name.compare(plan.name, Qt::CaseInsensitive) != 0)
                continue;
            for (const BackupEntry& entry : box.entries) {
                if (readsAsWholeNumber(entry.key)) {
                    // Whole-number keys keep the file's order after the store's own records; as
                    // texts they would sort "0", "1", "10", "2".
                    if (nextKey > 0xFFFFFFFFu)
                        return failed(QStringLiteral("Die Ablage „%1“ hat keine freien Schlüssel mehr.").arg(plan.name));
                    plan.entries.append({ StoreKey(quint32(nextKey++)), entry.value });
                    continue;
                }
                QString key = entry.key;
                // takenTexts also holds the keys planned so far, so a text key that occurs twice
                // in the document gets a new one the second time.
                while (takenTexts.contains(key))
                    key = AquariumRecord::newAquariumId();
                takenTexts.insert(key);
                plan.entries.append({ StoreKey(key), entry.value });
            }
        }
    }

    for (qsizetype i = 0; i < plans.size(); ++i) {
        if (Status s = plans[i].store->putAll(plans[i].entries); !s) {
            // Only the stores before the failing one are taken back. Each planned key was free in
            // its store, so removing these keys cannot hit a record that was there before the
            // import.
            for (qsizetype done = 0; done < i; ++done) {
                QList<StoreKey> added;
                for (const auto& entry : std::as_const(plans[done].entries))
                    added.append(entry.first);
                // A failed removal is only logged, and the loop goes on to the next store; the
                // caller gets the error that stopped the import.
                if (Status undone = plans[done].store->remove(added); !undone)
                    qWarning().noquote() << "Import: Einträge in" << plans[done].name
                                         << "konnten nicht zurückgenommen werden:" << undone.error();
            }
            return failed(s.error());
        }
    }

    QList<std::pair<QString, PrefValue>> values;
    values.reserve(document.preferences.size());
    for (const BackupPreference& pref : document.preferences)
        values.append({ pref.key, pref.value });
    // Without preferences in the document there is nothing to rewrite.
    if (values.isEmpty())
        return QtFuture::makeReadyFuture(Status::success());
    return prefs.writeAll(values);
}

} // namespace qm
