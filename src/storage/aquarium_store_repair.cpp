// Reading a record store file without opening the store, and repairing one whose damage keeps
// it from opening: what `quellmolch-tool check` and "Reparieren" at start-up do.
#include "storage/aquarium_store.h"

#include "storage/file_calls.h"
#include "storage/file_lock.h"
#include "storage/record_file.h"
#include "storage/record_index.h"
#include "storage/record_scanner.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace qm {

// Replays the frames in file order into a throwaway index, so the counts are what an open would
// arrive at. Putting one key twice and then deleting it gives three frames and no live entry. Bad
// content is reported inside a successful result; a failure means the file could not be opened or
// read.
Result<StoreFileReport> AquariumStore::inspectFile(const QString& depotPath)
{
    RecordFile file;
    if (Status s = file.open(depotPath, RecordFile::Mode::Read); !s)
        return Result<StoreFileReport>::fromStatus(s);
    RecordIndex index;
    const Result<ScanResult> scan = scanFrames(file, 0, [&index](ScannedFrame&& frame) {
        // Later frames override earlier ones for the same key, so the order of the calls matters.
        // Only offset and length are noted, since the values themselves are not needed for
        // counting.
        if (frame.isDelete)
            index.erase(frame.key);
        else
            index.set(RecordEntry { frame.key, frame.offset, frame.length, std::nullopt, std::nullopt });
    });
    if (!scan)
        return Result<StoreFileReport>::fromStatus(scan.status());
    StoreFileReport report;
    report.frames = scan->frames;
    report.liveEntries = index.size();
    report.deadEntries = index.deadCount();
    report.fileSize = scan->fileSize;
    // No search for a later intact frame happens here, so intactAfterDamage stays empty although
    // this is no torn tail. Callers have to look at unreadableFrame before they read anything into
    // the empty field.
    if (scan->formatError) {
        report.damagedOffset = scan->formatErrorFrame;
        report.damage = scan->formatError->english();
        report.unreadableFrame = true;
    } else if (scan->damage) {
        report.damagedOffset = scan->damage->offset;
        report.damage = scan->damage->english();
        // The search starts one byte further on, because the frame at the damaged offset itself
        // has just been rejected.
        const Result<std::optional<qint64>> next = findIntactFrame(file, scan->damage->offset + 1);
        if (!next)
            return Result<StoreFileReport>::fromStatus(next.status());
        report.intactAfterDamage = *next;
    }
    return report;
}

QString AquariumStore::damagedCopyPath(const QString& depotPath)
{
    return freeDamagedPath(depotPath);
}

// Works in three stages: find the intact byte ranges, keep a full copy, then build the new file
// and swap it in. The depot file is only read until that swap, so every earlier failure leaves it
// as it was.
Result<RepairReport> AquariumStore::repair(const QString& folder, const QString& name, const QString& keepAs)
{
    using R = Result<RepairReport>;
    const Result<QString> path = depotFilePath(folder, name);
    if (!path)
        return R::fromStatus(path.status());
    // Asked before the lock is tried, so that a store open in this process gets its own message
    // instead of the one about another program.
    if (isOpen(folder, name))
        return R::failure(
            QStringLiteral("Der Speicher „%1“ ist geöffnet und kann jetzt nicht repariert werden.").arg(name));
    const QString depotPath = *path;
    // aquarien.depot becomes aquarien, the stem shared by the .lock and .depotc files beside it.
    const QString base = depotPath.chopped(int(qstrlen(".depot")));
    FileLock lock;
    QString lockError;
    switch (lock.acquire(base + QStringLiteral(".lock"), &lockError)) {
    case FileLock::Outcome::Locked:
        break;
    case FileLock::Outcome::HeldElsewhere:
        return R::failure(
            QStringLiteral("Der Speicher „%1“ ist bereits in einem anderen Programm geöffnet.").arg(name));
    case FileLock::Outcome::Failed:
        return R::failure(
            QStringLiteral("Die Sperrdatei von „%1“ kann nicht gesperrt werden (%2).").arg(name, lockError));
    }
    RecordFile file;
    if (Status s = file.open(depotPath, RecordFile::Mode::Read); !s)
        return R::fromStatus(s);
    const Result<qint64> size = file.size();
    if (!size)
        return R::fromStatus(size.status());

    // Every run of intact frames, skipping each damaged stretch up to the next intact frame.
    RepairReport report;
    // Half-open byte ranges, in file order. With damage at 500, the next intact frame at 620 and
    // the end at 900, they are (0, 500) and (620, 900).
    std::vector<std::pair<qint64, qint64>> runs;
    for (qint64 pos = 0;;) {
        const Result<ScanResult> scan = scanFrames(
            file, 0, [&report](ScannedFrame&&) { ++report.framesKept; }, pos);
        if (!scan)
            return R::fromStatus(scan.status());
        // Ends the repair before any file is written, because going on would drop a frame whose
        // checksum is valid.
        if (scan->formatError) {
            return R::failure(QStringLiteral("Die Datei „%1“ ist nicht lesbar: %2.")
                                  .arg(QDir::toNativeSeparators(depotPath), scan->formatError->german()));
        }
        // Damage right at pos leaves an empty range, which is not recorded.
        if (scan->intactEnd > pos)
            runs.emplace_back(pos, scan->intactEnd);
        if (!scan->damage)
            break;
        report.damagedOffsets.append(scan->damage->offset);
        const Result<std::optional<qint64>> next = findIntactFrame(file, scan->damage->offset + 1);
        if (!next)
            return R::fromStatus(next.status());
        if (!next->has_value())
            break;
        // Lies at least one byte past the damage, so pos grows with every round and the loop ends.
        pos = **next;
    }
    // The scan has counted frames by now; the reset makes the report of an undamaged file read as
    // nothing done.
    if (report.damagedOffsets.isEmpty()) {
        report.framesKept = 0;
        return report;
    }

    // The untouched copy comes first and is made durable before the file is replaced.
    report.keptCopy = !keepAs.isEmpty() && !QFileInfo::exists(keepAs) ? keepAs : freeDamagedPath(depotPath);
    QByteArray buffer;
    {
        RecordFile copy;
        Status s = copy.open(report.keptCopy, RecordFile::Mode::CreateNew);
        if (s)
            s = copyRange(file, 0, *size, copy, 0, buffer);
        if (s)
            s = copy.sync();
        copy.close();
        // Makes the copy's directory entry durable too; otherwise a power cut could lose the copy
        // after the depot file was already replaced.
        if (s)
            s = filecalls::syncFolder(QFileInfo(depotPath).absolutePath());
        if (!s) {
            QFile::remove(report.keptCopy);
            return R::failure(QStringLiteral("Die Kopie von „%1“ kann nicht angelegt werden: %2")
                                  .arg(QDir::toNativeSeparators(depotPath), s.error()));
        }
    }
    const QString compactPath = base + QStringLiteral(".depotc");
    RecordFile out;
    Status s = out.open(compactPath, RecordFile::Mode::CreateTruncate);
    qint64 written = 0;
    // Ranges are packed without gaps: the one from 620 lands at 500. Their order must stay, since
    // a later frame overrides an earlier one with the same key.
    for (size_t i = 0; s && i < runs.size(); ++i) {
        s = copyRange(file, runs[i].first, runs[i].second - runs[i].first, out, written, buffer);
        written += runs[i].second - runs[i].first;
    }
    if (s)
        s = out.sync();
    out.close();
    // Closed before the swap, as Windows can refuse to replace a file that is still open.
    file.close();
    if (s)
        s = replaceFile(compactPath, depotPath);
    else
        QFile::remove(compactPath);
    if (!s)
        return R::fromStatus(s);
    // In the example 900 - 780 = 120 bytes.
    report.bytesDropped = *size - written;
    qDebug().noquote() << "Record store" << depotPath << "repaired: kept" << report.framesKept << "frames, dropped"
                       << report.bytesDropped << "bytes; the old file is in" << report.keptCopy;
    return report;
}

} // namespace qm
