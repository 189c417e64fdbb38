#pragma once
// How an import adds a backup to what is stored without removing or doubling anything: the
// lists kept per aquarium are merged element by element, aquariums already stored are not
// added again, and every other value of the file replaces the stored one.

#include "core/pref_value.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace qm {

class BackupMerge {
public:
    // A list kept per aquarium ("messungen_", "zielbereiche_", "pflege_", "messrohwerte_" + id).
    static bool isMergedList(QStringView key);
    // Of those, the lists of saves, whose readers skip an element without exactly one "|".
    static bool isSaveList(QStringView key);

    // What identifies an element: its text before the first "|" (the whole text without one).
    static QStringView identityOf(QStringView element);

    // The stored list with the file's elements appended in the file's order, except those whose
    // identity is stored already (the stored one wins: it may have been edited since the export),
    // a second element of one identity, and in a list of saves an element its readers would
    // skip. The list is not sorted: its readers order by stamp.
    static QStringList mergeList(QStringView key, const QStringList& stored, const QStringList& fromFile);

    // The value the import writes under key: the merged list for a list kept per aquarium whose
    // key is stored as a list, otherwise the file's value. Nothing when the stored value stays
    // exactly as it is.
    static std::optional<PrefValue> valueToWrite(
        const QString& key, const std::optional<PrefValue>& stored, const PrefValue& fromFile);
};

} // namespace qm
