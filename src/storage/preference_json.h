#pragma once
// The byte form of the preference file: a compact JSON object whose members keep their order,
// read and written by hand because the library's JSON classes sort members, turn 5.0 into 5 and
// cannot give back a foreign member's text unchanged.

#include "core/piece_buffer.h"
#include "core/pref_value.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qm {

struct PreferenceMember {
    enum class Kind : quint8 {
        Value, // one of ours with a value of a kind we know
        Unreadable, // one of ours in a shape we do not know (null, object, mixed array, huge number)
        Foreign, // a member without our prefix: someone else's
    };
    Kind kind = Kind::Value;
    QString key; // without the prefix; empty for a foreign member
    PrefValue value; // Kind::Value only
    QByteArray rawName; // Kind::Foreign: the name as it stood in the file, quotes included
    QByteArray rawValue; // Kind::Unreadable and Kind::Foreign: the value as it stood in the file
    // Kind::Value: a long list of texts not decoded yet, as it stood in the file, which is exactly
    // how it would be written; `value` holds nothing until PreferenceJson::decode() runs. The
    // whole file's bytes are shared, not copied: ten years of kept readings are megabytes.
    QByteArray undecodedFile;
    qsizetype undecodedAt = 0;
    qsizetype undecodedSize = 0;

    bool isUndecoded() const { return undecodedSize > 0; }
    QByteArrayView undecodedBytes() const { return QByteArrayView(undecodedFile).sliced(undecodedAt, undecodedSize); }
};

using PreferenceMembers = QList<PreferenceMember>;

class PreferenceJson {
public:
    static constexpr char kPrefix[] = "qm.";

    enum class Outcome : quint8 {
        Object, // members holds what the file holds
        Empty, // no bytes, or nothing but white space
        NotObject, // valid JSON, but not an object
        Invalid, // not JSON; error says where and why
    };
    struct Parsed {
        Outcome outcome = Outcome::Empty;
        PreferenceMembers members;
        QString error;
    };

    // A member of ours that occurs twice keeps its first place and takes the later value.
    // With `undecodedFrom` > 0, a list of texts of at least that many bytes that stands in the
    // file exactly as serialize() would write it is only checked, and kept undecoded.
    static Parsed parse(const QByteArray& bytes, qsizetype undecodedFrom = 0);

    // Decodes a member that parse() left undecoded; any other member stays as it is.
    static void decode(PreferenceMember& member);

    using Sink = PieceBuffer::Sink;

    // The whole file. Non-finite decimals must have been refused before: JSON has no form for them.
    static QByteArray serialize(const PreferenceMembers& members);
    // The same bytes in pieces of about a mebibyte, so that the file is never held whole in
    // memory beside the preferences it is written from. False when the sink returned false.
    static bool serialize(const PreferenceMembers& members, const Sink& sink);

    static void appendString(QByteArray& out, const QString& text);
    // Shortest text that reads back as the same double, always with a "." or an exponent so that
    // it reads back as a decimal, not a whole number.
    static void appendDouble(QByteArray& out, double value);
};

} // namespace qm
