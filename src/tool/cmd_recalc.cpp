// quellmolch-tool recalc: calculates the histories again from the readings kept behind their
// saves, with the tables in force now, as "Neu berechnen" does for one aquarium. Without
// --apply it only says what would change.
#include "core/aquarium_record.h"
#include "core/preference_keys.h"
#include "core/recalculation.h"
#include "storage/aquarium_store.h"
#include "storage/asset_store.h"
#include "storage/preference_store.h"
#include "tool/commands.h"

#include <QStandardPaths>
#include <QTextStream>

namespace qm::tool {

namespace {

// Filled by aquariumsOf, so id and name come from fields that were present in the record.
struct Aquarium {
    QString id;
    QString name; // as shown
    bool freshwater = true;
};

// Turns the store's summaries into a list to choose from. An entry that is no record, or lacks an
// id or a name, is skipped without a message, so it is neither counted nor reachable through
// --aquarium.
QList<Aquarium> aquariumsOf(AquariumStore& store)
{
    QList<Aquarium> list;
    for (const Value& value : store.summaries()) {
        // Each lookup depends on the one before, so a null name covers all three cases: no record,
        // no id, no name.
        const Value* id = AquariumRecord::isRecord(value) ? value.find(AquariumRecord::kId) : nullptr;
        const Value* name = id ? value.find(AquariumRecord::kName) : nullptr;
        if (!name)
            continue;
        // Only a boolean false makes the aquarium seawater. A missing field or one of another type
        // counts as freshwater.
        const Value* freshwater = value.find(AquariumRecord::kFreshwater);
        list.append({ AquariumRecord::fieldText(id), AquariumRecord::shownName(name->toText()),
            !freshwater || !freshwater->isBool() || freshwater->toBool() });
    }
    return list;
}

// One line each, even for a value that holds a line break.
QString oneLine(QString text)
{
    // Works on a copy, for display only; the stored value keeps its line break.
    return text.replace(u'\n', QStringLiteral("\\n"));
}

} // namespace

// Parses the arguments, takes both stores, narrows the choice, plans each aquarium and prints the
// changes, and only then writes. Returns 2 for a bad argument or an ambiguous name, 1 for an
// unknown aquarium or a store that fails, and 0 otherwise, also when nothing is written.
int runRecalc(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString wanted;
    bool currentSettings = false;
    bool apply = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--documents") && hasValue) {
            documents = args[++i];
        } else if (arg == QLatin1String("--appdata") && hasValue) {
            appData = args[++i];
        } else if (arg == QLatin1String("--aquarium") && hasValue) {
            wanted = args[++i];
        } else if (arg == QLatin1String("--current-settings")) {
            currentSettings = true;
        } else if (arg == QLatin1String("--apply")) {
            apply = true;
        } else {
            err << "recalc: unexpected or incomplete argument: " << arg << "\n" << usage();
            return 2;
        }
    }
    // Kept until the function returns, so the locks span reading, planning and writing. A run
    // without --apply takes them too. On null, holdStores has already printed the reason.
    const std::unique_ptr<HeldStores> held = holdStores("recalc", documents, appData);
    if (!held)
        return 1;

    QList<Aquarium> chosen = aquariumsOf(*held->aquarien);
    // Without --aquarium, or with an empty value, every listed aquarium stays chosen.
    if (!wanted.isEmpty()) {
        QList<Aquarium> byId;
        QList<Aquarium> byName;
        for (const Aquarium& a : std::as_const(chosen)) {
            // The list holds names as shownName gives them, so the argument is compared both as
            // typed and in that form.
            if (a.id == wanted)
                byId.append(a);
            else if (a.name == wanted || a.name == AquariumRecord::shownName(wanted))
                byName.append(a);
        }
        // An id wins over a name: if the text is one aquarium's id and another's name, the first
        // is taken. Should two records share the id, only the first one counts.
        if (!byId.isEmpty()) {
            chosen = byId.mid(0, 1);
        } else if (byName.size() > 1) {
            // Recalculating the wrong aquarium would change its history, so a shared name is
            // refused and the ids are listed for the next call.
            QStringList ids;
            for (const Aquarium& a : std::as_const(byName))
                ids << a.id;
            err << "recalc: " << byName.size() << " aquariums are called \"" << wanted
                << "\"; name one by its id: " << ids.join(QStringLiteral(", ")) << "\n";
            return 2;
        } else if (byName.isEmpty()) {
            err << "recalc: no aquarium \"" << wanted << "\"\n";
            return 1;
        } else {
            chosen = byName;
        }
    }

    AssetStore tables(AssetStore::userTablesDirIn(appData));
    int changes = 0;
    int withoutReadings = 0;
    int withoutTable = 0;
    // Gathers the new lists of all chosen aquariums, so that a run without --apply can stop after
    // the report with nothing written.
    QList<std::pair<QString, PrefValue>> writes;
    for (const Aquarium& aquarium : std::as_const(chosen)) {
        const QStringList history = prefkeys::historyList(*held->prefs, aquarium.id);
        const QStringList readings = prefkeys::readingsList(*held->prefs, aquarium.id);
        // Also runs without --apply, so planning must not itself change the preferences.
        const RecalculationPlan plan = Recalculation::plan(history, readings,
            aquarium.freshwater ? WaterType::Freshwater : WaterType::Seawater, *held->prefs, tables, currentSettings);
        for (const RecalculatedValue& change : plan.changes)
            out << change.stamp << ' ' << change.testKey << ' ' << oneLine(change.stored) << " -> "
                << oneLine(change.recalculated) << '\n';
        changes += int(plan.changes.size());
        withoutReadings += plan.savesWithoutReadings;
        withoutTable += plan.valuesWithoutTable;
        // Each list is compared on its own, and an unchanged one is not written. The readings can
        // differ while the history does not, so there may be something to write even when no value
        // change is reported.
        if (plan.history != history)
            writes.append({ prefkeys::historyListKey(aquarium.id), PrefValue(plan.history) });
        if (plan.readings != readings)
            writes.append({ prefkeys::readingsListKey(aquarium.id), PrefValue(plan.readings) });
    }
    // The second number counts the aquariums examined, not those affected: three changes in one of
    // five aquariums print "3 values change in 5 aquariums".
    out << changes << " values change in " << chosen.size() << " aquariums; " << withoutReadings
        << " older saves without kept readings and " << withoutTable
        << " values without a matching table stay as they are"
        << (apply || writes.isEmpty() ? "" : " (nothing written: add --apply)") << '\n';
    // Brings the report out before writing starts, so it comes ahead of an error from the write.
    out.flush();
    if (!apply || writes.isEmpty())
        return 0;
    if (const Status written = held->prefs->writeAll(writes).result(); !written) {
        err << "recalc: " << written.error() << "\n";
        return 1;
    }
    // Success is reported only once the flush has succeeded as well as the write.
    if (const Status flushed = held->prefs->flush(); !flushed) {
        err << "recalc: " << flushed.error() << "\n";
        return 1;
    }
    return 0;
}

} // namespace qm::tool
