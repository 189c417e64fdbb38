/*
 * Names the two lock files and takes or probes them through FileLock. The preference lock is
 * handed to the caller, whose FileLock object holds it; the tool's marker is only probed here.
 */
#include "storage/store_locks.h"

#include "storage/file_calls.h"

#include <QDir>
#include <QFileInfo>

namespace qm::storelocks {

QString preferencesLockPath(const QString& appDataDir)
{
    return QDir(appDataDir).filePath(QStringLiteral("preferences.lock"));
}

QString toolMarkerPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("quellmolch-tool.lock"));
}

FileLock::Outcome lockPreferences(FileLock& lock, const QString& appDataDir, QString* error)
{
    // The lock file lies in this folder, which may not exist yet on a first start.
    if (Status made = filecalls::makeFolders(appDataDir); !made) {
        *error = made.error();
        return FileLock::Outcome::Failed;
    }
    return lock.acquire(preferencesLockPath(appDataDir), error);
}

bool toolIsWorkingIn(const QString& folder)
{
    const QString path = toolMarkerPath(folder);
    if (!QFileInfo::exists(path))
        return false;
    FileLock probe;
    QString error;
    // A marker file left lying about does not count, only one whose lock is held. A probe that
    // fails for another reason answers false.
    return probe.acquire(path, &error) == FileLock::Outcome::HeldElsewhere;
}

} // namespace qm::storelocks
