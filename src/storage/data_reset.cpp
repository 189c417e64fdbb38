/*
 * Clears drafts, preferences, records and the tables folder in turn; a failing step does not stop
 * the later ones.
 */
#include "storage/data_reset.h"

#include "storage/aquarium_store.h"
#include "storage/entry_drafts.h"
#include "storage/preference_store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace qm {

QFuture<Status> DataReset::resetAll(
    PreferenceStore& prefs, AquariumStore* aquarien, const QString& tablesDir, EntryDrafts* drafts)
{
    if (drafts)
        drafts->clear();
    QFuture<Status> prefsCleared = prefs.clear();
    Status others = Status::success();
    if (aquarien) {
        if (Status s = aquarien->clear(); !s)
            others = s;
    }
    // The folder is removed before `others` is tested, so an earlier record store failure does not
    // skip the removal; it only keeps its own message.
    if (!tablesDir.isEmpty() && QFileInfo::exists(tablesDir) && !QDir(tablesDir).removeRecursively() && others)
        others = Status::failure(QStringLiteral("Die eigenen Kalibriertabellen in %1 konnten nicht gelöscht werden.")
                                     .arg(QDir::toNativeSeparators(tablesDir)));
    // `others` is captured by value because this function has returned by the time the
    // continuation may run.
    return prefsCleared.then([others](const Status& prefsStatus) {
        // A preference failure takes precedence over one from the records or tables.
        const Status outcome = !prefsStatus ? prefsStatus : others;
        if (!outcome)
            qWarning().noquote() << "Zurücksetzen fehlgeschlagen:" << outcome.error();
        return outcome;
    });
}

} // namespace qm
