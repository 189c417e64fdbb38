#pragma once
// An import changes the tables folder, the record stores and the preference file one after the
// other, and no single write can change them together. The journal is written before the first
// change and removed after the last one: whoever opens the stores next and still finds it takes
// every change back, so that an import is there whole or not at all.

#include "core/result.h"
#include "storage/aquarium_store.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

struct ImportJournal {
    struct StoreChange {
        QString folder;
        QString name;
        bool created = false; // the import made the store's file
        QList<StoreKey> addedKeys;
    };
    struct TableChange {
        QString path; // the table file the import writes
        QString before; // a copy of the file it replaces; empty when there was none
    };

    QString prefsFile;
    QString prefsBefore; // a copy of the preference file; empty when there was none
    QList<StoreChange> stores;
    QList<TableChange> tables;

    // The journal lies beside the preference file, the copies in a folder next to it.
    static QString journalPath(const QString& prefsFile);
    static QString copiesFolder(const QString& prefsFile);

    // Starts an import's journal: copies the preference file and every table the import will
    // replace, then writes the journal itself, each synced to disk. Until it has succeeded,
    // nothing of the import may be written.
    Status begin();
    // The import is complete: the journal and its copies go. A failure leaves the journal, and
    // the import is taken back at the next open.
    Status finish() const;

    // Puts back the files the journal names: the tables and the preference file from their
    // copies, the record stores without the added keys (a store the import made is deleted).
    // Each step can be repeated. While a preference store holds the file, its owner puts its
    // memory back instead, and the file is left to the store.
    Status rollBackFiles(bool includePreferenceFile) const;

    // At every open of the stores, before the preference file is read: takes back an import
    // that did not finish, and removes copies a finished one left behind.
    static Status recover(const QString& prefsFile);

    static Result<std::optional<ImportJournal>> read(const QString& prefsFile);
};

} // namespace qm
