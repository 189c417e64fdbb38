/*
 * Converts a key and its value to a frame of bytes and back. A frame is a 4-byte length, the key,
 * the value if there is one, and a CRC-32, with numbers stored low byte first. Reading goes
 * through a FrameCursor whose position carries the state between calls: readKey first, then one of
 * the readValue functions, which recurse through lists and maps. The readers here check neither
 * length nor checksum; they report malformed content as a FormatError with its offset, and no
 * value means success.
 */
#include "storage/depot_codec.h"

#include "storage/frame_cursor.h"
#include "storage/utf8_text.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace qm::depot {

namespace {

// Stored in the file as the byte before each key, so the numbers must stay as they are. kKeyInt is
// followed by four bytes, kKeyText by a one-byte length and the UTF-8 text.
enum : quint8 { kKeyInt = 0, kKeyText = 1 };

// Signed 64-bit, like the sizes it is compared with, so that no comparison mixes signed and
// unsigned.
constexpr qint64 kMaxU32 = 0xFFFFFFFFLL;
// Up to here a double holds each whole number; 2^53 + 1 is the first it cannot.
constexpr qint64 kMaxExactWhole = qint64(1) << 53;

// -2^63 <= d < 2^63 holds for every double a 64-bit number converts to, except for the numbers
// just below 2^63, which round up to 2^63 itself.
bool exactAsDouble(qint64 v)
{
    const double d = double(v);
    // The range test must come first, since converting 2^63 to qint64 is undefined. 2^53 + 1 comes
    // back as 2^53 and fails; 2^53 + 2 comes back unchanged and passes.
    return d < 9223372036854775808.0 && qint64(d) == v;
}

// Shifts give the same byte order on any machine: 0x01020304 is written as 04 03 02 01.
void putU32(QByteArray& out, quint32 v)
{
    const char b[4] = { char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF) };
    out.append(b, 4);
}

void putF64(QByteArray& out, double v)
{
    quint64 bits;
    // Copying the bits keeps each double exactly, including NaN and -0.0. For 1.0 they are
    // 0x3FF0000000000000, written as six zero bytes, F0 and 3F.
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char(bits >> (8 * i) & 0xFF);
    out.append(b, 8);
}

// Overwrites four bytes that must already be in out; appendFrame uses it to fill in the length it
// could not know at the start.
void patchU32(QByteArray& out, qsizetype at, quint32 v)
{
    char* p = out.data() + at;
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8 & 0xFF);
    p[2] = char(v >> 16 & 0xFF);
    p[3] = char(v >> 24 & 0xFF);
}

// Appends a counted byte string; false when its length does not fit the 4-byte count.
bool putCounted(QByteArray& out, const QByteArray& data)
{
    if (data.size() > kMaxU32)
        return false;
    putU32(out, quint32(data.size()));
    out.append(data);
    return true;
}

// Appends the type byte and then the content, calling itself for the parts of lists and maps.
// After a failure out still holds the bytes appended so far; appendFrame cuts them off. The
// outermost value has depth 0, and depth kMaxNesting itself is still allowed, the same bound as in
// readValueAt, so what is written here can be read back.
Status encodeValue(QByteArray& out, const Value& v, int depth)
{
    static const Status tooLarge = Status::failure(QStringLiteral("Der Wert ist zu groß zum Speichern."));
    if (depth > kMaxNesting)
        return Status::failure(QStringLiteral("Der Wert ist tiefer als %1 Ebenen verschachtelt.").arg(kMaxNesting));
    out.append(char(v.type()));
    switch (v.type()) {
    case Value::Type::Null:
        return Status::success();
    case Value::Type::Int:
        // The file holds whole numbers as doubles; beyond 2^53 a double would bring back another
        // number after a restart, unless the number is one a double holds exactly (as every
        // whole number read from a file is, so that what opens can be saved again).
        if ((v.toInt() > kMaxExactWhole || v.toInt() < -kMaxExactWhole) && !exactAsDouble(v.toInt()))
            return Status::failure(QStringLiteral("Die ganze Zahl %1 kann nicht genau gespeichert werden; "
                                                  "erlaubt sind ganze Zahlen von -%2 bis %2.")
                                       .arg(v.toInt())
                                       .arg(kMaxExactWhole));
        putF64(out, double(v.toInt()));
        return Status::success();
    case Value::Type::Double:
        putF64(out, v.toDouble());
        return Status::success();
    case Value::Type::Bool:
        out.append(char(v.toBool() ? 1 : 0));
        return Status::success();
    case Value::Type::Text:
        return putCounted(out, v.toText().toUtf8()) ? Status::success() : tooLarge;
    case Value::Type::Bytes:
        return putCounted(out, v.toBytes()) ? Status::success() : tooLarge;
    case Value::Type::List: {
        const ValueList& list = v.toList();
        if (list.size() > kMaxU32)
            return tooLarge;
        putU32(out, quint32(list.size()));
        for (const Value& e : list) {
            if (Status s = encodeValue(out, e, depth + 1); !s)
                return s;
        }
        return Status::success();
    }
    case Value::Type::Map: {
        const ValueMap& map = v.toMap();
        if (map.size() > kMaxU32)
            return tooLarge;
        putU32(out, quint32(map.size()));
        // Key and item follow each other, and a map key is a full value with its own type byte.
        // The count before them is the number of pairs, not of values.
        for (const auto& [key, e] : map) {
            if (Status s = encodeValue(out, key, depth + 1); !s)
                return s;
            if (Status s = encodeValue(out, e, depth + 1); !s)
                return s;
        }
        return Status::success();
    }
    }
    return Status::success();
}

// A whole number is stored as a double; a forged double must not make the conversion undefined.
qint64 wholeNumberFrom(double d)
{
    // NaN has no whole-number counterpart and fails both range comparisons below, so it needs its
    // own case.
    if (std::isnan(d))
        return 0;
    // For 1e300 the result is 9223372036854774784, that is 2^63 - 1024. The largest qint64 would
    // not pass exactAsDouble, so a value read that way could not be saved again; this one can.
    if (d >= 9223372036854775808.0)
        return qint64(std::nextafter(9223372036854775808.0, 0.0)); // the largest one a double holds
    if (d < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // Within range now; a fraction is cut off towards zero, so 2.7 gives 2.
    return qint64(d);
}

FormatError error(FormatError::Kind kind, qint64 offset, int typeByte = 0)
{
    FormatError e;
    e.kind = kind;
    e.offset = offset;
    e.typeByte = typeByte;
    return e;
}

// With out null the value is only checked and stepped over, nothing is built. With
// leaveOutBytesOver at 0 or more, byte strings longer than that become Null; a negative number
// keeps them all. Both settings are handed down to nested values, and the first error ends the
// whole read. On success the cursor stands just behind the value.
std::optional<FormatError> readValueAt(FrameCursor& in, Value* out, int depth, qint64 leaveOutBytesOver)
{
    const qint64 typeOffset = in.position();
    quint8 type;
    if (!in.readU8(type))
        return error(FormatError::Kind::Overrun, typeOffset);
    // Bounds the recursion, so that a file with endless nesting cannot exhaust the stack.
    if (depth > kMaxNesting)
        return error(FormatError::Kind::TooDeep, typeOffset);
    const auto overrun = [&in] { return error(FormatError::Kind::Overrun, in.position()); };
    switch (type) {
    case quint8(Value::Type::Null):
        if (out)
            *out = Value();
        return std::nullopt;
    case quint8(Value::Type::Int):
    case quint8(Value::Type::Double): {
        double d;
        if (!in.readF64(d))
            return overrun();
        if (out)
            *out = type == quint8(Value::Type::Int) ? Value::fromInt(wholeNumberFrom(d)) : Value::fromDouble(d);
        return std::nullopt;
    }
    case quint8(Value::Type::Bool): {
        quint8 b;
        if (!in.readU8(b))
            return overrun();
        if (out)
            *out = Value::fromBool(b != 0);
        return std::nullopt;
    }
    case quint8(Value::Type::Text):
    case quint8(Value::Type::Bytes): {
        const qint64 countOffset = in.position();
        quint32 n;
        if (!in.readU32(n))
            return overrun();
        // Compared with what is left before anything is read, so that a forged count cannot ask
        // for gigabytes of memory. The error names the count's own offset, not the place after it.
        if (n > in.remaining())
            return error(FormatError::Kind::Overrun, countOffset);
        if (!out) {
            if (!in.skip(n))
                return overrun();
            return std::nullopt;
        }
        // Only Bytes are left out, a long text is still read. The limit itself is kept: with a
        // limit of 1000, 1000 bytes are read and 1001 become Null.
        if (type == quint8(Value::Type::Bytes) && leaveOutBytesOver >= 0 && n > leaveOutBytesOver) {
            if (!in.passOver(n))
                return overrun();
            *out = Value::null();
            return std::nullopt;
        }
        QByteArray data;
        if (!in.readBytes(data, n))
            return overrun();
        *out = type == quint8(Value::Type::Text) ? Value::fromText(textFromUtf8(data))
                                                 : Value::fromBytes(std::move(data));
        return std::nullopt;
    }
    case quint8(Value::Type::List):
    case quint8(Value::Type::Map): {
        const bool isMap = type == quint8(Value::Type::Map);
        const qint64 countOffset = in.position();
        // Widened to qint64 before doubling, as a map count near 2^32 would overflow 32 bits. A
        // map of 3 pairs needs at least 6 more bytes, a list of 3 needs 3.
        quint32 n;
        if (!in.readU32(n))
            return overrun();
        // Every value takes at least its type byte: a count beyond that is forged.
        if (qint64(n) * (isMap ? 2 : 1) > in.remaining())
            return error(FormatError::Kind::Overrun, countOffset);
        ValueList list;
        ValueMap map;
        for (quint32 i = 0; i < n; ++i) {
            Value key;
            Value item;
            if (isMap) {
                if (auto e = readValueAt(in, out ? &key : nullptr, depth + 1, leaveOutBytesOver))
                    return e;
            }
            if (auto e = readValueAt(in, out ? &item : nullptr, depth + 1, leaveOutBytesOver))
                return e;
            // The recursive calls have already moved the cursor on, which is all a check without
            // out needs.
            if (!out)
                continue;
            if (isMap)
                map.append({ std::move(key), std::move(item) });
            else
                list.append(std::move(item));
        }
        if (out)
            *out = isMap ? Value::fromMap(std::move(map)) : Value::fromList(std::move(list));
        return std::nullopt;
    }
    default:
        return error(FormatError::Kind::UnknownValueType, typeOffset, type);
    }
}

} // namespace

// Adds one complete frame to the end of out, behind any frames already there. A null value gives a
// frame with a key and no value bytes, which is not the same as a Value of type Null, which takes
// one byte. On failure out is cut back to its former length, so a caller can go on using it.
Status appendFrame(QByteArray& out, const StoreKey& key, const Value* value)
{
    const qsizetype start = out.size();
    const auto fail = [&out, start](Status s) {
        out.truncate(start);
        return s;
    };
    // Holds the place of the length until the size of the value is known.
    putU32(out, 0);
    if (key.isInt()) {
        out.append(char(kKeyInt));
        putU32(out, key.toInt());
    } else {
        const QByteArray text = key.toText().toUtf8();
        // Measured in UTF-8 bytes, not characters: "ü" counts as 2. The length has only a single
        // byte in the frame.
        if (text.size() > kMaxTextKeyBytes)
            return fail(Status::failure(
                QStringLiteral("Der Schlüssel „%1“ ist länger als %2 Bytes.").arg(key.toText()).arg(kMaxTextKeyBytes)));
        out.append(char(kKeyText));
        out.append(char(text.size()));
        out.append(text);
    }
    if (value) {
        if (Status s = encodeValue(out, *value, 0); !s)
            return fail(s);
    }
    // Counts the whole frame, its own four bytes and the checksum still to come. A number key with
    // a Null value gives 4 + 1 + 4 + 1 + 4 = 14.
    const qint64 length = out.size() - start + 4;
    if (length > kMaxU32)
        return fail(Status::failure(QStringLiteral("Der Wert ist zu groß zum Speichern.")));
    // Must come before the checksum, which covers the length field too.
    patchU32(out, start, quint32(length));
    const uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(out.constData() + start), z_size_t(out.size() - start));
    putU32(out, quint32(crc));
    return Status::success();
}

// Expects the cursor at the key's type byte and leaves it at the start of the value. key is
// assigned only on success.
std::optional<FormatError> readKey(FrameCursor& in, StoreKey& key)
{
    const qint64 typeOffset = in.position();
    quint8 type;
    if (!in.readU8(type))
        return error(FormatError::Kind::Overrun, typeOffset);
    if (type == kKeyInt) {
        quint32 k;
        if (!in.readU32(k))
            return error(FormatError::Kind::Overrun, in.position());
        key = StoreKey(k);
        return std::nullopt;
    }
    if (type == kKeyText) {
        quint8 n;
        QByteArray text;
        // The order matters: n is set by the first read, and the second runs only if that one
        // succeeded.
        if (!in.readU8(n) || !in.readBytes(text, n))
            return error(FormatError::Kind::Overrun, in.position());
        key = StoreKey(textFromUtf8(text));
        return std::nullopt;
    }
    return error(FormatError::Kind::UnknownKeyType, typeOffset, type);
}

std::optional<FormatError> readValue(FrameCursor& in, Value* out)
{
    return readValueAt(in, out, 0, -1);
}

// Lets a caller read a record without loading its large byte strings, such as pictures; the result
// then has Null in their place.
std::optional<FormatError> readValueLeavingOutBytes(FrameCursor& in, Value* out, qint64 over)
{
    return readValueAt(in, out, 0, over);
}

// typeByte appears only in the two unknown-type messages, the only errors for which it is set
// here. A new Kind needs a case here and in german().
QString FormatError::english() const
{
    switch (kind) {
    case Kind::UnknownKeyType:
        return QStringLiteral("unknown key type byte %1 at offset %2").arg(typeByte).arg(offset);
    case Kind::UnknownValueType:
        return QStringLiteral("unknown value type byte %1 at offset %2").arg(typeByte).arg(offset);
    case Kind::TooDeep:
        return QStringLiteral("values nested deeper than %1 levels at offset %2").arg(kMaxNesting).arg(offset);
    case Kind::Overrun:
        return QStringLiteral("value runs past the end of its frame at offset %1").arg(offset);
    case Kind::TrailingBytes:
        return QStringLiteral("unexpected bytes after the value at offset %1").arg(offset);
    }
    return {};
}

QString FormatError::german() const
{
    switch (kind) {
    case Kind::UnknownKeyType:
        return QStringLiteral("unbekanntes Schlüssel-Typbyte %1 bei Offset %2").arg(typeByte).arg(offset);
    case Kind::UnknownValueType:
        return QStringLiteral("unbekanntes Typbyte %1 bei Offset %2").arg(typeByte).arg(offset);
    case Kind::TooDeep:
        return QStringLiteral("Werte tiefer als %1 Ebenen verschachtelt bei Offset %2").arg(kMaxNesting).arg(offset);
    case Kind::Overrun:
        return QStringLiteral("Wert reicht über das Ende seines Eintrags hinaus bei Offset %1").arg(offset);
    case Kind::TrailingBytes:
        return QStringLiteral("unerwartete Bytes nach dem Wert bei Offset %1").arg(offset);
    }
    // Reached only if kind holds none of the listed values.
    return {};
}

} // namespace qm::depot
