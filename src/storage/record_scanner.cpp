/*
 * Walks length-prefixed frames and tells apart a read error, a damaged tail and an intact frame
 * whose contents do not parse. scanFrames follows the length fields from one frame to the next,
 * hands accepted frames to the callback in file order and stops at the first it cannot accept.
 * findIntactFrame has no frame boundary to rely on, so it tries one byte position after another
 * behind a cheap header test. Both leave the verdict on a whole frame to checkFrame.
 */
#include "storage/record_scanner.h"

#include "storage/frame_cursor.h"
#include "storage/record_file.h"

#include <QDir>

#include <algorithm>

namespace qm {

namespace {

// Large enough that reading costs few calls, small enough to stay in the CPU cache.
constexpr qsizetype kScanWindow = 256 * 1024;

Result<ScanResult> unreadable(const RecordFile& file)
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

namespace {

enum class FrameCheck { Intact, Damaged, Unreadable, FormatError };

// Reads the frame at `pos`, whose length is known to be at least 8 and to fit into the file.
FrameCheck checkFrame(FrameCursor& in, qint64 pos, quint32 length, qint64 materialiseLimit, ScannedFrame& frame,
    std::optional<depot::FormatError>& bad)
{
    const qint64 end = pos + length;
    in.begin(pos);
    in.skip(4);
    // The limit ends the body before the four checksum bytes, so that neither key nor value can
    // read into them and remaining() == 0 after the key means a frame without a value.
    in.setLimit(end - 4);
    frame.offset = pos;
    frame.length = length;
    bad = depot::readKey(in, frame.key);
    if (!bad && in.remaining() == 0) {
        frame.isDelete = true;
    } else if (!bad) {
        Value value;
        const bool materialise = length <= materialiseLimit;
        // With a null target the value is still walked through to its end, so a large frame gets
        // the same format and checksum tests as a small one.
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
        return FrameCheck::Unreadable;
    // Taken before the limit is raised, so that the stored checksum does not count towards the
    // computed one.
    const quint32 computed = in.crc();
    in.setLimit(end);
    quint32 stored = 0;
    if (!in.readU32(stored))
        return FrameCheck::Unreadable;
    if (stored != computed)
        return FrameCheck::Damaged;
    // A parse error is reported as such only here, after the checksum has matched; with a wrong
    // checksum the frame was already Damaged above.
    return bad ? FrameCheck::FormatError : FrameCheck::Intact;
}

quint32 u32At(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Longest header the plausibility test looks at: length, text key of 255 bytes, type, count.
constexpr qint64 kLongestHeader = 4 + 2 + 255 + 1 + 4;

// Whether the bytes at `p` (`available` of them, `room` bytes to the end of the file) could start
// a frame: a length that fits, a known key type, and a value whose type agrees with the length.
bool plausibleFrameStart(const uchar* p, qint64 available, qint64 room)
{
    if (available < 4 + 1 + 4)
        return false;
    const qint64 length = u32At(p);
    // Ten bytes is the shortest frame possible here: length, an empty text key (type and size
    // byte) and checksum.
    if (length < 4 + 2 + 4 || length > room)
        return false;
    qint64 keyEnd = 0;
    if (p[4] == 0) {
        keyEnd = 4 + 1 + 4;
    } else if (p[4] == 1) {
        if (available < 6)
            return false;
        // A text key has its own size byte at p[5]: a size of 3 puts the key's end at 4 + 2 + 3 =
        // 9.
        keyEnd = 4 + 2 + p[5];
    } else {
        return false;
    }
    // The length counts itself and the checksum. A whole-number key with a Bool value makes 4 + 5
    // + 2 + 4 = 15 bytes; 15 - 4 - 9 leaves the 2 value bytes the Bool case asks for.
    const qint64 valueBytes = length - 4 - keyEnd;
    if (valueBytes == 0)
        return true; // a delete frame
    if (valueBytes < 1 || keyEnd >= available)
        return false;
    const quint8 type = p[keyEnd];
    // Gives -1 when the count lies beyond the available bytes, which the cases below all reject.
    const auto count = [&]() -> qint64 { return keyEnd + 5 <= available ? qint64(u32At(p + keyEnd + 1)) : -1; };
    switch (type) {
    case quint8(Value::Type::Null):
        return valueBytes == 1;
    case quint8(Value::Type::Int):
    case quint8(Value::Type::Double):
        return valueBytes == 9;
    case quint8(Value::Type::Bool):
        return valueBytes == 2;
    case quint8(Value::Type::Text):
    case quint8(Value::Type::Bytes):
        return valueBytes >= 5 && count() == valueBytes - 5;
    case quint8(Value::Type::List):
        // A list element takes at least one byte and a map entry at least two, so a count above
        // what the remaining bytes can hold rules the position out.
        return valueBytes >= 5 && count() >= 0 && count() <= valueBytes - 5;
    case quint8(Value::Type::Map):
        return valueBytes >= 5 && count() >= 0 && 2 * count() <= valueBytes - 5;
    default:
        return false;
    }
}

} // namespace

Result<ScanResult> scanFrames(
    const RecordFile& file, qint64 materialiseLimit, const std::function<void(ScannedFrame&&)>& onFrame, qint64 from)
{
    const Result<qint64> size = file.size();
    if (!size)
        return Result<ScanResult>::fromStatus(size.status());
    ScanResult result;
    result.fileSize = *size;
    result.intactEnd = from;
    FrameCursor in(file, result.fileSize, kScanWindow);
    qint64 pos = from;
    // Captures pos by reference, so the damage names the frame being looked at when it is called.
    // The length stays 0 when not even the length field is complete.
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
        if (length < depot::kFrameOverhead)
            return stop(ScanDamage::Kind::TooShort, length);
        if (length > result.fileSize - pos)
            return stop(ScanDamage::Kind::CutOff, length);

        ScannedFrame frame;
        std::optional<depot::FormatError> bad;
        switch (checkFrame(in, pos, length, materialiseLimit, frame, bad)) {
        case FrameCheck::Unreadable:
            return unreadable(file);
        case FrameCheck::Damaged:
            return stop(ScanDamage::Kind::ChecksumMismatch, length);
        case FrameCheck::FormatError:
            // Returned as a successful result with no damage set, so callers have to look at
            // formatError as well before they use the file.
            result.formatError = bad;
            result.formatErrorFrame = pos;
            return result;
        case FrameCheck::Intact:
            break;
        }
        // Frames handed over before a stop stay handed over: the callback has seen everything up
        // to intactEnd, even when the scan then ends in damage or a read error.
        onFrame(std::move(frame));
        ++result.frames;
        pos += length;
        result.intactEnd = pos;
    }
    return result;
}

Result<std::optional<qint64>> findIntactFrame(const RecordFile& file, qint64 from)
{
    using R = Result<std::optional<qint64>>;
    const Result<qint64> size = file.size();
    if (!size)
        return R::fromStatus(size.status());
    const qint64 fileSize = *size;
    // The window is longer than the step by one longest header (266 bytes), so a frame that starts
    // on the last byte of a step can still be tested without reading again.
    QByteArray window(qsizetype(kScanWindow + kLongestHeader), Qt::Uninitialized);
    FrameCursor in(file, fileSize, kScanWindow);
    for (qint64 start = from; start < fileSize; start += kScanWindow) {
        const qint64 want = std::min<qint64>(window.size(), fileSize - start);
        if (file.readAt(start, window.data(), want) != want)
            return R::failure(
                QStringLiteral("„%1“ kann nicht gelesen werden.").arg(QDir::toNativeSeparators(file.path())));
        const auto* bytes = reinterpret_cast<const uchar*>(window.constData());
        const qint64 last = std::min<qint64>(kScanWindow, want);
        for (qint64 i = 0; i < last; ++i) {
            const qint64 pos = start + i;
            if (!plausibleFrameStart(bytes + i, want - i, fileSize - pos))
                continue;
            ScannedFrame frame;
            std::optional<depot::FormatError> bad;
            // The header test has made sure that the length is at least 10 and fits into the file,
            // as checkFrame requires. A limit of 0 keeps values from being decoded.
            const FrameCheck check = checkFrame(in, pos, u32At(bytes + i), 0, frame, bad);
            if (check == FrameCheck::Unreadable)
                return R::failure(
                    QStringLiteral("„%1“ kann nicht gelesen werden.").arg(QDir::toNativeSeparators(file.path())));
            // After a failed candidate the search goes on one byte further, not by the candidate's
            // length, which may be noise.
            if (check == FrameCheck::Intact)
                return std::optional<qint64>(pos);
        }
    }
    return std::optional<qint64>();
}

} // namespace qm
