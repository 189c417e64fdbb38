// What typing costs on the UI thread with years of histories in the preference file (about 2 MB),
// and how long the worker needs to read and to serialise such a file.

#include "storage/preference_json.h"
#include "storage/preference_store.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace qm;

namespace {

const QStringList kFreshwaterTests = {
    QStringLiteral("Nitrat"),
    QStringLiteral("Nitrit"),
    QStringLiteral("Phosphat"),
    QStringLiteral("Kalium"),
    QStringLiteral("Eisen"),
    QStringLiteral("Calcium"),
    QStringLiteral("Magnesium"),
    QStringLiteral("KH"),
    QStringLiteral("GH"),
    QStringLiteral("Silikat"),
    QStringLiteral("Ammonium"),
    QStringLiteral("Kupfer"),
    QStringLiteral("Sulfat"),
    QStringLiteral("Chlorid"),
    QStringLiteral("Mangan_A"),
    QStringLiteral("Mangan_B"),
    QStringLiteral("Bor"),
    QStringLiteral("Zink"),
    QStringLiteral("pH"),
    QStringLiteral("O2"),
};

QString historyEntry(int day, QRandomGenerator& random)
{
    QString entry = QStringLiteral("%1.%2.%3-18:30:00|")
                        .arg(day % 28 + 1, 2, 10, QLatin1Char('0'))
                        .arg(day / 28 % 12 + 1, 2, 10, QLatin1Char('0'))
                        .arg(2020 + day / 336);
    for (const QString& test : kFreshwaterTests)
        entry += test + QLatin1Char('=') + QString::number(random.bounded(0, 2500) / 100.0, 'f', 2) + QLatin1Char(';');
    entry += QStringLiteral("kommentar=");
    entry += QStringLiteral(
        "Wasserwechsel 30 %, Filter gereinigt, neue Pflanzen eingesetzt, Dünger nach Plan, Garnelen gezählt – Tag %1")
                 .arg(day);
    return entry;
}

// A preference file as after years of use: 5 aquariums with 1000 saves each, plus the settings.
class LargeFile {
public:
    LargeFile()
        : m_path(m_dir.filePath(QStringLiteral("preferences.json")))
    {
        PreferenceStore store(m_path);
        QRandomGenerator random(42);
        (void)store.writeBool(QStringLiteral("seenOnboarding"), true);
        (void)store.writeString(QStringLiteral("Version"), QStringLiteral("1.0.1"));
        (void)store.writeString(QStringLiteral("fotometer"), QStringLiteral("112"));
        (void)store.writeString(QStringLiteral("faktor_F"), QStringLiteral("0.85"));
        for (const QString& test : kFreshwaterTests) {
            (void)store.writeString(QStringLiteral("serie_") + test, QStringLiteral("19"));
            (void)store.writeString(test + QStringLiteral("_faktor"), QStringLiteral("1"));
            (void)store.writeString(test + QStringLiteral("_messwert"), QString());
        }
        for (int aquarium = 0; aquarium < 5; ++aquarium) {
            QStringList history;
            for (int day = 0; day < 1000; ++day)
                history.append(historyEntry(day, random));
            (void)store.writeStringList(QStringLiteral("messungen_%1").arg(aquarium), history);
        }
        if (!store.flush().ok())
            std::fprintf(stderr, "could not write %s\n", qPrintable(m_path));
    }

    const QString& path() const { return m_path; }
    qint64 size() const { return QFileInfo(m_path).size(); }

    // The writing benchmarks work on a copy, so that each starts from the same file.
    QString copyInto(const QTemporaryDir& dir) const
    {
        const QString copy = dir.filePath(QStringLiteral("preferences.json"));
        QFile::copy(m_path, copy);
        return copy;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

LargeFile& largeFile()
{
    static LargeFile file;
    return file;
}

void reportMedian(benchmark::State& state, std::vector<double>& nanos)
{
    std::sort(nanos.begin(), nanos.end());
    const double median = nanos[nanos.size() / 2];
    const double p99 = nanos[nanos.size() * 99 / 100];
    state.counters["median_us"] = median / 1000.0;
    state.counters["p99_us"] = p99 / 1000.0;
    state.counters["file_MB"] = double(largeFile().size()) / 1e6;
}

// One keystroke's write: the call returns once memory holds the value; the worker rewrites the
// file meanwhile, coalescing the calls that come while it runs.
void BM_WriteStringCall(benchmark::State& state)
{
    QTemporaryDir dir;
    PreferenceStore store(largeFile().copyInto(dir));
    store.ensureLoaded();
    std::vector<double> nanos;
    nanos.reserve(state.max_iterations);
    int i = 0;
    for (auto _ : state) {
        const QString value = QString::number(i++ % 10000);
        const auto start = std::chrono::steady_clock::now();
        QFuture<Status> written = store.writeString(QStringLiteral("Nitrat_messwert"), value);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(written);
        nanos.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    // After the timed loop: waiting for the disk is not part of the call.
    if (!store.flush().ok())
        state.SkipWithError("rewrite failed");
    reportMedian(state, nanos);
}
BENCHMARK(BM_WriteStringCall)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Saving a measurement: the page appends one entry to a history of 1000 and writes the list.
void BM_AppendHistoryCall(benchmark::State& state)
{
    QTemporaryDir dir;
    PreferenceStore store(largeFile().copyInto(dir));
    store.ensureLoaded();
    QRandomGenerator random(7);
    std::vector<double> nanos;
    nanos.reserve(state.max_iterations);
    int day = 1000;
    for (auto _ : state) {
        QStringList history = store.readStringList(QStringLiteral("messungen_0")).value_or(QStringList());
        history.append(historyEntry(day++, random));
        const auto start = std::chrono::steady_clock::now();
        QFuture<Status> written = store.writeStringList(QStringLiteral("messungen_0"), history);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(written);
        nanos.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    // After the timed loop: waiting for the disk is not part of the call.
    if (!store.flush().ok())
        state.SkipWithError("rewrite failed");
    reportMedian(state, nanos);
}
BENCHMARK(BM_AppendHistoryCall)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The worker's share, without the disk: reading the file's bytes into members and back.
void BM_ParseFile(benchmark::State& state)
{
    QFile file(largeFile().path());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no file");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        PreferenceJson::Parsed parsed = PreferenceJson::parse(bytes);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseFile)->Unit(benchmark::kMillisecond);

void BM_SerializeFile(benchmark::State& state)
{
    QFile file(largeFile().path());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no file");
        return;
    }
    const PreferenceMembers members = PreferenceJson::parse(file.readAll()).members;
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = PreferenceJson::serialize(members);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SerializeFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
