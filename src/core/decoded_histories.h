#pragma once
// The history last decoded, kept with the stored list it was decoded from, so that the chart
// page opened from "Messwerte" does not decode years of saves a second time. One aquarium's
// only: that is what the chart is opened on, and years of saves of every aquarium looked at
// would stay in memory for the whole run.
//
// No write has to tell it anything: every change of a history list (a save, an edit, a delete,
// its undo, a recalculation, an import, a reset) stores a new list, and a list stays the same
// while its data is shared, since writing to a shared list copies it first. So the kept history
// holds as long as the stored list still has the kept list's data and length; holding the kept
// list keeps its data alive, so no other list can come to lie at the same address.
//
// The UI thread's alone, as the preference store is.

#include "core/measurement_history.h"

#include <QString>
#include <QStringList>

namespace qm {

class PreferenceReader;

class DecodedHistories {
public:
    // MeasurementEntry::decodeList of the aquarium's stored list, decoded again only when that
    // list is not the one decoded last time.
    MeasurementHistory of(const PreferenceReader& prefs, const QString& aquariumId);
    // Forgets the kept history (the benchmarks' cold opening).
    void clear() { *this = {}; }

private:
    QString m_aquariumId;
    QStringList m_list;
    MeasurementHistory m_history;
};

} // namespace qm
