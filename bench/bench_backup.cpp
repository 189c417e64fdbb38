// Backup export and import of ten years of data (5 aquariums × 1000 saves, 5 pictures of 3 MB,
// made by `quellmolch-tool make-dataset large`): the export's snapshot of the stores (UI
// thread) and its text form and file (worker); the import's reading and converting (worker)
// and applying it to empty stores (UI thread). Prints the figures and the file size. With
// --dataset=decade the same on ten aquariums with ten years of daily saves; its figures are
// named with "_decade" at the end.

#include "bench_support.h"

#include "core/aquarium_record.h"
#include "storage/aquarium_store.h"
#include "storage/backup_export.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace qm;
using namespace qm::bench;

namespace {

// Measures the two halves of an export and of an import, and beside them two floor cases that do
// just Base64 and plain file work. The cases share one Setup, one backup file in its temporary
// folder and a group of global figures, which main prints and reports after the run. Each case
// sums its own QElapsedTimer readings, so work around the timed call stays out of its figure.
// Registration order matters: the export case leaves behind the file that the import cases read
// and the size that the write floor uses.
DatasetSize g_size = DatasetSize::Large;

// The member order counts: data is made first because the stores are opened on its paths, and as
// members are destroyed in reverse, both stores go before the folders they were used with.
struct Setup {
    bench::Dataset data { g_size };
    QTemporaryDir out;
    QString backupPath() const { return out.filePath(QStringLiteral("backup.xml")); }
    QString floorPath() const { return out.filePath(QStringLiteral("floor.bin")); }
    std::unique_ptr<PreferenceStore> prefs;
    std::shared_ptr<AquariumStore> aquarien;
    // Raw picture bytes, kept so that the floor cases can code them without touching a store.
    QList<QByteArray> pictures;

    Setup()
    {
        prefs = std::make_unique<PreferenceStore>(data.preferencesPath());
        prefs->ensureLoaded();
        aquarien = AquariumStore::open(data.documentsDir(), QStringLiteral("aquarien")).value();
        // The first snapshot reads the pictures from the file; the program's would too, once.
        const BackupDocument document = BackupExport::snapshot(*prefs, *aquarien, {}).value();
        // Goes through every box rather than naming one; an entry counts as a picture only if it
        // has the image field and that field holds bytes, so entries without a picture are passed
        // over.
        for (const BackupStore& box : document.boxes) {
            for (const BackupEntry& entry : box.entries) {
                if (const Value* picture = entry.value.find(AquariumRecord::kImageBytes); picture && picture->isBytes())
                    pictures.append(picture->toBytes());
            }
        }
    }
};

// The data set is made on the first call and kept for all cases. g_size is read at that moment, so
// main has to set it before any case runs; a later change would have no effect.
Setup& dataset()
{
    static Setup d;
    return d;
}

// A negative value means that the case has not run, for instance because a benchmark filter left
// it out. The library may call a case several times while it looks for an iteration count, and
// each call overwrites the figure, so the last one stands.
double g_snapshotMs = -1, g_exportMs = -1, g_readMs = -1, g_applyMs = -1, g_exportFloorMs = -1, g_importFloorMs = -1;
qint64 g_fileBytes = 0;

// Mean per iteration, to be called after the loop: 4 iterations that took 1000 ms together give
// 250 ms.
double msOf(benchmark::State& state, double totalMs)
{
    return totalMs / double(state.iterations());
}

void BM_ExportSnapshot(benchmark::State& state)
{
    Setup& d = dataset();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        BackupDocument document = BackupExport::snapshot(*d.prefs, *d.aquarien, {}).value();
        // Read before the document goes out of scope, so freeing it is not in this figure.
        total += double(t.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(document);
    }
    g_snapshotMs = msOf(state, total);
}

void BM_ExportWriteFile(benchmark::State& state)
{
    Setup& d = dataset();
    // Taken once outside the loop, so that only the worker's share is timed.
    const BackupDocument document = BackupExport::snapshot(*d.prefs, *d.aquarien, {}).value();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (Status s = BackupExport::writeFile(document, d.backupPath()); !s)
            state.SkipWithError(qPrintable(s.error()));
        total += double(t.nsecsElapsed()) / 1e6;
    }
    g_exportMs = msOf(state, total);
    // Each iteration writes to the same path, so this is the size of one backup, not a sum.
    g_fileBytes = QFileInfo(d.backupPath()).size();
    state.counters["file_MB"] = double(g_fileBytes) / 1e6;
}

void BM_ImportReadFile(benchmark::State& state)
{
    Setup& d = dataset();
    // Lets this case run alone under a filter, when no export case has left a file.
    if (!QFileInfo::exists(d.backupPath()))
        (void)BackupExport::writeFile(BackupExport::snapshot(*d.prefs, *d.aquarien, {}).value(), d.backupPath());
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
    Setup& d = dataset();
    if (!QFileInfo::exists(d.backupPath()))
        (void)BackupExport::writeFile(BackupExport::snapshot(*d.prefs, *d.aquarien, {}).value(), d.backupPath());
    // Read once and held const, so every iteration applies the same document.
    const Result<BackupDocument> read = BackupImport::readFile(d.backupPath());
    if (!read) {
        state.SkipWithError(qPrintable(read.error()));
        return;
    }
    QTemporaryDir target;
    double total = 0;
    // Numbers the target folders "0", "1", "2" and so on, so that each iteration starts with
    // stores that hold nothing yet.
    int run = 0;
    for (auto _ : state) {
        // Keeps making the stores out of the library's own clock, which decides how many
        // iterations are run; the QElapsedTimer below starts later anyway.
        state.PauseTiming();
        const QString folder = target.filePath(QString::number(run++));
        PreferenceStore prefs(QDir(folder).filePath(QStringLiteral("preferences.json")));
        prefs.ensureLoaded();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const Result<ImportOutcome> applied
            = BackupImport::apply(*read, prefs, folder, QString()); // on disk when it returns
        total += double(t.nsecsElapsed()) / 1e6;
        if (!applied)
            state.SkipWithError(qPrintable(applied.error()));
        state.PauseTiming();
        // Removed after each run, so that the imported copies do not pile up on the disk.
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    g_applyMs = msOf(state, total);
}

// The floor of any exporter: the pictures coded as Base64, and a buffer of the file's size written
// with one plain buffered write and put on disk (the export's atomic save does that too).
void BM_Floor_Base64AndWrite(benchmark::State& state)
{
    Setup& d = dataset();
    if (g_fileBytes == 0)
        g_fileBytes = QFileInfo(d.backupPath()).size();
    // Only the length matters here; filled before the loop so that this is not timed.
    const QByteArray bytes(qsizetype(g_fileBytes), 'x');
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qsizetype coded = 0;
        for (const QByteArray& picture : d.pictures)
            coded += picture.toBase64().size();
        QFile file(d.floorPath());
        // The order is needed: flush hands Qt's buffer to the system, and only then can fsync put
        // all of it on disk. The chain stops at the first step that fails.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()
            || ::fsync(file.handle()) != 0)
            state.SkipWithError("floor write failed");
        file.close();
        total += double(t.nsecsElapsed()) / 1e6;
        // Using the sum keeps the compiler from dropping the coding as unused work.
        benchmark::DoNotOptimize(coded);
    }
    g_exportFloorMs = msOf(state, total);
}

// The floor of any importer: the backup read with one plain buffered read, and the pictures'
// Base64 text decoded.
void BM_Floor_ReadAndBase64(benchmark::State& state)
{
    Setup& d = dataset();
    // Coded ahead of the loop, since an importer only decodes.
    QList<QByteArray> coded;
    for (const QByteArray& picture : d.pictures)
        coded.append(picture.toBase64());
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QFile file(d.backupPath());
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("floor read failed");
        const QByteArray read = file.readAll();
        qsizetype decoded = 0;
        for (const QByteArray& text : coded)
            decoded += QByteArray::fromBase64(text).size();
        total += double(t.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(read.size() + decoded);
    }
    g_importFloorMs = msOf(state, total);
}

// Wall clock time is used because waiting for the disk costs no CPU time and would otherwise go
// uncounted.
BENCHMARK(BM_ExportSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ExportWriteFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ImportReadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ImportApplyToEmptyStores)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Floor_Base64AndWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Floor_ReadAndBase64)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string suffix;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dataset=decade") == 0) {
            g_size = DatasetSize::Decade;
            suffix = "_decade";
            // Takes the option out before the benchmark library sees the arguments by moving the
            // later ones down: with "prog --dataset=decade --x", i is 1, "--x" moves to place 1
            // and argc drops from 3 to 2.
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    // Returns a temporary string; the c_str() taken from it below lives until the end of that full
    // statement, long enough for the call.
    const auto figure = [&suffix](const char* name) { return std::string(name) + suffix; };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The sums need both halves, so one case left out drops this whole block; the floors are
    // checked separately.
    if (g_snapshotMs >= 0 && g_exportMs >= 0 && g_readMs >= 0 && g_applyMs >= 0) {
        std::printf("\nBackup of the %s data set (file %.1f MB, target under 1 s each):\n",
            qPrintable(sizeName(g_size)), double(g_fileBytes) / 1e6);
        std::printf("  export: snapshot %.1f ms (UI thread) + text form and file %.1f ms (worker) = %.1f ms\n",
            g_snapshotMs, g_exportMs, g_snapshotMs + g_exportMs);
        std::printf(
            "  import: read and convert %.1f ms (worker) + apply %.1f ms (UI thread, until on disk) = %.1f ms\n",
            g_readMs, g_applyMs, g_readMs + g_applyMs);
        reportFigure(figure("backup_export").c_str(), g_snapshotMs + g_exportMs, "ms");
        reportFigure(figure("backup_import").c_str(), g_readMs + g_applyMs, "ms");
    }
    if (g_exportFloorMs >= 0 && g_importFloorMs >= 0) {
        std::printf(
            "  floors: Base64 + plain write %.1f ms, plain read + Base64 %.1f ms\n", g_exportFloorMs, g_importFloorMs);
        reportFigure(figure("backup_export_floor").c_str(), g_exportFloorMs, "ms");
        reportFigure(figure("backup_import_floor").c_str(), g_importFloorMs, "ms");
    }
    return 0;
}
