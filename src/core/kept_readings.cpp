/*
 * Converts between the one-line text that stores a save's readings and its fields, and looks up
 * and changes such lines in a stored list. A save goes through elementFor, which picks the rows
 * worth keeping and encodes them. A later edit goes through withoutReadings, which finds the line
 * by stamp, decodes it, drops the readings and encodes the rest back into the same place. Encoding
 * and decoding must stay in step, since the separators "|", ";", "=" and ":" are written as they
 * are, without escaping.
 */
#include "core/kept_readings.h"

#include "core/decimal_text.h"

#include <QRegularExpression>

#include <cmath>

namespace qm {

namespace {

constexpr QChar kBar = u'|';
const QString kPhotometer = QStringLiteral("fotometer");
const QString kF = QStringLiteral("F");
const QString kK = QStringLiteral("K");
const QString kManganA = QStringLiteral("Mangan_A");
const QString kManganB = QStringLiteral("Mangan_B");

// Only ASCII digits count, and an empty text is refused, so an empty photometer identifier is
// never kept.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Infinity and NaN count as unreadable, which makes decode refuse the whole element.
std::optional<double> readFactor(QStringView text)
{
    const std::optional<double> value = parseDecimal(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

bool gaveResult(const SaveInputs::Row& row)
{
    return !row.reading.trimmed().isEmpty() && !row.result.trimmed().isEmpty();
}

} // namespace

const KeptReading* KeptReadings::find(QStringView testKey) const
{
    for (const KeptReading& row : rows) {
        if (row.testKey == testKey)
            return &row;
    }
    return nullptr;
}

KeptReadings KeptReadings::without(QStringView testKey) const
{
    KeptReadings kept = *this;
    kept.rows.removeIf([testKey](const KeptReading& row) { return row.testKey == testKey; });
    // Mangan_B's result follows from Mangan_A's reading too.
    if (testKey == kManganA)
        kept.rows.removeIf([](const KeptReading& row) { return row.testKey == kManganB; });
    return kept;
}

QString KeptReadings::encode() const
{
    QString text = stamp + kBar + kPhotometer + u'=' + photometerId + u';' + kF + u'=' + formatTwoDecimals(faktorF)
        + u';' + kK + u'=' + formatTwoDecimals(faktorK);
    for (const KeptReading& row : rows) {
        text += u';' + row.testKey + u'=' + row.reading + u':' + row.dilution;
        if (row.series)
            text += u':' + *row.series;
    }
    return text;
}

// "Nitrat=412:1:19" becomes reading 412, dilution 1, series 19; "KH=7:2" has no series. The names
// of the photometer and the two factors are taken first, so a test key equal to one of them would
// not be read as a row.
std::optional<KeptReadings> KeptReadings::decode(QStringView element)
{
    const QList<QStringView> parts = element.split(kBar);
    if (parts.size() != 2)
        return std::nullopt;
    KeptReadings kept;
    kept.stamp = parts.at(0).toString();
    std::optional<double> f;
    std::optional<double> k;
    for (QStringView piece : parts.at(1).split(u';')) {
        const QList<QStringView> keyValue = piece.split(u'=');
        if (keyValue.size() != 2 || keyValue.at(0).isEmpty())
            continue;
        const QStringView key = keyValue.at(0);
        const QStringView value = keyValue.at(1);
        if (key == kPhotometer) {
            if (allDigits(value))
                kept.photometerId = value.toString();
        } else if (key == kF) {
            // The last piece with this key decides, even when it is unreadable: "F=0.80;F=x"
            // leaves no factor and the element is refused.
            f = readFactor(value);
        } else if (key == kK) {
            k = readFactor(value);
        } else {
            const QList<QStringView> fields = value.split(u':');
            if ((fields.size() != 2 && fields.size() != 3) || fields.at(0).isEmpty() || fields.at(1).isEmpty())
                continue;
            KeptReading row { key.toString(), fields.at(0).toString(), fields.at(1).toString(), std::nullopt };
            if (fields.size() == 3)
                row.series = fields.at(2).toString();
            kept.rows.append(std::move(row));
        }
    }
    // Rows are not required here: an element whose readings have all been dropped still decodes.
    if (kept.photometerId.isEmpty() || !f || !k)
        return std::nullopt;
    kept.faktorF = *f;
    kept.faktorK = *k;
    return kept;
}

std::optional<QString> KeptReadingsList::elementFor(const QString& stamp, const SaveInputs& inputs)
{
    if (!allDigits(inputs.photometerId))
        return std::nullopt;
    KeptReadings kept { stamp, inputs.photometerId, inputs.faktorF, inputs.faktorK, {} };
    // Found before the main loop because the row order is not fixed. The pointer refers into
    // inputs.rows, which does not change during the call.
    const SaveInputs::Row* manganA = nullptr;
    for (const SaveInputs::Row& row : inputs.rows) {
        if (row.testKey == kManganA)
            manganA = &row;
    }
    for (const SaveInputs::Row& row : inputs.rows) {
        // Mangan_A with a reading but no result of its own is kept when some Mangan_B row gave a
        // result, as that result could not be calculated again without it.
        const bool needed = gaveResult(row)
            // Mangan_B is calculated from Mangan_A's reading too.
            || (row.testKey == kManganA && manganA && !manganA->reading.trimmed().isEmpty()
                && std::any_of(inputs.rows.cbegin(), inputs.rows.cend(),
                    [](const SaveInputs::Row& r) { return r.testKey == kManganB && gaveResult(r); }));
        if (!needed || row.reading.trimmed().isEmpty())
            continue;
        // The dilution must not be written empty, because decode leaves out a row without one.
        const QString dilution = row.dilution.trimmed().isEmpty() ? QStringLiteral("1") : row.dilution.trimmed();
        // An empty series becomes nothing, so that encode adds no trailing ":".
        kept.rows.append({ row.testKey, row.reading.trimmed(), dilution,
            row.series.isEmpty() ? std::nullopt : std::optional<QString>(row.series) });
    }
    if (kept.rows.isEmpty())
        return std::nullopt;
    return kept.encode();
}

qsizetype KeptReadingsList::indexOf(const QStringList& list, QStringView stamp)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString& element = list.at(i);
        // The "|" must follow directly, so a stamp that is only the beginning of a longer one does
        // not match. The size test comes first because it keeps at() within the element.
        if (element.size() > stamp.size() && element.at(stamp.size()) == kBar && QStringView(element).startsWith(stamp))
            return i;
    }
    return -1;
}

// Works on a copy and returns the list unchanged when the stamp is not found, no keys are given or
// the element cannot be decoded.
QStringList KeptReadingsList::withoutReadings(const QStringList& list, QStringView stamp, const QStringList& testKeys)
{
    const qsizetype at = indexOf(list, stamp);
    if (at < 0 || testKeys.isEmpty())
        return list;
    std::optional<KeptReadings> kept = KeptReadings::decode(list.at(at));
    if (!kept)
        return list;
    for (const QString& key : testKeys)
        *kept = kept->without(key);
    QStringList result = list;
    // The element stays in the list even with no rows left, so the other places do not shift.
    // Pieces that decode skipped are not written back.
    result[at] = kept->encode();
    return result;
}

} // namespace qm
