#pragma once
// Every change to an aquarium's history list (a save appended, a column edited, a column
// removed and put back): the list is written, and when the disk refuses it, memory gets the
// list back that it had, so that what the user was told did not happen does not turn up later.
// The pages ask and show the outcome; none writes a history list itself.

#include "core/kept_readings.h"
#include "core/measurement_entry.h"
#include "core/result.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace qm {

class PreferenceStore;

class MeasurementLog final : public QObject {
    Q_OBJECT
public:
    explicit MeasurementLog(PreferenceStore& prefs, QObject* parent = nullptr);

    // A change under way: what it wrote, and when it is on disk (or refused and taken back).
    struct Change {
        QString stamp; // the stamp of the save appended or edited
        QString element; // the element written; empty when nothing was to change
        QFuture<Status> written;
    };

    // Appends one save at the first second from `at` that the list holds no save of, and the
    // readings it was calculated from (when `inputs` keeps any) under the same stamp. The texts
    // `alongside` (the page's inputs as a save leaves them) go to disk in the same write, and
    // get their previous values back with the lists when the disk refuses.
    Change appendSave(const QString& aquariumId, const QDateTime& at, const QList<std::pair<QString, QString>>& results,
        const QString& comment, const std::optional<SaveInputs>& inputs = std::nullopt,
        const QList<std::pair<QString, QString>>& alongside = {});
    // Changes what the user changed in the save of that stamp; the element as it is then. A
    // value changed by hand no longer follows from its reading, which is dropped.
    Change editSave(const QString& aquariumId, const QString& stamp, WaterType water,
        const QList<MeasurementEntry::EditedField>& fields);

    // A removed column: every element of the stamp with its place, so that it can be put back.
    struct Removal {
        QString aquariumId;
        QList<std::pair<qsizetype, QString>> elements;
        QList<std::pair<qsizetype, QString>> readings; // the readings elements of the stamp
    };
    struct RemovalChange {
        Removal removal;
        QFuture<Status> written;
    };
    RemovalChange removeSave(const QString& aquariumId, const QString& stamp);
    // Puts the elements back where they were, in ascending order of their former places.
    QFuture<Status> undoRemoval(const Removal& removal);

    // Puts both lists in place of what memory holds, which must still be `expectedHistory` and
    // `expectedReadings` (a recalculation made from them, or its undo); otherwise nothing is
    // written and the outcome says why.
    QFuture<Status> replaceLists(const QString& aquariumId, const QStringList& expectedHistory,
        const QStringList& expectedReadings, const QStringList& history, const QStringList& readings);

private:
    // The history list and, when it changes, the readings list, in one write.
    QFuture<Status> writeLists(const QString& aquariumId, const QStringList& previous, const QStringList& list,
        const QStringList& previousReadings, const QStringList& readings,
        const QList<std::pair<QString, QString>>& alongside = {});

    PreferenceStore& m_prefs;
};

} // namespace qm
