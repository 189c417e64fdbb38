#pragma once
// The care log of every aquarium: an event added, changed, removed and put back. A page asks
// here and shows the outcome; when the disk refuses, memory keeps what it had.

#include "core/care_log.h"
#include "core/result.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

namespace qm {

class PreferenceStore;

class CareBook final : public QObject {
    Q_OBJECT
public:
    explicit CareBook(PreferenceStore& prefs, QObject* parent = nullptr);

    // In the list's order.
    QList<CareEvent> eventsOf(const QString& aquariumId) const;

    struct Change {
        CareEvent event; // as stored, with its stamp
        QFuture<Status> written;
    };
    // A new event at the first free second from `at`.
    Change addEvent(const QString& aquariumId, const CareEvent& event, const QDateTime& at);
    // The event of `stamp` changed in its place; a changed time gives it the stamp of that time.
    Change editEvent(const QString& aquariumId, const QString& stamp, const CareEvent& event, const QDateTime& at);

    struct Removal {
        QString aquariumId;
        QList<std::pair<qsizetype, QString>> elements;
    };
    struct RemovalChange {
        Removal removal;
        QFuture<Status> written;
    };
    RemovalChange removeEvent(const QString& aquariumId, const QString& stamp);
    // Puts the elements back where they were.
    QFuture<Status> undoRemoval(const Removal& removal);

private:
    QFuture<Status> write(const QString& aquariumId, const QStringList& previous, const QStringList& list);

    PreferenceStore& m_prefs;
};

} // namespace qm
