#include "storage/atomic_file.h"

#include <QDir>
#include <QSaveFile>

namespace qm {

Status writeFileAtomically(const QString& path, const QByteArray& bytes)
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
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failure(why);
    }
    if (!file.commit())
        return failure(file.errorString());
    return Status::success();
}

} // namespace qm
