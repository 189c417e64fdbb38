/*
 * Maps table locations to files below the tables folder, and reads, writes and removes them there.
 * Locations pass through pathOf, whose empty result is the refusal that write and remove turn into
 * a failure. allPaths decides which files count as tables, and readAll loads exactly that list, so
 * the two cannot disagree about what belongs to a backup.
 */
#include "storage/user_tables.h"

#include "storage/atomic_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qm {

QString UserTables::pathOf(const QString& tablesDir, const TableLocation& where)
{
    if (!where.isSafe() || tablesDir.isEmpty())
        return {};
    return QDir(tablesDir).filePath(where.relativePath());
}

QString UserTables::folderOf(const QString& tablesDir, const TableLocation& where)
{
    const QString path = pathOf(tablesDir, where);
    return path.isEmpty() ? QString() : QFileInfo(path).path();
}

UserTables::Origin UserTables::origin(const QString& tablesDir, const TableLocation& where)
{
    if (!where.isSafe())
        return Origin::Missing;
    // Looked at before the bundled table, so a user's file hides the bundled one of the same
    // location. With an empty tablesDir the path is empty, does not exist, and the bundled table
    // is found.
    if (QFileInfo::exists(pathOf(tablesDir, where)))
        return Origin::User;
    if (QFile::exists(QStringLiteral(":/") + where.assetPath()))
        return Origin::Bundled;
    return Origin::Missing;
}

Status UserTables::write(const QString& tablesDir, const TableLocation& where, const QString& text)
{
    const QString path = pathOf(tablesDir, where);
    if (path.isEmpty())
        return Status::failure(QStringLiteral("Unzulässiger Tabellenpfad"));
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return Status::failure(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder));
    return writeFileAtomically(path, text.toUtf8());
}

Status UserTables::remove(const QString& tablesDir, const TableLocation& where)
{
    const QString path = pathOf(tablesDir, where);
    if (path.isEmpty())
        return Status::failure(QStringLiteral("Unzulässiger Tabellenpfad"));
    QFile file(path);
    // A table that is already gone is a success, so removing twice does no harm.
    if (!file.exists())
        return Status::success();
    if (!file.remove())
        return Status::failure(QStringLiteral("%1 konnte nicht gelöscht werden: %2").arg(path, file.errorString()));
    return Status::success();
}

QStringList UserTables::allPaths(const QString& tablesDir)
{
    QStringList paths;
    if (tablesDir.isEmpty())
        return paths;
    const QDir root(tablesDir);
    QDirIterator it(tablesDir, { QStringLiteral("*.txt") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        // The name filter lets any .txt file through; a file counts only if its relative path can
        // be read back as a table location.
        if (TableLocation::fromRelativePath(relative))
            paths.append(relative);
    }
    // QDirIterator promises no order, so sorting makes the list the same on every file system.
    std::sort(paths.begin(), paths.end());
    return paths;
}

Result<QList<BackupTable>> UserTables::readAll(const QString& tablesDir)
{
    QList<BackupTable> tables;
    const QDir root(tablesDir);
    for (const QString& relative : allPaths(tablesDir)) {
        QFile file(root.filePath(relative));
        // One unreadable table fails the whole call, so the caller does not take a partial list
        // for a complete one.
        if (!file.open(QIODevice::ReadOnly))
            return Result<QList<BackupTable>>::failure(
                QStringLiteral("Die Tabelle %1 kann nicht gelesen werden: %2")
                    .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        const QByteArray bytes = file.readAll();
        // QFile::readAll returns what it got before an error, so without this check a table cut
        // short would pass as whole.
        if (file.error() != QFileDevice::NoError)
            return Result<QList<BackupTable>>::failure(
                QStringLiteral("Die Tabelle %1 kann nicht gelesen werden: %2")
                    .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        tables.append({ relative, QString::fromUtf8(bytes) });
    }
    return tables;
}

} // namespace qm
