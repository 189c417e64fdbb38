/*
 * Turns a calendar day into a file name and back, and works out from a folder's names which backup
 * is due and which may go. A backup's age is read from its name alone, so fileName and dayOf must
 * keep to the same pattern. toDelete only returns names; removing the files is left to its caller.
 */
#include "core/auto_backup_rule.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm {

QString AutoBackupRule::folderName()
{
    return QStringLiteral("Quellmolch-Sicherungen");
}

QString AutoBackupRule::fileName(const QDate& day)
{
    return QStringLiteral("qm_auto_") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xml");
}

std::optional<QDate> AutoBackupRule::dayOf(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^qm_auto_(\\d{4}-\\d{2}-\\d{2})\\.xml$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
    // The pattern checks digits only, so "2024-02-30" gets this far and is turned away here.
    if (!day.isValid())
        return std::nullopt;
    return day;
}

bool AutoBackupRule::isDue(const QDate& today, const QStringList& namesInFolder, bool storesEmpty)
{
    return !storesEmpty && !namesInFolder.contains(fileName(today));
}

QStringList AutoBackupRule::toDelete(
    const QStringList& namesInFolder, const std::function<bool(const QString&)>& holdsData, const QString& justWritten)
{
    QList<std::pair<QDate, QString>> backups;
    for (const QString& name : namesInFolder) {
        if (const std::optional<QDate> day = dayOf(name))
            backups.append({ *day, name });
    }
    // The index becomes a rank: 0 to 9 stay, 10 and up are candidates.
    std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (backups.size() <= kKeep)
        return {};

    // Look for the newest backup with data, newest first; once found nothing older is spared.
    qsizetype spared = -1;
    for (qsizetype i = 0; i < backups.size(); ++i) {
        if (holdsData(backups.at(i).second)) {
            spared = i;
            break;
        }
    }
    QStringList names;
    // With 12 backups and data only at index 11, index 10 is returned and 11 stays. A spared index
    // below kKeep, or -1, changes nothing.
    for (qsizetype i = kKeep; i < backups.size(); ++i) {
        if (i != spared && backups.at(i).second != justWritten)
            names.append(backups.at(i).second);
    }
    return names;
}

} // namespace qm
