#pragma once
// Calculating a history again from the readings kept behind its saves, with the tables in force
// now: what would change, what stays and why, and the lists that hold the changes. Nothing is
// written here; the caller shows the plan and writes its lists.

#include "core/water_test_catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

class PreferenceReader;
class TableSource;

struct RecalculatedValue {
    QString stamp;
    QString testKey;
    QString stored;
    QString recalculated;
    friend bool operator==(const RecalculatedValue&, const RecalculatedValue&) = default;
};

struct RecalculationPlan {
    QList<RecalculatedValue> changes; // in the history's order, then the readings' order
    int savesWithoutReadings = 0; // saves of the history with no readings kept
    int valuesWithoutTable = 0; // kept readings whose calculation gave no number or range word
    QStringList history; // the history list with the changes
    QStringList readings; // the readings list (with the settings used, when current ones were)
    bool isEmpty() const { return changes.isEmpty(); }
};

class Recalculation {
public:
    // With `currentSettings` the identifier, series and factors set now are used (and written
    // into the readings elements), otherwise those kept with each save. `water` is the
    // aquarium's, for the short keys of older seawater saves.
    static RecalculationPlan plan(const QStringList& history, const QStringList& readings, WaterType water,
        const PreferenceReader& prefs, TableSource& tables, bool currentSettings);

    // A calculation's text that may stand in a history: a number or a range word.
    static bool isStorable(const QString& result);

    // "07.03.2025 09:05 Nitrat: 3.75 → 4.10", with the row's label.
    static QString describe(const RecalculatedValue& change, WaterType water);
};

} // namespace qm
