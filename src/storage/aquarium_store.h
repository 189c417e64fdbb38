#pragma once
// The ordered record store: values under whole-number or text keys in an append-only file of
// checksummed frames, with compaction and an exclusive lock while open.

#include "core/result.h"
#include "core/value.h"
#include "storage/store_key.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace qm {

// What `quellmolch-tool check` reports of a store file, read without changing it.
struct StoreFileReport {
    qint64 frames = 0;
    qint64 liveEntries = 0;
    qint64 deadEntries = 0;
    qint64 fileSize = 0;
    std::optional<qint64> damagedOffset; // first offset that is not an intact frame
    QString damage; // why, when damaged
    // The damage is a frame with a valid checksum that cannot be read: nothing cuts or repairs it.
    bool unreadableFrame = false;
    // Where the first intact frame after the damage starts. Without one the damage is a torn
    // tail, which opening cuts off; with one, the file needs a repair before it opens.
    std::optional<qint64> intactAfterDamage;
};

// What opening did to the files or found in them; filled in also when the open fails.
struct OpenReport {
    bool fileChanged = false; // a torn tail was cut off or an interrupted compaction taken over
    QString keptCopy; // where the cut-off bytes were kept
    // Damage with intact frames after it: the store did not open and the file is untouched.
    std::optional<qint64> damagedOffset;
};

struct RepairReport {
    QString keptCopy; // the whole file as it was, empty when there was nothing to repair
    QList<qint64> damagedOffsets;
    qint64 framesKept = 0;
    qint64 bytesDropped = 0;
};

class AquariumStore {
public:
    static constexpr const char* kAquariumsName = "aquarien";

    // Opens <folder>/<lower-case name>.depot (creating the folder and file when missing),
    // locks <name>.lock for as long as the store is open, and reads the file in one pass.
    // While this process holds the store open, the same store is given again.
    static Result<std::shared_ptr<AquariumStore>> open(
        const QString& folder, const QString& name, OpenReport* report = nullptr);
    static bool isOpen(const QString& folder, const QString& name);
    // <folder>/<lower-case name>.depot, or a failure for a name that could leave its folder
    // (path separators, "..", control characters, names Windows reserves).
    static Result<QString> depotFilePath(const QString& folder, const QString& name);
    // Deletes a store's files (record file, lock file, an unfinished compaction) for a store
    // that no one holds open; fails when this process or another one does.
    static Status removeFiles(const QString& folder, const QString& name);

    // Reads a store file without opening, locking or repairing it.
    static Result<StoreFileReport> inspectFile(const QString& depotPath);

    // Where a repair of this file would keep the untouched copy if it ran now.
    static QString damagedCopyPath(const QString& depotPath);
    // For a file that is damaged: copies the whole file aside (to `keepAs` when given and free),
    // then replaces it, as a compaction does, by a file of every intact frame in their order, so
    // that no reader meets the damage again. Takes the store's lock; fails when it is open.
    static Result<RepairReport> repair(const QString& folder, const QString& name, const QString& keepAs = {});

    ~AquariumStore();
    AquariumStore(const AquariumStore&) = delete;
    AquariumStore& operator=(const AquariumStore&) = delete;

    const QString& name() const;
    QString filePath() const;
    // What the open that created this store did to its file.
    const OpenReport& openReport() const;

    // Reads, served from memory, by position in key order; values over 64 KiB (pictures) are
    // read from the file each time.
    int count() const;
    bool isEmpty() const { return count() == 0; }
    Value valueAt(int position) const; // null Value when out of range
    std::optional<StoreKey> keyAt(int position) const;
    QList<Value> values() const;
    // values() without the byte strings over 64 KiB (pictures): null in their place. Those are
    // not read from the file, so this stays quick whatever the pictures weigh. For reading
    // only: a summary written back would lose them.
    QList<Value> summaries() const;
    QList<StoreKey> keys() const;
    std::optional<Value> value(const StoreKey& key) const;
    // The value under key, or why it cannot be had: absent, or its bytes no longer readable
    // (where value() gives a null value and a log line). For copies that must be whole.
    Result<Value> read(const StoreKey& key) const;

    // Writes: memory changes, then the frames of the call are appended in one write and synced
    // to disk before the call returns. A failed write leaves memory and file as before.
    Result<StoreKey> append(const Value& value);
    Status replaceAt(int position, const Value& value);
    Status put(const StoreKey& key, const Value& value);
    Status putAll(const QList<std::pair<StoreKey, Value>>& entries);
    Status deleteAt(int position);
    Status remove(const QList<StoreKey>& keys); // keys not present are skipped
    Status clear(); // next appended key is 0
    // Replaces the whole content by these values under keys 0..n-1: the new file is written
    // whole and renamed over the old one, so a failure leaves the old content intact.
    Status rewrite(const QList<Value>& values);

    int deadCount() const;
    Status compact();

private:
    AquariumStore();
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qm
