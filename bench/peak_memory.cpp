// Peak memory of a long-time user's session: the home screen on the large data set (5 aquariums
// with 3 MB pictures, 1000 saves each), every tab opened in turn, then the chart of the first
// aquarium. Prints the peak resident memory and the data set's size on disk; scripts/bench sets
// them beside the minimal window's. With the argument "decade" the same on ten aquariums with ten
// years of daily saves, its figures named with "_decade".

#include "bench_support.h"

#include "ui/app_context.h"
#include "ui/home_screen.h"
#include "ui/home_tab.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/history_page.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

using namespace qm;
using namespace qm::bench;

namespace {

// Lets queued work (the pages' loads off the UI thread) finish and paints what is shown.
void settle(QWidget& window, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    window.repaint();
}

// The chart page opens on the window's page stack, or as a window of its own without one.
ChartPage* openedChart(QWidget& home)
{
    if (auto* chart = home.findChild<ChartPage*>())
        return chart;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* chart = qobject_cast<ChartPage*>(window))
            return chart;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    prepareGuiBenchmark();
    QApplication app(argc, argv);
    const bool decade = argc > 1 && std::strcmp(argv[1], "decade") == 0;
    const DatasetSize size = decade ? DatasetSize::Decade : DatasetSize::Large;
    {
        PageSetup setup(size);
        HomeScreen home(*setup.context);
        home.resize(1100, 780);
        home.show();
        settle(home, 300);
        const int tabs = int(homeTabs().size());
        for (int tab = 0; tab < tabs; ++tab) {
            home.selectTab(tab);
            settle(home, 300);
        }
        int charts = 0;
        for (int tab = 0; tab < tabs && charts == 0; ++tab) {
            home.selectTab(tab);
            settle(home, 200);
            if (auto* history = home.findChild<HistoryPage*>()) {
                history->openChart();
                settle(home, 300);
                if (auto* chart = openedChart(home)) {
                    QElapsedTimer waited;
                    waited.start();
                    while (chart->isLoading() && waited.elapsed() < 10000)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    settle(home, 200);
                    ++charts;
                }
            }
        }
        if (charts == 0) {
            std::fprintf(stderr, "peak_memory: the chart page was not reached\n");
            return 1;
        }
        std::printf("Every tab and the chart with the %s data set (%.1f MB on disk): peak %.1f MB resident\n",
            qPrintable(sizeName(size)), double(setup.dataset.bytesOnDisk()) / 1e6, peakRssMb());
        const QByteArray name = sizeName(size).toLatin1();
        reportFigure(("peak_rss_" + name).constData(), peakRssMb(), "MB");
        reportFigure(("dataset_" + name + "_on_disk").constData(), double(setup.dataset.bytesOnDisk()) / 1e6, "MB");
    }
    return 0;
}
