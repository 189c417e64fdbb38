// Where the main window opens: fitted to the screen, or where the user left it when that place
// is still on a screen.
#include "core/preference_keys.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/main_window.h"
#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace qm;

namespace {

// What a window of this geometry hands to the preference key.
QByteArray savedGeometryOf(const QRect& geometry)
{
    QWidget window;
    window.setGeometry(geometry);
    window.show();
    return window.saveGeometry();
}

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void fittedToTheAvailableArea_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // A laptop screen with a task bar of 40 at the bottom: lower than the usual 780.
        QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 728) << QRect(133, 0, 1100, 728);
        QTest::newRow("2560 x 1440") << QRect(0, 0, 2560, 1400) << QRect(730, 310, 1100, 780);
        QTest::newRow("second screen") << QRect(1920, 0, 1920, 1040) << QRect(2330, 130, 1100, 780);
        // Smaller than the window can be: the minimum, with its top left on the screen.
        QTest::newRow("tiny") << QRect(0, 0, 600, 500) << QRect(0, 0, 640, 560);
    }

    void fittedToTheAvailableArea()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(fittedWindowRect(available, QSize(1100, 780), QSize(640, 560)), expected);
    }

    void savedGeometryFits_data()
    {
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<bool>("fits");
        const QByteArray large = savedGeometryOf(QRect(100, 80, 1800, 1000));
        QTest::newRow("on the large screen") << large << QList<QRect> { QRect(0, 0, 2560, 1400) } << true;
        QTest::newRow("screen smaller than it") << large << QList<QRect> { QRect(0, 0, 1366, 728) } << false;
        QTest::newRow("its screen unplugged")
            << savedGeometryOf(QRect(2000, 100, 900, 700)) << QList<QRect> { QRect(0, 0, 1920, 1040) } << false;
        QTest::newRow("on the second screen")
            << savedGeometryOf(QRect(2000, 100, 900, 700))
            << QList<QRect> { QRect(0, 0, 1920, 1040), QRect(1920, 0, 1920, 1040) } << true;
        QTest::newRow("not a geometry") << QByteArray("kaputt") << QList<QRect> { QRect(0, 0, 2560, 1400) } << false;
        QTest::newRow("empty") << QByteArray() << QList<QRect> { QRect(0, 0, 2560, 1400) } << false;
    }

    void savedGeometryFits()
    {
        QFETCH(QByteArray, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(bool, fits);
        QCOMPARE(qm::savedGeometryFits(saved, screens), fits);
    }

    // The stored geometry of a larger screen is not applied here; one that fits is, and closing
    // the window stores where it is.
    void storedGeometryOnlyWhereItFits()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        TestContext ctx;
        const QRect tooLarge(available.topLeft(), available.size() + QSize(400, 300));
        QVERIFY(ctx.prefs()
                    .writeString(prefkeys::kWindowGeometry, QString::fromLatin1(savedGeometryOf(tooLarge).toBase64()))
                    .result()
                    .ok());
        {
            MainWindow window(ctx.context());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTest::qWait(50);
            QVERIFY2(window.width() <= available.width() && window.height() <= available.height(),
                qPrintable(QStringLiteral("%1 x %2").arg(window.width()).arg(window.height())));
        }

        const QRect fitting(available.topLeft() + QPoint(10, 10), QSize(660, 570));
        QVERIFY(ctx.prefs()
                    .writeString(prefkeys::kWindowGeometry, QString::fromLatin1(savedGeometryOf(fitting).toBase64()))
                    .result()
                    .ok());
        MainWindow window(ctx.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.size(), fitting.size());
        // The platform may add a frame around it; the place is kept within that (centred, the
        // window would stand at 70, 115).
        QVERIFY2(qAbs(window.x() - fitting.x()) <= 10 && qAbs(window.y() - fitting.y()) <= 10,
            qPrintable(QStringLiteral("%1, %2").arg(window.x()).arg(window.y())));

        window.resize(700, 580);
        window.close();
        const std::optional<QString> stored = ctx.reopenPrefs()->readString(prefkeys::kWindowGeometry);
        QVERIFY(stored);
        QWidget probe;
        QVERIFY(probe.restoreGeometry(QByteArray::fromBase64(stored->toLatin1())));
        QCOMPARE(probe.size(), QSize(700, 580));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
