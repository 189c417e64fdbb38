/*
 * Keeps the entries in one vector sorted by key, so that lookups are binary searches and a key has
 * one entry. Positions from indexOf hold until the next set or erase, which may shift the entries
 * behind the changed one and which count the frames they leave dead.
 */
#include "storage/record_index.h"

#include <algorithm>

namespace qm {

std::vector<RecordEntry>::const_iterator RecordIndex::lowerBound(const StoreKey& key) const
{
    return std::lower_bound(
        m_entries.begin(), m_entries.end(), key, [](const RecordEntry& e, const StoreKey& k) { return e.key < k; });
}

int RecordIndex::indexOf(const StoreKey& key) const
{
    const auto it = lowerBound(key);
    if (it == m_entries.end() || it->key != key)
        return -1;
    return int(it - m_entries.begin());
}

void RecordIndex::set(RecordEntry entry)
{
    // Key 7 moves the counter to 8. In qint64, key 4294967295 gives 4294967296 instead of wrapping
    // to 0, and std::max keeps a lower key from pulling the counter back.
    if (entry.key.isInt())
        m_nextKey = std::max(m_nextKey, qint64(entry.key.toInt()) + 1);
    // Frames mostly arrive in ascending key order, so the end is checked before searching.
    if (m_entries.empty() || m_entries.back().key < entry.key) {
        m_entries.push_back(std::move(entry));
        return;
    }
    const auto pos = m_entries.begin() + (lowerBound(entry.key) - m_entries.cbegin());
    if (pos != m_entries.end() && pos->key == entry.key) {
        *pos = std::move(entry);
        ++m_dead;
        return;
    }
    m_entries.insert(pos, std::move(entry));
}

void RecordIndex::erase(const StoreKey& key)
{
    const auto it = lowerBound(key);
    if (it == m_entries.end() || it->key != key)
        return;
    m_entries.erase(it);
    ++m_dead;
}

} // namespace qm
