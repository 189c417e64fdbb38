#include "storage/atomic_file.h"

#include "storage/file_calls.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace qm {

Status writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomically(
        path, [&bytes](const FileSink& sink) { return sink(bytes) ? Status::success() : Status::failure(QString()); });
}

Status writeFileAtomically(const QString& path, const std::function<Status(const FileSink&)>& fill)
{
    QSaveFile file(path);
    const auto failure = [&path](const QString& reason) {
        return Status::failure(
            QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    // Unbuffered, so that a short write (full disk) shows in write()'s count at once instead of
    // surfacing only when the buffer is flushed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(file.errorString());
    std::optional<QString> writeError;
    const Status filled = fill([&file, &writeError](QByteArrayView piece) {
        if (writeError)
            return false;
        if (file.write(piece.data(), piece.size()) != piece.size()) {
            writeError = file.errorString();
            return false;
        }
        return true;
    });
    if (!filled || writeError) {
        file.cancelWriting();
        return failure(writeError ? *writeError : filled.error());
    }
#ifndef Q_OS_WIN
    // Qt 6.4's commit() renames the file into place even when its own sync failed, and leaves it
    // without its permissions: the sync is ours, and a failed one keeps the old file.
    if (filecalls::dataSync(int(file.handle()), path) != 0) {
        const QString why = qt_error_string(-1);
        file.cancelWriting();
        return failure(why);
    }
#endif
    if (!file.commit())
        return failure(file.errorString());
    // Until the folder is synced, a power cut can bring back the old file, or none at all.
    if (Status synced = filecalls::syncFolder(QFileInfo(path).absolutePath()); !synced)
        return failure(synced.error());
    return Status::success();
}

} // namespace qm
