/*
 * Sorts a stored history by time without decoding its values. The constructor finds, for each
 * distinct stamp, the element that counts and fixes the order; values then decodes a save at its
 * first read and keeps the result in the slot of the same index.
 */
#include "core/newest_saves.h"

#include "core/measurement_entry.h"

#include <QHash>

#include <algorithm>

namespace qm {

NewestSaves::NewestSaves(const QStringList& list)
    : m_list(list)
{
    struct Found {
        QStringView stamp;
        qsizetype first; // place among the stamps, in stored order
        qsizetype element;
        qint64 key;
    };
    std::vector<Found> found;
    found.reserve(size_t(m_list.size()));
    QHash<QStringView, size_t> seen;
    seen.reserve(m_list.size());
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        const QString& element = m_list.at(i);
        const qsizetype bar = element.indexOf(u'|');
        if (bar < 0 || element.indexOf(u'|', bar + 1) >= 0)
            continue;
        const QStringView stamp = QStringView(element).left(bar);
        // For elements A, B, A the first stamp keeps place 0 but now points to element 2.
        if (const auto it = seen.constFind(stamp); it != seen.constEnd()) {
            found[*it].element = i;
            continue;
        }
        seen.insert(stamp, found.size());
        found.push_back({ stamp, qsizetype(found.size()), i, MeasurementEntry::stampOrderKey(stamp) });
    }
    // No two entries share a place, so ties are fully decided and an unstable sort is enough.
    std::sort(found.begin(), found.end(),
        [](const Found& a, const Found& b) { return a.key != b.key ? a.key > b.key : a.first > b.first; });
    m_order.reserve(found.size());
    for (const Found& f : found)
        m_order.push_back({ f.stamp, f.element });
    m_decoded.resize(m_order.size());
}

QStringView NewestSaves::stamp(qsizetype i) const
{
    return m_order.at(size_t(i)).stamp;
}

// The index is not checked. The returned reference lasts as long as this object, since m_decoded
// gets its size once, in the constructor.
const MeasurementValues& NewestSaves::values(qsizetype i)
{
    std::optional<MeasurementValues>& decoded = m_decoded[size_t(i)];
    if (!decoded) {
        const std::optional<MeasurementHistory::Entry> entry
            = MeasurementEntry::decode(m_list.at(m_order[size_t(i)].element));
        decoded = entry ? entry->values : MeasurementValues();
    }
    return *decoded;
}

} // namespace qm
