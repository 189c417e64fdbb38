/*
 * Fills a test context with sample data, opens the real main window on it and walks through its
 * pages, saving one PNG for each. Everything runs on one window, so each picture starts from the
 * page the previous step left behind. Waits between the steps let the event loop deliver answers
 * and repaints. A failed write is remembered and the round goes on, while a page that does not
 * appear ends it at once.
 */
#include "readme_shots.h"

#include "core/aquarium_record.h"
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "tour_shots.h"
#include "ui/home_screen.h"
#include "ui/main_window.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/history_page.h"
#include "ui/startup_gate.h"
#include "ui/widgets/page_stack.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace qm {

namespace {

// Runs a nested event loop for the given time. A plain sleep would hold back the timers, queued
// signals and repaints the pages are waiting for.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A plain painted tank for the first aquarium's card: water, sand, two plants.
QByteArray paintedTank()
{
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient water(0, 0, 0, 360);
    water.setColorAt(0, QColor(0x9f, 0xd8, 0xef));
    water.setColorAt(1, QColor(0x2a, 0x7a, 0x9e));
    p.fillRect(image.rect(), water);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0xbf, 0x8c));
    // The sand reaches past the left, right and lower edges, so only its top 60 pixels show.
    p.drawRoundedRect(QRectF(-20, 300, 680, 100), 40, 40);
    p.setBrush(QColor(0x3f, 0x8f, 0x4a));
    for (int x : { 120, 170, 470, 520, 560 }) {
        QPainterPath leaf;
        leaf.moveTo(x, 310);
        // The remainder varies the height of the tips: x = 120 ends at y = 110, x = 560 at y =
        // 100. The leaves start at 310, ten pixels below the top of the sand, so they look rooted
        // in it.
        leaf.cubicTo(x - 40, 220, x + 30, 160, x + 5, 90 + (x % 50));
        leaf.cubicTo(x + 35, 170, x + 10, 240, x + 14, 310);
        p.drawPath(leaf);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Eight weekly saves of the first aquarium and the readings of a fresh measurement.
void prepare(TestContext& context)
{
    (void)context.prefs().writeBool(prefkeys::kSeenOnboarding, true);
    // Has to come first: the picture, the id and the history below all belong to the record at
    // index 0.
    sampleAquariums(context);
    Value first = context.aquarien().valueAt(0);
    first.set(AquariumRecord::kImageBytes, Value::fromBytes(paintedTank()));
    (void)context.aquarien().replaceAt(0, first);
    const QString id = first.find(AquariumRecord::kId)->toText();

    addSampleHistory(context, id);

    // Raw readings, kept as text under one preference key per test, unlike the history, which
    // holds finished results.
    const QList<std::pair<QString, QString>> readings { { QStringLiteral("Nitrit"), QStringLiteral("760") },
        { QStringLiteral("Nitrat"), QStringLiteral("412") }, { QStringLiteral("Phosphat"), QStringLiteral("530") },
        { QStringLiteral("Kalium"), QStringLiteral("600") }, { QStringLiteral("KH"), QStringLiteral("7") },
        { QStringLiteral("GH"), QStringLiteral("11") } };
    for (const auto& [key, reading] : readings) {
        (void)context.prefs().writeString(prefkeys::readingKey(key), reading);
    }
    (void)context.prefs().flush();
}

bool save(const QWidget* window, const QString& path)
{
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus(); // no focus marks in the pictures
    }
    // Gives the loss of focus and any pending layout time to take effect before the window is
    // grabbed.
    settle(200);
    // QWidget::grab is not const, hence the cast.
    const QImage image = const_cast<QWidget*>(window)->grab().toImage();
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "kann nicht schreiben: %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    return true;
}

} // namespace

bool takeReadmeShots(const QDir& out)
{
    TestContext context;
    prepare(context);
    MainWindow window(context.context());
    window.resize(900, 760);
    window.show();
    // Waits for the gate to reach the home page, at most 100 times 50 ms, so 5 seconds. After a
    // timeout the cast below is what decides whether to go on.
    for (int i = 0; i < 100 && window.gate()->state() != StartupGate::State::Home; ++i) {
        settle(50);
    }
    auto* home = qobject_cast<HomeScreen*>(window.gate()->shownPage());
    if (!home) {
        std::fprintf(stderr, "die Startseite erschien nicht\n");
        return false;
    }
    bool ok = true;
    const auto shoot = [&](int tab, const QString& name) {
        home->selectTab(tab);
        settle(400); // stores answer and pages redraw
        // The save stands before ok, so a picture is still written after an earlier one failed.
        ok = save(&window, out.filePath(name)) && ok;
    };
    shoot(2, QStringLiteral("eingabe.png"));
    shoot(1, QStringLiteral("aquarien.png"));
    shoot(4, QStringLiteral("messwerte.png"));

    // Relies on tab 4 having been selected last; moving another shot in between would make this
    // cast fail.
    auto* history = qobject_cast<HistoryPage*>(home->currentPage());
    if (!history) {
        return false;
    }
    history->chartButton()->click();
    settle(400);
    auto* chart = qobject_cast<ChartPage*>(window.pages()->top());
    if (!chart) {
        std::fprintf(stderr, "das Diagramm öffnete sich nicht\n");
        return false;
    }
    chart->selectTest(QStringLiteral("Nitrat"));
    settle(400);
    ok = save(&window, out.filePath(QStringLiteral("diagramm.png"))) && ok;
    // Takes the chart off the stack again, so that the window shows the home screen for the last
    // shot.
    window.pages()->pop();
    settle(100);

    shoot(5, QStringLiteral("einstellungen.png"));
    return ok;
}

} // namespace qm
