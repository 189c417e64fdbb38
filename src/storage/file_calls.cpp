/*
 * Wraps the system calls that decide durability. Each wrapper first asks the one process-wide
 * fault hook and, given an error number, sets errno and returns -1 without making the call. The
 * folder functions build on these wrappers, so on non-Windows systems an injected failure reaches
 * them too.
 */
#include "storage/file_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <memory>

namespace qm::filecalls {

namespace {

QMutex& hookMutex()
{
    static QMutex m;
    return m;
}

// Read or replaced only with hookMutex() held.
std::shared_ptr<const FaultHook>& hookSlot()
{
    static std::shared_ptr<const FaultHook> hook;
    return hook;
}

// The injected errno for this call, or 0.
int injected(Call call, const QString& path)
{
    // The pointer is copied under the lock and the hook called after it is released: a hook may
    // call setFaultHook without deadlock, and one replaced meanwhile lives until its call ends.
    std::shared_ptr<const FaultHook> hook;
    {
        QMutexLocker lock(&hookMutex());
        hook = hookSlot();
    }
    return hook ? (*hook)(call, path) : 0;
}

} // namespace

void setFaultHook(FaultHook hook)
{
    QMutexLocker lock(&hookMutex());
    // An empty function is stored as null, which injected() tests; calling an empty std::function
    // would throw.
    hookSlot() = hook ? std::make_shared<const FaultHook>(std::move(hook)) : nullptr;
}

#ifndef Q_OS_WIN

int open(const QString& path, int flags, int mode)
{
    if (const int e = injected(Call::Open, path)) {
        errno = e;
        return -1;
    }
    int fd;
    // A signal can interrupt the call before it has done anything, so EINTR means try again, not
    // failure.
    do {
        fd = ::open(QFile::encodeName(path).constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int sync(int fd, const QString& path)
{
    if (const int e = injected(Call::Sync, path)) {
        errno = e;
        return -1;
    }
    return ::fsync(fd);
}

int dataSync(int fd, const QString& path)
{
    if (const int e = injected(Call::DataSync, path)) {
        errno = e;
        return -1;
    }
#if defined(Q_OS_DARWIN)
    return ::fsync(fd);
#else
    return ::fdatasync(fd);
#endif
}

int truncate(int fd, qint64 size, const QString& path)
{
    if (const int e = injected(Call::Truncate, path)) {
        errno = e;
        return -1;
    }
    int rc;
    do {
        rc = ::ftruncate(fd, off_t(size));
    } while (rc != 0 && errno == EINTR);
    return rc;
}

Status syncFolder(const QString& folder)
{
    // qt_error_string(-1) describes the current errno, so this must be called before another
    // system call can overwrite it.
    const auto failed = [&folder](const char* what) {
        return Status::failure(
            QStringLiteral("Der Ordner „%1“ %2 (%3).")
                .arg(QDir::toNativeSeparators(folder), QString::fromUtf8(what), qt_error_string(-1)));
    };
    // O_DIRECTORY makes the call fail if the path is something other than a folder.
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failed("kann nicht geöffnet werden");
    // A file system that cannot sync folders at all says EINVAL; its names are as durable as it
    // can make them, and refusing every write there would help nobody.
    const bool synced = sync(fd, folder) == 0 || errno == EINVAL;
    // Built before the descriptor is closed, since close() may change errno.
    const Status result = synced ? Status::success() : failed("kann nicht auf die Festplatte geschrieben werden");
    ::close(fd);
    return result;
}

#else

Status syncFolder(const QString&)
{
    // Renames go through MoveFileEx with MOVEFILE_WRITE_THROUGH; NTFS journals new names itself.
    return Status::success();
}

#endif

Status makeFolders(const QString& folder)
{
    // The missing folders, from the outermost in.
    QStringList missing;
    // Collected before mkpath, after which nothing would be missing. With only /a present, /a/b/c
    // gives /a/b, then /a/b/c.
    for (QString path = QFileInfo(folder).absoluteFilePath(); !QFileInfo::exists(path);) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        // A root is its own parent; without this a root that does not exist would loop forever.
        if (parent == path)
            break;
        path = parent;
    }
    if (missing.isEmpty())
        return Status::success();
    if (!QDir().mkpath(folder))
        return Status::failure(
            QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(QDir::toNativeSeparators(folder)));
    // A new name is an entry in its parent, so the parent is synced: for /a/b and /a/b/c that is
    // /a, then /a/b.
    for (const QString& created : std::as_const(missing)) {
        if (Status s = syncFolder(QFileInfo(created).absolutePath()); !s)
            return s;
    }
    return Status::success();
}

} // namespace qm::filecalls
