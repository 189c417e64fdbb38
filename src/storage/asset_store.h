#pragma once
// Read-only assets: the calibration tables (the user's own first, then the bundled ones) and
// other bundled files. Loaded texts stay in memory under their path.

#include "core/result.h"
#include "core/table_source.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

namespace qm {

class AssetStore final : public TableSource {
public:
    // `userTablesDir` is the folder of the user's own tables (<AppData>/tables), laid out like
    // the bundled ones; empty: bundled tables only.
    explicit AssetStore(QString userTablesDir = {});

    // <appDataDir>/tables
    static QString userTablesDirIn(const QString& appDataDir);
    const QString& userTablesDir() const { return m_userTablesDir; }

    // The table at <userTablesDir>/<relative path> when that file exists, else the bundled
    // :/assets/<relative path>. A location that is not safe is refused without opening anything.
    Result<QString> loadTable(const TableLocation& where) override;

    // A bundled asset by its path below the program ("assets/sounds/alarm.wav").
    Result<QByteArray> loadBytes(const QString& assetPath);
    Result<QString> loadText(const QString& assetPath);

private:
    struct Cached {
        QString text;
        QDateTime modified; // user files only: a changed file is read again
        qint64 size = -1;
    };
    Result<QString> loadUserFile(const QString& path);
    Result<QString> loadBundledText(const QString& resourcePath);

    QString m_userTablesDir;
    QHash<QString, Cached> m_cache;
};

} // namespace qm
