/*
 * Each change follows one path: read the aquarium's stored list, let CareLog compute the new one
 * as a separate list, then hand both to write(), which passes the old list along for taking the
 * change back. Nothing is cached here; the preference store holds the only state.
 */
#include "storage/care_book.h"

#include "core/preference_keys.h"
#include "storage/list_write.h"
#include "storage/preference_store.h"

#include <algorithm>

namespace qm {

CareBook::CareBook(PreferenceStore& prefs, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
{ }

QList<CareEvent> CareBook::eventsOf(const QString& aquariumId) const
{
    return CareLog::decodeList(prefkeys::careLogList(m_prefs, aquariumId));
}

CareBook::Change CareBook::addEvent(const QString& aquariumId, const CareEvent& event, const QDateTime& at)
{
    const QStringList previous = prefkeys::careLogList(m_prefs, aquariumId);
    // The empty stamp asks for a new entry; editEvent passes the stamp of the entry to replace.
    const CareLog::Written written = CareLog::withEvent(previous, QString(), event, at);
    return { written.event, write(aquariumId, previous, written.list) };
}

CareBook::Change CareBook::editEvent(
    const QString& aquariumId, const QString& stamp, const CareEvent& event, const QDateTime& at)
{
    const QStringList previous = prefkeys::careLogList(m_prefs, aquariumId);
    const CareLog::Written written = CareLog::withEvent(previous, stamp, event, at);
    return { written.event, write(aquariumId, previous, written.list) };
}

CareBook::RemovalChange CareBook::removeEvent(const QString& aquariumId, const QString& stamp)
{
    const QStringList previous = prefkeys::careLogList(m_prefs, aquariumId);
    RemovalChange change;
    change.removal.aquariumId = aquariumId;
    // Also fills in the removed elements with their indexes, which undoRemoval needs later.
    const QStringList list = CareLog::withoutEvent(previous, stamp, &change.removal.elements);
    change.written = write(aquariumId, previous, list);
    return change;
}

QFuture<Status> CareBook::undoRemoval(const Removal& removal)
{
    // Read afresh, so that events added since the removal stay in the list.
    const QStringList current = prefkeys::careLogList(m_prefs, removal.aquariumId);
    QStringList list = current;
    // insert() accepts no index beyond the size: index 5 in a list shrunk to 3 becomes 3, which
    // appends.
    for (const auto& [index, element] : removal.elements)
        list.insert(std::min(index, list.size()), element);
    return write(removal.aquariumId, current, list);
}

QFuture<Status> CareBook::write(const QString& aquariumId, const QStringList& previous, const QStringList& list)
{
    return writeListOrTakeBack(
        m_prefs, this, prefkeys::careLogListKey(aquariumId), previous, list, QStringLiteral("Pflegebuch"));
}

} // namespace qm
