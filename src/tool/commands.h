#pragma once

#include "storage/file_lock.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace qm {
class AquariumStore;
class PreferenceStore;
} // namespace qm

namespace qm::tool {

struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(const QStringList& args); // exit status: 0 ok, 1 failure, 2 usage error
};

// --documents DIR and --name NAME of the commands that work on one record store file.
struct StoreArgs {
    QString documents;
    QString name;
};
// Fills `out` (defaults: the user's documents folder, "aquarien"); the offending argument when
// one is unknown or lacks its value.
std::optional<QString> parseStoreArgs(const QStringList& args, StoreArgs& out);

// Every subcommand registers itself here (commands.cpp).
const std::vector<Command>& commands();
QString usage();

// [--documents DIR] [--appdata DIR] FILE, with the program's own folders as defaults. Prints
// the problem and the usage and gives nothing on a usage error.
struct BackupArguments {
    QString documents;
    QString appData;
    QString file;
};
std::optional<BackupArguments> parseBackupArguments(const char* command, const QStringList& args);

// Both stores of the given folders, held for as long as the object lives: the tool's markers,
// the record store "aquarien" with its lock, the preference file's lock, an interrupted import
// taken back, and the preferences loaded.
struct HeldStores {
    FileLock documentsMarker;
    FileLock appDataMarker;
    FileLock preferencesLock;
    std::shared_ptr<AquariumStore> aquarien;
    std::unique_ptr<PreferenceStore> prefs;
    HeldStores();
    ~HeldStores();
};
// Prints "<command>: <reason>" and gives nothing when a store is in use or cannot be opened;
// the reason names the store.
std::unique_ptr<HeldStores> holdStores(const char* command, const QString& documents, const QString& appData);

} // namespace qm::tool
