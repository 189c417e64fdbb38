#pragma once
// Writing a whole file so that it is either the new content complete or the old file untouched:
// the bytes go to a file beside it, are synced and then renamed over it. Used for every file
// the program writes in one piece (backups, calibration tables, exported pictures and lists).

#include "core/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace qm {

// On failure the error reads "<path> konnte nicht geschrieben werden: <reason>" and the file at
// path is as it was.
Status writeFileAtomically(const QString& path, const QByteArray& bytes);

// For content made piece by piece: fill hands each piece to the function it is given, which
// returns false once a write has failed (fill should then stop and fail). The file is replaced
// only when fill succeeds; a failed write's reason is the one reported.
using FileSink = std::function<bool(QByteArrayView)>;
Status writeFileAtomically(const QString& path, const std::function<Status(const FileSink&)>& fill);

} // namespace qm
