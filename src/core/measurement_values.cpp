/*
 * Holds all keys and values in one text and describes each pair by offsets into it, so reading a
 * pair means slicing that text. Replacing a value appends the new characters and moves the
 * offsets, while the old characters stay behind unused. Views handed out point into this text and
 * should not be kept across a later set.
 */
#include "core/measurement_values.h"

#include <QtGlobal>

namespace qm {

MeasurementValues::MeasurementValues(std::initializer_list<std::pair<QString, QString>> pairs)
{
    m_pieces.reserve(qsizetype(pairs.size()));
    for (const auto& [key, value] : pairs)
        set(key, value);
}

bool MeasurementValues::set(QStringView key, QStringView value)
{
    // Checked before anything changes, so a refused call leaves the object as it was. The sum
    // includes leftovers of replaced values, and the limit keeps each offset within 32 bits.
    if (m_text.size() + key.size() + value.size() > kMaxTextLength) {
        qWarning("MeasurementValues: text too long, value not kept");
        return false;
    }
    // Append-only: the pieces already there keep pointing at the same places.
    const qsizetype index = indexOf(key);
    // The value goes in first because only a new key needs its own text. Setting "pH" to "7" and
    // then to "8" leaves "7pH8", with valueStart moved from 0 to 3.
    const auto valueStart = qint32(m_text.size());
    m_text.append(value);
    if (index >= 0) {
        m_pieces[index].valueStart = valueStart;
        m_pieces[index].valueLength = qint32(value.size());
        return true;
    }
    const auto keyStart = qint32(m_text.size());
    m_text.append(key);
    m_pieces.append({ keyStart, qint32(key.size()), valueStart, qint32(value.size()) });
    return true;
}

qsizetype MeasurementValues::indexOf(QStringView key) const
{
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        if (keyAt(i) == key)
            return i;
    }
    return -1;
}

std::optional<QStringView> MeasurementValues::find(QStringView key) const
{
    const qsizetype index = indexOf(key);
    // A key with an empty value gives an empty view, not nullopt.
    return index < 0 ? std::nullopt : std::optional<QStringView>(valueAt(index));
}

QString MeasurementValues::value(QStringView key, const QString& fallback) const
{
    const qsizetype index = indexOf(key);
    return index < 0 ? fallback : valueAt(index).toString();
}

QStringList MeasurementValues::keys() const
{
    QStringList result;
    result.reserve(m_pieces.size());
    for (qsizetype i = 0; i < m_pieces.size(); ++i)
        result.append(keyAt(i).toString());
    return result;
}

QList<std::pair<QString, QString>> MeasurementValues::pairs() const
{
    QList<std::pair<QString, QString>> result;
    result.reserve(m_pieces.size());
    for (qsizetype i = 0; i < m_pieces.size(); ++i)
        result.append({ keyAt(i).toString(), valueAt(i).toString() });
    return result;
}

// The order of the pairs counts. Slices are compared, not the whole texts, so leftovers of
// replaced values make no difference.
bool operator==(const MeasurementValues& a, const MeasurementValues& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.keyAt(i) != b.keyAt(i) || a.valueAt(i) != b.valueAt(i))
            return false;
    }
    return true;
}

} // namespace qm
