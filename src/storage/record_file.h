#pragma once
// A plain file handle for the record store: positioned reads and writes, truncation and a sync
// that reaches the disk, with the same behaviour on POSIX systems and on Windows.

#include "core/result.h"

#include <QString>
#include <QtGlobal>

namespace qm {

class RecordFile {
public:
    enum class Mode {
        Read, // existing file, reading only
        ReadWrite, // created when missing, content kept
        CreateTruncate, // created when missing, emptied when present
        CreateNew, // fails when the file exists
    };

    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    // Takes over the other's handle (closing its own); the other is left closed.
    void takeOver(RecordFile& other, const QString& newPath);

    Status open(const QString& path, Mode mode);
    bool isOpen() const;
    void close();
    const QString& path() const { return m_path; }

    Result<qint64> size() const;
    // Reads up to n bytes at offset; fewer only at the end of the file; -1 on failure.
    qint64 readAt(qint64 offset, char* data, qint64 n) const;
    // Writes all n bytes at offset, or fails.
    Status writeAt(qint64 offset, const char* data, qint64 n);
    Status truncate(qint64 size);
    // Waits until the written data is on the disk.
    Status sync();

private:
    Status failure(const QString& what) const;

#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    QString m_path;
};

// Moves `from` over `to`, replacing it in one step, and makes the rename itself durable. When
// the rename took place but cannot be made durable, `renamed` is set and the call still fails.
Status replaceFile(const QString& from, const QString& to, bool* renamed = nullptr);

// Copies run in pieces of this size, so that a large file is never held whole.
constexpr qint64 kCopyChunk = 1024 * 1024;

// Copies n bytes from offset of one file to toOffset of another, through buffer.
Status copyRange(const RecordFile& from, qint64 offset, qint64 n, RecordFile& to, qint64 toOffset, QByteArray& buffer);

// A free name beside the store file for bytes kept aside: "<file>.damaged-<time>".
QString freeDamagedPath(const QString& depotPath);

} // namespace qm
