#pragma once
// The export's two halves: a snapshot of both stores, taken on the thread that owns them, and
// the file written from it anywhere else.

#include "core/backup_document.h"
#include "core/result.h"

#include <QDate>
#include <QString>

namespace qm {

class PreferenceStore;
class AquariumStore;

class BackupExport {
public:
    // Every value read and decoded (pictures included), so that nothing later touches a store,
    // and the user's own tables from tablesDir. Fails when a record or a table cannot be read:
    // a backup that silently lacks an aquarium would be found out only when it is needed.
    static Result<BackupDocument> snapshot(
        const PreferenceStore& prefs, const AquariumStore& aquarien, const QString& tablesDir);
    // The file is replaced atomically: a failure leaves an older file of that name as it was.
    static Status writeFile(const BackupDocument& document, const QString& path);
    // qm_export_<yyyy-MM-dd>.xml
    static QString suggestedFileName(const QDate& today);
};

} // namespace qm
