#pragma once
// An exclusive lock on a lock file, held by this process as long as the object lives, so that a
// second program cannot open the same store at the same time.

#include "core/result.h"

#include <QString>
#include <QtGlobal>

namespace qm {

class FileLock {
public:
    enum class Outcome { Locked, HeldElsewhere, Failed };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the lock file when missing and locks it without waiting.
    Outcome acquire(const QString& path, QString* error);
    void release();
    bool isLocked() const;

private:
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace qm
