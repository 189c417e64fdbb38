#include "core/measurement_values.h"

namespace qm {

MeasurementValues::MeasurementValues(std::initializer_list<Pair> pairs)
{
    m_pairs.reserve(qsizetype(pairs.size()));
    for (const auto& [key, value] : pairs)
        set(key, value);
}

void MeasurementValues::set(const QString& key, const QString& value)
{
    for (auto& pair : m_pairs) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    m_pairs.append({ key, value });
}

const QString* MeasurementValues::find(QStringView key) const
{
    for (const auto& pair : m_pairs) {
        if (pair.first == key)
            return &pair.second;
    }
    return nullptr;
}

QString MeasurementValues::value(QStringView key, const QString& fallback) const
{
    const QString* found = find(key);
    return found ? *found : fallback;
}

QStringList MeasurementValues::keys() const
{
    QStringList result;
    result.reserve(m_pairs.size());
    for (const auto& pair : m_pairs)
        result.append(pair.first);
    return result;
}

} // namespace qm
