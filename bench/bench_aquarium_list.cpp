// What opening the "Aquarien" tab costs the UI thread, from creating the page until it has
// painted its first frame, with 10 000 aquariums beside 10: a backup of someone else's
// collection, or a store grown by imports, must not freeze the tab.

#include "bench_support.h"

#include "core/aquarium_record.h"
#include "storage/aquarium_store.h"
#include "ui/app_context.h"
#include "ui/screens/aquarium_list_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace qm;
using namespace qm::bench;

namespace {

struct Setup {
    PageSetup pages { DatasetSize::Empty };

    explicit Setup(int aquariums)
    {
        QList<Value> records;
        records.reserve(aquariums);
        for (int i = 0; i < aquariums; ++i) {
            Value r = Value::fromMap({});
            r.set(AquariumRecord::kId, Value::fromText(AquariumRecord::newAquariumId()));
            r.set(AquariumRecord::kName, Value::fromText(QStringLiteral("Becken ") + QString::number(i + 1)));
            r.set(AquariumRecord::kWidth, Value::fromDouble(60));
            r.set(AquariumRecord::kHeight, Value::fromDouble(30));
            r.set(AquariumRecord::kDepth, Value::fromDouble(30));
            r.set(AquariumRecord::kFreshwater, Value::fromBool(i % 2 == 0));
            records.append(r);
        }
        if (!pages.aquarien->rewrite(records).ok())
            qFatal("the aquariums could not be written");
    }
};

double g_ms[2] = { -1, -1 };

void openList(benchmark::State& state, int aquariums, double& ms)
{
    Setup setup(aquariums);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        // In a window with something to focus before it, as in the program: the cards then
        // have to be moved into their place in the focus chain.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QPushButton(QStringLiteral("Davor"), &window));
        auto* page = new AquariumListPage(*setup.pages.context, &window);
        layout->addWidget(page);
        window.resize(420, 800);
        showAndPaint(window);
        benchmark::DoNotOptimize(page);
    }
    ms = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.counters["aquariums"] = aquariums;
}

void BM_OpenAquariumList_10(benchmark::State& state)
{
    openList(state, 10, g_ms[0]);
}
void BM_OpenAquariumList_10000(benchmark::State& state)
{
    openList(state, 10000, g_ms[1]);
}

BENCHMARK(BM_OpenAquariumList_10)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenAquariumList_10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    prepareGuiBenchmark();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOpening the \"Aquarien\" tab until its first frame is painted (UI thread, wall clock):\n");
    std::printf("  10 aquariums: %8.2f ms   10 000 aquariums: %8.2f ms\n", g_ms[0], g_ms[1]);
    if (g_ms[0] >= 0 && g_ms[1] >= 0) {
        reportFigure("aquarium_list_open_10", g_ms[0], "ms");
        reportFigure("aquarium_list_open_10000", g_ms[1], "ms");
    }
    return 0;
}
