/*
 * Drives the home screen and its bottom navigation by clicks and checks which page is shown, when
 * pages are built and destroyed, and what the preferences and the log hold afterwards. The tests
 * share no state: each one makes its own TestContext first and the widgets after it, so that
 * stack-allocated widgets are gone before the context they were given. The Hilfe and preference
 * tests take their rows from the slot of the same name ending in _data, which Qt Test runs before
 * them.
 */
#include "message_log.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/home_screen.h"
#include "ui/screens/start_page.h"
#include "ui/screens/tour_screen.h"
#include "ui/theme.h"
#include "ui/widgets/bottom_navigation.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/swipe_view.h"
#include "widget_lookup.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace qm;

class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    void freshStartShowsTheStartPage()
    {
        TestContext context;
        HomeScreen home(context.context());
        home.resize(900, 700);
        home.show();
        QCOMPARE(home.selectedIndex(), 0);
        QVERIFY(qobject_cast<StartPage*>(home.currentPage()));

        const QStringList labels { QStringLiteral("Start"), QStringLiteral("Aquarien"), QStringLiteral("Süß"),
            QStringLiteral("Meer"), QStringLiteral("Messwerte"), QStringLiteral("Einstellungen") };
        BottomNavigation* navigation = home.navigation();
        QCOMPARE(navigation->count(), 6);
        for (int i = 0; i < 6; ++i) {
            QToolButton* entry = navigation->entryButton(i);
            QCOMPARE(entry->text(), labels[i]);
            QCOMPARE(entry->accessibleName(), labels[i]);
            QCOMPARE(entry->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            // Style and font are otherwise applied when a widget is first shown, so this makes
            // sure that the font and palette read next are the final ones.
            entry->ensurePolished();
            QCOMPARE(entry->font().pixelSize(), i == 0 ? 12 : 11);
            // Compares two truth values, so it checks both directions: the selected entry has the
            // primary colour and the other five must not have it.
            QCOMPARE(entry->palette().color(QPalette::ButtonText) == quellmolchTheme.primary, i == 0);
        }
        // equal widths
        for (int i = 1; i < 6; ++i) {
            // One pixel is allowed because a width that does not divide evenly by six leaves some
            // entries a pixel wider.
            QVERIFY(qAbs(navigation->entryButton(i)->width() - navigation->entryButton(0)->width()) <= 1);
        }
        QCOMPARE(home.helpButton()->toolTip(), QStringLiteral("Hilfe"));
    }

    void pagesAreMadeAnewOnEverySwitch()
    {
        TestContext context;
        QList<int> made(6, 0);
        // A QPointer turns null when its widget is destroyed, which lets the factories below see
        // whether the page before still exists.
        QPointer<QWidget> previous;
        bool previousGoneBeforeNext = true;
        QList<HomeTab> tabs;
        for (int i = 0; i < 6; ++i) {
            // The factory keeps references to made, previous and previousGoneBeforeNext, so these
            // must be declared before the HomeScreen that calls it.
            tabs.append(
                { QStringLiteral("Reiter %1").arg(i), QStringLiteral("home"), [&, i](AppContext&, QWidget* parent) {
                     ++made[i];
                     // Once false it stays false, so a single overlap of two pages during any
                     // switch is still visible at the end.
                     previousGoneBeforeNext = previousGoneBeforeNext && !previous;
                     auto* page = new QLabel(QStringLiteral("Seite %1").arg(i), parent);
                     previous = page;
                     return page;
                 } });
        }
        HomeScreen home(context.context(), tabs);
        home.resize(900, 700);
        home.show();
        QCOMPARE(made, (QList<int> { 1, 0, 0, 0, 0, 0 }));

        clickOn(home.navigation()->entryButton(1));
        QPointer<QWidget> firstAquarien = home.currentPage();
        clickOn(home.navigation()->entryButton(4));
        QVERIFY(!firstAquarien);
        clickOn(home.navigation()->entryButton(1));
        // Tab 0 was built at the start, tab 1 on the first and third click, tab 4 on the second;
        // tabs never opened stay at 0.
        QCOMPARE(made, (QList<int> { 1, 2, 0, 0, 1, 0 }));
        QVERIFY(previousGoneBeforeNext);
        int pagesAlive = 0;
        for (const QLabel* label : home.findChildren<QLabel*>()) {
            // Counts by text because findChildren would also return labels that are not pages.
            pagesAlive += label->text().startsWith(QStringLiteral("Seite")) ? 1 : 0;
        }
        QCOMPARE(pagesAlive, 1);

        // the shown entry again: the page stays as it is
        QPointer<QWidget> shown = home.currentPage();
        clickOn(home.navigation()->entryButton(1));
        QCOMPARE(home.currentPage(), shown.data());
        QCOMPARE(made[1], 2);
        QVERIFY(home.navigation()->entryButton(1)->isChecked());

        // tabs without a page yet show an empty one
        HomeScreen plain(context.context());
        plain.selectTab(5);
        QVERIFY(plain.currentPage());
        QCOMPARE(plain.currentPage()->accessibleName(), QStringLiteral("Einstellungen"));
    }

    void hilfeKeepsTheSelectedPage_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::newRow("Überspringen") << false;
        QTest::newRow("Fertig") << true;
    }

    void hilfeKeepsTheSelectedPage()
    {
        QFETCH(bool, finish);
        TestContext context;
        (void)context.prefs().writeBool(QStringLiteral("seenOnboarding"), true);
        PageStack stack;
        auto* home = new HomeScreen(context.context());
        stack.push(home);
        stack.resize(900, 700);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));

        clickOn(home->navigation()->entryButton(4));
        // Entry 4 is not the start tab, so falling back to the default would be noticed; the
        // QPointer would turn null if the page were rebuilt meanwhile.
        QPointer<QWidget> page = home->currentPage();
        clickOn(home->helpButton());
        QCOMPARE(stack.depth(), 2);
        auto* tour = qobject_cast<TourScreen*>(stack.top());
        QVERIFY(tour);
        QCOMPARE(tour->currentIndex(), 0);

        if (finish) {
            // Index 8 is the ninth and last page, the one that offers "Fertig".
            tour->pageView()->jumpTo(8);
            clickOn(findByName<QPushButton>(tour, QStringLiteral("Fertig")));
        } else {
            clickOn(findByName<QPushButton>(tour, QStringLiteral("Überspringen")));
        }
        QTRY_COMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), home);
        QCOMPARE(home->selectedIndex(), 4);
        QVERIFY(page);
        QCOMPARE(home->currentPage(), page.data());
        QCOMPARE(context.reopenPrefs()->readBool(QStringLiteral("seenOnboarding")), std::optional<bool>(true));
    }

    void loadPrefsWritesTheStoredValue_data()
    {
        QTest::addColumn<int>("stored"); // -1 absent, 0 false, 1 true
        QTest::addColumn<QString>("line");
        QTest::newRow("absent") << -1 << "⚡ gespeicherter Wert useFotometer = null";
        QTest::newRow("false") << 0 << "⚡ gespeicherter Wert useFotometer = false";
        QTest::newRow("true") << 1 << "⚡ gespeicherter Wert useFotometer = true";
    }

    void loadPrefsWritesTheStoredValue()
    {
        QFETCH(int, stored);
        QFETCH(QString, line);
        TestContext context;
        // For -1 nothing is written, so the key is absent and the expected line says null, not
        // false.
        if (stored >= 0) {
            (void)context.prefs().writeBool(QStringLiteral("useFotometer"), stored == 1);
        }
        // Made before the home screen, so that lines logged from its construction onwards are
        // counted.
        MessageLog log;
        HomeScreen home(context.context());
        context.prefs().ensureLoaded();
        // The load finishes on another thread; its line comes when the answer is back, not sooner.
        QTRY_COMPARE(log.count(QtDebugMsg, line), 1);
        // the same six pages whatever the value
        QCOMPARE(home.navigation()->count(), 6);
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
