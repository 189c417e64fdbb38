/*
 * Keeps the saves in a list in stored order and, beside it, a hash from stamp to list position, so
 * a lookup by stamp needs no search. The two must change together, since each hash value has to
 * stay the index of the entry with that stamp. The newest-first view is sorted afresh on each call
 * and leaves the list alone.
 */
#include "core/measurement_history.h"

#include "core/measurement_entry.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace qm {

void MeasurementHistory::insert(const QString& stamp, MeasurementValues values)
{
    const auto found = m_index.constFind(stamp);
    if (found != m_index.constEnd()) {
        m_entries[*found].values = std::move(values);
        return;
    }
    // The size before the append is the index the new entry gets, so the hash is filled first.
    m_index.insert(stamp, m_entries.size());
    m_entries.append({ stamp, std::move(values) });
}

bool MeasurementHistory::remove(const QString& stamp)
{
    const auto found = m_index.constFind(stamp);
    if (found == m_index.constEnd())
        return false;
    const qsizetype removed = *found;
    m_index.erase(found);
    m_entries.removeAt(removed);
    // Removing index 1 of 4 moves entries 2 and 3 to 1 and 2, so their positions in the hash must
    // follow.
    for (auto it = m_index.begin(); it != m_index.end(); ++it) {
        if (*it > removed)
            --*it;
    }
    return true;
}

const MeasurementValues* MeasurementHistory::find(const QString& stamp) const
{
    const auto found = m_index.constFind(stamp);
    // Points into the list: a later insert or removal can leave it dangling.
    return found == m_index.constEnd() ? nullptr : &m_entries.at(*found).values;
}

void MeasurementHistory::reserve(qsizetype n)
{
    m_entries.reserve(n);
    m_index.reserve(n);
}

QStringList MeasurementHistory::stamps() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        result.append(entry.stamp);
    return result;
}

QStringList MeasurementHistory::stampsNewestFirst() const
{
    const qsizetype n = m_entries.size();
    std::vector<qint64> keys(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        keys[size_t(i)] = MeasurementEntry::stampOrderKey(m_entries.at(i).stamp);
    std::vector<qsizetype> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        const qint64 ka = keys[size_t(a)];
        const qint64 kb = keys[size_t(b)];
        // No two positions are equal, so the order is total and the unstable sort has just one
        // possible result.
        return ka != kb ? ka > kb : a > b;
    });
    QStringList result;
    result.reserve(n);
    for (qsizetype i : order)
        result.append(m_entries.at(i).stamp);
    return result;
}

} // namespace qm
