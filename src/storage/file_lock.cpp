/*
 * Holds an exclusive lock on a file for as long as it is kept open, and turns a second taker away
 * at once instead of letting it wait. acquire first gives up a lock already held, then opens or
 * creates the file and tries to lock it; release or the destructor ends the lock and leaves the
 * file in place. `error` is written on failure and must not be null.
 */
#include "storage/file_lock.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace qm {

FileLock::~FileLock()
{
    release();
}

#ifdef Q_OS_WIN

FileLock::Outcome FileLock::acquire(const QString& path, QString* error)
{
    release();
    const QString native = QDir::toNativeSeparators(path);
    // Sharing lets a second taker open the file and get as far as LockFileEx; otherwise it would
    // fail here and be reported as Failed, not HeldElsewhere.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = qt_error_string(-1);
        return Outcome::Failed;
    }
    // Zeroed, so the range starts at offset 0; release has to name the same range.
    OVERLAPPED whole = {};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        // Saved first, since CloseHandle may change it.
        const DWORD code = GetLastError();
        *error = qt_error_string(int(code));
        CloseHandle(h);
        return code == ERROR_LOCK_VIOLATION ? Outcome::HeldElsewhere : Outcome::Failed;
    }
    m_handle = h;
    return Outcome::Locked;
}

void FileLock::release()
{
    if (!m_handle)
        return;
    OVERLAPPED whole = {};
    UnlockFileEx(static_cast<HANDLE>(m_handle), 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

bool FileLock::isLocked() const
{
    return m_handle != nullptr;
}

#else // POSIX

// flock rather than fcntl: an fcntl lock belongs to the process and vanishes when any descriptor
// of the file is closed, and it does not keep two opens within one process apart.
FileLock::Outcome FileLock::acquire(const QString& path, QString* error)
{
    release();
    int fd;
    do {
        // Without O_CLOEXEC a started program could inherit the descriptor and keep the lock alive
        // after this process has died.
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = qt_error_string(-1);
        return Outcome::Failed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved before close, which may overwrite errno.
        const int code = errno;
        *error = qt_error_string(code);
        ::close(fd);
        return code == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Failed;
    }
    m_fd = fd;
    return Outcome::Locked;
}

void FileLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool FileLock::isLocked() const
{
    return m_fd >= 0;
}

#endif

} // namespace qm
