/*
 * Writes the day's backup and then prunes older ones in the same folder, in that order, so a
 * failed write deletes nothing. AutoBackupRule chooses the names to delete and is handed holdsData
 * to ask whether a given backup has content.
 */
#include "storage/auto_backup.h"

#include "core/auto_backup_rule.h"
#include "core/preference_keys.h"
#include "storage/backup_export.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QtDebug>

namespace qm {

// Stops at the first hit. Malformed XML also ends the loop, so a broken file counts as holding
// data only if a hit came before the error.
bool AutoBackup::holdsData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString historyPrefix = prefkeys::historyListKey(QString());
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == backupxml::kBoxEntry)
            return true;
        if (xml.name() == backupxml::kPrefEntry && xml.attributes().value(backupxml::kKey).startsWith(historyPrefix)) {
            const QString items = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (!items.isEmpty() && items != QLatin1String("[]"))
                return true;
        }
    }
    return false;
}

Status AutoBackup::writeAndPrune(const BackupDocument& document, const QString& folder, const QDate& today)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return Status::failure(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder));
    const QString todays = AutoBackupRule::fileName(today);
    const Status written = BackupExport::writeFile(document, dir.filePath(todays));
    if (!written)
        return written;

    // Listed after the write, so today's file is among the names.
    const QStringList names = dir.entryList(QDir::Files);
    QStringList failed;
    for (const QString& name : AutoBackupRule::toDelete(
             names, [&dir](const QString& n) { return holdsData(dir.filePath(n)); }, todays)) {
        // A failed removal is only noted, and the remaining names still get their turn.
        if (!dir.remove(name))
            failed.append(name);
    }
    if (!failed.isEmpty())
        return Status::failure(QStringLiteral("Alte Sicherung nicht gelöscht: ") + failed.join(QStringLiteral(", ")));
    return Status::success();
}

} // namespace qm
