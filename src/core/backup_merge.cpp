/*
 * Combines a backup's preference values with the stored ones, one key at a time. valueToWrite
 * picks the path: two lists under a merged prefix go through mergeList, anything else takes the
 * file's value unless it is equal. The key's prefix also decides how strictly mergeList filters.
 */
#include "core/backup_merge.h"

#include "core/preference_keys.h"

#include <QSet>

namespace qm {

bool BackupMerge::isMergedList(QStringView key)
{
    return isSaveList(key) || key.startsWith(prefkeys::kTargetRangesPrefix);
}

bool BackupMerge::isSaveList(QStringView key)
{
    return key.startsWith(prefkeys::kHistoryPrefix) || key.startsWith(prefkeys::kCareLogPrefix)
        || key.startsWith(prefkeys::kReadingsPrefix);
}

QStringView BackupMerge::identityOf(QStringView element)
{
    // Only the first bar counts: "a|b|c" gives "a", and "|b" gives an empty identity.
    const qsizetype bar = element.indexOf(QLatin1Char('|'));
    return bar < 0 ? element : element.first(bar);
}

QStringList BackupMerge::mergeList(QStringView key, const QStringList& stored, const QStringList& fromFile)
{
    const bool saves = isSaveList(key);
    // The views point into stored and fromFile, which outlive the set.
    QSet<QStringView> present;
    present.reserve(stored.size() + fromFile.size());
    for (const QString& element : stored)
        present.insert(identityOf(element));
    QStringList merged = stored;
    // "12|ok, fine" split at its comma arrives as "12|ok" and "fine"; the second has no bar and is
    // dropped.
    for (const QString& element : fromFile) {
        // The backup's plain list form splits a comment at its commas; the pieces are no saves.
        if (saves && element.count(QLatin1Char('|')) != 1)
            continue;
        const QStringView identity = identityOf(element);
        if (present.contains(identity))
            continue;
        present.insert(identity);
        merged.append(element);
    }
    return merged;
}

std::optional<PrefValue> BackupMerge::valueToWrite(
    const QString& key, const std::optional<PrefValue>& stored, const PrefValue& fromFile)
{
    const auto* storedList = stored ? std::get_if<QStringList>(&*stored) : nullptr;
    const auto* fileList = std::get_if<QStringList>(&fromFile);
    if (storedList && fileList && isMergedList(key)) {
        QStringList merged = mergeList(key, *storedList, *fileList);
        // mergeList keeps every stored element and only appends, so an equal size means nothing
        // was added.
        if (merged.size() == storedList->size())
            return std::nullopt;
        return PrefValue(std::move(merged));
    }
    if (stored && *stored == fromFile)
        return std::nullopt;
    return fromFile;
}

} // namespace qm
