/*
 * Gives a benchmark its data and its page context, and takes its figures out again. Constructing a
 * PageSetup first fills a Dataset's temporary folder, by copying a shared set or running the tool,
 * then opens the stores on that folder and builds the context from them. Failures while filling
 * the folder end the process through qFatal, so no figure is measured on a partial set. The
 * helpers at the end prepare Qt, wait for a real first paint and write each figure to stdout and,
 * on request, to a file.
 */
#include "bench_support.h"
#include "peak_rss.h"

#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>

namespace qm::bench {

namespace {

bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path below the source is kept: with from "/s/documents", the file "/s/documents/a/b"
        // goes to "a/b" under the target folder.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            // QFile::copy does not overwrite, so a file already at the target makes the whole copy
            // fail.
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// Warnings and worse still reach stderr, among them the qFatal texts of Dataset; Qt itself aborts
// after the handler returns from a fatal message.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The chart page writes the whole history to the debug log on every opening, and the
    // offscreen platform warns about every window shown.
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

QString sizeName(DatasetSize size)
{
    switch (size) {
    case DatasetSize::Empty:
        return QStringLiteral("empty");
    case DatasetSize::Small:
        return QStringLiteral("small");
    case DatasetSize::Large:
        return QStringLiteral("large");
    case DatasetSize::Decade:
        return QStringLiteral("decade");
    }
    return {};
}

Dataset::Dataset(DatasetSize size)
{
    // The folders are made for the empty set too, so the stores can be opened on it.
    QDir().mkpath(documentsDir());
    QDir().mkpath(appDataDir());
    QDir().mkpath(privateTempDir());
    if (size == DatasetSize::Empty)
        return;
    const QString shared = qEnvironmentVariable("QM_BENCH_DATA");
    // A shared folder without this size is no error: the tool then makes the set.
    if (!shared.isEmpty() && QFileInfo::exists(QDir(shared).filePath(sizeName(size)))) {
        const QString from = QDir(shared).filePath(sizeName(size));
        if (!copyTree(QDir(from).filePath(QStringLiteral("documents")), documentsDir())
            || !copyTree(QDir(from).filePath(QStringLiteral("appdata")), appDataDir()))
            qFatal("the data set in %s could not be copied", qPrintable(from));
        return;
    }
    QProcess tool;
    tool.start(QStringLiteral(QM_TOOL_PATH),
        { QStringLiteral("make-dataset"), QStringLiteral("--documents"), documentsDir(), QStringLiteral("--appdata"),
            appDataDir(), sizeName(size) });
    // Waits at most 300000 ms, five minutes; a tool that could not be started also ends here.
    if (!tool.waitForFinished(300000) || tool.exitCode() != 0)
        qFatal("make-dataset failed: %s", tool.readAllStandardError().constData());
}

Dataset::~Dataset() = default;

QString Dataset::documentsDir() const
{
    return m_dir.filePath(QStringLiteral("documents"));
}

QString Dataset::appDataDir() const
{
    return m_dir.filePath(QStringLiteral("appdata"));
}

QString Dataset::privateTempDir() const
{
    return m_dir.filePath(QStringLiteral("tmp"));
}

QString Dataset::preferencesPath() const
{
    return QDir(appDataDir()).filePath(QStringLiteral("preferences.json"));
}

qint64 Dataset::bytesOnDisk() const
{
    // Adds up file lengths; the private temp folder is not counted.
    qint64 total = 0;
    for (const QString& folder : { documentsDir(), appDataDir() }) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
    }
    return total;
}

PageSetup::PageSetup(DatasetSize size)
    : dataset(size)
{
    prefs = std::make_unique<PreferenceStore>(dataset.preferencesPath());
    prefs->ensureLoaded();
    aquarien = AquariumStore::open(dataset.documentsDir(), QStringLiteral("aquarien")).value();
    context = std::make_unique<AppContext>(
        AppContext { *prefs, aquarien, dataset, m_urls, m_awake, m_fileDialogs, m_sound, m_clipboard, m_clock });
}

PageSetup::~PageSetup()
{
    // Members are destroyed in reverse order of declaration, so without this the clock, sound and
    // other services declared after the context would go first.
    context.reset(); // before the services it refers to
}

void reportFigure(const char* name, double value, const char* unit)
{
    std::printf("figure %s %.4f %s\n", name, value, unit);
    // Flushed at once, so the figure is out even if the process dies later.
    std::fflush(stdout);
    const QString path = qEnvironmentVariable("QM_BENCH_FIGURES");
    if (path.isEmpty())
        return;
    QFile file(path);
    // The file's line lacks the leading word: "save_decade 12.5000 ms" for 12.5. Appending keeps
    // the figures of earlier processes.
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QStringLiteral("%1 %2 %3\n")
                       .arg(QLatin1String(name))
                       .arg(value, 0, 'f', 4)
                       .arg(QLatin1String(unit))
                       .toUtf8());
}

double peakRssMb()
{
    return peakResidentMb();
}

// Must run before the QApplication is constructed, which is when Qt reads the platform variable.
void prepareGuiBenchmark()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
}

void showAndPaint(QWidget& page)
{
    page.show();
    QWindow* window = page.window()->windowHandle();
    // The handle is null until the native window exists, so it is fetched anew after every turn.
    while (!window || !window->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window = page.window()->windowHandle();
    }
    // Unlike update(), repaint() paints before it returns, so a caller's timing includes the
    // painting.
    page.repaint();
}

} // namespace qm::bench
