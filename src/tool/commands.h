#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm::tool {

struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(const QStringList& args);  // exit status: 0 ok, 1 failure, 2 usage error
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

}  // namespace qm::tool
