// What opening the "Start" tab costs, from creating the page until it has painted its overview:
// the overview reads every aquarium's saves and targets (on a worker, so the wall clock until
// its cards are painted is what counts), 5 aquariums with 1000 saves each in the large data set
// beside one aquarium with 10 saves in the small one.

#include "bench_support.h"

#include "ui/screens/start_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace qm;
using namespace qm::bench;

namespace {

std::unique_ptr<PageSetup> g_setups[2];
double g_ms[2] = { -1, -1 };

PageSetup& setupFor(bool large)
{
    std::unique_ptr<PageSetup>& made = g_setups[large ? 1 : 0];
    if (!made)
        made = std::make_unique<PageSetup>(large ? DatasetSize::Large : DatasetSize::Small);
    return *made;
}

void openStartPage(benchmark::State& state, bool large)
{
    PageSetup& setup = setupFor(large);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        StartPage page(*setup.context);
        bool overview = false;
        QObject::connect(&page, &StartPage::overviewShown, &page, [&overview] { overview = true; });
        page.resize(420, 800);
        showAndPaint(page);
        while (!overview)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        page.repaint();
        benchmark::DoNotOptimize(&page);
    }
    g_ms[large ? 1 : 0] = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations());
}

void BM_OpenStartTab_SmallSet(benchmark::State& state)
{
    openStartPage(state, false);
}
void BM_OpenStartTab_LargeSet(benchmark::State& state)
{
    openStartPage(state, true);
}

BENCHMARK(BM_OpenStartTab_SmallSet)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenStartTab_LargeSet)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    prepareGuiBenchmark();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& setup : g_setups)
        setup.reset();
    std::printf("\nOpening the \"Start\" tab until its first frame is painted (UI thread, wall clock, target under "
                "100 ms and at most 3 times the small set):\n");
    std::printf("  small set (1 aquarium, 10 saves):      %8.2f ms\n", g_ms[0]);
    std::printf("  large set (5 aquariums, 1000 saves each): %8.2f ms\n", g_ms[1]);
    if (g_ms[0] >= 0 && g_ms[1] >= 0) {
        reportFigure("start_open_small", g_ms[0], "ms");
        reportFigure("start_open_large", g_ms[1], "ms");
    }
    return 0;
}
