/*
 * Turns each change to an aquarium's saves into a new history list and a new readings list and
 * writes the two together. The methods take the current lists from the store, change copies of
 * them, and pass old and new to writeLists(), so that the old ones can come back when the write
 * fails. A save and its readings are tied together by the stamp alone.
 */
#include "storage/measurement_log.h"

#include "core/preference_keys.h"
#include "storage/list_write.h"
#include "storage/preference_store.h"

#include <QPromise>

#include <algorithm>

namespace qm {

MeasurementLog::MeasurementLog(PreferenceStore& prefs, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
{ }

MeasurementLog::Change MeasurementLog::appendSave(const QString& aquariumId, const QDateTime& at,
    const QList<std::pair<QString, QString>>& results, const QString& comment, const std::optional<SaveInputs>& inputs,
    const QList<std::pair<QString, QString>>& alongside)
{
    const QStringList previous = prefkeys::historyList(m_prefs, aquariumId);
    const QStringList previousReadings = prefkeys::readingsList(m_prefs, aquariumId);
    Change change;
    change.stamp = MeasurementEntry::uniqueStamp(previous, at);
    change.element = MeasurementEntry::encode(change.stamp, results, comment);
    QStringList list = previous;
    list.append(change.element);
    QStringList readings = previousReadings;
    // Without inputs the readings list stays equal to the previous one and is left out of the
    // write.
    if (inputs) {
        // A readings element left over under the same stamp (an import of another computer's
        // readings) would be read for this save; it goes.
        if (const qsizetype stale = KeptReadingsList::indexOf(readings, change.stamp); stale >= 0)
            readings.removeAt(stale);
        if (const std::optional<QString> kept = KeptReadingsList::elementFor(change.stamp, *inputs))
            readings.append(*kept);
    }
    change.written = writeLists(aquariumId, previous, list, previousReadings, readings, alongside);
    return change;
}

MeasurementLog::Change MeasurementLog::editSave(const QString& aquariumId, const QString& stamp, WaterType water,
    const QList<MeasurementEntry::EditedField>& fields)
{
    const QStringList previous = prefkeys::historyList(m_prefs, aquariumId);
    const QStringList previousReadings = prefkeys::readingsList(m_prefs, aquariumId);
    QStringList list = previous;
    Change change;
    change.stamp = stamp;
    // The edit is made in `list` itself. No result becomes an empty element, which tells the
    // caller, and the choice of readings below, that nothing changed.
    change.element = MeasurementEntry::editEntry(list, stamp, water, fields).value_or(QString());
    QStringList changedKeys;
    for (const MeasurementEntry::EditedField& field : fields) {
        // A field shown as "7.0" and left so keeps its reading; one changed to "7.2" loses it.
        if (field.edited != field.shown)
            changedKeys.append(field.key);
    }
    const QStringList readings = change.element.isEmpty()
        ? previousReadings
        : KeptReadingsList::withoutReadings(previousReadings, stamp, changedKeys);
    change.written = writeLists(aquariumId, previous, list, previousReadings, readings);
    return change;
}

MeasurementLog::RemovalChange MeasurementLog::removeSave(const QString& aquariumId, const QString& stamp)
{
    const QStringList previous = prefkeys::historyList(m_prefs, aquariumId);
    const QStringList previousReadings = prefkeys::readingsList(m_prefs, aquariumId);
    RemovalChange change;
    change.removal.aquariumId = aquariumId;
    // The places are those in the list before the removal, which is what undoRemoval() counts on.
    for (qsizetype index : MeasurementEntry::indicesForDelete(previous, stamp))
        change.removal.elements.append({ index, previous.at(index) });
    QStringList list = previous;
    MeasurementEntry::removeEntries(list, stamp);
    QStringList readings;
    for (qsizetype i = 0; i < previousReadings.size(); ++i) {
        const QString& element = previousReadings.at(i);
        // Asked of one element at a time, so that every readings element of the stamp is found
        // with its place, not just the first.
        if (KeptReadingsList::indexOf({ element }, stamp) == 0)
            change.removal.readings.append({ i, element });
        else
            readings.append(element);
    }
    change.written = writeLists(aquariumId, previous, list, previousReadings, readings);
    return change;
}

QFuture<Status> MeasurementLog::undoRemoval(const Removal& removal)
{
    const QStringList current = prefkeys::historyList(m_prefs, removal.aquariumId);
    const QStringList currentReadings = prefkeys::readingsList(m_prefs, removal.aquariumId);
    QStringList list = current;
    // The order matters: with B and C taken from A B C D, B goes back at 1 and C then at 2. The
    // other way round, C would land behind D. If the list has become shorter since, an element
    // whose place no longer exists goes to the end.
    for (const auto& [index, element] : removal.elements)
        list.insert(std::min(index, list.size()), element);
    QStringList readings = currentReadings;
    for (const auto& [index, element] : removal.readings)
        readings.insert(std::min(index, readings.size()), element);
    return writeLists(removal.aquariumId, current, list, currentReadings, readings);
}

QFuture<Status> MeasurementLog::replaceLists(const QString& aquariumId, const QStringList& expectedHistory,
    const QStringList& expectedReadings, const QStringList& history, const QStringList& readings)
{
    const QStringList current = prefkeys::historyList(m_prefs, aquariumId);
    const QStringList currentReadings = prefkeys::readingsList(m_prefs, aquariumId);
    // Both lists are compared before either is written, since a result worked out from older lists
    // would wipe out a save made in between.
    if (current != expectedHistory || currentReadings != expectedReadings) {
        // The refusal comes as a future that is already finished, so the caller handles it like a
        // failed write.
        QPromise<Status> refused;
        refused.start();
        refused.addResult(Status::failure(QStringLiteral("Die Messwerte wurden inzwischen geändert.")));
        refused.finish();
        return refused.future();
    }
    return writeLists(aquariumId, current, history, currentReadings, readings);
}

QFuture<Status> MeasurementLog::writeLists(const QString& aquariumId, const QStringList& previous,
    const QStringList& list, const QStringList& previousReadings, const QStringList& readings,
    const QList<std::pair<QString, QString>>& alongside)
{
    QList<ValueChange> values;
    // The value held now is noted before the write replaces it; a key that is absent is noted as
    // such and removed again on failure.
    for (const auto& [key, text] : alongside)
        values.append({ key, m_prefs.value(key), PrefValue(text) });
    // The history list stands first because writeListsOrTakeBack() always writes the first list
    // and the second only when it differs. An edit that changed nothing therefore still writes the
    // history and reports an outcome.
    return writeListsOrTakeBack(m_prefs, this,
        { ListChange { MeasurementEntry::historyKey(aquariumId), previous, list },
            ListChange { prefkeys::readingsListKey(aquariumId), previousReadings, readings } },
        QStringLiteral("Messwerte"), values);
}

} // namespace qm
