/*
 * Walks a record file from front to back and hands each frame whose checksum and form are good to
 * a callback. A frame is a four-byte length, a key, an optional value and a four-byte checksum,
 * and the length counts all of these. Damage or an unknown form ends the walk but still gives a
 * successful result that says where it stopped; only a failed read gives a failure.
 */
#include "storage/depot_scanner.h"

#include "storage/depot_file.h"
#include "storage/frame_cursor.h"

#include <QDir>

namespace qm {

namespace {

// Large enough that reading costs few calls, small enough to stay in the CPU cache.
constexpr qsizetype kScanWindow = 256 * 1024;

Result<ScanResult> unreadable(const DepotFile& file)
{
    return Result<ScanResult>::failure(
        QStringLiteral("„%1“ kann nicht gelesen werden.").arg(QDir::toNativeSeparators(file.path())));
}

} // namespace

QString ScanDamage::english() const
{
    switch (kind) {
    case Kind::CutOff:
        return QStringLiteral("frame cut off at offset %1").arg(offset);
    case Kind::TooShort:
        return QStringLiteral("frame length %1 below 8 at offset %2").arg(length).arg(offset);
    case Kind::ChecksumMismatch:
        return QStringLiteral("checksum mismatch in the frame at offset %1").arg(offset);
    }
    return {};
}

Result<ScanResult> scanFrames(
    const DepotFile& file, qint64 materialiseLimit, const std::function<void(ScannedFrame&&)>& onFrame)
{
    // Taken once: bytes appended during the scan are not looked at.
    const Result<qint64> size = file.size();
    if (!size)
        return Result<ScanResult>::fromStatus(size.status());
    ScanResult result;
    result.fileSize = *size;
    FrameCursor in(file, result.fileSize, kScanWindow);
    qint64 pos = 0;
    // Captures `pos` by reference, so the damage is reported at the start of the frame the loop
    // has reached.
    const auto stop = [&](ScanDamage::Kind kind, quint32 length = 0) {
        result.damage = ScanDamage { kind, pos, length };
        return result;
    };
    while (pos < result.fileSize) {
        if (result.fileSize - pos < 4)
            return stop(ScanDamage::Kind::CutOff);
        in.begin(pos);
        quint32 length = 0;
        if (!in.readU32(length))
            return unreadable(file);
        // Below 8 there is no room for length and checksum, and a length of 0 would never move
        // `pos` on.
        if (length < depot::kFrameOverhead)
            return stop(ScanDamage::Kind::TooShort, length);
        // With 100 bytes in the file and a frame at 90, a length of 20 exceeds the 10 left.
        if (length > result.fileSize - pos)
            return stop(ScanDamage::Kind::CutOff, length);

        const qint64 end = pos + length;
        // Keeps key and value out of the checksum: a frame at 100 with length 30 ends at 130 and
        // is parsed up to 126.
        in.setLimit(end - 4);
        ScannedFrame frame;
        frame.offset = pos;
        frame.length = length;
        std::optional<depot::FormatError> bad = depot::readKey(in, frame.key);
        // Nothing after the key marks a deletion.
        if (!bad && in.remaining() == 0) {
            frame.isDelete = true;
        } else if (!bad) {
            Value value;
            // A larger frame is still checked and reported, but with its value left unset.
            const bool materialise = length <= materialiseLimit;
            bad = depot::readValue(in, materialise ? &value : nullptr);
            if (!bad && in.remaining() > 0)
                bad = depot::FormatError { depot::FormatError::Kind::TrailingBytes, 0, in.position() };
            if (!bad && materialise)
                frame.value = std::move(value);
        }
        // Whether a frame that does not parse is damage or a deliberate but unknown form is
        // decided by its checksum, so the rest of the frame is still read.
        if (bad)
            in.skip(in.remaining());
        if (in.ioFailed())
            return unreadable(file);
        // Taken before the stored checksum is read, so that those four bytes are not part of the
        // sum.
        const quint32 computed = in.crc();
        in.setLimit(end);
        quint32 stored = 0;
        if (!in.readU32(stored))
            return unreadable(file);
        if (stored != computed)
            return stop(ScanDamage::Kind::ChecksumMismatch, length);
        // The checksum matched, so this is a form the reader does not know, not damage.
        // `intactEnd` stays at the end of the frame before.
        if (bad) {
            result.formatError = bad;
            result.formatErrorFrame = pos;
            return result;
        }
        onFrame(std::move(frame));
        ++result.frames;
        pos = end;
        result.intactEnd = end;
    }
    return result;
}

} // namespace qm
