// The chart page: which tests it offers, what it draws, and the picture it saves.
#include "core/preference_keys.h"
#include "dialog_answerer.h"
#include "file_size_limit.h"
#include "message_log.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/dosing_dialog.h"
#include "ui/screens/history_chart.h"
#include "ui/theme.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/toggle_switch.h"
#include "widget_lookup.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace qm;

namespace {

// Feeds a chart page with raw saves and checks what comes out at the other end: the entries of its
// test selector, the places and colours of the dots, and the PNG it exports. A test first puts its
// saves under kId with store() and then calls open(), because the checks run straight on the page
// that open() returns. File dialogs are answered from a queue in the test context, so a path has
// to be queued before the export button is clicked; with an empty queue the export counts as
// cancelled.
const QString kId = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000a");

// Exact white, alpha ignored: the margin has to be untouched, so even a faint tint from smoothed
// edges of the chart fails the check.
bool isWhite(QRgb pixel)
{
    return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
}

// Smoothed letters are rarely pure black, so anything below 60 in all three channels counts as
// title. The grey fill of picture() is 128 per channel and stays clear of that limit.
bool isDark(QRgb pixel)
{
    return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool near(QRgb pixel, const QColor& colour, int tolerance = 24)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// What a screen reader hears the widget describe.
QString heard(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Description) : QStringLiteral("<no interface>");
}

// Whether a pixel of the colour lies in the device pixels around a point given in the widget's.
bool paintedNear(const QImage& shot, QPointF at, const QColor& colour, int reach = 1)
{
    const QPoint centre = (at * shot.devicePixelRatio()).toPoint();
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (near(shot.pixel(centre + QPoint(dx, dy)), colour))
                return true;
        }
    }
    return false;
}

// Whether a pixel is nearer to the dots' ring than to every other colour the chart paints
// with: at one pixel per point the ring is a pixel wide, and its edges blend with the fill.
bool nearestIsRing(QRgb pixel)
{
    const auto distance = [pixel](const QColor& c) {
        const int r = qRed(pixel) - c.red();
        const int g = qGreen(pixel) - c.green();
        const int b = qBlue(pixel) - c.blue();
        return r * r + g * g + b * b;
    };
    const int ring = distance(quellmolchTheme.chartRing);
    for (const QColor& other : { quellmolchTheme.chartLine, quellmolchTheme.chartOutside, quellmolchTheme.chartGrid,
             quellmolchTheme.chartBorder, quellmolchTheme.chartText, QColor(Qt::white) }) {
        if (distance(other) <= ring)
            return false;
    }
    return true;
}

const QColor kCareMark(0x90, 0xA4, 0xAE);
const QColor kCareLetter(0x45, 0x5A, 0x64);
const QColor kTrend(0x6A, 0x1B, 0x9A);

// Saves on 1, 3 and 10 March, high in the range so that the plot's lower half holds no line;
// care on 2 March (halfway to the second save), 4 March 04:00 (18 of the 168 hours to the
// third), and one before the first and one after the last save.
const QStringList kCareSaves { "01.03.2025-10:00:00|Nitrat=20.00", "03.03.2025-10:00:00|Nitrat=22.00",
    "10.03.2025-10:00:00|Nitrat=24.00" };
const QStringList kCare { "04.03.2025-04:00:00|art=Dünger;menge=5 ml;notiz=",
    "02.03.2025-10:00:00|art=Wasserwechsel;menge=30 %;notiz=Hälfte",
    "28.02.2025-18:00:00|art=Filter gereinigt;menge=;notiz=", "11.03.2025-08:00:00|art=Sonstiges;menge=;notiz=" };

// One point per day from 01.01.2015 on the axis of saves, measured at 08:00.
QList<ChartPoint> dailyPoints(const QList<double>& values)
{
    QList<ChartPoint> points;
    points.reserve(values.size());
    const QDate first(2015, 1, 1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QDate date = first.addDays(i);
        points.append({ double(i), values.at(i), date.toString("dd.MM.yyyy"),
            date.toJulianDay() * 86400000 + 8 * 3600000, true });
    }
    return points;
}

// The data line alone, on white, as the chart draws it.
QImage lineImage(QSize size, const QList<QPointF>& vertices)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    HistoryChart::paintLine(painter, vertices);
    return image;
}

} // namespace

class TestChartPage : public QObject {
    Q_OBJECT

private:
    // The page works on this context, so the context has to live longer. cleanup() resets the page
    // first, and the declaration order gives the same result when the fixture itself is destroyed.
    std::unique_ptr<TestContext> m_ctx;
    std::unique_ptr<ChartPage> m_page;

    void store(const QStringList& list)
    {
        QVERIFY(m_ctx->prefs().writeStringList(prefkeys::historyListKey(kId), list).result().ok());
    }

    void storeCare(const QStringList& list)
    {
        QVERIFY(m_ctx->prefs().writeStringList(prefkeys::careLogListKey(kId), list).result().ok());
    }

    ChartPage* open(const QString& name = "Mein Becken", bool freshwater = true)
    {
        m_page = std::make_unique<ChartPage>(m_ctx->context(), kId, name, freshwater);
        m_page->resize(800, 700);
        m_page->show();
        // A window that is not exposed in time gives a warning and no failure; the test goes on
        // with the page as it is.
        if (!QTest::qWaitForWindowExposed(m_page.get()))
            qWarning("window not exposed");
        return m_page.get();
    }

    QString noticeText() const
    {
        // No notice at all reads as an empty text, which is how the cancelled export proves that
        // nothing was announced.
        Notice* notice = Notice::current(m_page.get());
        return notice ? notice->text() : QString();
    }

    QStringList selectorItems() const
    {
        QStringList items;
        // Label and stored key are joined, as in "Mangan=Mangan_B", so that one list comparison
        // covers order, wording and key together.
        for (int i = 0; i < m_page->testSelector()->count(); ++i)
            items << m_page->testSelector()->itemText(i) + "=" + m_page->testSelector()->itemData(i).toString();
        return items;
    }

private slots:
    void init() { m_ctx = std::make_unique<TestContext>(); }
    void cleanup()
    {
        m_page.reset();
        m_ctx.reset();
    }

    // Builds the page without open(): waiting for the window runs the event loop, and the load
    // could be over before isLoading() is asked.
    void loadingThenEmpty()
    {
        // The preference file is read on first use: until then the page only shows that it loads.
        m_page = std::make_unique<ChartPage>(m_ctx->context(), kId, "Mein Becken", true);
        ChartPage* page = m_page.get();
        QVERIFY(page->isLoading());
        QVERIFY(findByName(page, "Wird geladen", false));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->title(), QString("Diagramm – Mein Becken"));
        QVERIFY(shownTexts(page).contains("Keine Messdaten vorhanden."));
        QVERIFY(shownTexts(page).contains("Diagramm – Mein Becken"));
        // The page is not shown in this test, so isVisible() would be false for any child.
        // isVisibleTo() asks whether the button would appear together with the page.
        QVERIFY(!page->exportButton()->isVisibleTo(page));
    }

    void selectorInFirstOccurrenceOrder()
    {
        store({ "01.03.2025-10:00:00|Mangan_A=0.4;Mangan_B=0.02;KH=-;kommentar=a",
            "02.03.2025-10:00:00|pH_566_8=7.10;Nitrat=1.00", "03.03.2025-10:00:00|Zink=3;Nitrat=2.00" });
        ChartPage* page = open();
        QCOMPARE(page->title(), QString("Mein Becken"));
        QCOMPARE(selectorItems(), QStringList({ "Mangan=Mangan_B", "KH=KH", "pH 5,66 – 8=pH_566_8", "Nitrat=Nitrat" }));
        QCOMPARE(page->selectedTest(), QString("Mangan_B"));
        QCOMPARE(page->testSelector()->currentIndex(), 0);
        QCOMPARE(page->exportButton()->toolTip(), QString("Diagramm exportieren"));
        QCOMPARE(page->exportButton()->accessibleName(), QString("Diagramm exportieren"));

        // A test saved only as "-" is offered and draws nothing.
        page->testSelector()->setFocus();
        QTest::keyClick(page->testSelector(), Qt::Key_Down);
        QCOMPARE(page->selectedTest(), QString("KH"));
        QVERIFY(page->chart()->points().isEmpty());
        QCOMPARE(heard(page->chart()), QString("Keine Werte für KH"));
        QCOMPARE(page->chart()->range().high, 20.0);
        QTest::keyClick(page->testSelector(), Qt::Key_Down);
        QTest::keyClick(page->testSelector(), Qt::Key_Down);
        QCOMPARE(page->selectedTest(), QString("Nitrat"));
        QCOMPARE(page->chart()->points().size(), 2);
    }

    // With fresh water switched off, the short key "pH" in a save is offered as pH_7_96_M, and
    // resolveTestKey() leads from that key back to the one the saves really use. KH is the same on
    // both sides.
    void seawaterShortKeys()
    {
        store({ "01.03.2025-10:00:00|pH=8.10;KH=7", "02.03.2025-10:00:00|pH=8,30" });
        ChartPage* page = open("Riff", false);
        QCOMPARE(selectorItems(), QStringList({ "pH 7 - 9,6=pH_7_96_M", "KH=KH" }));
        QCOMPARE(page->resolveTestKey("pH_7_96_M"), QString("pH"));
        QCOMPARE(page->chart()->points().size(), 2);
        // The second save is written with a comma, "8,30", and must be read as 8.3 like a value
        // with a point.
        QCOMPARE(page->chart()->points().at(1).y, 8.3);
        QCOMPARE(page->pictureTitle(), QString("pH 7 - 9,6"));
    }

    void dotsAndPlacesOfTheNitratExample()
    {
        store({ "01.03.2025-10:00:00|Nitrat=12.00", "02.03.2025-10:00:00|Nitrat=zu hoch",
            "30.03.2025-10:00:00|Nitrat=zu niedrig", "31.03.2025-10:00:00|Nitrat=0.05" });
        ChartPage* page = open();
        HistoryChart* chart = page->chart();
        const QList<ChartPoint> points = chart->points();
        QCOMPARE(points.size(), 4);
        QCOMPARE(chart->dotFill(points[0]), QColor(0x44, 0x8A, 0xFF));
        QCOMPARE(chart->dotFill(points[1]), QColor(0xF4, 0x43, 0x36));
        QCOMPARE(chart->dotFill(points[2]), QColor(0xF4, 0x43, 0x36));
        QCOMPARE(chart->dotFill(points[3]), QColor(0xF4, 0x43, 0x36));

        const QRectF plot = chart->plotArea();
        QCOMPARE(chart->position(points[1]).y(), plot.top());
        QCOMPARE(chart->position(points[2]).y(), plot.bottom());
        // Below the plot, yet inside the widget: drawn, not cut off.
        QVERIFY(chart->position(points[3]).y() > plot.bottom());
        QVERIFY(chart->position(points[3]).y() + HistoryChart::kDotRadius < chart->height());
        // Equal steps whatever the days between.
        const double step = chart->position(points[1]).x() - chart->position(points[0]).x();
        QVERIFY(step > 0);
        QCOMPARE(chart->position(points[2]).x() - chart->position(points[1]).x(), step);
        QCOMPARE(chart->position(points[0]).x(), plot.left());
        QCOMPARE(chart->position(points[3]).x(), plot.right());
        const QList<double> ticks = chart->valueTicks();
        QCOMPARE(ticks.first(), 0.1);
        QCOMPARE(ticks.last(), 25.0);

        // A screen reader hears every point, and which ones lie on or beyond a bound.
        QCOMPARE(heard(chart),
            QString("Bereich 0.1 bis 25. 01.03.2025: 12.00; 02.03.2025: 25.00 (an der Bereichsgrenze); "
                    "30.03.2025: 0.10 (an der Bereichsgrenze); 31.03.2025: 0.05 (unter dem Bereich)"));

        // The dot at 0.05 shows on screen below the plot's border: red fill at its centre.
        const QImage shot = chart->grab().toImage();
        const QPointF centre = chart->position(points[3]) * shot.devicePixelRatio();
        QCOMPARE(QColor(shot.pixel(centre.toPoint())), QColor(0xF4, 0x43, 0x36));
    }

    // Each point has its dot, in its fill, centred on its place to within a device pixel (the
    // dots stand on whole device pixels): on screen, where the chart lies inside its window,
    // and in the picture, one pixel per point.
    void dotsStandAtTheirPoints_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("on screen") << false;
        QTest::newRow("picture") << true;
    }
    void dotsStandAtTheirPoints()
    {
        QFETCH(bool, picture);
        // Inside, at the upper bound, below the range; far enough apart that no dot covers another.
        QList<double> values;
        for (int i = 0; i < 12; ++i)
            values.append(i % 3 == 0 ? 12.0 : i % 3 == 1 ? 25.0 : 0.05);
        QWidget window;
        window.resize(640, 430);
        auto* chart = new HistoryChart(&window);
        chart->setGeometry(13, 7, 600, 400); // an odd place: a half device pixel at 150 %
        chart->setData(dailyPoints(values), { 0.1, 25 });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage shot;
        QPointF origin;
        if (picture) {
            shot = QImage(chart->size(), QImage::Format_ARGB32_Premultiplied);
            shot.setDevicePixelRatio(1);
            shot.fill(Qt::white);
            chart->render(&shot);
        } else {
            shot = window.grab().toImage();
            origin = chart->pos();
        }
        const double ratio = shot.devicePixelRatio();
        const int reach = int(std::ceil((HistoryChart::kDotRadius + 2) * ratio));
        for (const ChartPoint& point : chart->points()) {
            const QPointF at = (origin + chart->position(point)) * ratio;
            QCOMPARE(QColor(shot.pixel(at.toPoint())), chart->dotFill(point));
            QRect ring;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const QPoint pixel = at.toPoint() + QPoint(dx, dy);
                    if (nearestIsRing(shot.pixel(pixel)))
                        ring |= QRect(pixel, QSize(1, 1));
                }
            }
            const QPointF centre = QRectF(ring).center();
            QVERIFY2(std::abs(centre.x() - at.x()) <= 1 && std::abs(centre.y() - at.y()) <= 1,
                qPrintable(QString("%1 at %2,%3, ring around %4,%5")
                               .arg(point.label())
                               .arg(at.x())
                               .arg(at.y())
                               .arg(centre.x())
                               .arg(centre.y())));
            // The ring's outer edge lies half a pen beyond the radius.
            const double across = (2 * HistoryChart::kDotRadius + 1) * ratio;
            QVERIFY2(std::abs(ring.width() - across) <= 1.5 && std::abs(ring.height() - across) <= 1.5,
                qPrintable(QString("%1: %2 by %3").arg(point.label()).arg(ring.width()).arg(ring.height())));
        }
    }

    // A dot on the device pixel of the one drawn just before, in its colour, paints nothing
    // new: the chart looks as without it. In the other colour it is drawn over the first.
    void dotOnTheSamePixel_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::newRow("same colour") << 12.0 << 12.0;
        QTest::newRow("other colour") << 24.999999 << 25.0; // inside, then at the bound
    }
    void dotOnTheSamePixel()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        const qint64 day = QDate(2025, 3, 1).toJulianDay();
        const auto save = [&](int days, int seconds, double value) {
            const qint64 ms = (day + days) * 86400000 + 8 * 3600000 + seconds * 1000;
            return ChartPoint { double(ms) / 86400000, value, QDate::fromJulianDay(day + days).toString("dd.MM.yyyy"),
                ms, true };
        };
        const QList<ChartPoint> alone { save(0, 0, first), save(10, 0, 12), save(20, 0, 12) };
        QList<ChartPoint> twice = alone;
        twice.insert(1, save(0, 1, second)); // a second later
        const auto drawn = [](const QList<ChartPoint>& points, HistoryChart& chart) {
            chart.resize(600, 400);
            chart.setTimeAxis(true);
            chart.setData(points, { 0.1, 25 });
            return chart.grab().toImage();
        };
        HistoryChart one;
        HistoryChart two;
        const QImage without = drawn(alone, one);
        const QImage with = drawn(twice, two);
        const double ratio = with.devicePixelRatio();
        const QPoint pixel = (two.position(twice.at(0)) * ratio).toPoint();
        QCOMPARE((two.position(twice.at(1)) * ratio).toPoint(), pixel);
        if (first == second)
            QCOMPARE(with, without);
        else
            QCOMPARE(QColor(with.pixel(pixel)), two.dotFill(twice.at(1)));
    }

    // Years of saves crowd their dots over the line: the segments left out are those that the
    // dots hide, so that the chart looks the same, pixel for pixel, at each scale.
    void segmentsUnderDotsAreLeftOut_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("150 %") << 1.5;
        QTest::newRow("200 %") << 2.0;
    }
    void segmentsUnderDotsAreLeftOut()
    {
        QFETCH(double, ratio);
        // A value that wanders, 3000 saves on 400 units: several dots to a pixel column, far
        // enough apart now and then that the line between them shows.
        QRandomGenerator random(7);
        QList<QPointF> at;
        double y = 150;
        for (int i = 0; i < 3000; ++i) {
            y = std::clamp(y + random.bounded(40.0) - 20, 20.0, 280.0);
            at.append({ 20 + i * 400.0 / 2999, y });
        }
        const QList<QPointF> vertices = HistoryChart::lineVertices(at, std::floor(400 * ratio), ratio);
        const HistoryChart::DotSprite dot = HistoryChart::dotSprite(QColor(0x44, 0x8A, 0xFF), ratio);
        const QTransform toDevice = QTransform::fromScale(ratio, ratio);
        QList<QPoint> corners;
        for (const QPointF& p : std::as_const(at))
            corners.append(toDevice.map(p).toPoint() - dot.centre);
        const auto painted = [&](const QList<QLineF>& segments) {
            QImage image((QSizeF(440, 300) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(toDevice);
            HistoryChart::paintSegments(painter, segments);
            painter.resetTransform();
            for (const QPoint& corner : std::as_const(corners))
                painter.drawImage(corner, dot.image);
            return image;
        };
        QList<QLineF> every;
        for (qsizetype i = 1; i < vertices.size(); ++i)
            every.append(QLineF(vertices.at(i - 1), vertices.at(i)));
        const QList<QLineF> shown = HistoryChart::visibleSegments(vertices, dot.image, corners, toDevice);
        // Some are left out, some not.
        QVERIFY2(shown.size() > every.size() / 10 && shown.size() < every.size() * 9 / 10,
            qPrintable(QString("%1 of %2").arg(shown.size()).arg(every.size())));
        QVERIFY(painted(shown) == painted(every));
    }

    // Once the page has the history, the debug log gets all of it, once; written beside the UI
    // thread, it comes a moment later. A history without any value is not written.
    void historyGoesToTheDebugLog_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("values") << QStringList { "01.03.2025-10:00:00|KH=7;kommentar=", "02.03.2025-10:00:00|" }
                                << "📁 Geladene Messdaten:\n   01.03.2025-10:00:00 -> {KH: 7, kommentar: }\n"
                                   "   02.03.2025-10:00:00 -> {}";
        QTest::newRow("only a comment") << QStringList { "01.03.2025-10:00:00|kommentar=x" } << "";
    }
    void historyGoesToTheDebugLog()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, written);
        store(stored);
        MessageLog log;
        open();
        QThreadPool::globalInstance()->waitForDone();
        QStringList dumps;
        for (const MessageLog::Message& message : log.messages()) {
            if (message.type == QtDebugMsg && message.text.startsWith("📁 Geladene Messdaten:"))
                dumps << message.text;
        }
        QCOMPARE(dumps, written.isEmpty() ? QStringList() : QStringList(written));
    }

    // 40 is far above the range of Nitrit. Its dot must leave the plot at the top but stay whole
    // inside the widget, and making room for it must not squeeze the plot down to nothing.
    void farOutliersStillFit()
    {
        store({ "01.03.2025-10:00:00|Nitrit=0.50", "02.03.2025-10:00:00|Nitrit=40" });
        ChartPage* page = open();
        HistoryChart* chart = page->chart();
        const QPointF high = chart->position(chart->points().at(1));
        QVERIFY(high.y() - HistoryChart::kDotRadius >= 0);
        QVERIFY(high.y() < chart->plotArea().top());
        QVERIFY(chart->plotArea().height() > 0);
    }

    // The heading stands above the chart in a band of its own height: it never covers the plot.
    void picture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::newRow("one line") << "Becken" << 1000;
        QTest::newRow("wrapped over two lines") << "Mein Becken" << 600;
    }

    void picture()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        store({ "01.03.2025-10:00:00|Nitrat=22.00", "02.03.2025-10:00:00|Nitrat=24.00" });
        ChartPage* page = open(name);
        page->resize(width + 40, 700);
        page->chart()->setFixedSize(width, 400);
        QTRY_COMPARE(page->chart()->size(), QSize(width, 400));
        QCOMPARE(page->pictureHeading(), "Nitrat – " + name + " (mg/l)");

        QImage chartArea(width, 400, QImage::Format_ARGB32);
        chartArea.fill(QColor(0x80, 0x80, 0x80));
        const ChartPage::Picture picture = ChartPage::composePicture(chartArea, page->pictureHeading());
        const QImage& image = picture.image;
        const int heading = picture.headingBox.height();
        QVERIFY(heading >= 72);
        QCOMPARE(picture.chartAt, QPoint(80, 80 + heading));
        QCOMPARE(image.size(), QSize(width + 160, 400 + 160 + heading));
        QVERIFY(isWhite(image.pixel(0, 0)));
        QVERIFY(isWhite(image.pixel(79, 300 + heading)));
        QVERIFY(isWhite(image.pixel(image.width() - 1, image.height() - 1)));
        QVERIFY(isWhite(image.pixel(width + 80, 480 + heading)));
        QCOMPARE(QColor(image.pixel(picture.chartAt)), QColor(0x80, 0x80, 0x80));
        QCOMPARE(QColor(image.pixel(79 + width, 479 + heading)), QColor(0x80, 0x80, 0x80));

        // The heading's box lies above the plot, inside the top band, centred; it has its text.
        const QRectF plot = page->chart()->plotArea().translated(picture.chartAt);
        QVERIFY(!QRectF(picture.headingBox).intersects(plot));
        QVERIFY(picture.headingBox.bottom() < picture.chartAt.y());
        QVERIFY(picture.headingBox.top() >= 80);
        QVERIFY(qAbs(picture.headingBox.center().x() - image.width() / 2) <= 2);
        int dark = 0;
        for (int y = 0; y < picture.chartAt.y(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!isDark(image.pixel(x, y)))
                    continue;
                ++dark;
                QVERIFY(picture.headingBox.contains(x, y));
            }
        }
        QVERIFY(dark > 500);
    }

    // The chart opens on the first offered test that has a number, so that it does not open on
    // an empty plot; with no number anywhere on the first one, which says so.
    void opensOnTheFirstTestWithANumber_data()
    {
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("dashes first") << QStringList { "01.03.2025-10:00:00|Nitrit=-;Phosphat=;Nitrat=-",
            "02.03.2025-10:00:00|Nitrit=-;Nitrat=12.00" }
                                      << "Nitrat"
                                      << "";
        QTest::newRow("a word is no number")
            << QStringList { "01.03.2025-10:00:00|Nitrit=zu hoch;Chlorid=Fehler;Kalium=7,5" } << "Kalium"
            << "";
        QTest::newRow("no number anywhere") << QStringList { "01.03.2025-10:00:00|Nitrit=-;Nitrat=-" } << "Nitrit"
                                            << "Keine Werte für Nitrit";
    }

    void opensOnTheFirstTestWithANumber()
    {
        QFETCH(QStringList, saves);
        QFETCH(QString, selected);
        QFETCH(QString, emptyText);
        store(saves);
        ChartPage* page = open();
        QCOMPARE(page->selectedTest(), selected);
        QCOMPARE(page->testSelector()->currentData().toString(), selected);
        // The list and its order stay those of first occurrence.
        QCOMPARE(page->testSelector()->itemData(0).toString(), page->testsWithValues().first());
        QCOMPARE(page->chart()->points().isEmpty(), !emptyText.isEmpty());
        if (!emptyText.isEmpty()) {
            QCOMPARE(heard(page->chart()), emptyText);
            // Drawn in the middle of the plot.
            QImage drawn(page->chart()->size(), QImage::Format_ARGB32);
            drawn.fill(Qt::white);
            page->chart()->render(&drawn);
            const QRect middle = page->chart()->plotArea().toRect().adjusted(20, 20, -20, -20);
            bool text = false;
            for (int y = middle.top(); y < middle.bottom() && !text; ++y) {
                for (int x = middle.left(); x < middle.right() && !text; ++x)
                    text = qGray(drawn.pixel(x, y)) < 120;
            }
            QVERIFY(text);
        }
    }

    void timeAxisShowsTheGapsAndItsDatesDoNotOverlap()
    {
        store({ "01.03.2025-10:00:00|Nitrat=12.00", "02.03.2025-10:00:00|Nitrat=zu hoch",
            "30.03.2025-10:00:00|Nitrat=3.00" });
        ChartPage* page = open();
        HistoryChart* chart = page->chart();
        QCOMPARE(page->timeAxisSwitch()->accessibleName(), QString("Zeitachse"));
        QVERIFY(!page->timeAxisSwitch()->isChecked()); // off unless asked for

        page->timeAxisSwitch()->setFocus();
        QTest::keyClick(page->timeAxisSwitch(), Qt::Key_Space);
        QVERIFY(chart->timeAxis());
        const QList<ChartPoint> points = chart->points();
        QCOMPARE(points.size(), 3);
        const double day = chart->position(points[1]).x() - chart->position(points[0]).x();
        QVERIFY(day > 0);
        QCOMPARE(chart->position(points[2]).x() - chart->position(points[0]).x(), 29 * day);
        QCOMPARE(chart->position(points[1]).y(), chart->plotArea().top()); // "zu hoch" at the bound still

        // Wide: a date for every day; narrow: fewer, never closer than the gap.
        for (const int width : { 900, 300 }) {
            chart->setFixedWidth(width);
            QTRY_COMPARE(chart->width(), width);
            const QList<HistoryChart::AxisLabel> labels = chart->dateLabels();
            QVERIFY(labels.size() >= 2);
            QCOMPARE(labels.first().text, QString("01.03.2025"));
            for (qsizetype i = 1; i < labels.size(); ++i) {
                const double gap
                    = chart->position({ labels[i].x, 5, {} }).x() - chart->position({ labels[i - 1].x, 5, {} }).x();
                QVERIFY2(gap >= HistoryChart::kMinLabelGap - 0.5, qPrintable(labels[i].text));
            }
            if (width == 900)
                QCOMPARE(labels.size(), 31); // 1 to 31 March: the axis ends where the last day ends
            else
                QVERIFY(labels.size() < 31);
        }

        // The picture is taken of the chart as it is shown.
        chart->setFixedSize(600, 400);
        QTRY_COMPARE(chart->size(), QSize(600, 400));
        const QString path = m_ctx->root() + "/zeit.png";
        m_ctx->fileDialogs.answers.enqueue(path);
        page->exportButton()->click();
        QImage written;
        QVERIFY(written.load(path, "PNG"));
        // One pixel per point, as the export draws it, whatever the screen's scale.
        QImage shown(chart->size(), QImage::Format_RGB32);
        shown.setDevicePixelRatio(1);
        chart->render(&shown);
        // Below the heading's band, 80 above the bottom edge.
        const int chartTop = written.height() - 80 - chart->height();
        const QImage area = written.copy(80, chartTop + 120, 600, 280).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(area, shown.copy(0, 120, 600, 280));

        QTest::keyClick(page->timeAxisSwitch(), Qt::Key_Space);
        QVERIFY(!chart->timeAxis());
        QCOMPARE(chart->points()[2].x, 2.0);
    }

    void exportSavesThePicture_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("plain") << "01.03.2025-10:00:00|Nitrat=3.00"
                               << "Diagramm_Nitrat_Mein_Becken.png";
        QTest::newRow("colon kept") << "01.03.2025-10:00:00|Magnesium_1_11=30.00"
                                    << "Diagramm_Magnesium_1:11_Mein_Becken.png";
    }
    void exportSavesThePicture()
    {
        QFETCH(QString, saved);
        QFETCH(QString, suggested);
        store({ saved });
        ChartPage* page = open();
        page->chart()->setFixedSize(600, 400);
        QTRY_COMPARE(page->chart()->size(), QSize(600, 400));
        const QString path = m_ctx->root() + "/bild.png";
        // An older picture under that name is replaced whole.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
        m_ctx->fileDialogs.answers.enqueue(path);
        page->exportButton()->click();
        QCOMPARE(m_ctx->fileDialogs.calls.size(), 1);
        QCOMPARE(m_ctx->fileDialogs.calls[0].kind, QString("save"));
        QCOMPARE(m_ctx->fileDialogs.calls[0].suggestedName, suggested);
        QCOMPARE(m_ctx->fileDialogs.calls[0].filters, QStringList("PNG (*.png)"));
        QCOMPARE(noticeText(), "Bild gespeichert unter:\n" + path);
        QImage written;
        QVERIFY(written.load(path, "PNG"));
        QCOMPARE(written.width(), 760);
        QVERIFY(written.height() > 560 + 72);
        QVERIFY(isWhite(written.pixel(5, 5)));
        QVERIFY(isWhite(written.pixel(754, written.height() - 6)));
    }

    // The keeper's target lies as a tinted band beneath the line, on screen and in the picture,
    // and the description names it; an interval alone, or another test's target, draws nothing.
    void targetBandBeneathTheLine_data()
    {
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<bool>("band");
        QTest::addColumn<bool>("tintedAbove"); // at 22.5, above an upper bound of 20
        QTest::addColumn<bool>("tintedBelow"); // at 2.5, below a lower bound of 5
        QTest::addColumn<QString>("named");

        QTest::newRow("both bounds") << QStringList { "Nitrat|5|20|" } << true << false << false
                                     << "Zielbereich 5,00 bis 20,00. ";
        QTest::newRow("lower bound") << QStringList { "Nitrat|5||" } << true << true << false
                                     << "Zielbereich ab 5,00. ";
        QTest::newRow("upper bound") << QStringList { "Nitrat||20|" } << true << false << true
                                     << "Zielbereich bis 20,00. ";
        QTest::newRow("interval only") << QStringList { "Nitrat|||7" } << false << false << false << "";
        QTest::newRow("another test") << QStringList { "KH|5|20|" } << false << false << false << "";
    }
    void targetBandBeneathTheLine()
    {
        QFETCH(QStringList, targets);
        QFETCH(bool, band);
        QFETCH(bool, tintedAbove);
        QFETCH(bool, tintedBelow);
        QFETCH(QString, named);
        store({ "01.03.2025-10:00:00|Nitrat=22.00", "02.03.2025-10:00:00|Nitrat=24.00",
            "03.03.2025-10:00:00|Nitrat=23.00" });
        QVERIFY(m_ctx->prefs().writeStringList(prefkeys::targetRangesListKey(kId), targets).result().ok());
        ChartPage* page = open();
        HistoryChart* chart = page->chart();
        chart->setFixedSize(600, 400);
        QTRY_COMPARE(chart->size(), QSize(600, 400));
        QVERIFY2(
            heard(chart).startsWith("Bereich 0.1 bis 25. " + named + "01.03.2025: 22.00"), qPrintable(heard(chart)));
        QCOMPARE(chart->targetBand().isNull(), !band);

        // Between the saves' dates, so that no grid line or dot is hit.
        const double x = (chart->position(chart->points().at(0)).x() + chart->position(chart->points().at(1)).x()) / 2;
        auto at = [&](double value) { return QPoint(int(x), int(chart->position({ 0, value, {} }).y())); };
        auto tinted = [](QRgb pixel) {
            const QColor c(pixel);
            return c.green() > c.red() + 8 && c.green() > c.blue() + 8;
        };
        const QImage shot = chart->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        QCOMPARE(tinted(shot.pixel(at(12.5) * ratio)), band);
        QCOMPARE(tinted(shot.pixel(at(22.5) * ratio)), tintedAbove);
        QCOMPARE(tinted(shot.pixel(at(2.5) * ratio)), tintedBelow);
        // The line stays on top of the band, in its own colour: halfway between 22 and 24.
        const QColor line(shot.pixel(at(23.0) * ratio));
        QVERIFY2(line.blue() > line.red() + 60, qPrintable(line.name()));

        // The exported picture holds the chart as drawn.
        const QString path = m_ctx->root() + "/ziel.png";
        m_ctx->fileDialogs.answers.enqueue(path);
        page->exportButton()->click();
        QImage written;
        QVERIFY(written.load(path, "PNG"));
        const QPoint chartAt(80, written.height() - 80 - 400);
        QCOMPARE(tinted(written.pixel(chartAt + at(12.5))), band);
        QCOMPARE(tinted(written.pixel(chartAt + at(22.5))), tintedAbove);
    }

    // On the axis of saves a care event stands between the saves around it at the share of the
    // time that had passed; its letter sits inside the plot at the top, nothing above it.
    void careMarksBetweenTheSaves()
    {
        store(kCareSaves);
        storeCare(kCare);
        ChartPage* page = open();
        HistoryChart* chart = page->chart();
        chart->setFixedSize(600, 400);
        QTRY_COMPARE(chart->size(), QSize(600, 400));
        const QList<ChartPoint> points = chart->points();
        QCOMPARE(points.size(), 3);
        const double x0 = chart->position(points[0]).x();
        const double x1 = chart->position(points[1]).x();
        const double x2 = chart->position(points[2]).x();
        const QList<double> marks = chart->careMarkPositions();
        QCOMPARE(marks.size(), 2);
        QVERIFY(qAbs(marks[0] - (x0 + 0.5 * (x1 - x0))) < 1e-6);
        QVERIFY(qAbs(marks[1] - (x1 + 18.0 / 168 * (x2 - x1))) < 1e-6);

        const QRectF plot = chart->plotArea();
        const double low = chart->position({ 0, 7.5, {} }).y(); // between grid lines, below the line
        const QImage shot = chart->grab().toImage();
        for (const double x : marks) {
            QVERIFY(paintedNear(shot, { x, low }, kCareMark));
            QVERIFY(!paintedNear(shot, { x + 12, low }, kCareMark, 0));
            // "W" and "D" at the plot's top edge; above the plot, white.
            bool letter = false;
            for (double y = plot.top(); y < plot.top() + 14 && !letter; y += 0.5) {
                for (double dx = -5; dx <= 5 && !letter; dx += 0.5)
                    letter
                        = near(shot.pixel((QPointF(x + dx, y) * shot.devicePixelRatio()).toPoint()), kCareLetter, 40);
            }
            QVERIFY(letter);
            for (double y = 0; y < plot.top() - 1; y += 1)
                QVERIFY(isWhite(shot.pixel((QPointF(x, y) * shot.devicePixelRatio()).toPoint())));
        }

        // Hovering a line names the event; beside it nothing.
        QCOMPARE(
            chart->careToolTipAt({ marks[0] + 2, plot.center().y() }), QString("Wasserwechsel: 30 % am 02.03.2025"));
        QCOMPARE(chart->careToolTipAt({ marks[1] - 1, low }), QString("Dünger: 5 ml am 04.03.2025"));
        QCOMPARE(chart->careToolTipAt({ marks[0] + 15, low }), QString());
        QCOMPARE(chart->careToolTipAt({ marks[0], plot.top() - 3 }), QString());
        QHelpEvent hover(
            QEvent::ToolTip, QPoint(int(marks[0]), int(low)), chart->mapToGlobal(QPoint(int(marks[0]), int(low))));
        QApplication::sendEvent(chart, &hover);
        QTRY_COMPARE(QToolTip::text(), QString("Wasserwechsel: 30 % am 02.03.2025"));

        // Every event is named, also those outside the saves that are not drawn.
        QVERIFY2(heard(chart).endsWith(
                     "10.03.2025: 24.00. Pflege: 28.02.2025 Filter gereinigt; 02.03.2025 Wasserwechsel 30 %; "
                     "04.03.2025 Dünger 5 ml; 11.03.2025 Sonstiges"),
            qPrintable(heard(chart)));

        // The exported picture is the chart as drawn, lines included.
        const QString path = m_ctx->root() + "/pflege.png";
        m_ctx->fileDialogs.answers.enqueue(path);
        page->exportButton()->click();
        QImage written;
        QVERIFY(written.load(path, "PNG"));
        const QPointF chartAt(80, written.height() - 80 - 400);
        QVERIFY(paintedNear(written, chartAt + QPointF(marks[0], low), kCareMark));
    }

    // A year of daily care on 600 pixels would cover the plot in lines: each event becomes a
    // short tick at the top edge, and the values between stay readable.
    void crowdedCareBecomesTicks()
    {
        store({ "01.01.2025-10:00:00|Nitrat=5.00", "31.12.2025-10:00:00|Nitrat=6.00" });
        QStringList care;
        for (QDate day(2025, 1, 2); day < QDate(2025, 12, 31); day = day.addDays(1))
            care << day.toString("dd.MM.yyyy") + "-09:00:00|art=Dünger;menge=1 ml;notiz=";
        storeCare(care);
        ChartPage* page = open();
        HistoryChart* chart = page->chart();
        chart->setFixedSize(600, 400);
        QTRY_COMPARE(chart->size(), QSize(600, 400));
        const QList<double> marks = chart->careMarkPositions();
        QCOMPARE(marks.size(), care.size());
        const QRectF plot = chart->plotArea();
        const QImage shot = chart->grab().toImage();
        const double mid = chart->position({ 0, 15.0, {} }).y(); // far from the line at 5 to 6
        int ticks = 0;
        for (double x = plot.left() + 20; x < plot.right() - 20; x += 1) {
            QVERIFY2(!paintedNear(shot, { x, mid }, kCareMark, 0), qPrintable(QString::number(x)));
            ticks += paintedNear(shot, { x, plot.top() + 3 }, kCareMark, 0) ? 1 : 0;
        }
        QVERIFY(ticks > 100);
        QVERIFY(heard(chart).contains("Pflege: 02.01.2025 Dünger 1 ml; 03.01.2025 Dünger 1 ml"));
    }

    void careMarksOnTheTimeAxis()
    {
        store(kCareSaves);
        storeCare(kCare);
        ChartPage* page = open();
        page->setTimeAxis(true);
        HistoryChart* chart = page->chart();
        chart->setFixedSize(600, 400);
        QTRY_COMPARE(chart->size(), QSize(600, 400));
        const double march2 = double(QDate(2025, 3, 2).toJulianDay()) + 10.0 / 24;
        const double march4 = double(QDate(2025, 3, 4).toJulianDay()) + 4.0 / 24;
        const QList<double> marks = chart->careMarkPositions();
        QCOMPARE(marks.size(), 2);
        QVERIFY(qAbs(marks[0] - chart->position({ march2, 0, {} }).x()) < 1e-6);
        QVERIFY(qAbs(marks[1] - chart->position({ march4, 0, {} }).x()) < 1e-6);
        // Exactly a day after the first save, whose day began 10 hours before it.
        const double day = chart->position({ march2 + 1, 0, {} }).x() - marks[0];
        QVERIFY(qAbs(marks[0] - chart->position(chart->points()[0]).x() - day) < 1e-6);
        const QImage shot = chart->grab().toImage();
        QVERIFY(paintedNear(shot, { marks[1], chart->position({ 0, 7.5, {} }).y() }, kCareMark));
        QVERIFY(heard(chart).contains("Pflege: 28.02.2025 Filter gereinigt;"));
    }

    // Under the chart, per week; too few measured saves in the last 30 days say so.
    void trendLabel_data()
    {
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Days 0, 2, 3 and 7: -15/26 a day.
        const QStringList nitrat { "01.03.2025-08:00:00|Nitrat=20.00;KH=7",
            "03.03.2025-08:00:00|Nitrat=19.00;KH=zu hoch", "04.03.2025-08:00:00|Nitrat=17.00;KH=-",
            "08.03.2025-08:00:00|Nitrat=16.00;KH=6,5" };
        QTest::newRow("fall") << nitrat << "Nitrat"
                              << "Trend (letzte 30 Tage): -4,04 mg/l pro Woche";
        QTest::newRow("words are not counted") << nitrat << "KH"
                                               << "Trend (letzte 30 Tage): zu wenige Messungen";
        QTest::newRow("rise in °dKH") << QStringList { "01.03.2025-08:00:00|KH=6", "02.03.2025-20:00:00|KH=6.3",
            "08.03.2025-08:00:00|KH=7.4" }
                                      << "KH"
                                      << "Trend (letzte 30 Tage): 1,40 °dKH pro Woche";
    }

    void trendLabel()
    {
        QFETCH(QStringList, saves);
        QFETCH(QString, key);
        QFETCH(QString, text);
        store(saves);
        ChartPage* page = open();
        page->selectTest(key);
        QCOMPARE(page->trendLabel()->text(), text);
        QVERIFY(page->trendLabel()->isVisible());
        QCOMPARE(page->trendLabel()->accessibleName(), QString("Trend"));
        QCOMPARE(page->trendLabel()->accessibleDescription(), text);
        QCOMPARE(page->chart()->trendLine().isEmpty(), text.endsWith("zu wenige Messungen"));
    }

    // Through the fitted values at the saves' places, dashed, over the data line.
    void dashedTrendLine()
    {
        store({ "01.03.2025-08:00:00|Nitrat=20.00", "03.03.2025-08:00:00|Nitrat=19.00",
            "04.03.2025-08:00:00|Nitrat=17.00", "08.03.2025-08:00:00|Nitrat=16.00" });
        ChartPage* page = open();
        HistoryChart* chart = page->chart();
        chart->setFixedSize(600, 400);
        QTRY_COMPARE(chart->size(), QSize(600, 400));
        // 18 at the mean day (the third save), falling 15/26 a day; on the axis of saves the
        // saves are evenly spaced, so the line bends.
        const double slope = -15.0 / 26;
        const QList<QPointF> expected { { 0, 18 - 3 * slope }, { 1, 18 - slope }, { 2, 18 }, { 3, 18 + 4 * slope } };
        const QList<QPointF> line = chart->trendLine();
        QCOMPARE(line.size(), 4);
        for (qsizetype i = 0; i < line.size(); ++i) {
            QCOMPARE(line[i].x(), expected[i].x());
            QVERIFY(qAbs(line[i].y() - expected[i].y()) < 1e-9);
        }

        // From the first save a quarter of the way to the second, where the data line lies
        // apart from it: dashes and gaps in the trend's colour.
        const QImage shot = chart->grab().toImage();
        const QPointF from = chart->position({ line[0].x(), line[0].y(), {} });
        const QPointF to = chart->position({ line[1].x(), line[1].y(), {} });
        int dashed = 0;
        int gaps = 0;
        for (double t = 0.08; t < 0.9; t += 0.01) {
            if (paintedNear(shot, from + t * (to - from), kTrend))
                ++dashed;
            else
                ++gaps;
        }
        QVERIFY2(dashed > 20 && gaps > 5, qPrintable(QString("%1 %2").arg(dashed).arg(gaps)));

        // On the time axis the same values at the saves' days.
        page->setTimeAxis(true);
        const double first = double(QDate(2025, 3, 1).toJulianDay()) + 8.0 / 24;
        QCOMPARE(chart->trendLine().size(), 4);
        QVERIFY(qAbs(chart->trendLine()[3].x() - (first + 7)) < 1e-9);
        QVERIFY(qAbs(chart->trendLine()[3].y() - expected[3].y()) < 1e-9);
    }

    // KH falls 0.14 a day to 4.2 (days 0, 2.5, 5); the target's middle is 8.5; 100 l.
    void dosingCalculatorWorksAsTheUserTypes()
    {
        Value record;
        record.set("id", Value::fromText(kId));
        record.set("name", Value::fromText("Mein_Becken"));
        record.set("nettovolumen", Value::fromDouble(100));
        QVERIFY(m_ctx->aquarien().append(record).ok());
        store({ "01.03.2025-08:00:00|KH=4.90;Nitrat=5", "03.03.2025-20:00:00|KH=4.55;Nitrat=6",
            "06.03.2025-08:00:00|KH=4.20;Nitrat=7" });
        QVERIFY(m_ctx->prefs().writeStringList(prefkeys::targetRangesListKey(kId), { "KH|8|9|" }).result().ok());
        ChartPage* page = open();
        page->selectTest("Nitrat");
        QVERIFY(!page->dosingButton()->isVisible()); // no supplement raises nitrate
        page->selectTest("KH");
        QVERIFY(page->dosingButton()->isVisible());
        QCOMPARE(page->dosingButton()->text(), QString("Dosierung berechnen"));

        const auto shown = [](QLabel* label) { return label->isVisible() ? label->text() : QString(); };
        QStringList names;
        QStringList filled;
        QStringList before;
        QStringList typed;
        QStringList aboveTarget;
        DialogAnswerer answerer({ [&](ModalDialog* dialog) {
            auto* dosing = qobject_cast<DosingDialog*>(dialog);
            QVERIFY(dosing);
            const QList<QLineEdit*> fields { dosing->volumeField(), dosing->millilitresField(), dosing->raiseField(),
                dosing->targetField() };
            for (QLineEdit* field : fields) {
                names << field->accessibleName();
                filled << field->text();
            }
            const auto results = [&] {
                return QStringList { shown(dosing->consumptionLabel()), shown(dosing->dailyLabel()),
                    shown(dosing->gapLabel()), shown(dosing->onceLabel()), shown(dosing->missingLabel()) };
            };
            before = results();
            QTest::keyClicks(dosing->millilitresField(), "10");
            QTest::keyClicks(dosing->raiseField(), "1");
            typed = results();
            // A comma for the decimal point; half the strength, twice the dose.
            dosing->raiseField()->clear();
            QTest::keyClicks(dosing->raiseField(), "0,5");
            typed << results();
            dosing->targetField()->clear();
            QTest::keyClicks(dosing->targetField(), "4.1");
            aboveTarget = results();
            QCOMPARE(dosing->dailyLabel()->accessibleDescription(), QString("Tagesdosis: 2,8 ml pro Tag"));
            dosing->button("Schließen")->click();
        } });
        page->dosingButton()->click();
        QVERIFY(answerer.done());
        QCOMPARE(answerer.titles, QStringList("Dosierrechner"));
        QCOMPARE(
            names, QStringList({ "Beckenvolumen (l)", "Mittel: Milliliter", "Mittel: Erhöhung je 100 l", "Zielwert" }));
        QCOMPARE(filled, QStringList({ "100", "", "", "8,5" }));
        QCOMPARE(before,
            QStringList({ "Verbrauch: 0,14 °dKH pro Tag", "", "Abstand zum Zielwert: 4,30 °dKH", "",
                "Bitte Volumen und Wirkung angeben." }));
        QCOMPARE(typed,
            QStringList({ "Verbrauch: 0,14 °dKH pro Tag", "Tagesdosis: 1,4 ml pro Tag",
                "Abstand zum Zielwert: 4,30 °dKH", "einmalig 43,0 ml", "", "Verbrauch: 0,14 °dKH pro Tag",
                "Tagesdosis: 2,8 ml pro Tag", "Abstand zum Zielwert: 4,30 °dKH", "einmalig 86,0 ml", "" }));
        QCOMPARE(aboveTarget,
            QStringList({ "Verbrauch: 0,14 °dKH pro Tag", "Tagesdosis: 2,8 ml pro Tag",
                "Abstand zum Zielwert: -0,10 °dKH", "keine einmalige Dosis nötig", "" }));

        // The strength is kept for the test, with a point, and offered again.
        QTRY_COMPARE(m_ctx->prefs().readString("dosierung_KH"), std::optional<QString>("10|0.5"));
        QCOMPARE(m_ctx->reopenPrefs()->readString("dosierung_KH"), std::optional<QString>("10|0.5"));
        QStringList again;
        DialogAnswerer reopened({ [&](ModalDialog* dialog) {
            auto* dosing = qobject_cast<DosingDialog*>(dialog);
            QVERIFY(dosing);
            again = { dosing->millilitresField()->text(), dosing->raiseField()->text(), shown(dosing->dailyLabel()) };
            // Without a valid strength nothing is written over the kept one.
            dosing->raiseField()->clear();
            QTest::keyClick(dosing->targetField(), Qt::Key_Escape);
        } });
        page->dosingButton()->click();
        QVERIFY(reopened.done());
        QCOMPARE(again, QStringList({ "10", "0,5", "Tagesdosis: 2,8 ml pro Tag" }));
        QCOMPARE(m_ctx->reopenPrefs()->readString("dosierung_KH"), std::optional<QString>("10|0.5"));
    }

    // With more saves than pixel columns the line is drawn through at most four points a
    // column. Many overlapping segments blend their anti-aliased edges darker than a few do, so
    // the pictures are compared within one pixel of edge: every pixel that one of them paints at
    // least half in the line's colour has a pixel the other paints (an eighth or more) within one
    // pixel, and the two paint as many such pixels to within a quarter.
    void aggregatedLineLooksLikeEverySegment_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("aggregated");
        QList<double> steps;
        QList<double> spikes;
        QList<double> outlier(3650, 8.0);
        QList<double> equal(3650, 12.5);
        QList<double> few;
        QList<double> wave;
        for (int i = 0; i < 3650; ++i) {
            steps.append(5 + 4 * ((i / 300) % 4));
            spikes.append(i % 97 == 0 ? 24.0 : (i % 89 == 0 ? 0.5 : 10.0 + (i % 5) * 0.1));
            wave.append(12 + 10 * std::sin(i / 40.0) + ((i * 7919) % 13) * 0.3);
        }
        outlier[1830] = 23.0; // amid the saves of its pixel column
        for (int i = 0; i < 200; ++i)
            few.append(5 + (i * 37 % 17));
        QTest::newRow("steps") << steps << true;
        QTest::newRow("spikes") << spikes << true;
        QTest::newRow("a single outlier") << outlier << true;
        QTest::newRow("equal values") << equal << true;
        QTest::newRow("noisy wave") << wave << true;
        QTest::newRow("fewer saves than pixels") << few << false;
    }
    void aggregatedLineLooksLikeEverySegment()
    {
        QFETCH(QList<double>, values);
        QFETCH(bool, aggregated);
        HistoryChart chart;
        chart.setFixedSize(600, 400);
        chart.setData(dailyPoints(values), { 0.1, 25 });
        QList<QPointF> at;
        for (const ChartPoint& p : chart.points())
            at.append(chart.position(p));
        const double columns = std::floor(chart.plotArea().width());
        const QList<QPointF> vertices = HistoryChart::lineVertices(at, columns, 1);
        if (aggregated)
            QVERIFY2(vertices.size() <= 4 * (columns + 1), qPrintable(QString::number(vertices.size())));
        else
            QCOMPARE(vertices, at);

        const QImage every = lineImage(chart.size(), at);
        const QImage drawn = lineImage(chart.size(), vertices);
        const auto ink = [](const QImage& image, int x, int y) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                return 0;
            const QRgb p = image.pixel(x, y);
            return std::max({ 255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p) });
        };
        const auto paintedNearby = [&](const QImage& image, int x, int y) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (ink(image, x + dx, y + dy) >= 24)
                        return true;
                }
            }
            return false;
        };
        const int half = (255 - 0x44) / 2; // the line's colour is 0x448AFF
        int solidEvery = 0;
        int solidDrawn = 0;
        for (int y = 0; y < every.height(); ++y) {
            for (int x = 0; x < every.width(); ++x) {
                if (ink(every, x, y) >= half) {
                    ++solidEvery;
                    QVERIFY2(paintedNearby(drawn, x, y), qPrintable(QString("missing at %1,%2").arg(x).arg(y)));
                }
                if (ink(drawn, x, y) >= half) {
                    ++solidDrawn;
                    QVERIFY2(paintedNearby(every, x, y), qPrintable(QString("added at %1,%2").arg(x).arg(y)));
                }
            }
        }
        QVERIFY(solidEvery > 500);
        QVERIFY2(qAbs(solidEvery - solidDrawn) <= solidEvery / 4,
            qPrintable(QString("%1 %2").arg(solidEvery).arg(solidDrawn)));
        if (!aggregated)
            QCOMPARE(drawn, every);
    }

    // Every save has its date while the dates stand far enough apart; else every n-th save's,
    // with the first and the last, and no two closer than the gap the turned labels need.
    void datesOnTheAxisOfSaves_data()
    {
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("everySave");
        QTest::newRow("10 saves") << 10 << 600 << true;
        QTest::newRow("one save") << 1 << 600 << true;
        QTest::newRow("24 saves, just apart") << 24 << 600 << true;
        QTest::newRow("36 saves") << 36 << 600 << false;
        QTest::newRow("100 saves, wide") << 100 << 1800 << false;
        QTest::newRow("3650 saves") << 3650 << 600 << false;
        QTest::newRow("3650 saves, narrow") << 3650 << 240 << false;
    }
    void datesOnTheAxisOfSaves()
    {
        QFETCH(int, saves);
        QFETCH(int, width);
        QFETCH(bool, everySave);
        HistoryChart chart;
        chart.resize(width, 400);
        chart.setData(dailyPoints(QList<double>(saves, 10.0)), { 0.1, 25 });
        const QList<HistoryChart::AxisLabel> labels = chart.dateLabels();
        const QList<ChartPoint>& points = chart.points();
        QCOMPARE(labels.first().text, points.first().label());
        QCOMPARE(labels.last().text, points.last().label());
        QCOMPARE(labels.size() == saves, everySave);
        QSet<double> strides;
        for (qsizetype i = 1; i < labels.size(); ++i) {
            const double gap
                = chart.position({ labels[i].x, 5, {} }).x() - chart.position({ labels[i - 1].x, 5, {} }).x();
            QVERIFY2(gap >= HistoryChart::kMinLabelGap - 0.5, qPrintable(labels[i].text));
            QCOMPARE(labels[i].text, points.at(qsizetype(labels[i].x)).label());
            if (i + 1 < labels.size())
                strides.insert(labels[i].x - labels[i - 1].x);
        }
        // An even subset: one stride between all but the last two.
        QVERIFY(strides.size() <= 1);
        if (!everySave)
            QVERIFY(labels.size() >= width / 2 / int(HistoryChart::kMinLabelGap));
    }

    // Up to 50 points a screen reader hears each; beyond, a summary.
    void describedPoints_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("description");
        QTest::newRow("51 points") << 51
                                   << "51 Werte vom 01.01.2015 bis 20.02.2015; niedrigster 0,12, höchster 24,80, "
                                      "neuester 7,40. Zielbereich bis 25,00. Pflege: 10.01.2015 Wasserwechsel 30 %";
        QTest::newRow("50 points") << 50 << "";
    }
    void describedPoints()
    {
        QFETCH(int, count);
        QFETCH(QString, description);
        QList<double> values(count, 5.0);
        values[10] = 0.12;
        values[20] = 24.8;
        values[count - 1] = 7.4;
        HistoryChart chart;
        chart.setTarget(TargetRange { "Nitrat", std::nullopt, 25.0, std::nullopt });
        const qint64 careMs = QDate(2015, 1, 10).toJulianDay() * 86400000 + 9 * 3600000;
        chart.setCare({ { { "10.01.2015-09:00:00", "Wasserwechsel", "30 %", "" }, careMs, 9.0 } });
        chart.setData(dailyPoints(values), { 0.1, 25 });
        if (description.isEmpty()) {
            QVERIFY(heard(&chart).startsWith(
                "Bereich 0.1 bis 25. Zielbereich bis 25,00. 01.01.2015: 5.00; 02.01.2015: 5.00; "));
            QVERIFY(heard(&chart).contains("; 11.01.2015: 0.12; "));
            QVERIFY(heard(&chart).endsWith("; 19.02.2015: 7.40. Pflege: 10.01.2015 Wasserwechsel 30 %"));
            QCOMPARE(heard(&chart).count(": "), 50 + 1);
        } else {
            QCOMPARE(heard(&chart), description);
        }
    }

    // The span counts back from the newest save's day, that day included: a save on the first
    // day of the span is drawn, one the day before is not.
    void spanChoosesTheSaves_data()
    {
        QTest::addColumn<QString>("span");
        QTest::addColumn<QStringList>("dates");
        // The newest save on 10.03.2025; 27, 90 and 364 days before it lie 11.02.2025,
        // 10.12.2024 and 11.03.2024.
        QTest::newRow("Alles") << "Alles"
                               << QStringList { "10.03.2024", "11.03.2024", "09.12.2024", "10.12.2024", "10.02.2025",
                                      "11.02.2025", "10.03.2025" };
        QTest::newRow("1 Jahr") << "1 Jahr"
                                << QStringList { "11.03.2024", "09.12.2024", "10.12.2024", "10.02.2025", "11.02.2025",
                                       "10.03.2025" };
        QTest::newRow("3 Monate") << "3 Monate"
                                  << QStringList { "10.12.2024", "10.02.2025", "11.02.2025", "10.03.2025" };
        QTest::newRow("4 Wochen") << "4 Wochen" << QStringList { "11.02.2025", "10.03.2025" };
    }
    void spanChoosesTheSaves()
    {
        QFETCH(QString, span);
        QFETCH(QStringList, dates);
        // Each day's first or last moment, so that the calendar day counts, not 24-hour steps;
        // the newest save holds another test, and still ends the span.
        store({ "10.03.2024-23:59:59|Nitrat=1", "11.03.2024-00:00:00|Nitrat=2", "09.12.2024-23:59:59|Nitrat=3",
            "10.12.2024-00:00:00|Nitrat=4", "10.02.2025-23:59:59|Nitrat=5", "11.02.2025-00:00:00|Nitrat=6",
            "10.03.2025-07:00:00|Nitrat=7", "10.03.2025-23:00:00|KH=7" });
        ChartPage* page = open();
        QComboBox* spans = page->spanSelector();
        QCOMPARE(spans->accessibleName(), QString("Zeitraum"));
        QVERIFY(shownTexts(page).contains("Zeitraum"));
        QCOMPARE(spans->currentText(), QString("Alles"));
        QStringList items;
        for (int i = 0; i < spans->count(); ++i)
            items << spans->itemText(i);
        QCOMPARE(items, QStringList({ "Alles", "1 Jahr", "3 Monate", "4 Wochen" }));

        spans->setFocus();
        while (spans->currentText() != span)
            QTest::keyClick(spans, Qt::Key_Down);
        for (const bool timeAxis : { false, true }) {
            page->setTimeAxis(timeAxis);
            QStringList shown;
            for (const ChartPoint& p : page->chart()->points())
                shown << p.label();
            QCOMPARE(shown, dates);
            QCOMPARE(page->chart()->points().first().x == 0, !timeAxis);
        }
        // The choice holds for another test.
        page->selectTest("KH");
        QCOMPARE(page->chart()->points().size(), 1);
    }

    // The trend keeps its own 30 days, among the chosen saves; the picture shows what is drawn.
    void spanLimitsTheTrendAndThePicture()
    {
        // 29 days before the newest save a high value, then level.
        store({ "01.02.2025-08:00:00|Nitrat=40", "10.02.2025-08:00:00|Nitrat=10", "20.02.2025-08:00:00|Nitrat=10",
            "02.03.2025-08:00:00|Nitrat=10" });
        ChartPage* page = open();
        page->chart()->setFixedSize(600, 400);
        QTRY_COMPARE(page->chart()->size(), QSize(600, 400));
        QVERIFY(page->trendLabel()->text().contains("-"));
        QCOMPARE(page->chart()->trendLine().size(), 4);
        const auto exported = [&](const QString& name) {
            const QString path = m_ctx->root() + "/" + name;
            m_ctx->fileDialogs.answers.enqueue(path);
            page->exportButton()->click();
            QImage written;
            written.load(path, "PNG");
            return written.copy(80, written.height() - 80 - 400, 600, 400).convertToFormat(QImage::Format_RGB32);
        };
        const QImage all = exported("alles.png");

        page->spanSelector()->setCurrentIndex(page->spanSelector()->findText("4 Wochen"));
        QCOMPARE(page->chart()->points().size(), 3);
        QCOMPARE(page->trendLabel()->text(), QString("Trend (letzte 30 Tage): 0,00 mg/l pro Woche"));
        QCOMPARE(page->chart()->trendLine().size(), 3);
        const QImage weeks = exported("wochen.png");
        QImage shown(page->chart()->size(), QImage::Format_RGB32);
        shown.setDevicePixelRatio(1);
        page->chart()->render(&shown);
        QCOMPARE(weeks, shown);
        QVERIFY(weeks != all);
        // The first of the chosen saves stands at the plot's left edge.
        QCOMPARE(page->chart()->position(page->chart()->points().first()).x(), page->chart()->plotArea().left());
    }

    // No answer is queued, which stands for a dialog closed without a choice: it is asked once,
    // then neither a notice nor a file may follow.
    void cancelledExportWritesNothing()
    {
        store({ "01.03.2025-10:00:00|Nitrat=3.00" });
        ChartPage* page = open();
        page->exportButton()->click();
        QCOMPARE(m_ctx->fileDialogs.calls.size(), 1);
        QVERIFY(noticeText().isEmpty());
        QVERIFY(QDir(m_ctx->root()).entryList({ "*.png" }).isEmpty());
    }

    void failedExportKeepsTheOldPicture()
    {
        store({ "01.03.2025-10:00:00|Nitrat=3.00" });
        ChartPage* page = open();
        const QString path = m_ctx->root() + "/diagramm.png";
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("altes Bild");
        old.close();
        m_ctx->fileDialogs.answers.enqueue(path);
        {
            // As on a full disk: the new picture cannot be written whole.
            FileSizeLimit limit(1000);
            // The limit ends with this block, so it covers the export but not the reading and
            // checking afterwards.
            page->exportButton()->click();
        }
        QVERIFY2(noticeText().startsWith("Fehler: "), qPrintable(noticeText()));
        // "Fehler: " alone has 8 characters, so a longer text means that a reason follows it.
        QVERIFY(noticeText().size() > 8);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("altes Bild"));
        // The pattern also matches longer names that begin with "diagramm", so a half-written
        // temporary file left beside the old picture would show up here.
        QCOMPARE(QDir(m_ctx->root()).entryList({ "diagramm*" }), QStringList("diagramm.png"));
    }
};

QTEST_MAIN(TestChartPage)
#include "tst_chart_page.moc"
