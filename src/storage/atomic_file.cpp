/*
 * Both overloads end in one QSaveFile: the pieces go to its temporary file, and only commit() puts
 * that in place of the target. The overload for a finished byte array is a fill function with a
 * single piece.
 */
#include "storage/atomic_file.h"

#include <QDir>
#include <QSaveFile>

#include <optional>

namespace qm {

Status writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomically(path, [&bytes](const FileSink& sink) {
        // The reason passed here is not shown: sink fails only once writeError is set, and that
        // takes precedence below.
        return sink(bytes) ? Status::success() : Status::failure(QString());
    });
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
        // Refusing later pieces keeps the first failure's reason.
        if (writeError)
            return false;
        if (file.write(piece.data(), piece.size()) != piece.size()) {
            writeError = file.errorString();
            return false;
        }
        return true;
    });
    // writeError is tested as well, so a fill that ignores a false from the sink and reports
    // success still does not replace the file.
    if (!filled || writeError) {
        file.cancelWriting();
        return failure(writeError ? *writeError : filled.error());
    }
    if (!file.commit())
        return failure(file.errorString());
    return Status::success();
}

} // namespace qm
