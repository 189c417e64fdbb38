// Opening a 100 MB record store (records with 3 MB pictures) against the floor of any reader
// that keeps the data in memory: reading the same file into a new buffer and checksumming it.
#include "bench_support.h"

#include "storage/aquarium_store.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>

using namespace qm;

namespace {

// Writes one store of 330 records to a temporary folder, then times opening it against a plain
// read and checksum of the same file. The benchmarks share the folder and file path through the
// globals here, which main and buildStore must fill before the library runs them. A reporter
// catches the mean times as they are printed, and main looks two of them up by name to print their
// ratio.
QTemporaryDir* g_dir = nullptr;
QString g_depotPath;
const QString kName = QStringLiteral("aquarien");

// All seven measures of a record share one value, 40.0 + i % 50, so record 57 gets 47.0 in each.
// The number is padded to twelve digits in the id, so 7 ends it as 000000000007. Without a picture
// the imageBytes field is still there, holding an empty Value.
Value record(int i, const QByteArray& picture)
{
    ValueMap m;
    const auto field = [&m](const char* name, Value v) { m.append({ Value::fromText(QString::fromLatin1(name)), v }); };
    field("id", Value::fromText(QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'))));
    field("name", Value::fromText(QStringLiteral("Becken_%1").arg(i)));
    for (const char* f : { "breite", "hoehe", "tiefe", "glasstaerke", "wasserkante", "hardscape", "nettovolumen" })
        field(f, Value::fromDouble(40.0 + i % 50));
    field("imageBytes", picture.isEmpty() ? Value() : Value::fromBytes(picture));
    field("suesswasser", Value::fromBool(i % 3 != 0));
    return Value::fromMap(m);
}

bool buildStore()
{
    auto opened = AquariumStore::open(g_dir->path(), kName);
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return false;
    }
    AquariumStore& store = *opened.value();
    // The fixed seed gives the same picture bytes on each run, which keeps figures comparable.
    QRandomGenerator gen(7);
    for (int i = 0; i < 330; ++i) {
        QByteArray picture;
        if (i % 11 == 0) { // 30 records with a 3 MB picture among 300 small ones
            picture = QByteArray(3 * 1024 * 1024, Qt::Uninitialized);
            // fillRange counts 32-bit words, not bytes: 3,145,728 bytes are 786,432 words with no
            // remainder, so the uninitialized array is filled completely.
            gen.fillRange(reinterpret_cast<quint32*>(picture.data()), picture.size() / 4);
        }
        if (!store.append(record(i, picture))) {
            std::fprintf(stderr, "cannot build the store\n");
            return false;
        }
    }
    g_depotPath = store.filePath();
    return true;
}

// The store handle lives inside the loop, so letting go of it at the end of an iteration is timed
// along with the open.
void BM_OpenStore(benchmark::State& state)
{
    for (auto _ : state) {
        auto store = AquariumStore::open(g_dir->path(), kName);
        if (!store) {
            state.SkipWithError("open failed");
            return;
        }
        benchmark::DoNotOptimize(store.value()->count());
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_depotPath).size());
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Floor_ReadIntoNewBufferAndCrc(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(g_depotPath);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("read failed");
            return;
        }
        // Allocated anew in each iteration, because the cost of fresh memory belongs to the floor.
        // Leaving it uninitialized saves a fill that the read would overwrite.
        QByteArray data(f.size(), Qt::Uninitialized);
        if (f.read(data.data(), data.size()) != data.size()) {
            state.SkipWithError("read failed");
            return;
        }
        // The checksum is handed to DoNotOptimize so that the compiler cannot drop the calculation
        // as unused.
        benchmark::DoNotOptimize(crc32_z(0, reinterpret_cast<const Bytef*>(data.constData()), z_size_t(data.size())));
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_depotPath).size());
}
BENCHMARK(BM_Floor_ReadIntoNewBufferAndCrc)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For comparison only: open and then decode every value, pictures included.
void BM_OpenAndReadAllValues(benchmark::State& state)
{
    for (auto _ : state) {
        auto store = AquariumStore::open(g_dir->path(), kName);
        if (!store) {
            state.SkipWithError("open failed");
            return;
        }
        benchmark::DoNotOptimize(store.value()->values().size());
    }
}
BENCHMARK(BM_OpenAndReadAllValues)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's mean real time per iteration, for the ratio printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter()
        : ConsoleReporter(OO_None)
    { }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregate rows such as mean or median, and runs that failed, are left out. With
            // repetitions the last one wins. The time is in the unit the benchmark was registered
            // with, here milliseconds.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    if (!dir.isValid() || !buildStore())
        return 1;
    const double size = double(QFile(g_depotPath).size());
    std::printf("store file: %.1f MB (%.1f MiB)\n", size / 1e6, size / (1024.0 * 1024.0));
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library adds the minimum time to the name, so these keys must change together with
    // MinTime(2.0) above. If a filter leaves one benchmark out, its key is missing and the
    // comparison is not printed.
    const auto open = reporter.times.find("BM_OpenStore/min_time:2.000");
    const auto floor = reporter.times.find("BM_Floor_ReadIntoNewBufferAndCrc/min_time:2.000");
    if (open != reporter.times.end() && floor != reporter.times.end()) {
        // The ratio is floor time over open time: a floor of 40 ms and an open of 50 ms give 0.80,
        // and higher is better.
        std::printf("open: %.2f ms, floor (read into a new buffer + CRC-32): %.2f ms, "
                    "open speed relative to the floor: %.2f (goal >= 0.5, ideally >= 0.8)\n",
            open->second, floor->second, floor->second / open->second);
        qm::bench::reportFigure("store_open", open->second, "ms");
        qm::bench::reportFigure("store_open_floor", floor->second, "ms");
    }
    benchmark::Shutdown();
    return 0;
}
