// Loading an aquarium's history as the table and chart pages do: decode the stored list and
// order its stamps, for years of saves (1000 entries of 20 results and a comment).

#include "core/measurement_entry.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <malloc.h>

using namespace qm;

namespace {

const QStringList kFreshwaterKeys = { "Nitrit", "Nitrat", "Phosphat", "Eisen_sensitiv", "Eisen_komplett", "Chlorid",
    "Magnesium", "Magnesium_1_11", "Kalium", "Silikat", "Ammonium_20", "Ammonium_5", "pH_45_565", "pH_566_8",
    "Sauerstoff", "Calcium", "Mangan_A", "Mangan_B", "KH", "GH" };

QStringList makeHistory(int entries)
{
    QStringList list;
    list.reserve(entries);
    QDateTime time(QDate(2016, 1, 4), QTime(18, 30, 0));
    for (int i = 0; i < entries; ++i) {
        QList<std::pair<QString, QString>> results;
        for (int k = 0; k < kFreshwaterKeys.size(); ++k) {
            QString value;
            switch ((i + k) % 5) {
            case 0:
                value = QString::number(0.01 * ((i * 7 + k * 13) % 2500), 'f', 2);
                break;
            case 1:
                value = QStringLiteral("zu hoch");
                break;
            case 2:
                value = QString();
                break;
            default:
                value = QString::number(1.5 + 0.25 * (k % 9), 'f', 2);
            }
            results.append({ kFreshwaterKeys.at(k), value });
        }
        list.append(MeasurementEntry::encode(MeasurementEntry::formatStamp(time), results,
            QStringLiteral("Wasserwechsel 30%; Filter gereinigt, Dünger=5ml")));
        time = time.addSecs(3 * 24 * 3600 + 611);
    }
    return list;
}

void BM_DecodeList(benchmark::State& state)
{
    const QStringList list = makeHistory(int(state.range(0)));
    for (auto _ : state) {
        MeasurementHistory history = MeasurementEntry::decodeList(list);
        benchmark::DoNotOptimize(history);
    }
    state.SetComplexityN(state.range(0));
    state.counters["entries"] = double(state.range(0));
}
BENCHMARK(BM_DecodeList)->Arg(100)->Arg(1000)->Arg(5000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// The same with glibc told not to hand freed memory back at once. Each run above frees about
// half a megabyte, which glibc returns to the system and the next run faults in afresh; that
// is the cost of a first load, not of decoding. This figure is the decoding alone.
void BM_DecodeListWarmHeap(benchmark::State& state)
{
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    BM_DecodeList(state);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}
BENCHMARK(BM_DecodeListWarmHeap)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

void BM_StampsNewestFirst(benchmark::State& state)
{
    const MeasurementHistory history = MeasurementEntry::decodeList(makeHistory(int(state.range(0))));
    for (auto _ : state) {
        QStringList stamps = history.stampsNewestFirst();
        benchmark::DoNotOptimize(stamps);
    }
}
BENCHMARK(BM_StampsNewestFirst)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndOrder(benchmark::State& state)
{
    const QStringList list = makeHistory(int(state.range(0)));
    for (auto _ : state) {
        MeasurementHistory history = MeasurementEntry::decodeList(list);
        QStringList stamps = history.stampsNewestFirst();
        benchmark::DoNotOptimize(stamps);
    }
}
BENCHMARK(BM_DecodeAndOrder)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EncodeOne(benchmark::State& state)
{
    QList<std::pair<QString, QString>> results;
    for (const QString& key : kFreshwaterKeys)
        results.append({ key, QStringLiteral("12.35") });
    const QString stamp = MeasurementEntry::formatStamp(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 0)));
    for (auto _ : state) {
        QString element = MeasurementEntry::encode(stamp, results, QStringLiteral("nach WW; pH=7"));
        benchmark::DoNotOptimize(element);
    }
}
BENCHMARK(BM_EncodeOne);

} // namespace

BENCHMARK_MAIN();
