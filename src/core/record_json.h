#pragma once
// Compact JSON for the values inside a backup: objects keep their member order (the library's
// JSON classes sort them), numbers keep their kind ("5" is whole, "5.0" decimal), and whole
// numbers that a double cannot hold exactly are refused rather than rounded.

#include "core/result.h"
#include "core/value.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qm {

class RecordJson {
public:
    // Beyond this a whole number no longer survives the record store, which keeps it as a double.
    static constexpr qint64 kMaxExactWhole = qint64(1) << 53;

    // Compact JSON (no blanks) of a value. Bytes, which JSON has no form for, are written as
    // Base64 text; a decimal that is not finite makes the whole value fail.
    static Result<QString> write(const Value& value);
    static void appendString(QString& out, QStringView text);
    // Shortest text that reads back as the same double, ".0" added to whole numbers (60.0).
    static QString formatDouble(double value);
    // ["a, b","c"]
    static QString writeStringArray(const QStringList& items);

    // A JSON text of any kind as a Value: objects become maps in member order (a repeated
    // member keeps its first place and takes the later value), numbers without fraction or
    // exponent whole numbers.
    static Result<Value> parse(QStringView text);
    static Result<QStringList> parseStringArray(QStringView text);
};

} // namespace qm
