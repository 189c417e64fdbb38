// What opening the "Messwerte" tab and the chart page costs the UI thread, from creating the
// page until it has painted its table or chart: with 1000 saves of one aquarium (the shared large
// data set of `quellmolch-tool make-dataset large`) beside 10 saves (`make-dataset small`).

#include "core/clock.h"
#include "platform/alarm_player.h"
#include "platform/desktop_clipboard.h"
#include "platform/desktop_file_dialogs.h"
#include "platform/desktop_url_opener.h"
#include "platform/known_folders.h"
#include "platform/screen_awake.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/history_page.h"
#include "ui/screens/history_table_model.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace qm;

namespace {

class Folders final : public KnownFolders {
public:
    explicit Folders(const QString& root)
        : m_root(root)
    { }
    QString documentsDir() const override { return m_root + QStringLiteral("/documents"); }
    QString appDataDir() const override { return m_root + QStringLiteral("/appdata"); }
    QString privateTempDir() const override { return m_root + QStringLiteral("/tmp"); }

private:
    QString m_root;
};

struct Awake final : ScreenAwake {
    void acquire() override { }
    void release() override { }
};
struct NoSound final : AlarmPlayer {
    void play(const QString&) override { }
    void stop() override { }
};

struct Setup {
    QTemporaryDir dir;
    Folders folders { dir.path() };
    DesktopUrlOpener urls;
    DesktopFileDialogs fileDialogs;
    DesktopClipboard clipboard;
    Awake awake;
    NoSound sound;
    SystemClock clock;
    std::unique_ptr<PreferenceStore> prefs;
    std::shared_ptr<AquariumStore> aquarien;
    std::unique_ptr<AppContext> context;
    QString firstId;
    QString firstName;
    int saves = 0;

    explicit Setup(bool large)
    {
        QDir().mkpath(folders.documentsDir());
        QDir().mkpath(folders.appDataDir());
        QProcess tool;
        tool.start(QStringLiteral(QM_TOOL_PATH),
            { QStringLiteral("make-dataset"), QStringLiteral("--documents"), folders.documentsDir(),
                QStringLiteral("--appdata"), folders.appDataDir(), large ? QStringLiteral("large") : QStringLiteral("small") });
        if (!tool.waitForFinished(300000) || tool.exitCode() != 0)
            qFatal("make-dataset failed: %s", tool.readAllStandardError().constData());
        prefs = std::make_unique<PreferenceStore>(QDir(folders.appDataDir()).filePath("preferences.json"));
        prefs->ensureLoaded();
        aquarien = AquariumStore::open(folders.documentsDir(), QStringLiteral("aquarien")).value();
        context = std::make_unique<AppContext>(
            AppContext { *prefs, aquarien, folders, urls, awake, fileDialogs, sound, clipboard, clock });
        HistoryPage probe(*context);
        firstId = probe.choices().value(0).id;
        firstName = probe.choices().value(0).name;
        saves = probe.model()->columnCount();
    }
};

std::unique_ptr<Setup> g_setups[2];
double g_ms[2][2] = { { -1, -1 }, { -1, -1 } }; // [large][chart]
int g_saves[2] = { 0, 0 };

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
            page = std::make_unique<ChartPage>(*setup.context, setup.firstId, setup.firstName, true);
        else
            page = std::make_unique<HistoryPage>(*setup.context);
        page->resize(420, 800);
        page->show();
        page->repaint(); // the first frame, with the table or chart drawn
        benchmark::DoNotOptimize(page.get());
    }
    g_ms[large ? 1 : 0][chart ? 1 : 0] = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations());
    g_saves[large ? 1 : 0] = setup.saves;
    state.counters["saves"] = setup.saves;
}

void BM_OpenHistoryTab_10Saves(benchmark::State& state) { openPage(state, false, false); }
void BM_OpenHistoryTab_1000Saves(benchmark::State& state) { openPage(state, true, false); }
void BM_OpenChartPage_10Saves(benchmark::State& state) { openPage(state, false, true); }
void BM_OpenChartPage_1000Saves(benchmark::State& state) { openPage(state, true, true); }

BENCHMARK(BM_OpenHistoryTab_10Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenHistoryTab_1000Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPage_10Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OpenChartPage_1000Saves)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The chart page writes the whole history to the debug log on every opening, and the
    // offscreen platform warns about every window shown.
    if (type != QtDebugMsg && !message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietDebug);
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
    return 0;
}
