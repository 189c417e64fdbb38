#pragma once
// One way to write the lists kept per aquarium: when the disk refuses, memory gets the lists
// back that it had, so that what the user was told did not happen does not turn up later (or
// twice, after trying again). Every service that changes such a list writes through it; lists
// that belong together (a save and the readings behind it) go to disk in one write, or not.

#include "core/pref_value.h"
#include "core/result.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QObject;

namespace qm {

class PreferenceStore;

struct ListChange {
    QString key;
    QStringList previous; // what memory held before
    QStringList list;
};

// A single value that goes to disk with the lists (an entry page's readings, cleared by a save).
struct ValueChange {
    QString key;
    std::optional<PrefValue> previous; // none: the key was absent, and goes again on failure
    PrefValue value;
};

// Writes the first list, every other one that changed and the values alongside, in one write; the outcome arrives on
// the thread of `context`. A list or value changed again while this write was on its way is left as it is. `what`
// names the lists in the warning logged on failure.
QFuture<Status> writeListsOrTakeBack(PreferenceStore& prefs, QObject* context, const QList<ListChange>& changes,
    const QString& what, const QList<ValueChange>& alongside = {});

inline QFuture<Status> writeListOrTakeBack(PreferenceStore& prefs, QObject* context, const QString& key,
    const QStringList& previous, const QStringList& list, const QString& what)
{
    return writeListsOrTakeBack(prefs, context, { ListChange { key, previous, list } }, what);
}

} // namespace qm
