#pragma once
// Which automatic backups to write and which to delete: at most one a calendar day, the ten
// newest kept, and never the newest one that still holds aquariums or histories, so that a run
// of starts after a reset cannot push out every good backup.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

class AutoBackupRule {
public:
    static constexpr int kKeep = 10;

    // "Quellmolch-Sicherungen", inside the documents folder.
    static QString folderName();
    // "qm_auto_<yyyy-MM-dd>.xml"
    static QString fileName(const QDate& day);
    // The day an automatic backup's name carries; nothing for any other file name.
    static std::optional<QDate> dayOf(const QString& fileName);

    // Whether today's backup is still to be written, given the names in the folder.
    static bool isDue(const QDate& today, const QStringList& namesInFolder, bool storesEmpty);

    // The automatic backups to delete: all but the kKeep newest, except the newest that holds
    // data when none of the kept ones does. holdsData is asked newest first, and only as far as
    // needed (it reads the file). Names that are not automatic backups are never returned, nor
    // justWritten: with the clock set back, today's backup can be the oldest by its name.
    static QStringList toDelete(const QStringList& namesInFolder, const std::function<bool(const QString&)>& holdsData,
        const QString& justWritten = {});
};

} // namespace qm
