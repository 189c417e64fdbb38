/*
 * Maps a table location to a file under the user's tables folder, and finds, writes or deletes
 * that file. The paths come from pathOf, which returns an empty string for an unsafe location or
 * an empty folder name; write and remove turn that into a failure before they touch the disk.
 * Nothing is kept between calls, so each one asks the file system afresh.
 */
#include "storage/user_tables.h"

#include "storage/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // Needed besides the check in pathOf, because the resource path below is not built by pathOf.
    if (!where.isSafe())
        return Origin::Missing;
    // Asked first, so a user's table hides the bundled one.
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
    // An absent table counts as removed, so calling this twice succeeds.
    if (!file.exists())
        return Status::success();
    if (!file.remove())
        return Status::failure(QStringLiteral("%1 konnte nicht gelöscht werden: %2").arg(path, file.errorString()));
    return Status::success();
}

} // namespace qm
