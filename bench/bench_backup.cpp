// Backup export and import of ten years of data (5 aquariums × 1000 saves, 5 pictures of 3 MB,
// made by `quellmolch-tool make-dataset large`): the export's snapshot of the stores (UI
// thread) and its text form and file (worker); the import's reading and converting (worker)
// and applying it to empty stores (UI thread). Prints the figures and the file size.

#include "storage/aquarium_store.h"
#include "storage/backup_export.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace qm;

namespace {

struct Dataset {
    QTemporaryDir dir;
    QString documents() const { return dir.filePath(QStringLiteral("documents")); }
    QString appData() const { return dir.filePath(QStringLiteral("appdata")); }
    QString backupPath() const { return dir.filePath(QStringLiteral("backup.xml")); }
    std::unique_ptr<PreferenceStore> prefs;
    std::shared_ptr<AquariumStore> aquarien;

    Dataset()
    {
        QProcess tool;
        tool.start(QStringLiteral(QM_TOOL_PATH), { QStringLiteral("make-dataset"), QStringLiteral("--documents"), documents(),
                                                   QStringLiteral("--appdata"), appData(), QStringLiteral("large") });
        if (!tool.waitForFinished(300000) || tool.exitCode() != 0)
            qFatal("make-dataset failed: %s", tool.readAllStandardError().constData());
        prefs = std::make_unique<PreferenceStore>(QDir(appData()).filePath(QStringLiteral("preferences.json")));
        prefs->ensureLoaded();
        aquarien = AquariumStore::open(documents(), QStringLiteral("aquarien")).value();
        // The first snapshot reads the pictures from the file; the program's would too, once.
        (void)BackupExport::snapshot(*prefs, *aquarien);
    }
};

Dataset& dataset()
{
    static Dataset d;
    return d;
}

double g_snapshotMs = -1, g_exportMs = -1, g_readMs = -1, g_applyMs = -1;
qint64 g_fileBytes = 0;

double msOf(benchmark::State& state, double totalMs)
{
    return totalMs / double(state.iterations());
}

void BM_ExportSnapshot(benchmark::State& state)
{
    Dataset& d = dataset();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        BackupDocument document = BackupExport::snapshot(*d.prefs, *d.aquarien);
        total += double(t.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(document);
    }
    g_snapshotMs = msOf(state, total);
}

void BM_ExportWriteFile(benchmark::State& state)
{
    Dataset& d = dataset();
    const BackupDocument document = BackupExport::snapshot(*d.prefs, *d.aquarien);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (Status s = BackupExport::writeFile(document, d.backupPath()); !s)
            state.SkipWithError(qPrintable(s.error()));
        total += double(t.nsecsElapsed()) / 1e6;
    }
    g_exportMs = msOf(state, total);
    g_fileBytes = QFileInfo(d.backupPath()).size();
    state.counters["file_MB"] = double(g_fileBytes) / 1e6;
}

void BM_ImportReadFile(benchmark::State& state)
{
    Dataset& d = dataset();
    if (!QFileInfo::exists(d.backupPath()))
        (void)BackupExport::writeFile(BackupExport::snapshot(*d.prefs, *d.aquarien), d.backupPath());
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Result<BackupDocument> read = BackupImport::readFile(d.backupPath());
        total += double(t.nsecsElapsed()) / 1e6;
        if (!read)
            state.SkipWithError(qPrintable(read.error()));
        benchmark::DoNotOptimize(read);
    }
    g_readMs = msOf(state, total);
}

void BM_ImportApplyToEmptyStores(benchmark::State& state)
{
    Dataset& d = dataset();
    if (!QFileInfo::exists(d.backupPath()))
        (void)BackupExport::writeFile(BackupExport::snapshot(*d.prefs, *d.aquarien), d.backupPath());
    const Result<BackupDocument> read = BackupImport::readFile(d.backupPath());
    if (!read) {
        state.SkipWithError(qPrintable(read.error()));
        return;
    }
    QTemporaryDir target;
    double total = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = target.filePath(QString::number(run++));
        PreferenceStore prefs(QDir(folder).filePath(QStringLiteral("preferences.json")));
        prefs.ensureLoaded();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QFuture<Status> applied = BackupImport::apply(*read, prefs, folder);
        applied.waitForFinished(); // the preferences are on disk
        total += double(t.nsecsElapsed()) / 1e6;
        if (!applied.result())
            state.SkipWithError(qPrintable(applied.result().error()));
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    g_applyMs = msOf(state, total);
}

BENCHMARK(BM_ExportSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ExportWriteFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ImportReadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ImportApplyToEmptyStores)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_snapshotMs >= 0 && g_exportMs >= 0 && g_readMs >= 0 && g_applyMs >= 0) {
        std::printf("\nBackup of 5 aquariums x 1000 saves with 5 pictures of 3 MB (file %.1f MB, target under 1 s each):\n",
                    double(g_fileBytes) / 1e6);
        std::printf("  export: snapshot %.1f ms (UI thread) + text form and file %.1f ms (worker) = %.1f ms\n", g_snapshotMs,
                    g_exportMs, g_snapshotMs + g_exportMs);
        std::printf("  import: read and convert %.1f ms (worker) + apply %.1f ms (UI thread, until on disk) = %.1f ms\n",
                    g_readMs, g_applyMs, g_readMs + g_applyMs);
    }
    return 0;
}
