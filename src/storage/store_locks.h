#pragma once
// The locks that keep two programs from writing the same stores. The record store locks itself
// when it opens; the preference file has its lock beside it, which the program holds for its
// whole run and quellmolch-tool while it works, so that neither puts an older copy of the
// preferences back over the other's. The tool also holds a marker in each folder it works in,
// so that a program refused at start can say who holds its data.

#include "storage/file_lock.h"

#include <QString>

namespace qm::storelocks {

// <appDataDir>/preferences.lock
QString preferencesLockPath(const QString& appDataDir);
// <folder>/quellmolch-tool.lock
QString toolMarkerPath(const QString& folder);

// Takes the preference file's lock without waiting.
FileLock::Outcome lockPreferences(FileLock& lock, const QString& appDataDir, QString* error);
// Whether quellmolch-tool is at work in the folder now.
bool toolIsWorkingIn(const QString& folder);

} // namespace qm::storelocks
