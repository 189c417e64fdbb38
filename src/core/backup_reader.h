#pragma once
// Reads a backup file into a BackupDocument: the elements are found by name at any depth, every
// value is converted to the kind its type names, and the whole file is checked before anything
// is handed on, so that a broken file can be refused without a half import.

#include "core/backup_document.h"
#include "core/result.h"

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace qm {

class BackupReader {
public:
    // A box name becomes a file name: 1 to 64 letters, digits, "_" or "-".
    static bool isValidBoxName(QStringView name);
    // A table's path: "Serie" + digits + "/R513/" + digits + "/" + a TestKey of ours + ".txt".
    static bool isValidTablePath(const QString& path);

    // How much element text a read gathered: what its memory grows with besides the file.
    struct ReadStatistics {
        qsizetype gatheredCharacters = 0;
    };

    // The error says what is wrong and, for the XML, where; it fits after "Fehler beim Import: ".
    static Result<BackupDocument> read(const QByteArray& utf8, ReadStatistics* statistics = nullptr);

    // The value conversions of a file's texts; nullopt from the whole-number reading means the
    // number is beyond what a double holds exactly (an error, not a 0).
    static std::optional<qint64> wholeNumber(QStringView text);
    static double decimalNumber(QStringView text);
    static bool truthValue(QStringView text);
    static QStringList splitList(QStringView text);
};

} // namespace qm
