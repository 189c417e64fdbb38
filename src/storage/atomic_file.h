#pragma once
// Writing a whole file so that it is either the new content complete or the old file untouched:
// the bytes go to a file beside it, are synced and then renamed over it. Used for every file
// the program writes in one piece (backups, calibration tables, exported pictures and lists).

#include "core/result.h"

#include <QByteArray>
#include <QString>

namespace qm {

// On failure the error reads "<path> konnte nicht geschrieben werden: <reason>" and the file at
// path is as it was.
Status writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace qm
