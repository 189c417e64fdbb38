// quellmolch-tool check: reports the state of a record store file without changing it.
#include "storage/aquarium_store.h"
#include "tool/commands.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace qm::tool {

// Returns 2 when the arguments give no usable path, 1 when the file is missing, unreadable or
// damaged, and 0 only when it is intact. A report goes to stdout even when it tells of damage;
// stderr gets the reasons why there is no report.
int runCheck(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    StoreArgs store;
    if (const std::optional<QString> bad = parseStoreArgs(args, store)) {
        err << "check: unexpected or incomplete argument: " << *bad << "\n" << usage();
        return 2;
    }
    const Result<QString> path = AquariumStore::depotFilePath(store.documents, store.name);
    if (!path) {
        err << "check: " << path.error() << "\n";
        return 2;
    }
    const QString shownPath = QDir::toNativeSeparators(*path);
    // Also true for a folder of that name, which gets the same message.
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
    // Tests whether an offset is present, not its value, so damage at offset 0 counts too.
    if (report->damagedOffset) {
        out << "damaged at offset " << *report->damagedOffset << ": " << report->damage << "\n";
        // Intact frames behind the damage rule out a torn tail. When none follow but a frame is
        // unreadable, neither explanation is printed and only the damage line appears.
        if (report->intactAfterDamage) {
            out << "intact frames follow at offset " << *report->intactAfterDamage
                << ": the program does not open this file until it is repaired (quellmolch-tool repair)\n";
        } else if (!report->unreadableFrame) {
            out << "no intact frame follows: the program cuts this torn tail at its next start and keeps the cut "
                   "bytes beside the file\n";
        }
        return 1;
    }
    out << "intact\n";
    return 0;
}

} // namespace qm::tool
