// What every benchmark of the program's pages needs: the data sets of `quellmolch-tool
// make-dataset` in a folder of their own, a page context on them with quiet platform services,
// and one machine-readable line per figure for scripts/bench.
#pragma once

#include "core/clock.h"
#include "platform/alarm_player.h"
#include "platform/desktop_clipboard.h"
#include "platform/desktop_file_dialogs.h"
#include "platform/desktop_url_opener.h"
#include "platform/known_folders.h"
#include "platform/screen_awake.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qm {
class AppContext;
class AquariumStore;
class PreferenceStore;
} // namespace qm

class QWidget;

namespace qm::bench {

enum class DatasetSize { Empty, Small, Large, Decade };

QString sizeName(DatasetSize size);

// A private copy of one data set: made by the tool into a temporary folder, or copied from
// QM_BENCH_DATA/<size>/ when scripts/bench has made the sets once for the whole run.
class Dataset final : public KnownFolders {
public:
    explicit Dataset(DatasetSize size);
    ~Dataset() override;

    QString documentsDir() const override;
    QString appDataDir() const override;
    QString privateTempDir() const override;
    QString root() const { return m_dir.path(); }
    QString preferencesPath() const;
    // The bytes on disk of the record store and the preference file.
    qint64 bytesOnDisk() const;

private:
    QTemporaryDir m_dir;
};

// The stores of a data set opened as the program opens them, and a page context on them. The
// real clipboard, file dialogs and link opener do nothing until asked; the screen and the sound
// are quiet ones.
class PageSetup {
public:
    explicit PageSetup(DatasetSize size);
    ~PageSetup();

    Dataset dataset;
    std::unique_ptr<PreferenceStore> prefs;
    std::shared_ptr<AquariumStore> aquarien;
    std::unique_ptr<AppContext> context;

private:
    struct Awake final : ScreenAwake {
        void acquire() override { }
        void release() override { }
    };
    struct NoSound final : AlarmPlayer {
        void play(const QString&) override { }
        void stop() override { }
    };
    DesktopUrlOpener m_urls;
    DesktopFileDialogs m_fileDialogs;
    DesktopClipboard m_clipboard;
    Awake m_awake;
    NoSound m_sound;
    SystemClock m_clock;
};

// Prints "figure <name> <value> <unit>" and appends the same line to the file named by
// QM_BENCH_FIGURES, where scripts/bench collects every figure of a run.
void reportFigure(const char* name, double value, const char* unit);

// The process's peak resident memory so far, in MB (10^6 bytes, as the data sets are measured).
double peakRssMb();

// Shows the widget and paints it once its window is exposed: a widget paints nothing until then,
// and on every platform that takes a turn of the event loop after show().
void showAndPaint(QWidget& page);

// Sets the offscreen platform unless the caller chose one, and hides the chatter that pages
// write to the debug log while benchmarks open them hundreds of times.
void prepareGuiBenchmark();

} // namespace qm::bench
