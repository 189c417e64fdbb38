// Arbitrary bytes as a record store file: the scan that opens it, the repair of a damaged tail,
// reading every value, the read-only inspection of the check command, and writing what was read
// back in the store's byte form.
// The first input byte chooses how the rest is used: odd, every frame gets its correct checksum
// first, so that mutated frames still reach the decoder; even, the bytes go in as they are.

#include "harness_support.h"

#include "storage/aquarium_store.h"
#include "storage/depot_codec.h"
#include "storage/record_file.h"
#include "storage/record_scanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

const QString kStoreName = QStringLiteral("fuzz");

struct Workspace {
    QTemporaryDir dir;
    QString folder;
    QString depotPath;
    QString rewrittenPath;

    Workspace()
        // A memory file system where there is one: the repair syncs, and syncing a disk for
        // every input would make the run crawl.
        : dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/qm-fuzz-XXXXXX")
                                                                 : QDir::tempPath() + QStringLiteral("/qm-fuzz-XXXXXX"))
        , folder(dir.path())
        , depotPath(dir.filePath(kStoreName + QStringLiteral(".depot")))
        , rewrittenPath(dir.filePath(QStringLiteral("rewritten.depot")))
    {
        QM_FUZZ_CHECK(dir.isValid());
    }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QM_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QM_FUZZ_CHECK(file.write(bytes) == bytes.size());
}

// Gives every frame the checksum it should have, as far as the lengths lead from frame to frame.
void sealFrames(QByteArray& bytes)
{
    qsizetype pos = 0;
    while (bytes.size() - pos >= 4) {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + pos);
        const qint64 length = qint64(p[0]) | qint64(p[1]) << 8 | qint64(p[2]) << 16 | qint64(p[3]) << 24;
        if (length < qm::depot::kFrameOverhead || length > bytes.size() - pos)
            return;
        const qsizetype crcAt = pos + qsizetype(length) - 4;
        const auto crc = quint32(crc32_z(0, p, z_size_t(crcAt - pos)));
        for (int i = 0; i < 4; ++i)
            bytes[crcAt + i] = char(crc >> (8 * i) & 0xFF);
        pos += qsizetype(length);
    }
}

using Entries = QList<std::pair<qm::StoreKey, qm::Value>>;

QByteArray encode(const Entries& entries)
{
    QByteArray bytes;
    for (const auto& [key, value] : entries) {
        // A key of invalid UTF-8 reads as U+FFFD for each bad byte and may outgrow the 255 bytes
        // a key can have; every other value read from a file has a byte form.
        const bool keyFits = !key.isText() || key.toText().toUtf8().size() <= qm::depot::kMaxTextKeyBytes;
        QM_FUZZ_CHECK(qm::depot::appendFrame(bytes, key, &value).ok() || !keyFits);
    }
    return bytes;
}

Entries decode(const QString& path)
{
    Entries entries;
    qm::RecordFile file;
    QM_FUZZ_CHECK(file.open(path, qm::RecordFile::Mode::Read));
    const auto scan = qm::scanFrames(file, std::numeric_limits<qint64>::max(), [&entries](qm::ScannedFrame&& frame) {
        QM_FUZZ_CHECK(!frame.isDelete && frame.value);
        entries.append({ frame.key, *frame.value });
    });
    QM_FUZZ_CHECK(scan && !scan->damage && !scan->formatError);
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Workspace w;
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        sealFrames(bytes);
    size = std::size_t(bytes.size());
    writeFile(w.depotPath, bytes);

    const qm::Result<qm::StoreFileReport> report = qm::AquariumStore::inspectFile(w.depotPath);
    QM_FUZZ_CHECK(report);
    QM_FUZZ_CHECK(report->fileSize == qint64(size));
    QM_FUZZ_CHECK(report->liveEntries <= report->frames);
    if (report->damagedOffset)
        QM_FUZZ_CHECK(*report->damagedOffset >= 0 && *report->damagedOffset < qint64(size));

    {
        // Every frame decoded while scanning, however large, as the store reads a value later.
        qm::RecordFile file;
        QM_FUZZ_CHECK(file.open(w.depotPath, qm::RecordFile::Mode::Read));
        const auto scan = qm::scanFrames(file, std::numeric_limits<qint64>::max(),
            [](qm::ScannedFrame&& frame) { QM_FUZZ_CHECK(frame.isDelete || frame.value); });
        QM_FUZZ_CHECK(scan);
        QM_FUZZ_CHECK(scan->frames == report->frames);
        QM_FUZZ_CHECK(scan->intactEnd <= scan->fileSize);
    }

    bool opened = false;
    {
        const auto store = qm::AquariumStore::open(w.folder, kStoreName);
        if (store) {
            opened = true;
            const qm::AquariumStore& s = **store;
            QM_FUZZ_CHECK(s.count() == report->liveEntries);
            for (int i = 0; i < s.count(); ++i) {
                const auto key = s.keyAt(i);
                QM_FUZZ_CHECK(key);
                QM_FUZZ_CHECK(s.value(*key) == s.valueAt(i));
            }
            QM_FUZZ_CHECK(s.values().size() == s.count());

            // What was read, written in the store's byte form, reads back as the same bytes: no
            // value changes by being saved again (bytes compared, so that NaN counts as equal).
            Entries entries;
            for (int i = 0; i < s.count(); ++i)
                entries.append({ *s.keyAt(i), s.valueAt(i) });
            const QByteArray once = encode(entries);
            writeFile(w.rewrittenPath, once);
            QM_FUZZ_CHECK(encode(decode(w.rewrittenPath)) == once);
        }
    }
    if (opened) {
        // Opening cuts a damaged tail off: what it leaves must read as intact.
        const auto after = qm::AquariumStore::inspectFile(w.depotPath);
        QM_FUZZ_CHECK(after);
        QM_FUZZ_CHECK(!after->damagedOffset);
        QM_FUZZ_CHECK(after->liveEntries == report->liveEntries);
        QM_FUZZ_CHECK(after->fileSize == report->damagedOffset.value_or(qint64(size)));
    }

    // The kept tails of this input, so that the next one starts from a clean folder.
    const QDir folder(w.folder);
    for (const QString& kept : folder.entryList({ kStoreName + QStringLiteral(".depot.damaged-*") }, QDir::Files))
        QFile::remove(folder.filePath(kept));
    return 0;
}
