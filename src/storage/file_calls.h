#pragma once
// The few system calls whose failure decides whether data is safe on disk (open, sync, data
// sync, truncate), routed through one place, so that tests can make any of them fail the way
// a failing disk would, and the syncing of folders that makes new names survive a power cut.

#include "core/result.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace qm::filecalls {

enum class Call { Open, Sync, DataSync, Truncate };

// Consulted before each call with the path it concerns: 0 lets the call run, an errno value
// makes it fail with that error without running. Tests only; an empty hook removes it.
using FaultHook = std::function<int(Call call, const QString& path)>;
void setFaultHook(FaultHook hook);

#ifndef Q_OS_WIN
// Like the system calls: -1 with errno set on failure.
int open(const QString& path, int flags, int mode = 0);
int sync(int fd, const QString& path);
int dataSync(int fd, const QString& path);
int truncate(int fd, qint64 size, const QString& path);
#endif

// Makes the entries of `folder` (a name just created, renamed or removed) durable.
Status syncFolder(const QString& folder);
// Creates `folder` with its missing parents and makes each new name durable in its parent.
Status makeFolders(const QString& folder);

} // namespace qm::filecalls
