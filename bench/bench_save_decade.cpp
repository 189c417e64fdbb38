// Ten years of daily saves (`quellmolch-tool make-dataset decade`, a preference file of about
// 23 MB): "Daten speichern" on the freshwater entry page rewrites the whole file. Measures the
// time from the press to the notice and the longest stall of the UI thread in between, beside
// the floor of any such save: the same preferences serialised by simdjson's writer, written and
// synced with plain calls. Also the floor of the start-up's share: reading the file and parsing
// it with simdjson, beside the program's own parse.

#include "bench_support.h"

#include "core/aquarium_record.h"
#include "storage/preference_json.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/screens/freshwater_page.h"
#include "ui/widgets/digit_field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace qm;
using namespace qm::bench;

namespace {

struct Setup {
    PageSetup setup { DatasetSize::Decade };
    std::unique_ptr<FreshwaterPage> page;
    QString aquariumId;
    QByteArray fileBytes;

    Setup()
    {
        page = std::make_unique<FreshwaterPage>(*setup.context);
        page->resize(420, 900);
        showAndPaint(*page);
        for (const Value& record : page->aquariums()) {
            const Value* freshwater = record.find(AquariumRecord::kFreshwater);
            if (freshwater && freshwater->isBool() && freshwater->toBool()) {
                aquariumId = AquariumRecord::fieldText(record.find(AquariumRecord::kId));
                break;
            }
        }
        QFile file(setup.dataset.preferencesPath());
        if (file.open(QIODevice::ReadOnly))
            fileBytes = file.readAll();
    }
};

// Made on first use and closed before the application object goes: the page is a widget.
std::unique_ptr<Setup> g_decade;

Setup& decade()
{
    if (!g_decade)
        g_decade = std::make_unique<Setup>();
    return *g_decade;
}

double g_pressToNoticeMs = -1, g_stallMs = -1, g_floorMs = -1, g_floorOwnWriterMs = -1;
double g_parseFloorMs = -1, g_parseOwnMs = -1;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Writes the bytes to a fresh file and puts them on disk with the plainest calls there are.
bool plainWriteAndSync(const std::string& path, const char* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// The press is the confirmation's "Ja", which calls saveResults; the notice is shown just before
// saveFinished. A zero timer fires once every turn of the event loop, so the longest gap between
// its firings is the longest time the UI thread could not answer the user.
void BM_SaveDecade(benchmark::State& state)
{
    Setup& d = decade();
    if (d.aquariumId.isEmpty()) {
        state.SkipWithError("no freshwater aquarium in the decade set");
        return;
    }
    const QString firstTest = d.page->tests().constFirst().key;
    std::vector<double> pressToNotice;
    double longestStall = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A reading to save, and its own rewrite finished before the press.
        d.page->readingField(firstTest)->setFilteredText(QString::number(100 + round++ % 800));
        (void)d.setup.prefs->flush();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QEventLoop loop;
        QElapsedTimer sincePress;
        QElapsedTimer sinceTurn;
        double stall = 0;
        bool pressed = false;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (pressed)
                stall = std::max(stall, msSince(sinceTurn));
            sinceTurn.restart();
        });
        bool ok = false;
        const QMetaObject::Connection finished
            = QObject::connect(d.page.get(), &MeasurementPage::saveFinished, [&](bool saved) {
                  ok = saved;
                  pressToNotice.push_back(msSince(sincePress));
                  stall = std::max(stall, msSince(sinceTurn));
                  loop.quit();
              });
        ticker.start();
        sinceTurn.start();
        QTimer::singleShot(0, [&] {
            stall = std::max(stall, msSince(sinceTurn));
            pressed = true;
            sincePress.start();
            sinceTurn.restart();
            d.page->saveResults(d.aquariumId);
        });
        loop.exec();
        ticker.stop();
        QObject::disconnect(finished);
        if (!ok) {
            state.SkipWithError("the save failed");
            return;
        }
        longestStall = std::max(longestStall, stall);
    }
    g_pressToNoticeMs = median(pressToNotice);
    g_stallMs = longestStall;
    state.counters["press_to_notice_ms"] = g_pressToNoticeMs;
    state.counters["longest_stall_ms"] = g_stallMs;
}

// The preference file as the saves above left it.
QByteArray savedFile()
{
    Setup& d = decade();
    (void)d.setup.prefs->flush();
    QFile file(d.setup.dataset.preferencesPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The median of serialising with `serialise` (which returns bytes with data() and size()) and
// putting the bytes on disk.
template <class Serialise> double medianWriteAndSync(benchmark::State& state, const Serialise& serialise)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("written.json")).toStdString();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto text = serialise();
        if (!plainWriteAndSync(path, text.data(), size_t(text.size())))
            state.SkipWithError("write failed");
        times.push_back(msSince(t));
    }
    return times.empty() ? -1 : median(times);
}

// The floor: the same members serialised by simdjson's writer from its document.
void BM_Floor_SimdjsonWriteAndSync(benchmark::State& state)
{
    const QByteArray bytes = savedFile();
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (parser.parse(bytes.constData(), size_t(bytes.size())).get(document) != simdjson::SUCCESS) {
        state.SkipWithError("simdjson cannot parse the file");
        return;
    }
    g_floorMs = medianWriteAndSync(state, [&document] { return simdjson::to_string(document); });
}

// For comparison: the program's own writer on the same members.
void BM_OwnWriterWriteAndSync(benchmark::State& state)
{
    const PreferenceMembers members = PreferenceJson::parse(savedFile()).members;
    g_floorOwnWriterMs = medianWriteAndSync(state, [&members] { return PreferenceJson::serialize(members); });
}

// The start-up's floor beside the minimal window: the file read and parsed by simdjson.
void BM_Floor_ReadAndSimdjsonParse(benchmark::State& state)
{
    Setup& d = decade();
    const std::string path = d.setup.dataset.preferencesPath().toStdString();
    simdjson::dom::parser parser;
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        simdjson::padded_string bytes;
        simdjson::dom::element document;
        if (simdjson::padded_string::load(path).get(bytes) != simdjson::SUCCESS
            || parser.parse(bytes).get(document) != simdjson::SUCCESS)
            state.SkipWithError("simdjson cannot read the file");
        times.push_back(msSince(t));
        benchmark::DoNotOptimize(document);
    }
    g_parseFloorMs = median(times);
}

// What the store's load does with the same file: read it and parse it into members.
void BM_ReadAndOwnParse(benchmark::State& state)
{
    Setup& d = decade();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QFile file(d.setup.dataset.preferencesPath());
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("no preference file");
        PreferenceJson::Parsed parsed = PreferenceJson::parse(file.readAll());
        times.push_back(msSince(t));
        if (parsed.outcome != PreferenceJson::Outcome::Object)
            state.SkipWithError("the file did not parse");
        benchmark::DoNotOptimize(parsed);
    }
    g_parseOwnMs = median(times);
}

BENCHMARK(BM_SaveDecade)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor_SimdjsonWriteAndSync)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OwnWriterWriteAndSync)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor_ReadAndSimdjsonParse)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndOwnParse)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    prepareGuiBenchmark();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double fileMb = g_decade ? double(g_decade->fileBytes.size()) / 1e6 : 0;
    if (g_pressToNoticeMs >= 0 && g_floorMs >= 0) {
        std::printf("\n\"Daten speichern\" with ten years of saves (preference file %.1f MB):\n", fileMb);
        std::printf(
            "  press to notice %.1f ms (median), longest UI-thread stall %.1f ms\n", g_pressToNoticeMs, g_stallMs);
        std::printf("  floor: simdjson's writer + write + fsync %.1f ms; our writer + write + fsync %.1f ms\n",
            g_floorMs, g_floorOwnWriterMs);
        reportFigure("save_decade", g_pressToNoticeMs, "ms");
        reportFigure("save_decade_stall", g_stallMs, "ms");
        reportFigure("save_decade_floor", g_floorMs, "ms");
    }
    if (g_parseFloorMs >= 0 && g_parseOwnMs >= 0) {
        std::printf("  read + parse: simdjson %.1f ms, ours %.1f ms\n", g_parseFloorMs, g_parseOwnMs);
        reportFigure("prefs_parse_decade_floor", g_parseFloorMs, "ms");
        reportFigure("prefs_parse_decade", g_parseOwnMs, "ms");
    }
    g_decade.reset();
    return 0;
}
