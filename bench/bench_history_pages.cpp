// What opening the "Messwerte" tab and the chart page costs the UI thread, from creating the
// page until it has painted its table or chart, with 1000 saves of one aquarium (the large data
// set) and 3650 (ten years of daily saves, the decade set) beside 10 saves (the small one); and
// how long each frame takes while the table of 1000 or 3650 saves scrolls sideways.
//
// "Messwerte" is opened as after a save: the history it shows was never decoded. The chart page
// is opened from "Messwerte", as the program offers it, so that the history that page decoded
// is there; beside it, the chart page opened with nothing decoded before.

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
#include <string>
#include <vector>

using namespace qm;
using namespace qm::bench;

namespace {

struct Setup {
    PageSetup pages;
    QString firstId;
    QString firstName;
    int saves = 0;

    explicit Setup(DatasetSize size)
        : pages(size)
    {
        HistoryPage probe(*pages.context);
        firstId = probe.choices().value(0).id;
        firstName = probe.choices().value(0).name;
        saves = probe.model()->columnCount();
    }
};

// By data set: small, large, decade.
constexpr DatasetSize kSizes[] = { DatasetSize::Small, DatasetSize::Large, DatasetSize::Decade };
constexpr int kSmall = 0;
constexpr int kLarge = 1;
constexpr int kDecade = 2;
std::unique_ptr<Setup> g_setups[3];
// How the page is reached.
enum class Opening { History, ChartFromHistory, ChartCold };
double g_ms[3][3] = { { -1, -1, -1 }, { -1, -1, -1 }, { -1, -1, -1 } }; // [set][Opening]
int g_saves[3] = { 0, 0, 0 };
std::vector<double> g_frameMs[3];

Setup& setupFor(int set)
{
    std::unique_ptr<Setup>& made = g_setups[set];
    if (!made)
        made = std::make_unique<Setup>(kSizes[set]);
    return *made;
}

void openPage(benchmark::State& state, int set, Opening opening)
{
    Setup& setup = setupFor(set);
    AppContext& context = *setup.pages.context;
    // The "Messwerte" page the chart is opened from stays beneath it, holding what it decoded.
    std::unique_ptr<HistoryPage> from;
    if (opening == Opening::ChartFromHistory) {
        context.decodedHistories.clear();
        from = std::make_unique<HistoryPage>(context);
        if (!from->selectAquariumById(setup.firstId))
            state.SkipWithError("the aquarium is not offered");
    }
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        if (opening != Opening::ChartFromHistory)
            context.decodedHistories.clear();
        std::unique_ptr<QWidget> page;
        if (opening == Opening::History)
            page = std::make_unique<HistoryPage>(context);
        else
            page = std::make_unique<ChartPage>(context, setup.firstId, setup.firstName, true);
        page->resize(420, 800);
        showAndPaint(*page); // the first frame, with the table or chart drawn
        benchmark::DoNotOptimize(page.get());
    }
    g_ms[set][int(opening)] = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations());
    g_saves[set] = setup.saves;
    state.counters["saves"] = setup.saves;
}

void BM_OpenHistoryTab_10Saves(benchmark::State& state)
{
    openPage(state, kSmall, Opening::History);
}
void BM_OpenHistoryTab_1000Saves(benchmark::State& state)
{
    openPage(state, kLarge, Opening::History);
}
void BM_OpenHistoryTab_3650Saves(benchmark::State& state)
{
    openPage(state, kDecade, Opening::History);
}
void BM_OpenChartPage_10Saves(benchmark::State& state)
{
    openPage(state, kSmall, Opening::ChartFromHistory);
}
void BM_OpenChartPage_1000Saves(benchmark::State& state)
{
    openPage(state, kLarge, Opening::ChartFromHistory);
}
void BM_OpenChartPage_3650Saves(benchmark::State& state)
{
    openPage(state, kDecade, Opening::ChartFromHistory);
}
void BM_OpenChartPageCold_10Saves(benchmark::State& state)
{
    openPage(state, kSmall, Opening::ChartCold);
}
void BM_OpenChartPageCold_1000Saves(benchmark::State& state)
{
    openPage(state, kLarge, Opening::ChartCold);
}
void BM_OpenChartPageCold_3650Saves(benchmark::State& state)
{
    openPage(state, kDecade, Opening::ChartCold);
}

// Sideways through the whole table, a third of a column per frame as a touchpad scrolls: each
// step moves the scroll bar and paints the table's viewport, as the event loop would.
void scrollSideways(benchmark::State& state, int set)
{
    Setup& setup = setupFor(set);
    HistoryPage page(*setup.pages.context);
    page.resize(420, 800);
    showAndPaint(page);
    QScrollBar* bar = page.table()->horizontalScrollBar();
    QWidget* viewport = page.table()->viewport();
    const int step = std::max(1, HistoryTableView::kColumnWidth / 3);
    std::vector<double>& frames = g_frameMs[set];
    for (auto _ : state) {
        for (int at = bar->minimum(); at <= bar->maximum(); at += step) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(at);
            viewport->repaint();
            frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        }
        bar->setValue(bar->minimum());
    }
    g_saves[set] = setup.saves;
    state.counters["frames"] = double(frames.size());
}

void BM_ScrollHistorySideways_1000Saves(benchmark::State& state)
{
    scrollSideways(state, kLarge);
}
void BM_ScrollHistorySideways_3650Saves(benchmark::State& state)
{
    scrollSideways(state, kDecade);
}

BENCHMARK(BM_OpenHistoryTab_10Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenHistoryTab_1000Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenHistoryTab_3650Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPage_10Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPage_1000Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPage_3650Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPageCold_10Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPageCold_1000Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPageCold_3650Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ScrollHistorySideways_1000Saves)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ScrollHistorySideways_3650Saves)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
    std::printf("                       %5d saves   %5d saves   %5d saves\n", g_saves[kSmall], g_saves[kLarge],
        g_saves[kDecade]);
    std::printf("  \"Messwerte\" tab:     %8.2f ms   %8.2f ms   %8.2f ms\n", g_ms[kSmall][0], g_ms[kLarge][0],
        g_ms[kDecade][0]);
    std::printf(
        "  chart page:          %8.2f ms   %8.2f ms   %8.2f ms\n", g_ms[kSmall][1], g_ms[kLarge][1], g_ms[kDecade][1]);
    std::printf(
        "  (nothing decoded:    %8.2f ms   %8.2f ms   %8.2f ms)\n", g_ms[kSmall][2], g_ms[kLarge][2], g_ms[kDecade][2]);
    const char* names[] = { "small", "large", "decade" };
    const char* pages[] = { "history_open_", "chart_open_", "chart_cold_open_" };
    for (const int set : { kSmall, kLarge, kDecade }) {
        for (const int opening : { 0, 1, 2 }) {
            if (g_ms[set][opening] < 0)
                continue;
            const std::string name = std::string(pages[opening]) + names[set];
            reportFigure(name.c_str(), g_ms[set][opening], "ms");
        }
    }
    for (const int set : { kLarge, kDecade }) {
        const std::vector<double>& frames = g_frameMs[set];
        if (frames.empty())
            continue;
        std::printf("Scrolling the table of %d saves sideways: %zu frames, median %.2f ms, 95th percentile %.2f ms, "
                    "99th percentile %.2f ms, slowest %.2f ms\n",
            g_saves[set], frames.size(), percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 0.99),
            percentile(frames, 1.0));
        const std::string prefix = set == kLarge ? "history_scroll_frame_" : "history_scroll_decade_frame_";
        reportFigure((prefix + "max").c_str(), percentile(frames, 1.0), "ms");
        reportFigure((prefix + "p95").c_str(), percentile(frames, 0.95), "ms");
        reportFigure((prefix + "p99").c_str(), percentile(frames, 0.99), "ms");
    }
    return 0;
}
