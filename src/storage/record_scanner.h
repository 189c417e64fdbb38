#pragma once
// Reads a record store file front to back in one pass: which frames are intact, what each one
// sets or deletes, and where and why the intact part ends.

#include "core/result.h"
#include "core/value.h"
#include "storage/depot_codec.h"
#include "storage/store_key.h"

#include <functional>
#include <optional>

namespace qm {

class RecordFile;

struct ScannedFrame {
    qint64 offset = 0;
    qint64 length = 0;
    StoreKey key = StoreKey(0u);
    bool isDelete = false;
    std::optional<Value> value; // decoded only for frames up to the materialise limit
};

// Reading stopped at a frame that is not intact; it and everything after it are the damaged tail.
struct ScanDamage {
    enum class Kind { CutOff, TooShort, ChecksumMismatch };
    Kind kind = Kind::CutOff;
    qint64 offset = 0;
    quint32 length = 0;
    QString english() const;
};

struct ScanResult {
    qint64 fileSize = 0;
    qint64 intactEnd = 0; // end of the last accepted frame
    qint64 frames = 0; // accepted frames
    std::optional<ScanDamage> damage;
    // A frame whose checksum matches but that cannot be read: the store must not open, and the
    // file must not be cut there, since the frame was written that way on purpose.
    std::optional<depot::FormatError> formatError;
    qint64 formatErrorFrame = 0;
};

// Fails only when the file cannot be read. Frames up to `materialiseLimit` bytes have their value
// decoded; larger ones are checked without copying anything. Reading starts at `from`, which
// must be the start of a frame.
Result<ScanResult> scanFrames(const RecordFile& file, qint64 materialiseLimit,
    const std::function<void(ScannedFrame&&)>& onFrame, qint64 from = 0);

// The offset of the first intact frame that starts at or after `from`, or nothing. The checksum
// is only computed where the length, key type and value type bytes could begin a frame, so that
// a long damaged stretch costs one pass, not one pass per byte.
Result<std::optional<qint64>> findIntactFrame(const RecordFile& file, qint64 from);

} // namespace qm
