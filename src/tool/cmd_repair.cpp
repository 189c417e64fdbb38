// quellmolch-tool repair: replaces a damaged record store file by its intact frames, after
// keeping the whole file as it was beside it.
#include "storage/aquarium_store.h"
#include "tool/commands.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace qm::tool {

// Exit status 2 covers bad arguments and a name that gives no usable path, 1 a missing file or a
// failed repair. An intact file and a repaired one both give 0, so only the text on stdout tells
// them apart; errors go to stderr.
int runRepair(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    StoreArgs store;
    if (const std::optional<QString> bad = parseStoreArgs(args, store)) {
        err << "repair: unexpected or incomplete argument: " << *bad << "\n" << usage();
        return 2;
    }
    const Result<QString> path = AquariumStore::depotFilePath(store.documents, store.name);
    if (!path) {
        err << "repair: " << path.error() << "\n";
        return 2;
    }
    // Tested before the repair so that a mistyped folder or name gets its own message. A directory
    // of that name fails the test too.
    if (!QFileInfo(*path).isFile()) {
        err << "cannot read " << QDir::toNativeSeparators(*path) << ": no such file\n";
        return 1;
    }
    const Result<RepairReport> report = AquariumStore::repair(store.documents, store.name);
    if (!report) {
        err << "cannot repair " << QDir::toNativeSeparators(*path) << ": " << report.error() << "\n";
        return 1;
    }
    out << "file: " << QDir::toNativeSeparators(*path) << "\n";
    // An empty keptCopy is what marks an untouched file, so the damage lines below are printed
    // only after a file has been replaced.
    if (report->keptCopy.isEmpty()) {
        out << "intact, nothing to repair\n";
        return 0;
    }
    for (const qint64 offset : report->damagedOffsets)
        out << "damaged at offset " << offset << "\n";
    out << "kept the whole file as: " << QDir::toNativeSeparators(report->keptCopy) << "\n"
        << "frames kept: " << report->framesKept << "\n"
        << "bytes dropped: " << report->bytesDropped << "\n"
        << "repaired\n";
    return 0;
}

} // namespace qm::tool
