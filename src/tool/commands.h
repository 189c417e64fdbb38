#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace qm::tool {

struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(const QStringList& args);  // exit status: 0 ok, 1 failure, 2 usage error
};

// Every subcommand registers itself here (commands.cpp).
const std::vector<Command>& commands();
QString usage();

}  // namespace qm::tool
