#pragma once
// The user's own calibration tables in <AppData>/tables, laid out like the bundled ones: where a
// table comes from, and writing or removing one. The calculation reads them through AssetStore.

#include "core/backup_document.h"
#include "core/result.h"
#include "core/table_location.h"

#include <QList>
#include <QString>

namespace qm {

class UserTables {
public:
    enum class Origin { User, Bundled, Missing };

    // <tablesDir>/Serie<s>/R513/<id>/<key>.txt; empty when the location is not safe.
    static QString pathOf(const QString& tablesDir, const TableLocation& where);
    // <tablesDir>/Serie<s>/R513/<id>; empty when the location is not safe.
    static QString folderOf(const QString& tablesDir, const TableLocation& where);
    static Origin origin(const QString& tablesDir, const TableLocation& where);

    // Replaces the table whole or not at all; the folders are made when missing.
    static Status write(const QString& tablesDir, const TableLocation& where, const QString& text);
    static Status remove(const QString& tablesDir, const TableLocation& where);

    // Every table of the folder, in path order, each with its file's text exactly; files that
    // are no table of ours are left out. Fails when a table cannot be read.
    static Result<QList<BackupTable>> readAll(const QString& tablesDir);
    // The path of every table readAll would give.
    static QStringList allPaths(const QString& tablesDir);
};

} // namespace qm
