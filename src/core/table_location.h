#pragma once
// Where the calibration table of one test lives: series, photometer identifier and TestKey.

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

struct TableLocation {
    QString series; // "19"
    QString identifier; // photometer identifier, "112"
    QString key; // TestKey, "Nitrat"

    // "Serie19/R513/112/Nitrat.txt"; the photometer type folder is always R513.
    QString relativePath() const;
    // "assets/Serie19/R513/112/Nitrat.txt", the name under which the program knows the table.
    QString assetPath() const;

    // Series and identifier come from the preference store, which a backup import can fill
    // with any text: only plain digits (series 1-3, identifier 1-4) and a key of ASCII letters,
    // digits and "_" may become part of a path, so that no name leaves the table folders.
    bool isSafe() const;
    // The location a relative path names: exactly the form relativePath() gives, with a safe
    // series and identifier and a TestKey of the catalogue; nothing for any other text.
    static std::optional<TableLocation> fromRelativePath(QStringView path);
    // A TestKey that may name a file: ASCII letters, digits and "_", at most 64 characters.
    static bool isSafeKey(const QString& key);
};

} // namespace qm
