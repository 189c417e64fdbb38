// What one digit typed into a reading field of the freshwater page costs the UI thread: the
// input filter, the recalculation of the row, storing its inputs and redrawing its result cell.
// Once with an empty preference store and once with ten years of histories in it
// (5 aquariums × 1000 saves).

#include "core/clock.h"
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "core/test_catalogue.h"
#include "platform/alarm_player.h"
#include "platform/desktop_clipboard.h"
#include "platform/desktop_file_dialogs.h"
#include "platform/desktop_url_opener.h"
#include "platform/known_folders.h"
#include "platform/screen_awake.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/screens/fragment_one.h"
#include "ui/widgets/digit_field.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QRandomGenerator>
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

// A history entry as the page writes it: every freshwater test with a plausible result.
QString savedEntry(int day, QRandomGenerator& random)
{
    const QDateTime when(QDate(2015, 1, 1).addDays(day), QTime(18, 30));
    QList<std::pair<QString, QString>> results;
    for (const TestDescriptor& test : TestCatalogue::entryTests(WaterType::Freshwater)) {
        results.append({ test.key, QString::number(random.bounded(0, 2500) / 100.0, 'f', 2) });
    }
    return MeasurementEntry::encode(MeasurementEntry::formatStamp(when), results,
        QStringLiteral("Wasserwechsel 30 %, Filter gereinigt, Dünger nach Plan – Tag %1").arg(day));
}

struct Setup {
    QTemporaryDir dir;
    Folders folders { dir.path() };
    // Never called while typing; the real ones do nothing until asked.
    DesktopUrlOpener urls;
    DesktopFileDialogs fileDialogs;
    DesktopClipboard clipboard;
    Awake awake;
    NoSound sound;
    SystemClock clock;
    std::unique_ptr<PreferenceStore> prefs;
    std::shared_ptr<AquariumStore> aquarien;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<FragmentOne> page;

    explicit Setup(bool yearsOfHistory)
    {
        QDir().mkpath(folders.documentsDir());
        QDir().mkpath(folders.appDataDir());
        prefs = std::make_unique<PreferenceStore>(QDir(folders.appDataDir()).filePath("preferences.json"));
        prefs->ensureLoaded();
        aquarien = AquariumStore::open(folders.documentsDir(), QStringLiteral("aquarien")).value();
        if (yearsOfHistory) {
            QRandomGenerator random(7);
            for (int a = 0; a < 5; ++a) {
                const QString id = QStringLiteral("9a1c2d3e-0000-4000-8000-00000000000%1").arg(a);
                (void)aquarien->append(Value::fromMap({ { Value::fromText("id"), Value::fromText(id) },
                    { Value::fromText("name"), Value::fromText(QStringLiteral("Becken_%1").arg(a)) },
                    { Value::fromText("suesswasser"), Value::fromBool(a < 3) } }));
                QStringList history;
                for (int day = 0; day < 1000; ++day) {
                    history.append(savedEntry(day * 3 + a, random));
                }
                (void)prefs->writeStringList(prefkeys::messungenKey(id), history);
            }
            (void)prefs->flush();
        }
        context = std::make_unique<AppContext>(
            AppContext { *prefs, aquarien, folders, urls, awake, fileDialogs, sound, clipboard, clock });
        page = std::make_unique<FragmentOne>(*context);
        page->resize(420, 900);
        page->show();
        QCoreApplication::processEvents();
    }

    qint64 fileSize() const { return QFileInfo(prefs->filePath()).size(); }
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

void typeOneDigit(benchmark::State& state, bool yearsOfHistory)
{
    Setup setup(yearsOfHistory);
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
    (void)setup.prefs->flush();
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_msEmpty >= 0 && g_msFull >= 0) {
        std::printf("\nOne digit typed into a reading field (UI thread, wall clock, target under 2 ms):\n");
        std::printf("  empty preference store:                   %.3f ms\n", g_msEmpty);
        std::printf("  5 aquariums x 1000 saves (%.1f MB file):   %.3f ms\n", g_storeMb, g_msFull);
    }
    return 0;
}
