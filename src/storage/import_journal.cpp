/*
 * Keeps the record on disk that lets an interrupted import be taken back. begin() saves copies of
 * the files to be replaced and then writes the journal that names them; finish() removes the
 * journal first and the copies after it. recover() looks for a journal left behind, rolls its
 * changes back and then finishes it like a completed import. Everything hangs on that order: while
 * the journal can be found, the import counts as undone, and without it the copies mean nothing.
 */
#include "storage/import_journal.h"

#include "storage/atomic_file.h"
#include "storage/file_calls.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm {

namespace {

const QString kPrefsFile = QStringLiteral("prefsFile");
const QString kPrefsBefore = QStringLiteral("prefsBefore");
const QString kStores = QStringLiteral("stores");
const QString kFolder = QStringLiteral("folder");
const QString kName = QStringLiteral("name");
const QString kCreated = QStringLiteral("created");
const QString kKeys = QStringLiteral("keys");
const QString kTables = QStringLiteral("tables");
const QString kPath = QStringLiteral("path");
const QString kBefore = QStringLiteral("before");

Result<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(
            QStringLiteral("%1 kann nicht gelesen werden: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading broke off, so only the error state tells a
    // short result from a whole file.
    if (file.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure(
            QStringLiteral("%1 kann nicht gelesen werden: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return bytes;
}

Status copyFile(const QString& from, const QString& to)
{
    const Result<QByteArray> bytes = readWhole(from);
    if (!bytes)
        return bytes.status();
    return writeFileAtomically(to, *bytes);
}

// A file that is already absent counts as removed, so a rollback that was itself interrupted can
// run again.
Status removeFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return Status::success();
    return Status::failure(
        QStringLiteral("%1 kann nicht gelöscht werden: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

// Puts a file back from its copy; once the copy is gone, this was done before.
Status restoreFrom(const QString& copy, const QString& path)
{
    if (!QFileInfo::exists(copy))
        return Status::success();
    // The copy goes only after the file is back in place. If the program stops between the two,
    // the next run writes the same bytes once more.
    if (Status s = copyFile(copy, path); !s)
        return s;
    return removeFile(copy);
}

// The JSON type keeps the two kinds of key apart: the number 7 is written as 7, the text "7" as
// "7", and keyFromJson() tells them apart by that.
QJsonValue keyToJson(const StoreKey& key)
{
    return key.isInt() ? QJsonValue(qint64(key.toInt())) : QJsonValue(key.toText());
}

std::optional<StoreKey> keyFromJson(const QJsonValue& value)
{
    if (value.isString())
        return StoreKey(value.toString());
    if (value.isDouble()) {
        // A number with a fraction, such as 1.5, yields the default -1 and is refused with the
        // negative ones. 4294967295 is the largest key taken; 4294967296 would not fit a quint32.
        const qint64 n = value.toInteger(-1);
        if (n >= 0 && n <= qint64(0xFFFFFFFFu))
            return StoreKey(quint32(n));
    }
    return std::nullopt;
}

} // namespace

QString ImportJournal::journalPath(const QString& prefsFile)
{
    return QFileInfo(prefsFile).absoluteDir().filePath(QStringLiteral("import-journal.json"));
}

QString ImportJournal::copiesFolder(const QString& prefsFile)
{
    return QFileInfo(prefsFile).absoluteDir().filePath(QStringLiteral("import-before"));
}

Status ImportJournal::begin()
{
    const QString copies = copiesFolder(prefsFile);
    // The folder starts out empty, so that the copies in it belong to this import alone.
    if (QFileInfo::exists(copies) && !QDir(copies).removeRecursively())
        return Status::failure(
            QStringLiteral("Der Ordner %1 kann nicht geleert werden.").arg(QDir::toNativeSeparators(copies)));
    if (Status made = filecalls::makeFolders(copies); !made)
        return made;
    // An empty path records that there was no file before, and rollBackFiles() then deletes the
    // one the import made instead of restoring it.
    prefsBefore.clear();
    if (QFileInfo::exists(prefsFile)) {
        prefsBefore = QDir(copies).filePath(QStringLiteral("preferences.json"));
        if (Status s = copyFile(prefsFile, prefsBefore); !s)
            return s;
    }
    for (qsizetype i = 0; i < tables.size(); ++i) {
        TableChange& table = tables[i];
        table.before.clear();
        if (QFileInfo::exists(table.path)) {
            // Copies are named by position, not by the table's own file name, so two tables of the
            // same name in different folders do not overwrite each other's copy. The third table
            // goes to table-2.txt.
            table.before = QDir(copies).filePath(QStringLiteral("table-%1.txt").arg(i));
            if (Status s = copyFile(table.path, table.before); !s)
                return s;
        }
    }

    // Stores are not copied: the keys the import adds, and whether it creates the store, are
    // enough to take the change out again.
    QJsonArray storeArray;
    for (const StoreChange& store : std::as_const(stores)) {
        QJsonArray keys;
        for (const StoreKey& key : store.addedKeys)
            keys.append(keyToJson(key));
        storeArray.append(QJsonObject {
            { kFolder, store.folder }, { kName, store.name }, { kCreated, store.created }, { kKeys, keys } });
    }
    QJsonArray tableArray;
    for (const TableChange& table : std::as_const(tables))
        tableArray.append(QJsonObject { { kPath, table.path }, { kBefore, table.before } });
    const QJsonObject root { { kPrefsFile, prefsFile }, { kPrefsBefore, prefsBefore }, { kStores, storeArray },
        { kTables, tableArray } };
    // Written last, so that the copies it names are complete by the time it can be found.
    return writeFileAtomically(journalPath(prefsFile), QJsonDocument(root).toJson(QJsonDocument::Compact));
}

Status ImportJournal::finish() const
{
    // Removing the journal is what completes the import; the copies are only clutter after it.
    if (Status s = removeFile(journalPath(prefsFile)); !s)
        return s;
    // The removal has to reach the disk before the copies go. A journal that came back after a
    // power cut would name missing copies, and restoreFrom() takes a missing copy as a file
    // already restored.
    if (Status s = filecalls::syncFolder(QFileInfo(prefsFile).absolutePath()); !s)
        return s;
    if (!QDir(copiesFolder(prefsFile)).removeRecursively())
        qWarning().noquote() << "Import: die Kopien in" << copiesFolder(prefsFile) << "konnten nicht gelöscht werden";
    return Status::success();
}

// Goes through all the changes even when one fails, so that as much as possible is put back, and
// returns the first error. Files restored in an earlier run have no copy left and are passed by in
// the next.
Status ImportJournal::rollBackFiles(bool includePreferenceFile) const
{
    Status outcome = Status::success();
    const auto keep = [&outcome](const Status& s) {
        if (!s && outcome)
            outcome = s;
    };
    for (const TableChange& table : tables)
        keep(table.before.isEmpty() ? removeFile(table.path) : restoreFrom(table.before, table.path));
    for (const StoreChange& store : stores) {
        // A store the import made holds nothing from before, so its files go as a whole and its
        // keys need no look.
        if (store.created) {
            keep(AquariumStore::removeFiles(store.folder, store.name));
            continue;
        }
        Result<std::shared_ptr<AquariumStore>> opened = AquariumStore::open(store.folder, store.name);
        if (!opened) {
            keep(opened.status());
            continue;
        }
        keep((*opened)->remove(store.addedKeys));
    }
    if (includePreferenceFile)
        keep(prefsBefore.isEmpty() ? removeFile(prefsFile) : restoreFrom(prefsBefore, prefsFile));
    return outcome;
}

// Three outcomes: success with an empty optional when there is no journal, success with the
// journal, or a failure when it is there but cannot be read or understood. The last must not pass
// for the first, or recover() would delete the copies.
Result<std::optional<ImportJournal>> ImportJournal::read(const QString& prefsFile)
{
    using R = Result<std::optional<ImportJournal>>;
    const QString path = journalPath(prefsFile);
    if (!QFileInfo::exists(path))
        return std::optional<ImportJournal>();
    const Result<QByteArray> bytes = readWhole(path);
    if (!bytes)
        return R::fromStatus(bytes.status());
    const auto broken = [&path] {
        return R::failure(QStringLiteral("Das Protokoll eines unterbrochenen Imports (%1) ist beschädigt.")
                              .arg(QDir::toNativeSeparators(path)));
    };
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return broken();
    const QJsonObject root = document.object();
    ImportJournal journal;
    // The files are the ones beside the journal, wherever the folder has moved since.
    journal.prefsFile = prefsFile;
    journal.prefsBefore = root.value(kPrefsBefore).toString();
    for (const QJsonValue& value : root.value(kStores).toArray()) {
        const QJsonObject store = value.toObject();
        StoreChange change { store.value(kFolder).toString(), store.value(kName).toString(),
            store.value(kCreated).toBool(), {} };
        // One entry that cannot be used rejects the whole journal, before anything is rolled back,
        // rather than leaving an import half taken back.
        if (change.folder.isEmpty() || change.name.isEmpty())
            return broken();
        for (const QJsonValue& key : store.value(kKeys).toArray()) {
            const std::optional<StoreKey> parsed = keyFromJson(key);
            if (!parsed)
                return broken();
            change.addedKeys.append(*parsed);
        }
        journal.stores.append(std::move(change));
    }
    for (const QJsonValue& value : root.value(kTables).toArray()) {
        const QJsonObject table = value.toObject();
        TableChange change { table.value(kPath).toString(), table.value(kBefore).toString() };
        if (change.path.isEmpty())
            return broken();
        journal.tables.append(std::move(change));
    }
    return std::optional<ImportJournal>(std::move(journal));
}

Status ImportJournal::recover(const QString& prefsFile)
{
    Result<std::optional<ImportJournal>> found = read(prefsFile);
    if (!found)
        return found.status();
    if (!found->has_value()) {
        const QString copies = copiesFolder(prefsFile);
        // Without a journal the copies have no further use, so a folder that cannot be deleted is
        // only logged and does not fail the recovery.
        if (QFileInfo::exists(copies) && !QDir(copies).removeRecursively())
            qWarning().noquote() << "Import: die Kopien in" << copies << "konnten nicht gelöscht werden";
        return Status::success();
    }
    const ImportJournal& journal = **found;
    qWarning().noquote() << "Ein unterbrochener Import wird zurückgenommen:" << journalPath(prefsFile);
    // Returning here leaves the journal in place, and the next call of recover() tries again.
    if (Status s = journal.rollBackFiles(true); !s)
        return Status::failure(
            QStringLiteral("Ein unterbrochener Import konnte nicht zurückgenommen werden: ") + s.error());
    return journal.finish();
}

} // namespace qm
