#include "core/decoded_histories.h"

#include "core/measurement_entry.h"
#include "core/preference_keys.h"

namespace qm {

MeasurementHistory DecodedHistories::of(const PreferenceReader& prefs, const QString& aquariumId)
{
    const QStringList list = prefkeys::historyList(prefs, aquariumId);
    if (aquariumId != m_aquariumId || list.constData() != m_list.constData() || list.size() != m_list.size()
        || list.isEmpty()) {
        // The old one goes first: two histories of years of saves need not be in memory at once.
        m_history = MeasurementHistory();
        m_history = MeasurementEntry::decodeList(list);
        m_list = list;
        m_aquariumId = aquariumId;
    }
    return m_history;
}

} // namespace qm
