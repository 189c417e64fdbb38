// quellmolch-tool check: reports the state of a record store file without changing it.
#include "storage/aquarium_store.h"
#include "tool/commands.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace qm::tool {

int runCheck(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = QString::fromLatin1(AquariumStore::kAquarienName);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--documents") && hasValue) {
            documents = args[++i];
        } else if (arg == QLatin1String("--name") && hasValue) {
            name = args[++i];
        } else {
            err << "check: unexpected or incomplete argument: " << arg << "\n" << usage();
            return 2;
        }
    }
    const Result<QString> path = AquariumStore::depotFilePath(documents, name);
    if (!path) {
        err << "check: " << path.error() << "\n";
        return 2;
    }
    const QString shownPath = QDir::toNativeSeparators(*path);
    if (!QFileInfo(*path).isFile()) {
        err << "cannot read " << shownPath << ": no such file\n";
        return 1;
    }
    const Result<StoreFileReport> report = AquariumStore::inspectFile(*path);
    if (!report) {
        err << "cannot read " << shownPath << ": " << report.error() << "\n";
        return 1;
    }
    out << "file: " << shownPath << "\n"
        << "size: " << report->fileSize << " bytes\n"
        << "frames: " << report->frames << "\n"
        << "live entries: " << report->liveEntries << "\n"
        << "dead entries: " << report->deadEntries << "\n";
    if (report->damagedOffset) {
        out << "damaged at offset " << *report->damagedOffset << ": " << report->damage << "\n";
        return 1;
    }
    out << "intact\n";
    return 0;
}

} // namespace qm::tool
