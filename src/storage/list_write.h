#pragma once
// One way to write a list kept per aquarium: when the disk refuses, memory gets the list back
// that it had, so that what the user was told did not happen does not turn up later (or twice,
// after trying again). Every service that changes such a list writes through it.

#include "core/result.h"

#include <QFuture>
#include <QString>
#include <QStringList>

class QObject;

namespace qm {

class PreferenceStore;

// Writes `list` under `key`; `previous` is what memory held before. The outcome arrives on the
// thread of `context`. A later change of the list, made while this write was on its way, is
// left as it is. `what` names the list in the warning logged on failure.
QFuture<Status> writeListOrTakeBack(PreferenceStore& prefs, QObject* context, const QString& key,
    const QStringList& previous, const QStringList& list, const QString& what);

} // namespace qm
