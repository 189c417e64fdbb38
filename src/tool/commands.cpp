#include "tool/commands.h"

namespace qm::tool {

// One line per subcommand; each lives in cmd_<name>.cpp.
int runCheck(const QStringList& args);
int runMakeDataset(const QStringList& args);
int runCalc(const QStringList& args);

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"check", "check [--documents DIR] [--name NAME]", runCheck},
        {"make-dataset", "make-dataset [--documents DIR] [--appdata DIR] small|large", runMakeDataset},
        {"calc", "calc [--appdata DIR] [--sea] KEY=READING[:DILUTION] ...", runCalc},
    };
    return list;
}

QString usage()
{
    QString text = QStringLiteral("usage: quellmolch-tool <command> [options]\n");
    for (const auto& c : commands())
        text += QStringLiteral("  ") + QLatin1String(c.synopsis) + QLatin1Char('\n');
    return text;
}

}  // namespace qm::tool
