/*
 * Supplies what the subcommands share: the table that ties a name to its function, the usage text
 * built from that table, two argument parsers and the opening of both stores. A command parses its
 * arguments first and then calls holdStores if it needs the record store and the preferences
 * together. The object it gets back must be kept until the work is done, because the locks belong
 * to it. Inside holdStores the order matters: markers, record store, preference lock, recovery of
 * an import, loading.
 */
#include "tool/commands.h"

#include "storage/aquarium_store.h"
#include "storage/import_journal.h"
#include "storage/preference_store.h"
#include "storage/store_locks.h"

#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

namespace qm::tool {

// One line per subcommand; each lives in cmd_<name>.cpp.
int runCheck(const QStringList& args);
int runMakeDataset(const QStringList& args);
int runCalc(const QStringList& args);
int runExport(const QStringList& args);
int runImport(const QStringList& args);
int runRepair(const QStringList& args);
int runRecalc(const QStringList& args);

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. A new command needs its declaration above and a row here; usage() prints the rows in this
// order.
const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        { "check", "check [--documents DIR] [--name NAME]", runCheck },
        { "repair", "repair [--documents DIR] [--name NAME]", runRepair },
        { "make-dataset", "make-dataset [--documents DIR] [--appdata DIR] small|large|decade", runMakeDataset },
        { "calc", "calc [--appdata DIR] [--sea] KEY=READING[:DILUTION] ...", runCalc },
        { "export", "export [--documents DIR] [--appdata DIR] OUT.xml", runExport },
        { "import", "import [--documents DIR] [--appdata DIR] IN.xml", runImport },
        { "recalc", "recalc [--documents DIR] [--appdata DIR] [--aquarium NAME|ID] [--current-settings] [--apply]",
            runRecalc },
    };
    return list;
}

// Sets the defaults first and lets options overwrite them, the last one winning if repeated. An
// empty result means success, and nothing is printed here. On failure `out` may be partly filled:
// "--name a --documents" returns "--documents" with the name already set to "a".
std::optional<QString> parseStoreArgs(const QStringList& args, StoreArgs& out)
{
    out.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    out.name = QString::fromLatin1(AquariumStore::kAquariumsName);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--documents") && hasValue)
            out.documents = args[++i];
        else if (arg == QLatin1String("--name") && hasValue)
            out.name = args[++i];
        else
            return arg;
    }
    return std::nullopt;
}

QString usage()
{
    QString text = QStringLiteral("usage: quellmolch-tool <command> [options]\n");
    // The synopsis is read as Latin-1, so it should stay plain ASCII; UTF-8 umlauts would come out
    // garbled.
    for (const auto& c : commands())
        text += QStringLiteral("  ") + QLatin1String(c.synopsis) + QLatin1Char('\n');
    return text;
}

// Options and the file may come in any order: "in.xml --appdata D" gives the file in.xml and the
// folder D.
std::optional<BackupArguments> parseBackupArguments(const char* command, const QStringList& args)
{
    BackupArguments parsed { QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), {} };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--documents") && hasValue) {
            parsed.documents = args[++i];
        } else if (arg == QLatin1String("--appdata") && hasValue) {
            parsed.appData = args[++i];
        } else if (!arg.startsWith(QLatin1String("--")) && parsed.file.isEmpty()) {
            // Taken only while no file is set, so with "a.xml b.xml" the second name ends in the
            // error branch.
            parsed.file = arg;
        } else {
            QTextStream(stderr) << command << ": unexpected or incomplete argument: " << arg << "\n" << usage();
            return std::nullopt;
        }
    }
    // Reached without a file argument and also with an empty one.
    if (parsed.file.isEmpty()) {
        QTextStream(stderr) << command << ": name the backup file\n" << usage();
        return std::nullopt;
    }
    return parsed;
}

HeldStores::HeldStores() = default;
// Defined here, where PreferenceStore is a complete type, which the unique_ptr needs to delete it.
// Members go in reverse order of declaration, so the preferences are destroyed before their lock;
// keep that order in the struct.
HeldStores::~HeldStores() = default;

// Each early return destroys `held`, which gives up whatever was taken up to then, so a caller
// gets either both stores ready or nothing.
std::unique_ptr<HeldStores> holdStores(const char* command, const QString& documents, const QString& appData)
{
    QTextStream err(stderr);
    auto held = std::make_unique<HeldStores>();
    QString error;
    // Before the stores: a program refused while the tool works can then say why. A marker that
    // cannot be made costs that program only its clearer message, so it does not stop the tool.
    if (QDir().mkpath(documents))
        (void)held->documentsMarker.acquire(storelocks::toolMarkerPath(documents), &error);
    if (QDir().mkpath(appData))
        (void)held->appDataMarker.acquire(storelocks::toolMarkerPath(appData), &error);

    const QString storeName = QString::fromLatin1(AquariumStore::kAquariumsName);
    auto opened = AquariumStore::open(documents, storeName);
    if (!opened) {
        err << command << ": " << opened.error() << "\n";
        return nullptr;
    }
    held->aquarien = *opened;
    const QString prefsPath = QDir(appData).filePath(QStringLiteral("preferences.json"));
    // The lock comes before recovery and loading, since both work on the preferences and another
    // program could otherwise change them in between.
    switch (storelocks::lockPreferences(held->preferencesLock, appData, &error)) {
    case FileLock::Outcome::Locked:
        break;
    case FileLock::Outcome::HeldElsewhere:
        err << command << ": Die Einstellungen " << QDir::toNativeSeparators(prefsPath)
            << " werden gerade von einem anderen Programm verwendet (läuft Quellmolch?).\n";
        return nullptr;
    case FileLock::Outcome::Failed:
        err << command << ": Die Einstellungen " << QDir::toNativeSeparators(prefsPath)
            << " können nicht gesperrt werden: " << error << "\n";
        return nullptr;
    }
    // Must precede the load, or the preferences would be read as an interrupted import left them.
    if (Status recovered = ImportJournal::recover(prefsPath); !recovered) {
        err << command << ": " << recovered.error() << "\n";
        return nullptr;
    }
    held->prefs = std::make_unique<PreferenceStore>(prefsPath);
    // Checked before handing over, so callers can read the preferences at once, as runRecalc does.
    if (const Status loaded = held->prefs->load().result(); !loaded) {
        err << command << ": " << loaded.error() << "\n";
        return nullptr;
    }
    return held;
}

} // namespace qm::tool
