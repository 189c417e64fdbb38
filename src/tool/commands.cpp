/*
 * Keeps the one table of subcommands and the option parser shared by those that work on a record
 * store. The program's entry point looks names up in the same table that usage() prints, so one
 * new row makes a command both callable and listed.
 */
#include "tool/commands.h"

#include "storage/aquarium_store.h"

#include <QStandardPaths>

namespace qm::tool {

// One line per subcommand; each lives in cmd_<name>.cpp.
int runCheck(const QStringList& args);
int runMakeDataset(const QStringList& args);
int runCalc(const QStringList& args);
int runRepair(const QStringList& args);

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"check", "check [--documents DIR] [--name NAME]", runCheck},
        {"repair", "repair [--documents DIR] [--name NAME]", runRepair},
        {"make-dataset", "make-dataset [--documents DIR] [--appdata DIR] small|large", runMakeDataset},
        {"calc", "calc [--appdata DIR] [--sea] KEY=READING[:DILUTION] ...", runCalc},
    };
    return list;
}

std::optional<QString> parseStoreArgs(const QStringList& args, StoreArgs& out)
{
    out.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    out.name = QString::fromLatin1(AquariumStore::kAquarienName);
    // An option's value is taken as it stands and skipped by ++i; a repeated option overwrites the
    // earlier one. With "--name x --documents" the name becomes x, then "--documents" is returned
    // because nothing follows it, and `out` keeps x.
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
    for (const auto& c : commands())
        text += QStringLiteral("  ") + QLatin1String(c.synopsis) + QLatin1Char('\n');
    return text;
}

}  // namespace qm::tool
