#include "storage/aquarium_store.h"

#include "storage/depot_codec.h"
#include "storage/file_calls.h"
#include "storage/file_lock.h"
#include "storage/frame_cursor.h"
#include "storage/record_file.h"
#include "storage/record_index.h"
#include "storage/record_scanner.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <vector>

namespace qm {

namespace {

// Frames up to this size are decoded while the file is read at open and kept in memory; larger
// ones (pictures) are only checked then and read from the file whenever they are asked for, so
// that a few camera pictures do not stay in memory for the whole run.
constexpr qint64 kMaterialiseLimit = 64 * 1024;

std::optional<Value> keptInMemory(const Value& value, qint64 frameLength)
{
    return frameLength <= kMaterialiseLimit ? std::optional<Value>(value) : std::nullopt;
}
constexpr qint64 kMaxWholeKey = 0xFFFFFFFFLL;
// A compaction pays off once there are more than 60 dead frames and they exceed 15 % of the
// live ones.
constexpr int kCompactMinDead = 60;
constexpr int kCompactPercent = 15;

// Stores open in this process, by the path of their .depot file. The pointers are weak, so the
// registry keeps no store open by itself; the mutex guards the map.
struct Registry {
    QMutex mutex;
    std::map<QString, std::weak_ptr<AquariumStore>> stores;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Expects a lower-case name. Windows reserves these names whatever the extension, so only the part
// before the first dot counts: "con.txt" is refused, while "com10" passes because its base has
// five characters.
bool isReservedDeviceName(const QString& lowerName)
{
    const QString base = lowerName.section(QLatin1Char('.'), 0, 0);
    static const QStringList fixed
        = { QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"), QStringLiteral("nul") };
    if (fixed.contains(base))
        return true;
    return base.size() == 4 && (base.startsWith(QLatin1String("com")) || base.startsWith(QLatin1String("lpt")))
        && base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
}

// A store name can come from a backup file, so it must not be able to reach outside its folder
// or name something other than a plain file on any system the program runs on.
Status checkStoreName(const QString& name)
{
    const auto invalid = [&name] { return Status::failure(QStringLiteral("Ungültiger Speichername „%1“.").arg(name)); };
    // Counted in UTF-8 bytes, where "ä" takes two, since many file systems limit names in bytes.
    // The longest plain suffix, .depot.damaged- with its time stamp, adds 30 more.
    if (name.isEmpty() || name.toUtf8().size() > 200)
        return invalid();
    // This also catches "." and "..", which would point at folders.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return invalid(); // Windows drops them, so "a." would be the file of "a"
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            return invalid();
    }
    if (isReservedDeviceName(name.toLower()))
        return invalid();
    return Status::success();
}

// Collects the frames of one write call in one buffer while applying them to the index.
class WriteBatch {
public:
    WriteBatch(RecordIndex& index, qint64 fileEnd)
        : m_index(index)
        , m_fileEnd(fileEnd)
    {
        m_frames.reserve(4096);
    }

    Status set(const StoreKey& key, const Value& value)
    {
        const qsizetype at = m_frames.size();
        if (Status s = depot::appendFrame(m_frames, key, &value); !s)
            return s;
        const qint64 length = m_frames.size() - at;
        m_index.set(RecordEntry { key, m_fileEnd + at, length, keptInMemory(value, length), std::nullopt });
        return Status::success();
    }

    Status erase(const StoreKey& key)
    {
        // Deleting an absent key adds no frame, so a batch of such deletes stays empty and causes
        // no disk write. A key set earlier in the same batch is found, because the index already
        // has it.
        if (m_index.indexOf(key) < 0)
            return Status::success();
        if (Status s = depot::appendFrame(m_frames, key, nullptr); !s)
            return s;
        m_index.erase(key);
        return Status::success();
    }

    const QByteArray& frames() const { return m_frames; }

private:
    RecordIndex& m_index;
    qint64 m_fileEnd;
    QByteArray m_frames;
};

Status positionError(int position, int count)
{
    return Status::failure(
        QStringLiteral("Position %1 liegt außerhalb des Speichers (%2 Einträge).").arg(position).arg(count));
}

} // namespace

class AquariumStore::Impl {
public:
    QString name;
    QString registryKey;
    QString depotPath;
    QString lockPath;
    QString compactPath;
    FileLock lock;
    RecordFile file;
    qint64 fileEnd = 0;
    bool folderSyncPending = false; // the file was created and its name is not yet on disk
    // Set when a failed write could not be taken back out of the file: after a restart the file
    // may show it although memory does not, so this run writes nothing more.
    QString writesRefused;
    RecordIndex index;
    OpenReport report;

    Status open();
    Value valueOf(const RecordEntry& entry) const;
    Value summaryOf(const RecordEntry& entry) const;
    Status write(const std::function<Status(WriteBatch&)>& change);
    Status compact();
    Status rewrite(const QList<Value>& values);
    Status clear();
    std::optional<Value> decode(const RecordEntry& entry, bool leaveOutLargeBytes = false) const;

private:
    Status prepareFiles();
    Status keepDamagedTail(const ScanResult& scan);
    Status refusal() const;
    Status appendToFile(const QByteArray& frames);
    bool compactionDue() const;
    // Moves the finished .depotc (open in `out`) over .depot and keeps its handle.
    Status installCompactFile(RecordFile& out, bool* committed);
    Status closedError() const
    {
        return Status::failure(QStringLiteral("Der Speicher „%1“ ist nicht mehr geöffnet.").arg(name));
    }
};

// Settles what an interrupted compaction left behind, before the .depot is opened. With neither
// file present there is nothing to do, and open() creates a new one.
Status AquariumStore::Impl::prepareFiles()
{
    const bool hasDepot = QFileInfo::exists(depotPath);
    const bool hasCompact = QFileInfo::exists(compactPath);
    if (hasDepot && hasCompact) {
        // A compaction stopped before its rename: the old file is still complete.
        if (!QFile::remove(compactPath))
            return Status::failure(
                QStringLiteral("„%1“ kann nicht gelöscht werden.").arg(QDir::toNativeSeparators(compactPath)));
    } else if (hasCompact) {
        // A compaction stopped after the old file was gone: its new file is complete.
        qDebug().noquote() << "Record store" << depotPath << "missing; taking over the finished compaction"
                           << compactPath;
        bool renamed = false;
        // The rename is reported apart from the status, so fileChanged is right even if a step
        // after the rename fails.
        const Status s = replaceFile(compactPath, depotPath, &renamed);
        report.fileChanged = renamed;
        if (!s)
            return s;
    }
    return Status::success();
}

Status AquariumStore::Impl::open()
{
    QString error;
    switch (lock.acquire(lockPath, &error)) {
    case FileLock::Outcome::Locked:
        break;
    case FileLock::Outcome::HeldElsewhere:
        return Status::failure(
            QStringLiteral("Der Speicher „%1“ ist bereits in einem anderen Programm geöffnet.").arg(name));
    case FileLock::Outcome::Failed:
        return Status::failure(QStringLiteral("Die Sperrdatei „%1“ kann nicht gesperrt werden (%2).")
                                   .arg(QDir::toNativeSeparators(lockPath), error));
    }
    // The files are only touched under the lock: another program could be in a compaction.
    if (Status s = prepareFiles(); !s)
        return s;
    const bool created = !QFileInfo::exists(depotPath);
    if (Status s = file.open(depotPath, RecordFile::Mode::ReadWrite); !s)
        return s;
    // Before anything is written into it, the new file must keep its name through a power cut:
    // its folder is synced before the first write. Not here, where the first start would wait
    // for the disk before its first frame, for a file that holds nothing to lose yet.
    folderSyncPending = created;

    const Result<ScanResult> scan = scanFrames(file, kMaterialiseLimit, [this](ScannedFrame&& frame) {
        if (frame.isDelete)
            index.erase(frame.key);
        else
            index.set(RecordEntry { frame.key, frame.offset, frame.length, std::move(frame.value), std::nullopt });
    });
    if (!scan)
        return scan.status();
    if (scan->formatError) {
        return Status::failure(QStringLiteral("Die Datei „%1“ ist nicht lesbar: %2.")
                                   .arg(QDir::toNativeSeparators(depotPath), scan->formatError->german()));
    }
    if (scan->damage) {
        // Only a torn tail is cut here. Cutting at damage that intact frames follow would drop
        // them, and bring back what they deleted or replaced.
        const Result<std::optional<qint64>> next = findIntactFrame(file, scan->damage->offset + 1);
        if (!next)
            return next.status();
        if (next->has_value()) {
            report.damagedOffset = scan->damage->offset;
            return Status::failure(
                QStringLiteral("Die Datei „%1“ ist ab Byte %2 beschädigt, und danach folgen noch intakte Einträge. "
                               "Sie muss repariert werden, bevor sie wieder geöffnet werden kann.")
                    .arg(QDir::toNativeSeparators(depotPath))
                    .arg(scan->damage->offset));
        }
        if (Status s = keepDamagedTail(*scan); !s)
            return s;
    }
    fileEnd = scan->intactEnd;
    return Status::success();
}

Status AquariumStore::Impl::keepDamagedTail(const ScanResult& scan)
{
    // The cut-off bytes are kept beside the store first, so a repair never destroys anything.
    const QString tailPath = freeDamagedPath(depotPath);
    RecordFile tail;
    QByteArray buffer;
    const qint64 tailSize = scan.fileSize - scan.intactEnd;
    Status s = tail.open(tailPath, RecordFile::Mode::CreateNew);
    if (s)
        s = copyRange(file, scan.intactEnd, tailSize, tail, 0, buffer);
    if (s)
        s = tail.sync();
    tail.close();
    // The copy must be as durable as the cut that follows, name included.
    if (s)
        s = filecalls::syncFolder(QFileInfo(depotPath).absolutePath());
    if (!s) {
        QFile::remove(tailPath);
        return Status::failure(QStringLiteral("Das beschädigte Ende von „%1“ kann nicht gesichert werden: %2")
                                   .arg(QDir::toNativeSeparators(depotPath), s.error()));
    }
    qDebug().noquote() << "Record store" << depotPath << "damaged:" << scan.damage->english() << "- kept the last"
                       << tailSize << "bytes in" << tailPath << "and cut the file to" << scan.intactEnd << "bytes";
    s = file.truncate(scan.intactEnd);
    if (s) {
        report.fileChanged = true;
        report.keptCopy = tailPath;
        s = file.sync();
    }
    return s;
}

Status AquariumStore::Impl::refusal() const
{
    return Status::failure(
        QStringLiteral("Änderungen an „%1“ werden bis zum nächsten Start nicht mehr gespeichert, "
                       "weil sich eine fehlgeschlagene Änderung nicht aus der Datei entfernen ließ: %2")
            .arg(QDir::toNativeSeparators(depotPath), writesRefused));
}

std::optional<Value> AquariumStore::Impl::decode(const RecordEntry& entry, bool leaveOutLargeBytes) const
{
    if (!file.isOpen())
        return std::nullopt;
    FrameCursor in(file, fileEnd, 64 * 1024);
    in.begin(entry.offset);
    quint32 length = 0;
    if (!in.readU32(length) || length != entry.length)
        return std::nullopt;
    in.setLimit(entry.offset + entry.length - 4);
    StoreKey key(0u);
    Value value;
    const auto readValue = [&] {
        return leaveOutLargeBytes ? depot::readValueLeavingOutBytes(in, &value, kMaterialiseLimit)
                                  : depot::readValue(in, &value);
    };
    if (depot::readKey(in, key) || key != entry.key || readValue() || in.remaining() != 0)
        return std::nullopt;
    if (!in.crcCoversAll())
        return value; // the whole frame's checksum was checked at open, and the file is locked since
    const quint32 computed = in.crc();
    in.setLimit(entry.offset + entry.length);
    quint32 stored = 0;
    if (!in.readU32(stored) || stored != computed)
        return std::nullopt;
    return value;
}

Value AquariumStore::Impl::valueOf(const RecordEntry& entry) const
{
    if (entry.value)
        return *entry.value;
    std::optional<Value> value = decode(entry);
    if (!value) {
        // The file was intact at open and is locked since; only outside damage gets here.
        qWarning().noquote() << "Record store" << depotPath << ": the frame of key" << entry.key.toDisplayString()
                             << "at offset" << entry.offset << "can no longer be read";
        return Value();
    }
    return *value;
}

Value AquariumStore::Impl::summaryOf(const RecordEntry& entry) const
{
    if (entry.value)
        return *entry.value; // a frame this small holds no byte string that summaries leave out
    if (!entry.summary) {
        std::optional<Value> value = decode(entry, true);
        if (!value) {
            qWarning().noquote() << "Record store" << depotPath << ": the frame of key" << entry.key.toDisplayString()
                                 << "at offset" << entry.offset << "can no longer be read";
            return Value();
        }
        entry.summary = std::move(value);
    }
    return *entry.summary;
}

Status AquariumStore::Impl::appendToFile(const QByteArray& frames)
{
    if (folderSyncPending) {
        if (Status synced = filecalls::syncFolder(QFileInfo(depotPath).absolutePath()); !synced)
            return synced;
        folderSyncPending = false;
    }
    Status s = file.writeAt(fileEnd, frames.constData(), frames.size());
    if (s)
        s = file.sync();
    if (s)
        return s;
    // The frames may be whole on disk although the sync failed; unless the cut is on disk too,
    // they can come back after a restart while memory forgets them now.
    Status undone = file.truncate(fileEnd);
    if (undone)
        undone = file.sync();
    if (!undone) {
        writesRefused = undone.error();
        qWarning().noquote() << "Record store" << depotPath
                             << ": a failed write could not be cut off again:" << undone.error()
                             << "- refusing further writes in this run";
        return Status::failure(s.error() + QLatin1Char(' ') + refusal().error());
    }
    return s;
}

bool AquariumStore::Impl::compactionDue() const
{
    const qint64 dead = index.deadCount();
    // Both conditions must hold. 61 dead among 406 live gives 6100 > 6090 and is due; with 407
    // live it is 6100 against 6105 and waits. The 64-bit product cannot overflow for int counts.
    return dead > kCompactMinDead && dead * 100 > qint64(kCompactPercent) * index.size();
}

Status AquariumStore::Impl::write(const std::function<Status(WriteBatch&)>& change)
{
    if (!file.isOpen())
        return closedError();
    if (!writesRefused.isEmpty())
        return refusal();
    RecordIndex before = index;
    WriteBatch batch(index, fileEnd);
    Status s = change(batch);
    if (s && !batch.frames().isEmpty())
        s = appendToFile(batch.frames());
    if (!s) {
        index = std::move(before);
        return s;
    }
    fileEnd += batch.frames().size();
    if (compactionDue()) {
        // The call's own data is safe on disk already; a failed compaction only costs space.
        if (Status c = compact(); !c)
            qWarning().noquote() << "Record store" << depotPath << ": compaction failed:" << c.error();
    }
    return Status::success();
}

Status AquariumStore::Impl::installCompactFile(RecordFile& out, bool* committed)
{
#ifdef Q_OS_WIN
    // Windows cannot rename over a file that is open, so the old handle goes first.
    file.close();
#endif
    bool renamed = false;
    const Status moved = replaceFile(compactPath, depotPath, &renamed);
    *committed = renamed;
    if (renamed) {
        // From here on the file holds the new content: no reopen that could fail and leave the
        // store without a handle on it.
        file.takeOver(out, depotPath);
        return moved;
    }
    out.close();
    QFile::remove(compactPath);
#ifdef Q_OS_WIN
    if (Status reopened = file.open(depotPath, RecordFile::Mode::ReadWrite); !reopened)
        qWarning().noquote() << "Record store" << depotPath << "could not be reopened:" << reopened.error();
#endif
    return moved;
}

Status AquariumStore::Impl::compact()
{
    if (!file.isOpen())
        return closedError();
    if (!writesRefused.isEmpty())
        return refusal();
    const Result<qint64> size = file.size();
    if (!size)
        return size.status();
    if (*size < fileEnd) {
        return Status::failure(
            QStringLiteral("„%1“ ist kürzer als erwartet (%2 statt %3 Bytes) und bleibt unverändert.")
                .arg(QDir::toNativeSeparators(depotPath))
                .arg(*size)
                .arg(fileEnd));
    }
    std::vector<int> order(size_t(index.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return index.at(a).offset < index.at(b).offset; });

    RecordFile out;
    Status s = out.open(compactPath, RecordFile::Mode::CreateTruncate);
    std::vector<qint64> newOffsets(order.size());
    qint64 written = 0;
    QByteArray buffer;
    // Live frames that lie next to each other in the old file are copied as one range.
    for (size_t i = 0; s && i < order.size();) {
        const qint64 runStart = index.at(order[i]).offset;
        qint64 runEnd = runStart;
        for (; i < order.size() && index.at(order[i]).offset == runEnd; ++i) {
            newOffsets[size_t(order[i])] = written + (runEnd - runStart);
            runEnd += index.at(order[i]).length;
        }
        s = copyRange(file, runStart, runEnd - runStart, out, written, buffer);
        written += runEnd - runStart;
    }
    if (s)
        s = out.sync();
    bool committed = false;
    if (s) {
        s = installCompactFile(out, &committed);
    } else {
        out.close();
        QFile::remove(compactPath);
    }
    if (!committed)
        return s;
    for (int i = 0; i < index.size(); ++i)
        index.at(i).offset = newOffsets[size_t(i)];
    index.forgetDead();
    fileEnd = written;
    return s;
}

Status AquariumStore::Impl::rewrite(const QList<Value>& values)
{
    if (!file.isOpen())
        return closedError();
    if (!writesRefused.isEmpty())
        return refusal();
    if (values.size() > kMaxWholeKey + 1)
        return Status::failure(QStringLiteral("Zu viele Werte für einen Speicher."));
    RecordIndex fresh;
    RecordFile out;
    Status s = out.open(compactPath, RecordFile::Mode::CreateTruncate);
    QByteArray frames;
    frames.reserve(4096);
    qint64 written = 0;
    for (qsizetype i = 0; s && i < values.size(); ++i) {
        const StoreKey key { quint32(i) };
        const qsizetype at = frames.size();
        s = depot::appendFrame(frames, key, &values[i]);
        if (!s)
            break;
        const qint64 length = frames.size() - at;
        fresh.set(RecordEntry { key, written + at, length, keptInMemory(values[i], length), std::nullopt });
        if (frames.size() >= kCopyChunk || i + 1 == values.size()) {
            s = out.writeAt(written, frames.constData(), frames.size());
            written += frames.size();
            frames.resize(0);
        }
    }
    if (s)
        s = out.sync();
    bool committed = false;
    if (s) {
        s = installCompactFile(out, &committed);
    } else {
        out.close();
        QFile::remove(compactPath);
    }
    if (!committed)
        return s;
    index = std::move(fresh);
    index.forgetDead();
    fileEnd = written;
    return s;
}

Status AquariumStore::Impl::clear()
{
    if (!file.isOpen())
        return closedError();
    if (!writesRefused.isEmpty())
        return refusal();
    if (Status s = file.truncate(0); !s)
        return s;
    // The file is empty now, so memory follows even when the sync below reports a failure.
    index = RecordIndex();
    fileEnd = 0;
    return file.sync();
}

// ---------------------------------------------------------------------------------------------

AquariumStore::AquariumStore()
    : d(std::make_unique<Impl>())
{ }

AquariumStore::~AquariumStore()
{
    // The file is closed before the lock goes, so that whoever gets the lock next does not meet
    // our handle.
    d->file.close();
    d->lock.release();
    Registry& r = registry();
    QMutexLocker locker(&r.mutex);
    const auto it = r.stores.find(d->registryKey);
    // The last owner is gone, so our own entry has expired. One that has not belongs to a newer
    // store under the same path and must stay.
    if (it != r.stores.end() && it->second.expired())
        r.stores.erase(it);
}

// The name is lowered, so "Fische" and "fische" mean the same file on systems that tell them
// apart, too.
Result<QString> AquariumStore::depotFilePath(const QString& folder, const QString& name)
{
    if (Status s = checkStoreName(name); !s)
        return Result<QString>::fromStatus(s);
    return QDir(folder).filePath(name.toLower() + QStringLiteral(".depot"));
}

// Returns the store already open in this process for the path, or opens it. The registry stays
// locked throughout, so two threads cannot both open the same file.
Result<std::shared_ptr<AquariumStore>> AquariumStore::open(
    const QString& folder, const QString& name, OpenReport* report)
{
    using R = Result<std::shared_ptr<AquariumStore>>;
    if (report)
        *report = OpenReport();
    if (Status s = checkStoreName(name); !s)
        return R::fromStatus(s);
    if (Status s = filecalls::makeFolders(folder); !s)
        return R::fromStatus(s);
    // The folder must exist by now, since canonicalFilePath() is empty for a missing one. The
    // canonical form gives links and relative spellings one registry key.
    const QString base = QDir(QFileInfo(folder).canonicalFilePath()).filePath(name.toLower());
    const QString depotPath = base + QStringLiteral(".depot");

    Registry& r = registry();
    QMutexLocker locker(&r.mutex);
    if (const auto it = r.stores.find(depotPath); it != r.stores.end()) {
        // Empty when the last owner has let go; a new store is opened then.
        if (auto open = it->second.lock()) {
            // A later caller gets the report of the opening that really took place.
            if (report)
                *report = open->openReport();
            return open;
        }
    }
    std::shared_ptr<AquariumStore> store(new AquariumStore());
    Impl& impl = *store->d;
    impl.name = name;
    impl.registryKey = depotPath;
    impl.depotPath = depotPath;
    impl.lockPath = base + QStringLiteral(".lock");
    impl.compactPath = base + QStringLiteral(".depotc");
    const Status opened = impl.open();
    if (report)
        *report = impl.report;
    if (!opened) {
        // The failed store is destroyed on return, before `locker`, and its destructor locks the
        // same mutex; without this unlock it would wait forever.
        locker.unlock();
        return R::fromStatus(opened);
    }
    // Registered only after success; this also replaces an expired entry.
    r.stores[depotPath] = store;
    return store;
}

Status AquariumStore::removeFiles(const QString& folder, const QString& name)
{
    if (Status s = checkStoreName(name); !s)
        return s;
    if (isOpen(folder, name))
        return Status::failure(QStringLiteral("Der Speicher „%1“ ist noch geöffnet.").arg(name));
    const QString base = QDir(folder).filePath(name.toLower());
    FileLock lock;
    QString lockError;
    if (QFileInfo::exists(base + QStringLiteral(".lock"))
        && lock.acquire(base + QStringLiteral(".lock"), &lockError) != FileLock::Outcome::Locked)
        return Status::failure(QStringLiteral("Der Speicher „%1“ wird gerade verwendet.").arg(name));
    for (const QString& suffix : { QStringLiteral(".depot"), QStringLiteral(".depotc") }) {
        QFile file(base + suffix);
        if (file.exists() && !file.remove())
            return Status::failure(QStringLiteral("%1 kann nicht gelöscht werden: %2")
                                       .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    }
    lock.release();
    QFile::remove(base + QStringLiteral(".lock"));
    return filecalls::syncFolder(folder);
}

// Knows about this process alone; a store held by another program shows only when its lock is
// tried.
bool AquariumStore::isOpen(const QString& folder, const QString& name)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has no canonical path and so no open store.
    if (canonical.isEmpty() || !checkStoreName(name))
        return false;
    const QString depotPath = QDir(canonical).filePath(name.toLower() + QStringLiteral(".depot"));
    Registry& r = registry();
    QMutexLocker locker(&r.mutex);
    const auto it = r.stores.find(depotPath);
    return it != r.stores.end() && !it->second.expired();
}

const OpenReport& AquariumStore::openReport() const
{
    return d->report;
}

const QString& AquariumStore::name() const
{
    return d->name;
}

QString AquariumStore::filePath() const
{
    return d->depotPath;
}

int AquariumStore::count() const
{
    return d->index.size();
}

// Outside the range this gives an empty Value, just as for a frame that can no longer be read;
// keyAt() tells the two apart.
Value AquariumStore::valueAt(int position) const
{
    if (position < 0 || position >= count())
        return Value();
    return d->valueOf(d->index.at(position));
}

std::optional<StoreKey> AquariumStore::keyAt(int position) const
{
    if (position < 0 || position >= count())
        return std::nullopt;
    return d->index.at(position).key;
}

QList<Value> AquariumStore::values() const
{
    QList<Value> all;
    all.reserve(count());
    for (const RecordEntry& e : d->index.entries())
        all.append(d->valueOf(e));
    return all;
}

QList<Value> AquariumStore::summaries() const
{
    QList<Value> all;
    all.reserve(count());
    for (const RecordEntry& e : d->index.entries())
        all.append(d->summaryOf(e));
    return all;
}

QList<StoreKey> AquariumStore::keys() const
{
    QList<StoreKey> all;
    all.reserve(count());
    for (const RecordEntry& e : d->index.entries())
        all.append(e.key);
    return all;
}

// nullopt means that the key is absent; a present key whose frame is unreadable gives an empty
// Value.
std::optional<Value> AquariumStore::value(const StoreKey& key) const
{
    const int i = d->index.indexOf(key);
    if (i < 0)
        return std::nullopt;
    return d->valueOf(d->index.at(i));
}

Result<Value> AquariumStore::read(const StoreKey& key) const
{
    const int i = d->index.indexOf(key);
    if (i < 0)
        return Result<Value>::failure(
            QStringLiteral("Der Eintrag „%1“ fehlt im Speicher „%2“.").arg(key.toDisplayString(), d->name));
    const RecordEntry& entry = d->index.at(i);
    if (entry.value)
        return *entry.value;
    if (std::optional<Value> value = d->decode(entry))
        return std::move(*value);
    return Result<Value>::failure(
        QStringLiteral("Der Eintrag „%1“ im Speicher „%2“ lässt sich nicht mehr lesen (Datei %3, "
                       "Stelle %4).")
            .arg(key.toDisplayString(), d->name, QDir::toNativeSeparators(d->depotPath))
            .arg(entry.offset));
}

// Stores the value under the next free key. After a failed write the index is restored, so the
// same key is offered again.
Result<StoreKey> AquariumStore::append(const Value& value)
{
    if (d->index.nextKey() > kMaxWholeKey)
        return Result<StoreKey>::failure(
            QStringLiteral("Der Speicher „%1“ hat keine freien Schlüssel mehr.").arg(d->name));
    const StoreKey key { quint32(d->index.nextKey()) };
    if (Status s = d->write([&](WriteBatch& b) { return b.set(key, value); }); !s)
        return Result<StoreKey>::fromStatus(s);
    return key;
}

Status AquariumStore::replaceAt(int position, const Value& value)
{
    if (position < 0 || position >= count())
        return positionError(position, count());
    // The key is fetched before the write, as the batch works by key; the new frame goes to the
    // end of the file and the old one becomes dead.
    const StoreKey key = d->index.at(position).key;
    return d->write([&](WriteBatch& b) { return b.set(key, value); });
}

Status AquariumStore::put(const StoreKey& key, const Value& value)
{
    return d->write([&](WriteBatch& b) { return b.set(key, value); });
}

// All entries share one append and one sync, and if one fails the whole index is put back. With a
// key given twice, the later value wins.
Status AquariumStore::putAll(const QList<std::pair<StoreKey, Value>>& entries)
{
    return d->write([&](WriteBatch& b) {
        for (const auto& [key, value] : entries) {
            if (Status s = b.set(key, value); !s)
                return s;
        }
        return Status::success();
    });
}

Status AquariumStore::deleteAt(int position)
{
    if (position < 0 || position >= count())
        return positionError(position, count());
    const StoreKey key = d->index.at(position).key;
    return d->write([&](WriteBatch& b) { return b.erase(key); });
}

// One batch for all keys; absent or repeated ones are skipped without an error.
Status AquariumStore::remove(const QList<StoreKey>& keys)
{
    return d->write([&](WriteBatch& b) {
        for (const StoreKey& key : keys) {
            if (Status s = b.erase(key); !s)
                return s;
        }
        return Status::success();
    });
}

Status AquariumStore::clear()
{
    return d->clear();
}

Status AquariumStore::rewrite(const QList<Value>& values)
{
    return d->rewrite(values);
}

int AquariumStore::deadCount() const
{
    return d->index.deadCount();
}

Status AquariumStore::compact()
{
    return d->compact();
}

} // namespace qm
