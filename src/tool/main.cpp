// quellmolch-tool: the command-line companion. Each subcommand lives in its own file.
#include "tool/commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // QStandardPaths builds the application's own data folders from these two names, so they have
    // to be set before a command asks for a path.
    QCoreApplication::setOrganizationName(QStringLiteral("Quellmolch"));
    QCoreApplication::setApplicationName(QStringLiteral("Quellmolch"));
    QStringList args = QCoreApplication::arguments();
    // The first argument is the program itself. Once the command name is taken off as well, a
    // command sees only its own options: "repair --name x" hands over "--name x".
    args.removeFirst();
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << qm::tool::usage();
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        QTextStream out(stdout);
        out << qm::tool::usage();
        return 0;
    }
    for (const auto& entry : qm::tool::commands()) {
        if (command == QLatin1String(entry.name))
            return entry.run(args);
    }
    err << "unknown command: " << command << "\n" << qm::tool::usage();
    return 2;
}
