#pragma once
// "App zurücksetzen": every preference, every aquarium and the user's own tables go. One call,
// so that the settings page only asks and shows the outcome.

#include "core/result.h"

#include <QFuture>
#include <QString>

namespace qm {

class PreferenceStore;
class AquariumStore;
struct EntryDrafts;

class DataReset {
public:
    // Memory is empty at once; the future completes when both stores are cleared on disk and
    // the tables folder is gone, with the first failure's reason. A record store that fails
    // keeps its records (memory too), the preference store writes its emptiness again at its
    // next write. aquarien may be null (a store that could not be opened).
    // The entry pages' drafts go at once too.
    static QFuture<Status> resetAll(
        PreferenceStore& prefs, AquariumStore* aquarien, const QString& tablesDir, EntryDrafts* drafts = nullptr);
};

} // namespace qm
