/*
 * Reads and changes the target ranges as encoded lists in the preference store and keeps no copy
 * of its own, so rangesOf decodes the store's current list on each call. Both changes go through
 * setRange.
 */
#include "storage/target_range_book.h"

#include "core/preference_keys.h"
#include "storage/list_write.h"
#include "storage/preference_store.h"

namespace qm {

TargetRangeBook::TargetRangeBook(PreferenceStore& prefs, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
{ }

TargetRanges TargetRangeBook::rangesOf(const QString& aquariumId) const
{
    return TargetRanges::decode(prefkeys::targetRangesList(m_prefs, aquariumId));
}

QFuture<Status> TargetRangeBook::setRange(const QString& aquariumId, const TargetRange& range)
{
    // Read before the write, as this is the list to go back to when writing fails.
    const QStringList previous = prefkeys::targetRangesList(m_prefs, aquariumId);
    return writeListOrTakeBack(m_prefs, this, prefkeys::targetRangesListKey(aquariumId), previous,
        TargetRanges::withRange(previous, range), QStringLiteral("Zielbereiche"));
}

QFuture<Status> TargetRangeBook::removeRange(const QString& aquariumId, const QString& testKey)
{
    return setRange(aquariumId, TargetRange { testKey, {}, {}, {} });
}

} // namespace qm
