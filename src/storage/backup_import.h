#pragma once
// The import's two halves: reading and converting a file, which may run on any thread, and
// applying the result to the stores on the thread that owns them. A file is read whole before
// anything is applied, so a broken file changes nothing.

#include "core/backup_document.h"
#include "core/result.h"

#include <QFuture>
#include <QString>

namespace qm {

class PreferenceStore;

class BackupImport {
public:
    // Larger files are refused before they are read: no backup of this program comes near it.
    static constexpr qint64 kMaxFileSize = qint64(512) << 20;

    static Result<BackupDocument> readFile(const QString& path);

    // Adds the document to the stores: each box's entries in one write of its record store
    // (created beside "aquarien" in documentsDir when it does not exist), whole-number keys
    // appended after the store's highest, text keys that are taken under a new UUID; then the
    // preferences in one rewrite. When a box fails, the boxes before it are taken back and the
    // preferences stay untouched. The future completes when the preferences are on disk.
    static QFuture<Status> apply(const BackupDocument& document, PreferenceStore& prefs, const QString& documentsDir);
};

} // namespace qm
