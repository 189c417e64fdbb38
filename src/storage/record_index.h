#pragma once
// The in-memory index of the record store: one entry per live key, in key order, with where its
// frame lies in the file and the value once decoded.

#include "core/value.h"
#include "storage/store_key.h"

#include <optional>
#include <vector>

namespace qm {

struct RecordEntry {
    StoreKey key;
    qint64 offset = 0; // of the frame in the file
    qint64 length = 0; // of the whole frame
    // Large values are read from the file on first use, so opening never copies pictures.
    mutable std::optional<Value> value;
    // The value without its large byte strings, for readers that never look at pictures.
    mutable std::optional<Value> summary;
};

class RecordIndex {
public:
    int size() const { return int(m_entries.size()); }
    const RecordEntry& at(int position) const { return m_entries[size_t(position)]; }
    RecordEntry& at(int position) { return m_entries[size_t(position)]; }
    const std::vector<RecordEntry>& entries() const { return m_entries; }
    int indexOf(const StoreKey& key) const; // -1 when absent

    // Applies one frame as the file holds it. Replacing or deleting an entry leaves a dead frame
    // behind; setting a whole-number key moves the key counter past it.
    void set(RecordEntry entry);
    void erase(const StoreKey& key);

    // The whole-number key the next append gets (may be 2^32, which no key can take).
    qint64 nextKey() const { return m_nextKey; }
    int deadCount() const { return m_dead; }
    void forgetDead() { m_dead = 0; }

private:
    std::vector<RecordEntry>::const_iterator lowerBound(const StoreKey& key) const;

    std::vector<RecordEntry> m_entries;
    qint64 m_nextKey = 0;
    int m_dead = 0;
};

} // namespace qm
