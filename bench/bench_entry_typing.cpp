// What one digit typed into a reading field of the freshwater page costs the UI thread: the
// input filter, the recalculation of the row, storing its inputs and redrawing its result cell.
// Once with an empty preference store and once with ten years of histories in it
// (5 aquariums × 1000 saves, made by `quellmolch-tool make-dataset large`).

#include "bench_support.h"

#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/screens/freshwater_page.h"
#include "ui/widgets/digit_field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace qm;
using namespace qm::bench;

namespace {

struct Setup {
    PageSetup pages;
    std::unique_ptr<FreshwaterPage> page;

    explicit Setup(bool yearsOfHistory)
        : pages(yearsOfHistory ? DatasetSize::Large : DatasetSize::Empty)
    {
        page = std::make_unique<FreshwaterPage>(*pages.context);
        page->resize(420, 900);
        page->show();
        QCoreApplication::processEvents();
    }

    qint64 fileSize() const { return QFileInfo(pages.prefs->filePath()).size(); }
};

void typeKey(QWidget* target, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// Milliseconds per keystroke of the last run of each case, for the summary at the end.
double g_msEmpty = -1;
double g_msFull = -1;
double g_storeMb = 0;

// Made once per case: the benchmark library calls a case several times while it finds its
// iteration count, and making the large data set takes seconds.
std::unique_ptr<Setup> g_setups[2];

void typeOneDigit(benchmark::State& state, bool yearsOfHistory)
{
    std::unique_ptr<Setup>& made = g_setups[yearsOfHistory ? 1 : 0];
    if (!made) {
        made = std::make_unique<Setup>(yearsOfHistory);
    }
    Setup& setup = *made;
    DigitField* field = setup.page->readingField(QStringLiteral("Nitrat"));
    QLabel* cell = setup.page->resultCell(QStringLiteral("Nitrat"));
    field->setFocus();
    field->setText(QStringLiteral("41"));
    int digit = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        // Type a third digit, then take it back: two keystrokes, each a full recalculation with
        // its store write and the redrawn cell.
        const int typed = digit++ % 10;
        typeKey(field, Qt::Key(Qt::Key_0 + typed), QString::number(typed));
        cell->repaint();
        typeKey(field, Qt::Key_Backspace, QString());
        cell->repaint();
        benchmark::DoNotOptimize(cell->text());
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations() * 2);
    state.counters["keystrokes"] = benchmark::Counter(double(state.iterations() * 2), benchmark::Counter::kIsRate);
    state.counters["store_MB"] = double(setup.fileSize()) / (1024.0 * 1024.0);
    (yearsOfHistory ? g_msFull : g_msEmpty) = ms;
    if (yearsOfHistory) {
        g_storeMb = double(setup.fileSize()) / (1024.0 * 1024.0);
    }
    (void)setup.pages.prefs->flush();
}

void BM_TypeDigit_EmptyStore(benchmark::State& state)
{
    typeOneDigit(state, false);
}

void BM_TypeDigit_FiveAquariumsThousandSaves(benchmark::State& state)
{
    typeOneDigit(state, true);
}

BENCHMARK(BM_TypeDigit_EmptyStore)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_TypeDigit_FiveAquariumsThousandSaves)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    prepareGuiBenchmark();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& setup : g_setups) {
        setup.reset(); // pages and stores go before the application object
    }
    if (g_msEmpty >= 0 && g_msFull >= 0) {
        std::printf("\nOne digit typed into a reading field (UI thread, wall clock, target under 2 ms):\n");
        std::printf("  empty preference store:                   %.3f ms\n", g_msEmpty);
        std::printf("  5 aquariums x 1000 saves (%.1f MB file):   %.3f ms\n", g_storeMb, g_msFull);
        reportFigure("typing_digit_empty", g_msEmpty, "ms");
        reportFigure("typing_digit_large", g_msFull, "ms");
    }
    return 0;
}
