/*
 * Carries out positioned file I/O over one owned OS handle, written once for Windows and once for
 * POSIX, with path helpers shared by both. An object is opened first; reads, writes, truncation
 * and sync then work on that handle until it is closed, reopened or handed over. Offsets travel
 * with each call, so no read or write depends on where an earlier one stopped. Written data counts
 * as durable only after a successful sync, and replaceFile can then put a finished file in
 * another's place. Errors come back as a Status naming the path, except in readAt, which returns
 * -1.
 */
#include "storage/record_file.h"

#include "storage/file_calls.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <utility>

namespace qm {

namespace {

// The OS's text for the error of the call that just failed; read before anything else can
// overwrite errno or the thread's last error.
QString lastOsError()
{
    // With -1, Qt fetches the current errno or GetLastError() value itself.
    return qt_error_string(-1);
}

} // namespace

RecordFile::~RecordFile()
{
    // Closing does not sync, so an owner that needs the data on disk must call sync() before this.
    close();
}

void RecordFile::takeOver(RecordFile& other, const QString& newPath)
{
    close();
#ifdef Q_OS_WIN
    // Leaves the other object with the closed mark, so its destructor cannot close the handle now
    // owned here.
    m_handle = std::exchange(other.m_handle, nullptr);
#else
    m_fd = std::exchange(other.m_fd, -1);
#endif
    // An open handle stays with its file through a rename, so the caller supplies the name that
    // later messages should show.
    m_path = newPath;
    other.m_path.clear();
}

// `what` is a literal, so the OS error is still the one of the failed call when it is read.
Status RecordFile::failure(const QString& what) const
{
    const QString error = lastOsError();
    return Status::failure(QStringLiteral("„%1“ %2 (%3).").arg(QDir::toNativeSeparators(m_path), what, error));
}

#ifdef Q_OS_WIN

namespace {

HANDLE toHandle(void* h)
{
    return static_cast<HANDLE>(h);
}

// The pointer refers to the string's own buffer, so the QString must outlive the call using it;
// this is why open() and replaceFile() keep the converted paths in named locals.
const wchar_t* nativePath(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

} // namespace

Status RecordFile::open(const QString& path, Mode mode)
{
    close();
    // Set before the attempt because failure() puts m_path in its message; after a failed open,
    // path() therefore names the file while isOpen() is false.
    m_path = path;
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_ALWAYS;
    switch (mode) {
    case Mode::Read:
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        break;
    case Mode::ReadWrite:
        disposition = OPEN_ALWAYS;
        break;
    case Mode::CreateTruncate:
        disposition = CREATE_ALWAYS;
        break;
    case Mode::CreateNew:
        disposition = CREATE_NEW;
        break;
    }
    const QString native = QDir::toNativeSeparators(path);
    // FILE_SHARE_DELETE lets the file be renamed or deleted while this handle is open.
    HANDLE h = CreateFileW(nativePath(native), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, which is not null. It must not reach
    // m_handle, where anything but null means open.
    if (h == INVALID_HANDLE_VALUE)
        return failure(QStringLiteral("kann nicht geöffnet werden"));
    m_handle = h;
    return Status::success();
}

bool RecordFile::isOpen() const
{
    return m_handle != nullptr;
}

void RecordFile::close()
{
    if (m_handle)
        CloseHandle(toHandle(m_handle));
    m_handle = nullptr;
}

Result<qint64> RecordFile::size() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(toHandle(m_handle), &size))
        return Result<qint64>::fromStatus(failure(QStringLiteral("ist nicht lesbar")));
    return qint64(size.QuadPart);
}

qint64 RecordFile::readAt(qint64 offset, char* data, qint64 n) const
{
    qint64 done = 0;
    while (done < n) {
        OVERLAPPED at = {};
        // The 64-bit position is split into two 32-bit halves: at 5 GiB (5368709120), OffsetHigh
        // is 1 and Offset is 1073741824.
        const quint64 pos = quint64(offset + done);
        at.Offset = DWORD(pos & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(pos >> 32);
        // The length parameter has only 32 bits, so a request goes out in pieces of at most 1 GiB;
        // 2.5 GiB takes at least three calls.
        const DWORD want = DWORD(std::min<qint64>(n - done, 1 << 30));
        DWORD got = 0;
        if (!ReadFile(toHandle(m_handle), data + done, want, &got, &at)) {
            // A positioned read starting at or past the end fails with this error instead of
            // returning zero bytes; it ends the loop and the bytes gathered so far are returned.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

Status RecordFile::writeAt(qint64 offset, const char* data, qint64 n)
{
    qint64 done = 0;
    while (done < n) {
        OVERLAPPED at = {};
        const quint64 pos = quint64(offset + done);
        at.Offset = DWORD(pos & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(pos >> 32);
        const DWORD want = DWORD(std::min<qint64>(n - done, 1 << 30));
        DWORD put = 0;
        if (!WriteFile(toHandle(m_handle), data + done, want, &put, &at) || put == 0)
            return failure(QStringLiteral("kann nicht geschrieben werden"));
        done += put;
    }
    return Status::success();
}

Status RecordFile::truncate(qint64 size)
{
    // Sets the end of file directly, without moving the file pointer first.
    FILE_END_OF_FILE_INFO info;
    info.EndOfFile.QuadPart = size;
    if (!SetFileInformationByHandle(toHandle(m_handle), FileEndOfFileInfo, &info, sizeof info))
        return failure(QStringLiteral("kann nicht gekürzt werden"));
    return Status::success();
}

Status RecordFile::sync()
{
    // FlushFileBuffers needs write access, so this fails on a file opened with Mode::Read.
    if (!FlushFileBuffers(toHandle(m_handle)))
        return failure(QStringLiteral("kann nicht auf die Festplatte geschrieben werden"));
    return Status::success();
}

Status replaceFile(const QString& from, const QString& to, bool* renamed)
{
    if (renamed)
        *renamed = false;
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    // MOVEFILE_WRITE_THROUGH returns only once the move is on disk, so no separate folder sync
    // follows, and here `renamed` is true exactly when the call succeeds.
    if (!MoveFileExW(nativePath(nativeFrom), nativePath(nativeTo), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Status::failure(
            QStringLiteral("„%1“ kann nicht durch „%2“ ersetzt werden (%3).").arg(nativeTo, nativeFrom, lastOsError()));
    if (renamed)
        *renamed = true;
    return Status::success();
}

#else // POSIX

Status RecordFile::open(const QString& path, Mode mode)
{
    close();
    m_path = path;
    // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        break;
    case Mode::ReadWrite:
        flags |= O_RDWR | O_CREAT;
        break;
    case Mode::CreateTruncate:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case Mode::CreateNew:
        // O_EXCL makes the existence check and the creation one step, so two processes cannot both
        // create the file.
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    const int fd = filecalls::open(path, flags, 0644);
    if (fd < 0)
        return failure(QStringLiteral("kann nicht geöffnet werden"));
    m_fd = fd;
    return Status::success();
}

bool RecordFile::isOpen() const
{
    // Descriptor 0 is valid, hence -1 and not 0 as the closed mark.
    return m_fd >= 0;
}

void RecordFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

Result<qint64> RecordFile::size() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return Result<qint64>::fromStatus(failure(QStringLiteral("ist nicht lesbar")));
    return qint64(st.st_size);
}

qint64 RecordFile::readAt(qint64 offset, char* data, qint64 n) const
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = ::pread(m_fd, data + done, size_t(n - done), off_t(offset + done));
        if (got < 0) {
            // A signal interrupted the call before it transferred anything, so the same position
            // is tried again.
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

Status RecordFile::writeAt(qint64 offset, const char* data, qint64 n)
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t put = ::pwrite(m_fd, data + done, size_t(n - done), off_t(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return failure(QStringLiteral("kann nicht geschrieben werden"));
        }
        // pwrite may accept less than asked: if 4096 of 10000 bytes are taken, the next round
        // writes the remaining 5904 at offset + 4096.
        done += put;
    }
    return Status::success();
}

Status RecordFile::truncate(qint64 size)
{
    if (filecalls::truncate(m_fd, size, m_path) != 0)
        return failure(QStringLiteral("kann nicht gekürzt werden"));
    return Status::success();
}

Status RecordFile::sync()
{
    if (filecalls::dataSync(m_fd, m_path) != 0)
        return failure(QStringLiteral("kann nicht auf die Festplatte geschrieben werden"));
    return Status::success();
}

Status replaceFile(const QString& from, const QString& to, bool* renamed)
{
    if (renamed)
        *renamed = false;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return Status::failure(
            QStringLiteral("„%1“ kann nicht durch „%2“ ersetzt werden (%3).").arg(to, from, lastOsError()));
    // Must come before the folder sync, so that a caller seeing a failure can still tell that `to`
    // already names the new file.
    if (renamed)
        *renamed = true;
    // Until the folder is synced, a power cut can bring the old file back under the name.
    return filecalls::syncFolder(QFileInfo(to).absolutePath());
}

#endif

QString freeDamagedPath(const QString& depotPath)
{
    const QString base = depotPath + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = base;
    // The time stamp has one-second resolution; further names within the same second get "-2",
    // "-3" and so on. The name is only chosen here, not created.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QLatin1Char('-') + QString::number(n);
    return path;
}

Status copyRange(const RecordFile& from, qint64 offset, qint64 n, RecordFile& to, qint64 toOffset, QByteArray& buffer)
{
    // The caller's buffer is resized and overwritten, so it can be reused across calls. Copying
    // 2.5 MiB uses a 1 MiB buffer and pieces of 1, 1 and 0.5 MiB; n = 0 copies nothing and
    // succeeds.
    buffer.resize(qsizetype(std::min(n, kCopyChunk)));
    for (qint64 done = 0; done < n;) {
        const qint64 piece = std::min<qint64>(n - done, buffer.size());
        // Reaching the end early is an error here, though readAt itself accepts it. Pieces already
        // written stay in the target, and nothing is synced, so both are left to the caller.
        if (from.readAt(offset + done, buffer.data(), piece) != piece)
            return Status::failure(QStringLiteral("„%1“ ist kürzer als erwartet oder nicht lesbar.")
                                       .arg(QDir::toNativeSeparators(from.path())));
        if (Status s = to.writeAt(toOffset + done, buffer.constData(), piece); !s)
            return s;
        done += piece;
    }
    return Status::success();
}

} // namespace qm
