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
struct EntryDrafts;

// What an import found besides what it added.
struct ImportOutcome {
    // Aquariums of the file whose id the store held already: they were not added again.
    int aquariumsAlreadyPresent = 0;
};

class BackupImport {
public:
    static Result<BackupDocument> readFile(const QString& path);

    // Adds the document to the stores, never removing or doubling what is there: the lists
    // kept per aquarium are merged element by element (a stored element wins), an aquarium
    // whose id is stored is left out, other records are appended (whole-number keys after the
    // store's highest, text keys that are taken under a new UUID; a box of another name goes
    // into a record store of that name in documentsDir), every other preference of the file
    // replaces the stored one, and the user's tables of the file replace those in tablesDir.
    // The tables, the records and the preferences are written under a journal beside the
    // preference file: a failure takes every change back, and an import cut off by a crash is
    // taken back at the next open (ImportJournal::recover). Returns once the preferences are on
    // disk; runs on the thread that owns the stores.
    // An import that took clears the entry pages' drafts, which were typed against what it
    // replaced.
    static Result<ImportOutcome> apply(const BackupDocument& document, PreferenceStore& prefs,
        const QString& documentsDir, const QString& tablesDir, EntryDrafts* drafts = nullptr);

private:
    static Result<ImportOutcome> applyDocument(
        const BackupDocument& document, PreferenceStore& prefs, const QString& documentsDir, const QString& tablesDir);
};

} // namespace qm
