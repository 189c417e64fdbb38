#include "storage/backup_import.h"

#include "core/aquarium_record.h"
#include "core/backup_merge.h"
#include "core/backup_reader.h"
#include "core/table_location.h"
#include "storage/aquarium_store.h"
#include "storage/entry_drafts.h"
#include "storage/import_journal.h"
#include "storage/preference_store.h"
#include "storage/user_tables.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <memory>

namespace qm {

namespace {

struct PlannedStore {
    QString name;
    bool existed = false;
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

Result<ImportOutcome> failed(const QString& why)
{
    qWarning().noquote() << "Fehler beim Import:" << why;
    return Result<ImportOutcome>::failure(why);
}

bool isAquarien(const QString& boxName)
{
    return boxName.compare(QLatin1String(AquariumStore::kAquariumsName), Qt::CaseInsensitive) == 0;
}

QString aquariumIdOf(const Value& value)
{
    const Value* id = value.isMap() ? value.find(AquariumRecord::kId) : nullptr;
    return id && id->isText() ? id->toText() : QString();
}

bool holdsText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == text.toUtf8().size() && file.readAll() == text.toUtf8();
}

} // namespace

Result<BackupDocument> BackupImport::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<BackupDocument>::failure(
            QStringLiteral("%1 konnte nicht gelesen werden: %2").arg(path, file.errorString()));
    // Mapped rather than read: the file's bytes stay in the page cache instead of a second copy
    // on the heap, so that a backup of large pictures is read in memory of its own size.
    const qint64 size = file.size();
    if (size > 0) {
        if (uchar* mapped = file.map(0, size)) {
            const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size));
            Result<BackupDocument> document = BackupReader::read(bytes);
            file.unmap(mapped);
            return document;
        }
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result<BackupDocument>::failure(
            QStringLiteral("%1 konnte nicht gelesen werden: %2").arg(path, file.errorString()));
    return BackupReader::read(bytes);
}

Result<ImportOutcome> BackupImport::apply(const BackupDocument& document, PreferenceStore& prefs,
    const QString& documentsDir, const QString& tablesDir, EntryDrafts* drafts)
{
    Result<ImportOutcome> applied = applyDocument(document, prefs, documentsDir, tablesDir);
    if (applied && drafts)
        drafts->clear();
    return applied;
}

Result<ImportOutcome> BackupImport::applyDocument(
    const BackupDocument& document, PreferenceStore& prefs, const QString& documentsDir, const QString& tablesDir)
{
    ImportOutcome outcome;

    // Everything that can be checked without writing is checked before anything is written.
    QList<PlannedStore> plans;
    for (const BackupStore& box : document.boxes) {
        const Result<QString> depotPath = AquariumStore::depotFilePath(documentsDir, box.name);
        if (!depotPath)
            return failed(depotPath.error());
        for (const BackupEntry& entry : box.entries) {
            if (!readsAsWholeNumber(entry.key) && entry.key.toUtf8().size() > 255)
                return failed(QStringLiteral("Der Schlüssel „%1“ ist länger als 255 Byte.").arg(entry.key));
        }
        const auto same = std::find_if(plans.begin(), plans.end(),
            [&](const PlannedStore& p) { return p.name.compare(box.name, Qt::CaseInsensitive) == 0; });
        if (same == plans.end())
            plans.append(
                { box.name, AquariumStore::isOpen(documentsDir, box.name) || QFileInfo::exists(*depotPath), {}, {} });
    }

    // A store that is there is opened now; one that is not is made only under the journal, so
    // that an import cut off before it leaves no empty store behind.
    for (PlannedStore& plan : plans) {
        if (!plan.existed)
            continue;
        Result<std::shared_ptr<AquariumStore>> opened = AquariumStore::open(documentsDir, plan.name);
        if (!opened)
            return failed(opened.error());
        plan.store = *opened;
    }

    for (PlannedStore& plan : plans) {
        quint64 nextKey = 0;
        QSet<QString> takenTexts;
        QSet<QString> storedIds;
        if (plan.store) {
            for (const StoreKey& key : plan.store->keys()) {
                if (key.isInt())
                    nextKey = std::max<quint64>(nextKey, quint64(key.toInt()) + 1);
                else
                    takenTexts.insert(key.toText());
            }
            if (isAquarien(plan.name)) {
                for (const Value& record : plan.store->summaries()) {
                    if (const QString id = aquariumIdOf(record); !id.isEmpty())
                        storedIds.insert(id);
                }
            }
        }
        QSet<QString> importedIds;
        for (const BackupStore& box : document.boxes) {
            if (box.name.compare(plan.name, Qt::CaseInsensitive) != 0)
                continue;
            for (const BackupEntry& entry : box.entries) {
                if (isAquarien(plan.name)) {
                    // The aquarium is there already (an earlier import, the same backup twice):
                    // adding it again would show it twice under one id.
                    if (const QString id = aquariumIdOf(entry.value); !id.isEmpty()) {
                        if (storedIds.contains(id)) {
                            ++outcome.aquariumsAlreadyPresent;
                            continue;
                        }
                        if (importedIds.contains(id))
                            continue;
                        importedIds.insert(id);
                    }
                }
                if (readsAsWholeNumber(entry.key)) {
                    // Whole-number keys keep the file's order after the store's own records; as
                    // texts they would sort "0", "1", "10", "2".
                    if (nextKey > 0xFFFFFFFFu)
                        return failed(
                            QStringLiteral("Die Ablage „%1“ hat keine freien Schlüssel mehr.").arg(plan.name));
                    plan.entries.append({ StoreKey(quint32(nextKey++)), entry.value });
                    continue;
                }
                QString key = entry.key;
                while (takenTexts.contains(key))
                    key = AquariumRecord::newAquariumId();
                takenTexts.insert(key);
                plan.entries.append({ StoreKey(key), entry.value });
            }
        }
    }

    // The preferences: what each key holds after the import, and what it held before.
    QList<std::pair<QString, PrefValue>> values;
    QList<std::pair<QString, std::optional<PrefValue>>> previous;
    QHash<QString, qsizetype> planned;
    for (const BackupPreference& pref : document.preferences) {
        const auto at = planned.constFind(pref.key);
        const std::optional<PrefValue> current
            = at != planned.constEnd() ? std::optional<PrefValue>(values[*at].second) : prefs.value(pref.key);
        std::optional<PrefValue> next = BackupMerge::valueToWrite(pref.key, current, pref.value);
        if (!next)
            continue;
        if (at != planned.constEnd()) {
            values[*at].second = std::move(*next);
        } else {
            planned.insert(pref.key, values.size());
            values.append({ pref.key, std::move(*next) });
            previous.append({ pref.key, prefs.value(pref.key) });
        }
    }

    // The tables, by path (a later one of the same path wins); one that holds the text already
    // needs no write.
    QMap<QString, std::pair<TableLocation, QString>> tables;
    for (const BackupTable& table : document.tables) {
        const std::optional<TableLocation> where = TableLocation::fromRelativePath(table.path);
        if (!where || UserTables::pathOf(tablesDir, *where).isEmpty())
            return failed(QStringLiteral("Der Tabellenpfad „%1“ ist nicht erlaubt.").arg(table.path));
        tables.insert(UserTables::pathOf(tablesDir, *where), { *where, table.text });
    }
    for (auto it = tables.begin(); it != tables.end();) {
        it = holdsText(it.key(), it->second) ? tables.erase(it) : std::next(it);
    }

    const bool addsRecords
        = std::any_of(plans.cbegin(), plans.cend(), [](const PlannedStore& p) { return !p.entries.isEmpty(); });
    if (values.isEmpty() && !addsRecords && tables.isEmpty())
        return outcome;

    ImportJournal journal;
    journal.prefsFile = prefs.filePath();
    for (const PlannedStore& plan : std::as_const(plans)) {
        if (plan.entries.isEmpty())
            continue;
        ImportJournal::StoreChange change { documentsDir, plan.name, !plan.existed, {} };
        for (const auto& entry : plan.entries)
            change.addedKeys.append(entry.first);
        journal.stores.append(std::move(change));
    }
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        journal.tables.append({ it.key(), {} });

    // The journal's copy of the preference file must hold everything the store holds so far.
    if (Status s = prefs.flush(); !s)
        return failed(s.error());
    if (Status s = journal.begin(); !s) {
        (void)journal.finish();
        return failed(s.error());
    }

    // Takes back what was written; the preference store's memory is put back by the caller.
    // Stores the import made are closed first, so that their files can go.
    const auto rollBack = [&](const QString& why, bool prefsPutBack) {
        for (PlannedStore& plan : plans)
            plan.store.reset();
        const Status undone = journal.rollBackFiles(false);
        if (undone && prefsPutBack)
            (void)journal.finish();
        else
            qWarning().noquote() << "Import: wird beim nächsten Start zurückgenommen:"
                                 << (undone ? QStringLiteral("Einstellungen nicht zurückgeschrieben") : undone.error());
        return failed(why);
    };

    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        if (Status s = UserTables::write(tablesDir, it->first, it->second); !s)
            return rollBack(s.error(), true);
    }
    for (PlannedStore& plan : plans) {
        if (plan.entries.isEmpty())
            continue;
        if (!plan.store) {
            Result<std::shared_ptr<AquariumStore>> opened = AquariumStore::open(documentsDir, plan.name);
            if (!opened)
                return rollBack(opened.error(), true);
            plan.store = *opened;
        }
        if (Status s = plan.store->putAll(plan.entries); !s)
            return rollBack(s.error(), true);
    }

    Status written = Status::success();
    if (!values.isEmpty()) {
        QFuture<Status> future = prefs.writeAll(values);
        future.waitForFinished();
        written = future.result();
    }
    if (written)
        written = journal.finish();
    if (written)
        return outcome;

    // Memory first: the store keeps a failed value to write it later, and the import must not
    // turn up later either.
    QList<std::pair<QString, PrefValue>> restore;
    QList<QFuture<Status>> removals;
    for (const auto& [key, value] : std::as_const(previous)) {
        if (value)
            restore.append({ key, *value });
        else
            removals.append(prefs.remove(key));
    }
    QFuture<Status> restored = prefs.writeAll(restore);
    restored.waitForFinished();
    bool prefsPutBack = restored.result().ok();
    for (QFuture<Status>& removal : removals)
        prefsPutBack = prefsPutBack && removal.result().ok();
    return rollBack(written.error(), prefsPutBack);
}

} // namespace qm
