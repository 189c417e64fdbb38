#include "core/decoded_histories.h"

#include "core/measurement_entry.h"
#include "core/preference_keys.h"

namespace qm {

MeasurementHistory DecodedHistories::of(const PreferenceReader& prefs, const QString& aquariumId)
{
    const QStringList list = prefkeys::historyList(prefs, aquariumId);
    Kept& kept = m_kept[aquariumId];
    if (kept.list.constData() != list.constData() || kept.list.size() != list.size() || list.isEmpty()) {
        kept.history = MeasurementEntry::decodeList(list);
        kept.list = list;
    }
    return kept.history;
}

} // namespace qm
