// What opening the "Messwerte" tab and the chart page costs the UI thread, from creating the
// page until it has painted its table or chart, with 1000 saves of one aquarium (the large data
// set) beside 10 saves (the small one); and how long each frame takes while the table of 1000
// saves scrolls sideways.

#include "bench_support.h"

#include "ui/app_context.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/history_page.h"
#include "ui/screens/history_table_model.h"
#include "ui/screens/history_table_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace qm;
using namespace qm::bench;

namespace {

struct Setup {
    PageSetup pages;
    QString firstId;
    QString firstName;
    int saves = 0;

    explicit Setup(bool large)
        : pages(large ? DatasetSize::Large : DatasetSize::Small)
    {
        HistoryPage probe(*pages.context);
        firstId = probe.choices().value(0).id;
        firstName = probe.choices().value(0).name;
        saves = probe.model()->columnCount();
    }
};

std::unique_ptr<Setup> g_setups[2];
double g_ms[2][2] = { { -1, -1 }, { -1, -1 } }; // [large][chart]
int g_saves[2] = { 0, 0 };
std::vector<double> g_frameMs;

Setup& setupFor(bool large)
{
    std::unique_ptr<Setup>& made = g_setups[large ? 1 : 0];
    if (!made)
        made = std::make_unique<Setup>(large);
    return *made;
}

void openPage(benchmark::State& state, bool large, bool chart)
{
    Setup& setup = setupFor(large);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        std::unique_ptr<QWidget> page;
        if (chart)
            page = std::make_unique<ChartPage>(*setup.pages.context, setup.firstId, setup.firstName, true);
        else
            page = std::make_unique<HistoryPage>(*setup.pages.context);
        page->resize(420, 800);
        showAndPaint(*page); // the first frame, with the table or chart drawn
        benchmark::DoNotOptimize(page.get());
    }
    g_ms[large ? 1 : 0][chart ? 1 : 0] = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations());
    g_saves[large ? 1 : 0] = setup.saves;
    state.counters["saves"] = setup.saves;
}

void BM_OpenHistoryTab_10Saves(benchmark::State& state)
{
    openPage(state, false, false);
}
void BM_OpenHistoryTab_1000Saves(benchmark::State& state)
{
    openPage(state, true, false);
}
void BM_OpenChartPage_10Saves(benchmark::State& state)
{
    openPage(state, false, true);
}
void BM_OpenChartPage_1000Saves(benchmark::State& state)
{
    openPage(state, true, true);
}

// Sideways through the whole table, a third of a column per frame as a touchpad scrolls: each
// step moves the scroll bar and paints the table's viewport, as the event loop would.
void BM_ScrollHistorySideways_1000Saves(benchmark::State& state)
{
    Setup& setup = setupFor(true);
    HistoryPage page(*setup.pages.context);
    page.resize(420, 800);
    showAndPaint(page);
    QScrollBar* bar = page.table()->horizontalScrollBar();
    QWidget* viewport = page.table()->viewport();
    const int step = std::max(1, HistoryTableView::kColumnWidth / 3);
    for (auto _ : state) {
        for (int at = bar->minimum(); at <= bar->maximum(); at += step) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(at);
            viewport->repaint();
            g_frameMs.push_back(double(frame.nsecsElapsed()) / 1e6);
        }
        bar->setValue(bar->minimum());
    }
    state.counters["frames"] = double(g_frameMs.size());
}

BENCHMARK(BM_OpenHistoryTab_10Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenHistoryTab_1000Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPage_10Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPage_1000Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ScrollHistorySideways_1000Saves)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[size_t(p * double(values.size() - 1))];
}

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
    std::printf("\nOpening a page until its first frame is painted (UI thread, wall clock, target under 100 ms):\n");
    std::printf("                       %5d saves   %5d saves\n", g_saves[0], g_saves[1]);
    std::printf("  \"Messwerte\" tab:     %8.2f ms   %8.2f ms\n", g_ms[0][0], g_ms[1][0]);
    std::printf("  chart page:          %8.2f ms   %8.2f ms\n", g_ms[0][1], g_ms[1][1]);
    if (g_ms[0][0] >= 0 && g_ms[1][0] >= 0) {
        reportFigure("history_open_small", g_ms[0][0], "ms");
        reportFigure("history_open_large", g_ms[1][0], "ms");
    }
    if (g_ms[0][1] >= 0 && g_ms[1][1] >= 0) {
        reportFigure("chart_open_small", g_ms[0][1], "ms");
        reportFigure("chart_open_large", g_ms[1][1], "ms");
    }
    if (!g_frameMs.empty()) {
        std::printf("Scrolling the table of %d saves sideways: %zu frames, median %.2f ms, 99th percentile %.2f ms, "
                    "slowest %.2f ms (target: every frame under 16 ms)\n",
            g_saves[1], g_frameMs.size(), percentile(g_frameMs, 0.5), percentile(g_frameMs, 0.99),
            percentile(g_frameMs, 1.0));
        reportFigure("history_scroll_frame_max", percentile(g_frameMs, 1.0), "ms");
        reportFigure("history_scroll_frame_p99", percentile(g_frameMs, 0.99), "ms");
    }
    return 0;
}
