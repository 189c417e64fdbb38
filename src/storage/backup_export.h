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
    // Every value read and decoded (pictures included), so that nothing later touches a store.
    static BackupDocument snapshot(const PreferenceStore& prefs, const AquariumStore& aquarien);
    // The file is replaced atomically: a failure leaves an older file of that name as it was.
    static Status writeFile(const BackupDocument& document, const QString& path);
    // qm_export_<yyyy-MM-dd>.xml
    static QString suggestedFileName(const QDate& today);
};

} // namespace qm
