#include "storage/measurement_log.h"

#include "core/preference_keys.h"
#include "storage/list_write.h"
#include "storage/preference_store.h"

#include <algorithm>

namespace qm {

MeasurementLog::MeasurementLog(PreferenceStore& prefs, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
{ }

MeasurementLog::Change MeasurementLog::appendSave(const QString& aquariumId, const QDateTime& at,
    const QList<std::pair<QString, QString>>& results, const QString& comment)
{
    const QString key = MeasurementEntry::historyKey(aquariumId);
    const QStringList previous = prefkeys::historyList(m_prefs, aquariumId);
    Change change;
    change.stamp = MeasurementEntry::uniqueStamp(previous, at);
    change.element = MeasurementEntry::encode(change.stamp, results, comment);
    QStringList list = previous;
    list.append(change.element);
    change.written = writeList(key, previous, list);
    return change;
}

MeasurementLog::Change MeasurementLog::editSave(const QString& aquariumId, const QString& stamp, WaterType water,
    const QList<MeasurementEntry::EditedField>& fields)
{
    const QString key = MeasurementEntry::historyKey(aquariumId);
    const QStringList previous = prefkeys::historyList(m_prefs, aquariumId);
    QStringList list = previous;
    Change change;
    change.stamp = stamp;
    change.element = MeasurementEntry::editEntry(list, stamp, water, fields).value_or(QString());
    change.written = writeList(key, previous, list);
    return change;
}

MeasurementLog::RemovalChange MeasurementLog::removeSave(const QString& aquariumId, const QString& stamp)
{
    const QString key = MeasurementEntry::historyKey(aquariumId);
    const QStringList previous = prefkeys::historyList(m_prefs, aquariumId);
    RemovalChange change;
    change.removal.aquariumId = aquariumId;
    for (qsizetype index : MeasurementEntry::indicesForDelete(previous, stamp))
        change.removal.elements.append({ index, previous.at(index) });
    QStringList list = previous;
    MeasurementEntry::removeEntries(list, stamp);
    change.written = writeList(key, previous, list);
    return change;
}

QFuture<Status> MeasurementLog::undoRemoval(const Removal& removal)
{
    const QString key = MeasurementEntry::historyKey(removal.aquariumId);
    const QStringList current = prefkeys::historyList(m_prefs, removal.aquariumId);
    QStringList list = current;
    for (const auto& [index, element] : removal.elements)
        list.insert(std::min(index, list.size()), element);
    return writeList(key, current, list);
}

QFuture<Status> MeasurementLog::writeList(const QString& key, const QStringList& previous, const QStringList& list)
{
    return writeListOrTakeBack(m_prefs, this, key, previous, list, QStringLiteral("Messwerte"));
}

} // namespace qm
