/*
 * Drives a TourScreen by clicks, keys, mouse drags and direct jumps, and checks the page index,
 * buttons, indicator, texts and pictures that result. Each test gets a new context and a new
 * screen from init(), and cleanup() takes them down. The callback given to the screen records each
 * completion in m_done, which the finishing tests poll because completion comes later than the
 * click. Checks after an animated page change wait for the index first and then for the animation
 * to end.
 */
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/screens/tour_screen.h"
#include "ui/theme.h"
#include "ui/widgets/page_indicator.h"
#include "ui/widgets/swipe_view.h"
#include "widget_lookup.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace qm;

namespace {

// Filled by the completion callback. The count reveals a missing call as well as a doubled one;
// the flag holds what the preference file said at the moment of the latest call.
struct Completions {
    int count = 0;
    bool seenOnDiskAtCompletion = false;
};

} // namespace

class TestTourScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestContext> m_context;
    // Built on m_context's context and declared after it, so default destruction also removes the
    // screen first.
    std::unique_ptr<TourScreen> m_tour;
    Completions m_done;

    // Looks the button up anew on every call, so no pointer is kept across a page change. The
    // tests read null as "this page does not offer the button".
    QPushButton* button(const QString& name) { return findByName<QPushButton>(m_tour.get(), name); }

    // Each round waits for the index and then for the animation, so the next click starts from a
    // page at rest. From page 0, goForward(2) expects 1 and then 2.
    void goForward(int pages)
    {
        for (int i = 0; i < pages; ++i) {
            const int before = m_tour->currentIndex();
            clickOn(button(QStringLiteral("Weiter")));
            QTRY_COMPARE(m_tour->currentIndex(), before + 1);
            QTRY_VERIFY(!m_tour->pageView()->isAnimating());
        }
    }

    void checkIndicator(int current)
    {
        PageIndicator* indicator = m_tour->indicator();
        QCOMPARE(indicator->count(), 9);
        QCOMPARE(indicator->currentIndex(), current);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(indicator->barWidth(i), i == current ? 8 : 4);
            // Compares two truth values, so it fails both when the current bar lacks the primary
            // colour and when another bar has it.
            QCOMPARE(indicator->barColor(i) == quellmolchTheme.primary, i == current);
        }
    }

private slots:
    void init()
    {
        m_context = std::make_unique<TestContext>();
        // One test object serves all test functions, so a count left from an earlier test would
        // break the comparison with 0 before completion.
        m_done = {};
        // The callback opens a second store on the same path instead of asking the context's own
        // store, which could answer with a value not yet written.
        m_tour = std::make_unique<TourScreen>(m_context->context(), [this] {
            ++m_done.count;
            // what the next start would read
            PreferenceStore next(m_context->prefsPath());
            // A missing key counts as not seen, so the flag becomes true only if true was really
            // stored.
            m_done.seenOnDiskAtCompletion = next.readBool(QStringLiteral("seenOnboarding")).value_or(false);
        });
        m_tour->resize(900, 700);
        m_tour->show();
        // Clicks and drags need a window that is on screen. If this fails, Qt Test skips the test
        // function.
        QVERIFY(QTest::qWaitForWindowExposed(m_tour.get()));
    }

    void cleanup()
    {
        // The screen uses the context, so it has to go first.
        m_tour.reset();
        m_context.reset();
    }

    void firstPage()
    {
        QCOMPARE(m_tour->currentIndex(), 0);
        QVERIFY(!button(QStringLiteral("Zurück")));
        QVERIFY(button(QStringLiteral("Weiter")));
        QVERIFY(!button(QStringLiteral("Fertig")));
        QVERIFY(button(QStringLiteral("Überspringen")));
        checkIndicator(0);
    }

    void lastPageFinishesAfterTheWrite()
    {
        goForward(2);
        // goForward(1) reads the index straight after this, so jumpTo() must have set it to 7 by
        // then; the click on "Weiter" then leads to 8.
        m_tour->pageView()->jumpTo(7);
        goForward(1);
        QCOMPARE(m_tour->currentIndex(), 8);
        QVERIFY(button(QStringLiteral("Zurück")));
        QVERIFY(!button(QStringLiteral("Weiter")));
        checkIndicator(8);

        clickOn(button(QStringLiteral("Fertig")));
        QCOMPARE(m_done.count, 0); // not before the value is on disk
        QTRY_COMPARE(m_done.count, 1);
        // The flag was taken inside the callback, so it proves the order: written first, completed
        // afterwards. Reading the file here would not show that.
        QVERIFY(m_done.seenOnDiskAtCompletion);
        QCOMPARE(m_context->prefs().readBool(QStringLiteral("seenOnboarding")), std::optional<bool>(true));
    }

    void skipOnFirstPageDoesWhatFertigDoes()
    {
        // a quick second click while the write is under way does not complete the tour twice
        clickOn(button(QStringLiteral("Überspringen")));
        clickOn(button(QStringLiteral("Überspringen")));
        QTRY_COMPARE(m_done.count, 1);
        QVERIFY(m_done.seenOnDiskAtCompletion);
        (void)m_context->prefs().flush();
        // The wait above ends as soon as the count is 1. Flushing and then handling pending events
        // gives a second completion the chance to arrive before the count is compared again.
        QCoreApplication::processEvents();
        QCOMPARE(m_done.count, 1);
    }

    // The path is 0 to 2 by clicks, 1 by "Zurück", 0 by the left key and 1 by the right key.
    void backButtonAndArrowKeys()
    {
        goForward(2);
        clickOn(button(QStringLiteral("Zurück")));
        QTRY_COMPARE(m_tour->currentIndex(), 1);
        QTRY_VERIFY(!m_tour->pageView()->isAnimating());
        m_tour->pageView()->setFocus();
        QTest::keyClick(m_tour->pageView(), Qt::Key_Left);
        QTRY_COMPARE(m_tour->currentIndex(), 0);
        QTRY_VERIFY(!button(QStringLiteral("Zurück")));
        QTest::keyClick(m_tour->pageView(), Qt::Key_Right);
        QTRY_COMPARE(m_tour->currentIndex(), 1);
    }

    void swipingBackToTheFirstPageHidesZurueck()
    {
        goForward(1);
        QVERIFY(button(QStringLiteral("Zurück")));
        SwipeView* view = m_tour->pageView();
        // The drag starts at a quarter of the width and covers half of it, so it stays inside the
        // view: at a width of 900 it runs from 225 to 675.
        const QPoint start(view->width() / 4, view->height() / 2);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
        // Moves in steps of 20 with 15 ms before each, so that the view sees a drag and not a
        // single leap.
        for (int dx = 20; dx <= view->width() / 2; dx += 20) {
            QTest::mouseMove(view, start + QPoint(dx, 0), 15);
        }
        // The loop stops at the last multiple of 20, 440 for a half width of 450; the release
        // covers the rest.
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, start + QPoint(view->width() / 2, 0), 15);
        QTRY_COMPARE(m_tour->currentIndex(), 0);
        QTRY_VERIFY(!view->isAnimating());
        // The view must also come to rest exactly on page 0; a correct index alone would not show
        // that.
        QCOMPARE(view->offset(), 0.0);
        QVERIFY(!button(QStringLiteral("Zurück")));
        checkIndicator(0);
    }

    void pagesMoveOnTheEaseCurve()
    {
        const SwipeView* view = m_tour->pageView();
        QCOMPARE(view->animationMs(), 300);
        // cubic-bezier(0.25, 0.1, 0.25, 1.0), the curve known as "ease"
        const QEasingCurve curve = view->easingCurve();
        // Halfway through the time the curve has covered about 80 % of the way. A linear or
        // symmetric curve would give 0.5 here.
        QVERIFY(qAbs(curve.valueForProgress(0.5) - 0.8024) < 0.002);
        QVERIFY(qAbs(curve.valueForProgress(0.25) - 0.4085) < 0.002);
        QCOMPARE(curve.valueForProgress(1.0), 1.0);
    }

    // Row names count pages from 1, the page column from 0: row "8" is index 7.
    void pageTexts_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::newRow("1") << 0 << "Willkommen!"
                           << "Willkommen in der Quellmolch App. Du bekommst zu Beginn eine Tour durch die App, dann "
                              "kannst du sofort loslegen.";
        QTest::newRow("3, three paragraphs")
            << 2 << "Einstellungen Süßwasser"
            << "Auf der Unterseite deines Fotometers findst du eine Kennzeichnung R512 oder R513 gefolgt von einer "
               "Nummer. Diese Nummer ist die Seriennummer deines Geräts.\n\nDie Fotometerkennung findest du ganz oben "
               "auf den Papiertabellen, die dem Fotometer beim Kauf beigelegt waren. Ebenso war ein Blatt mit einem "
               "Faktor F beigelegt.\n\nAuf jedem deiner Wassertests steht eine Serie. Gib all diese Infos in den "
               "Einstellungen an und schon kannst du mit dem Messen loslegen.";
        // The blank before the paragraph break and the missing full stop at the end belong to the
        // expected text, which is compared character by character.
        QTest::newRow("4, blank and no full stop")
            << 3 << "Einstellungen Meerwasser"
            << "Ganz oben kannst du über den Regler zwischen Süßwasser und Meerwasser auswählen. \n\nFür den "
               "Calciumtest im Meerwasser brauchst du noch zusätzlich den Faktor K, den du selbst nach Anleitung "
               "ermittelst. Die restlichen Einstellungen funktionieren genauso wie beim Süßwasser";
        QTest::newRow("5, en dash and quotes")
            << 4 << "Messungen"
            << "Gib einfach die Messwerte deines Fotometers ein – das Ergebnis wird automatisch berechnet. Dies "
               "funktioniert für Süßwasser und Meerwasser gleich. Du musst nur zwischen den Seiten 'Süß' und 'Meer' "
               "wählen.";
        QTest::newRow("8") << 7 << "Messwerte teilen"
                           << "Oben rechts im Übersicht-Reiter findest du die Option Teilen. Deine letzten 5 "
                              "Messungen, sowie alle Angaben zum Aquarium werden geteilt.\n\nSo kannst du deine Daten "
                              "einfach mit Freunden teilen.";
        QTest::newRow("9") << 8 << "Los geht's!"
                           << "Viel Spaß beim Nutzen der App!\n\nBei Fragen und Ideen für die App melde dich gerne "
                              "per Mail!";
    }

    void pageTexts()
    {
        QFETCH(int, page);
        QFETCH(QString, title);
        QFETCH(QString, description);
        m_tour->pageView()->jumpTo(page);
        const QStringList texts = shownTexts(m_tour->pageView()->page(page));
        // Exactly two texts in this order: paragraphs split over several labels, or an additional
        // text, would fail.
        QCOMPARE(texts, (QStringList { title, description }));
        QCOMPARE(m_tour->currentIndex(), page);
    }

    void everyTourPageHasAPicture()
    {
        const auto& pages = TourScreen::tourPages();
        QCOMPARE(pages.size(), 9);
        for (int i = 0; i < pages.size(); ++i) {
            m_tour->pageView()->jumpTo(i);
            bool pictured = false;
            for (const QLabel* label : m_tour->pageView()->page(i)->findChildren<QLabel*>()) {
                // Text labels have a null pixmap, so one label with a picture is enough for the
                // page.
                pictured = pictured || !label->pixmap().isNull();
            }
            QVERIFY2(pictured, qPrintable(pages[i].title));
        }
    }

    // On a low window the pictures shrink, keeping their proportions, so that each page's text
    // is in sight without scrolling; where the window has the room they keep their heights.
    void picturesFitALowWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("1024 × 600") << QSize(1024, 600) << true;
        QTest::newRow("1280 × 1024") << QSize(1280, 1024) << false;
    }

    void picturesFitALowWindow()
    {
        QFETCH(QSize, window);
        QFETCH(bool, shrunk);
        m_tour->resize(window);
        const auto& pages = TourScreen::tourPages();
        for (int i = 0; i < pages.size(); ++i) {
            m_tour->pageView()->jumpTo(i);
            QWidget* page = m_tour->pageView()->page(i);
            auto* scroll = qobject_cast<QScrollArea*>(page);
            QVERIFY(scroll);
            QLabel* picture = nullptr;
            QLabel* description = nullptr;
            // The picture is recognised by its pixmap and the description by its full text, so
            // neither depends on the order of the labels.
            for (QLabel* label : page->findChildren<QLabel*>()) {
                if (!label->pixmap().isNull())
                    picture = label;
                if (label->text() == pages[i].description)
                    description = label;
            }
            QVERIFY(picture && description);
            // A horizontal scroll bar would take height from the viewport. The retry gives the
            // layout time to follow the resize.
            QTRY_COMPARE(scroll->viewport()->height(), scroll->height());
            const QPixmap pixmap = picture->pixmap();
            // The pixmap counts device pixels, pictureHeight does not: 800 pixels at a ratio of 2
            // are a height of 400.
            const double height = pixmap.height() / pixmap.devicePixelRatio();
            const QSize source = QPixmap(":/assets/images/" + pages[i].lightPicture).size();
            if (!source.isEmpty() && height > TourScreen::kMinPictureHeight) {
                // Proportions kept, within a pixel.
                QVERIFY(qAbs(pixmap.width() / double(pixmap.height()) - source.width() / double(source.height()))
                    < 2.0 / pixmap.height() + 0.01);
            }
            // The pages with the 400 high pictures are the ones that do not fit into 600.
            if (shrunk && pages[i].pictureHeight == 400)
                QVERIFY2(height < pages[i].pictureHeight, qPrintable(pages[i].title));
            else if (!shrunk)
                QVERIFY2(qAbs(height - pages[i].pictureHeight) <= 1, qPrintable(pages[i].title));
            // Holds for both window sizes. On the low window it is the only height limit for pages
            // whose picture is not 400 high.
            QVERIFY(height <= pages[i].pictureHeight + 1);
            // Maps the lower edge of the description into the viewport, where it must not lie
            // below the bottom.
            QTRY_VERIFY2(description->mapTo(scroll->viewport(), QPoint(0, description->height())).y()
                    <= scroll->viewport()->height(),
                qPrintable(pages[i].title));
            QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        }
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(TestTourScreen)
#include "tst_tour_screen.moc"
