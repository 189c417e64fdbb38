// Renders the program's pictures into a folder (normally assets/images): the logo, the app bar
// banner, and the tour pictures taken from the program's own pages on sample data.
#include "asset_art.h"
#include "readme_shots.h"
#include "test_context.h"
#include "tour_shots.h"
#include "ui/home_screen.h"
#include "ui/home_tab.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <cstdio>

using namespace qm;

namespace {

bool save(const QImage& image, const QString& path, int quality = -1)
{
    if (!image.save(path, nullptr, quality)) {
        std::fprintf(stderr, "kann nicht schreiben: %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    return true;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "Aufruf: %s [--readme] <Zielordner, z. B. assets/images>\n", argv[0]);
        return 2;
    }
    quellmolchTheme.apply(app);
    // With --readme: the README's pictures of the main pages instead.
    const bool readme = argc == 3 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--readme");
    const QDir out(QString::fromLocal8Bit(argv[argc - 1]));
    if (!out.exists()) {
        std::fprintf(stderr, "Ordner fehlt: %s\n", argv[argc - 1]);
        return 2;
    }
    if (readme) {
        return takeReadmeShots(out) ? 0 : 1;
    }

    bool ok = save(paintLogo(240), out.filePath(QStringLiteral("logo.png")));
    ok = save(paintBanner(112), out.filePath(QStringLiteral("appbar.jpg")), 92) && ok;

    const QList<HomeTab> tabs = homeTabs();
    for (const TourShot& shot : tourShots()) {
        if (!tabs.value(shot.tab).create) {
            std::printf("%s: Reiter \"%s\" hat noch keine Seite, die Tour zeigt das Logo\n", qPrintable(shot.fileName),
                qPrintable(tabs.value(shot.tab).label));
            continue;
        }
        TestContext context;
        shot.prepare(context);
        HomeScreen home(context.context());
        home.resize(900, 640);
        home.show();
        home.selectTab(shot.tab);
        settle(400); // stores answer and pages redraw
        if (shot.arrange) {
            shot.arrange(home.currentPage());
            settle(400);
        }
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus(); // no focus marks in the pictures
        }
        // A dialog draws the window behind it itself.
        QWidget* modal = QApplication::activeModalWidget();
        QPixmap picture = modal ? modal->grab() : home.grab();
        ok = save(picture.toImage(), out.filePath(shot.fileName)) && ok;
    }
    return ok ? 0 : 1;
}
