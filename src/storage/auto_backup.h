#pragma once
// The file side of the automatic backup: the same document and atomic write as a backup export,
// into its own folder, then the old automatic backups pruned. Runs on a worker.

#include "core/backup_document.h"
#include "core/result.h"

#include <QDate>
#include <QString>

namespace qm {

class AutoBackup {
public:
    // Whether the backup at path holds an aquarium or a non-empty history. Reads only as far as
    // it must; an unreadable file holds nothing worth sparing.
    static bool holdsData(const QString& path);
    // Writes today's backup into folder (made when missing) and deletes the automatic backups
    // the keep rule lets go. A backup that cannot be deleted fails the run, after the others.
    static Status writeAndPrune(const BackupDocument& document, const QString& folder, const QDate& today);
};

} // namespace qm
