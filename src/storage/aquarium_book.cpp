/*
 * Carries changes to the aquarium list into the record store and, for a save, on into the
 * preferences. Without a store, saving, moving and removing all return the stored reason as a
 * failure and write nothing. A save has two stages: the record is written before the call goes on,
 * then the preference writes are started and the last one's future is handed back.
 */
#include "storage/aquarium_book.h"

#include "core/aquarium_record.h"
#include "core/duengekapseln_reminder.h"
#include "core/preference_keys.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"

#include <utility>

namespace qm {

AquariumBook::AquariumBook(std::shared_ptr<AquariumStore> store, QString unopenedReason, PreferenceStore& prefs)
    : m_store(std::move(store))
    , m_unopenedReason(std::move(unopenedReason))
    , m_prefs(prefs)
{ }

Status AquariumBook::unopened() const
{
    return Status::failure(m_unopenedReason);
}

AquariumBook::Saved AquariumBook::save(const Entry& entry)
{
    Saved saved { Status::success(), {} };
    if (!m_store) {
        saved.record = unopened();
        return saved;
    }
    // A position outside the list fails here, before any preference is written.
    saved.record
        = entry.position ? m_store->replaceAt(*entry.position, entry.record) : m_store->append(entry.record).status();
    if (!saved.record)
        return saved;
    const QString name = AquariumRecord::fieldText(entry.record.find(AquariumRecord::kName));
    saved.details = m_prefs.writeBool(prefkeys::aquariumFreshwaterKey(name), entry.freshwater);
    const QString dateKey
        = prefkeys::duengekapselnDatumKey(AquariumRecord::fieldText(entry.record.find(AquariumRecord::kId)));
    // Writes complete in call order: the last one done means all are on disk.
    if (entry.capsuleDate)
        saved.details = m_prefs.writeString(dateKey, capsuleDateText(*entry.capsuleDate));
    else if (entry.capsuleDateMayGo)
        saved.details = m_prefs.remove(dateKey);
    return saved;
}

Status AquariumBook::move(int from, int gap)
{
    if (!m_store)
        return unopened();
    const int count = m_store->count();
    if (from < 0 || from >= count || gap < 0 || gap > count)
        return Status::success();
    // Taking the record out shifts later gaps down by one: from 1, gap 3 becomes index 2, while
    // gaps 1 and 2 leave it in place.
    const int to = from < gap ? gap - 1 : gap;
    if (to == from)
        return Status::success();
    // The whole values, pictures included.
    QList<Value> order = m_store->values();
    // The rewrite numbers the store keys afresh from 0, so a key fetched earlier may then name
    // another record.
    order.move(from, to);
    return m_store->rewrite(order);
}

Status AquariumBook::remove(int position)
{
    if (!m_store)
        return unopened();
    return m_store->deleteAt(position);
}

} // namespace qm
