#pragma once
// The byte form of the record store file: frames, keys and values.

#include "core/result.h"
#include "core/value.h"
#include "storage/store_key.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

class FrameCursor;

namespace depot {

// Records are one or two levels deep; the cap keeps a forged file from exhausting the stack.
inline constexpr int kMaxNesting = 64;
inline constexpr int kMaxTextKeyBytes = 255;
// length and checksum
inline constexpr qint64 kFrameOverhead = 8;

// Appends one frame: length, key, the value (none for a delete frame) and the checksum. Fails
// without touching `out` when the key or value has no byte form (a text key over 255 bytes,
// nesting over kMaxNesting, a frame over 4 GiB).
Status appendFrame(QByteArray& out, const StoreKey& key, const Value* value);

// Why a frame whose checksum matches cannot be read.
struct FormatError {
    enum class Kind { UnknownKeyType, UnknownValueType, TooDeep, Overrun, TrailingBytes };
    Kind kind = Kind::Overrun;
    int typeByte = 0;
    qint64 offset = 0;

    QString english() const; // for the check command
    QString german() const; // follows "Fehler: "
};

// Readers over a cursor whose limit is the frame's checksum. An I/O failure shows in the cursor.
std::optional<FormatError> readKey(FrameCursor& in, StoreKey& key);
// With `out` null the value is only checked (and skipped), which copies nothing.
std::optional<FormatError> readValue(FrameCursor& in, Value* out);
// The same, with every byte string longer than `over` bytes passed over unread and null in its
// place; the cursor's CRC then no longer covers the frame.
std::optional<FormatError> readValueLeavingOutBytes(FrameCursor& in, Value* out, qint64 over);

} // namespace depot
} // namespace qm
