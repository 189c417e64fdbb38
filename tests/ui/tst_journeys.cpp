// Whole journeys through the program as a user takes them: the real window with its pages and
// dialogs, driven by clicks and typing. Only the platform services (file dialogs, clipboard,
// browser, known folders) and the clock are test doubles. Each test is one journey; its steps
// are named, so that a failure says where the user got stuck.

#include "core/preference_keys.h"
#include "dialog_answerer.h"
#include "page_window.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/home_screen.h"
#include "ui/main_window.h"
#include "ui/screens/aquarium_card.h"
#include "ui/screens/aquarium_form_page.h"
#include "ui/screens/aquarium_list_page.h"
#include "ui/screens/aquarium_picture_area.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/history_page.h"
#include "ui/screens/history_table_model.h"
#include "ui/screens/history_table_view.h"
#include "ui/screens/measurement_page.h"
#include "ui/screens/settings_page.h"
#include "ui/screens/start_page.h"
#include "ui/screens/tour_screen.h"
#include "ui/startup_gate.h"
#include "ui/widgets/bottom_navigation.h"
#include "ui/widgets/digit_field.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/swipe_view.h"
#include "ui/widgets/toggle_switch.h"
#include "widget_lookup.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace qm;

namespace {

// QM_TEST_DATA_DIR must expand to a string literal, because the compiler joins it with the file
// name. The same picture is chosen in the form and later compared byte for byte with the stored
// record.
const QString kPicture = QStringLiteral(QM_TEST_DATA_DIR "/aquarium/becken.png");

// Whether the signal came, already or within the time.
bool arrived(QSignalSpy& spy, int ms = 5000)
{
    // The spy is looked at first because wait() only notices signals that come after it is called;
    // one emitted during the click itself would otherwise run into the timeout. Signals stay in
    // the spy, so a caller that waits for several in turn has to take each one out before the next
    // call.
    return !spy.isEmpty() || spy.wait(ms);
}

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened gives an empty array, not an error.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An aquarium as the user types it into the form.
struct NewAquarium {
    QString name;
    bool freshwater = true;
    // Entry i is typed into the field labelled measureLabels()[i], so the order matters and there
    // may not be more entries than labels. An empty list leaves the fields untouched.
    QStringList measures; // width, height, depth in cm
    bool picture = false;
    // How many weeks before today the last capsules went in; none: no date.
    std::optional<int> capsulesWeeksAgo;
};

} // namespace

class TestJourneys : public QObject {
    Q_OBJECT

    std::unique_ptr<TestContext> m_ctx;
    // Declared after m_ctx so that it is destroyed first: the window works on the context's
    // services. restartProgram() and cleanup() keep the same order by hand.
    std::unique_ptr<MainWindow> m_window;
    // Set by step() and printed by cleanup() when the test has failed.
    QString m_step;

    // Names what the user does next; a failure from here on is reported with it.
    void step(const QString& name) { m_step = name; }

    // Does not wait for a page. Which one the gate shows is settled later, so callers poll
    // gate()->state() or home() before they go on.
    void startProgram() { openMainWindow(m_window, m_ctx->context(), 900, 800); }

    // Closes the program and starts it again on the same files.
    void restartProgram()
    {
        m_window.reset();
        // Objects given to deleteLater() normally go when the event loop runs again. Sending these
        // events now removes them before the context restarts, so nothing of the old window
        // outlives it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_ctx->restart();
        startProgram();
    }

    StartupGate* gate() const { return m_window->gate(); }
    // Null while the gate shows something else, such as the tour of the first start; the helpers
    // built on it check for that.
    HomeScreen* home() const { return qobject_cast<HomeScreen*>(gate()->shownPage()); }
    // The gate is itself the lowest page of the stack, so topPage() == gate() means that the form,
    // chart or tour opened over it has been closed again.
    QWidget* topPage() const { return m_window->pages()->top(); }
    // Null both without a home screen and when the current tab holds a page of another type, so it
    // also serves as a check of which tab is open.
    template <class Page> Page* shown() const { return home() ? qobject_cast<Page*>(home()->currentPage()) : nullptr; }

    QString noticeText() const
    {
        // Without a notice the text is empty, so a comparison with the expected wording fails
        // instead of the test crashing.
        Notice* notice = Notice::current(m_window.get());
        return notice ? notice->text() : QString();
    }

    // Clicks the bottom navigation's entry with this label; the page of that tab, or null.
    template <class Page> Page* openTab(const QString& label)
    {
        if (!home()) {
            return nullptr;
        }
        QToolButton* entry = findByName<QToolButton>(home()->navigation(), label);
        if (!entry) {
            return nullptr;
        }
        // Switching tabs destroys the old page and builds a new one, so pointers to earlier pages
        // are dead after this and callers must go on with the returned one. A click on the tab
        // already shown keeps its page.
        clickOn(entry);
        return shown<Page>();
    }

    // On the tour: the button of this label at the bottom.
    QPushButton* tourButton(const QString& label) const { return findByName<QPushButton>(topPage(), label); }

    // From the "Aquarien" tab: "Aquarium anlegen", the form filled in, "Speichern". True once the
    // list shows the new card.
    bool createAquarium(const NewAquarium& aquarium)
    {
        auto* list = openTab<AquariumListPage>(QStringLiteral("Aquarien"));
        if (!list) {
            return false;
        }
        // Success is measured against this count, so the helper works on an empty list as well as
        // on one that already has cards.
        const int before = list->rowCount();
        clickOn(list->createButton());
        // Read right after the click, without waiting: the form has to be on top by the time
        // clickOn() returns, otherwise the cast gives null and the journey stops here.
        auto* form = qobject_cast<AquariumFormPage*>(topPage());
        if (!form) {
            return false;
        }
        QLineEdit* name = findByName<QLineEdit>(form, QStringLiteral("Name"));
        if (!name) {
            return false;
        }
        QTest::keyClicks(name, aquarium.name);
        for (int i = 0; i < aquarium.measures.size(); ++i) {
            QTest::keyClicks(findByName<QLineEdit>(form, AquariumFormPage::measureLabels()[i]), aquarium.measures[i]);
        }
        // The switch is clicked for seawater only, which relies on a new form starting out as
        // freshwater.
        if (!aquarium.freshwater) {
            clickOn(findByName<ToggleSwitch>(form, QStringLiteral("Süßwasser")));
        }
        if (aquarium.picture) {
            // The answer has to be queued before the click, since the click is what makes the form
            // ask the file dialog double for a path.
            m_ctx->fileDialogs.answers.enqueue(kPicture);
            clickOn(form->findChild<AquariumPictureArea*>());
        }
        if (aquarium.capsulesWeeksAgo) {
            // The calendar opens on today; Up goes back a week, Enter chooses.
            const int weeks = *aquarium.capsulesWeeksAgo;
            // Created before the click that opens the dialog, so that it is ready to act on it.
            // The checks inside return from this lambda alone, not from createAquarium(); a failed
            // one leaves the calendar without its Enter.
            DialogAnswerer answerer({ [weeks](ModalDialog* dialog) {
                QCOMPARE(dialog->title(), QStringLiteral("Letzte Düngekapseln"));
                // The day grid is a table view inside the calendar widget, and the keys are sent
                // to that view.
                auto* days_ = dialog->findChild<QCalendarWidget*>()->findChild<QTableView*>();
                QVERIFY(days_);
                // With 9 weeks from 5 March 2025 the selection moves back 63 days to 1 January
                // 2025, the date the later checks expect. With 0 today itself is chosen.
                for (int i = 0; i < weeks; ++i) {
                    QTest::keyClick(days_, Qt::Key_Up);
                }
                QTest::keyClick(days_, Qt::Key_Return);
            } });
            clickOn(findByName<QPushButton>(form, QStringLiteral("Letzte Düngekapseln")));
            // Waits for both, the handler having run and the dialog being gone, because the form's
            // "Speichern" can't be reached by a user while a modal dialog is open.
            if (!QTest::qWaitFor([&] { return answerer.done() && !activeDialog(); })) {
                return false;
            }
        }
        clickOn(findByName<QPushButton>(form, QStringLiteral("Speichern")));
        // The form was opened over the home screen, so the list page below stayed alive and the
        // pointer is still good. Both conditions are needed: the form closed and exactly one card
        // more than before.
        return QTest::qWaitFor([&] { return topPage() == gate() && list->rowCount() == before + 1; });
    }

    QStringList cardNames() const
    {
        // An empty result means either no cards or another tab being open, so a test that expects
        // no cards opens the "Aquarien" tab first.
        QStringList names;
        if (auto* list = shown<AquariumListPage>()) {
            for (int i = 0; i < list->rowCount(); ++i) {
                names << list->card(i)->shownName();
            }
        }
        return names;
    }

    // Types a reading (and a dilution) into the row of this test on the shown entry page.
    static void typeReading(
        MeasurementPage* page, const QString& key, const QString& reading, const QString& factor = {})
    {
        // Without a factor the field keeps what it holds. With one it is typed before the reading;
        // selectAll() makes the keys replace the old content instead of adding to it.
        if (!factor.isEmpty()) {
            QLineEdit* field = page->factorField(key);
            field->selectAll();
            QTest::keyClicks(field, factor);
        }
        QLineEdit* field = page->readingField(key);
        field->selectAll();
        QTest::keyClicks(field, reading);
    }

    // "Daten speichern", the aquarium chosen by its name, "Ja"; the aquariums offered. Returns
    // once the page says whether the history reached the disk.
    bool saveReadings(MeasurementPage* page, const QString& aquarium, QStringList* offered = nullptr)
    {
        // The spy and the answerer both have to exist before the click: the signal and the dialogs
        // come as its consequence and could otherwise be missed.
        QSignalSpy finished(page, &MeasurementPage::saveFinished);
        // The answers are used in order: the first dialog gets the aquarium's name, the second the
        // confirmation.
        DialogAnswerer answerer({ DialogAnswerer::click(aquarium), DialogAnswerer::click(QStringLiteral("Ja")) });
        clickOn(page->saveButton());
        if (!arrived(finished)) {
            return false;
        }
        // The first recorded entry holds the buttons of the aquarium dialog. If no dialog was
        // recorded, *offered keeps its old content, which matters to a caller that passes the same
        // list twice.
        if (offered && !answerer.buttons.isEmpty()) {
            *offered = answerer.buttons.first();
        }
        // True needs three things: both answers used, the two dialogs seen in this order under
        // these titles, and the signal's first argument being true. A signal that reports a failed
        // save therefore gives false.
        return answerer.done()
            && answerer.titles == QStringList { "Für welches Aquarium speichern?", "Daten Speichern" }
        && finished.constFirst().constFirst().toBool();
    }

    // What the history table shows: the column headers and the cell of a row by its label.
    static QStringList columnHeaders(const HistoryPage* page)
    {
        QStringList headers;
        for (int c = 0; c < page->model()->columnCount(); ++c) {
            headers << page->model()->headerData(c, Qt::Horizontal).toString();
        }
        return headers;
    }
    static int rowOf(const HistoryPage* page, const QString& label)
    {
        // Gives -1 when no row has this label. cell() hands the result on as the row, so its label
        // has to be one that the table shows.
        for (int r = 0; r < page->model()->rowCount(); ++r) {
            if (page->model()->headerData(r, Qt::Vertical).toString() == label) {
                return r;
            }
        }
        return -1;
    }
    static QString cell(const HistoryPage* page, const QString& rowLabel, int column)
    {
        return page->model()->index(rowOf(page, rowLabel), column).data().toString();
    }

    // A right click on a cell of the column opens "Aktion wählen".
    static void rightClickColumn(HistoryPage* page, int column)
    {
        HistoryTableView* view = page->table();
        // Row 0 stands for the whole column, as the actions chosen from the dialog concern the
        // column. The table therefore needs at least one row.
        const QModelIndex index = page->model()->index(0, column);
        // Scrolling comes before visualRect(), because the position of a cell outside the visible
        // part would lie outside the viewport.
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseMove(view->viewport(), at);
        // A simulated right click on a widget does not bring the context-menu event that the
        // window system adds to a real one, so the event is built and sent here. It goes to the
        // viewport, in whose coordinates the position is given.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
    }

    // Chooses the item with this text in a selector by keyboard, as a user without a mouse does.
    static bool chooseByKeys(QComboBox* box, const QString& text)
    {
        box->setFocus(Qt::TabFocusReason);
        // findText() gives -1 for a text that is not offered; without this check the loop would
        // press Up towards an index that cannot be reached.
        const int target = box->findText(text);
        if (target < 0) {
            return false;
        }
        // The limit of count() presses ends the loop if the selector does not react to the keys.
        // Going from index 1 to 3 takes two presses of Down; an item already selected takes none
        // and still counts as chosen.
        for (int presses = 0; presses < box->count() && box->currentIndex() != target; ++presses) {
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        }
        return box->currentIndex() == target;
    }

    // The two aquariums most journeys start from, made through the form.
    bool createBothAquariums()
    {
        // The order is relied on elsewhere: "Wohnzimmer" becomes card and record 0, "Riff Becken"
        // 1. The && keeps the second from being tried when the first failed. The empty braces at
        // the end mean no capsule date.
        return createAquarium({ QStringLiteral("Wohnzimmer"), true, { "100", "50", "40" }, true, 9 })
            && createAquarium({ QStringLiteral("Riff Becken"), false, { "60", "50", "50" }, false, {} });
    }

    // A freshwater save of Nitrat and KH to "Wohnzimmer" and a seawater one of KH to
    // "Riff Becken", at the clock's time.
    bool measureBoth(const QString& nitratReading, const QString& comment)
    {
        auto* fresh = openTab<MeasurementPage>(QStringLiteral("Süß"));
        if (!fresh) {
            return false;
        }
        typeReading(fresh, QStringLiteral("Nitrat"), nitratReading);
        // Reading 7 with dilution 2 is stored as 14.00, the value the report shows for KH.
        typeReading(fresh, QStringLiteral("KH"), QStringLiteral("7"), QStringLiteral("2"));
        QTest::keyClicks(fresh->commentField(), comment);
        if (!saveReadings(fresh, QStringLiteral("Wohnzimmer"))) {
            return false;
        }
        // Opening this tab destroys the freshwater page, so fresh must not be used from here on.
        // That is why its save has to be finished first.
        auto* sea = openTab<MeasurementPage>(QStringLiteral("Meer"));
        if (!sea) {
            return false;
        }
        // No factor is given, so the reading 8 appears in the history as 8.00.
        typeReading(sea, QStringLiteral("KH"), QStringLiteral("8"));
        return saveReadings(sea, QStringLiteral("Riff Becken"));
    }

private slots:
    // Qt Test runs this before every test. It makes a fresh context but opens no window, because
    // the tests start differently: one needs the tour of a first start, the others begin on the
    // home screen with openHome().
    void init()
    {
        m_ctx = std::make_unique<TestContext>();
        m_step.clear();
    }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            qWarning("The user got stuck at: %s", qPrintable(m_step));
        }
        // A journey that failed half-way can leave dialogs open. Deleting the active one makes the
        // modal widget below it the active one, so the loop ends when none is left; they have to
        // go before the window and the context they work on.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            delete modal;
        }
        m_window.reset();
        // Run between the window and the context for the same reason as in restartProgram():
        // objects waiting for deletion must be gone before the services are.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_ctx.reset();
    }

    // The first start shows the tour; "Weiter" leads through its nine pages and "Fertig" to the
    // start page. "Hilfe" opens it again, and the next start goes straight to the start page.
    void firstStartAndTour()
    {
        step("first start shows the tour");
        startProgram();
        QTRY_COMPARE(gate()->state(), StartupGate::State::Tour);
        // This tour sits inside the gate, as its shown page, so home() is still null and topPage()
        // is the gate.
        auto* tour = qobject_cast<TourScreen*>(gate()->shownPage());
        QVERIFY(tour);
        QVERIFY(tourButton(QStringLiteral("Überspringen")));

        step("leafing through the tour with \"Weiter\"");
        // In the order of the tour: the position in this list is compared with currentIndex(), so
        // a page added, removed or moved has to be changed here too.
        const QStringList titles { "Willkommen!", "Aquarium anlegen", "Einstellungen Süßwasser",
            "Einstellungen Meerwasser", "Messungen", "Timer", "Übersicht", "Messwerte teilen", "Los geht's!" };
        for (int page = 0; page < titles.size(); ++page) {
            // Retried because the tour may reach the next page some time after the click on
            // "Weiter".
            QTRY_COMPARE(tour->currentIndex(), page);
            QVERIFY2(shownTexts(tour->pageView()->page(page)).contains(titles[page]), qPrintable(titles[page]));
            // One comparison for both cases: there must be no "Zurück" on page 0, and there must
            // be one on pages 1 to 8.
            QCOMPARE(static_cast<bool>(tourButton(QStringLiteral("Zurück"))), page > 0);
            // Of the nine pages, 0 to 7 must lack "Fertig" and are left with "Weiter". Page 8 is
            // not clicked, so the loop ends with the last page still shown for the next step.
            if (page + 1 < titles.size()) {
                QVERIFY(!tourButton(QStringLiteral("Fertig")));
                clickOn(tourButton(QStringLiteral("Weiter")));
            }
        }

        step("\"Fertig\" on the last page opens the start page");
        QVERIFY(!tourButton(QStringLiteral("Weiter")));
        clickOn(tourButton(QStringLiteral("Fertig")));
        QTRY_COMPARE(gate()->state(), StartupGate::State::Home);
        QVERIFY(home());
        QCOMPARE(home()->selectedIndex(), 0);
        QVERIFY(shown<StartPage>());
        // Asks the reopened preferences, not the store the running program uses.
        QCOMPARE(m_ctx->reopenPrefs()->readBool(QStringLiteral("seenOnboarding")), std::optional<bool>(true));

        step("\"Hilfe\" opens the tour again and \"Überspringen\" leaves it");
        QVERIFY(openTab<AquariumListPage>(QStringLiteral("Aquarien")));
        clickOn(home()->helpButton());
        // Opened by "Hilfe", the tour is a page of its own on the stack above the gate, unlike the
        // one of the first start, so it is looked for with topPage().
        QTRY_VERIFY(qobject_cast<TourScreen*>(topPage()));
        // The earlier tour was left on its last page; this one must begin at the first again.
        QCOMPARE(qobject_cast<TourScreen*>(topPage())->currentIndex(), 0);
        clickOn(tourButton(QStringLiteral("Überspringen")));
        QTRY_COMPARE(topPage(), static_cast<QWidget*>(gate()));
        // Index 1 is "Aquarien", opened just before "Hilfe"; index 0 would mean that the tour had
        // reset the home screen.
        QCOMPARE(home()->selectedIndex(), 1);

        step("the next start skips the tour");
        restartProgram();
        QTRY_COMPARE(gate()->state(), StartupGate::State::Home);
        QVERIFY(shown<StartPage>());
    }

    // A freshwater aquarium with a picture and the date of its last capsules, a seawater one
    // without: both appear as cards, and both stores hold what was typed.
    void creatingAquariums()
    {
        QVERIFY(openHome(m_window, m_ctx->context(), 900, 800));

        step("the empty aquarium list");
        QVERIFY(openTab<AquariumListPage>(QStringLiteral("Aquarien")));
        QCOMPARE(cardNames(), QStringList());

        step("creating the freshwater aquarium with picture and capsule date");
        QVERIFY(createAquarium({ QStringLiteral("Wohnzimmer"), true, { "100", "50", "40" }, true, 9 }));
        QCOMPARE(cardNames(), QStringList { "Wohnzimmer" });
        QVERIFY(shown<AquariumListPage>()->card(0)->hasPicture());

        step("creating the seawater aquarium");
        QVERIFY(createAquarium({ QStringLiteral("Riff Becken"), false, { "60", "50", "50" }, false, {} }));
        QCOMPARE(cardNames(), (QStringList { "Wohnzimmer", "Riff Becken" }));
        QVERIFY(!shown<AquariumListPage>()->card(1)->hasPicture());

        step("what the next start reads");
        // Restarting first means that the records and dates below are read by a newly started
        // program, not taken from the one that wrote them.
        restartProgram();
        QTRY_COMPARE(gate()->state(), StartupGate::State::Home);
        const QList<Value> records = m_ctx->aquarien().values();
        QCOMPARE(records.size(), 2);
        const QString freshId = records[0].find(QStringLiteral("id"))->toText();
        QCOMPARE(records[0].find(QStringLiteral("name"))->toText(), QStringLiteral("Wohnzimmer"));
        QCOMPARE(records[0].find(QStringLiteral("suesswasser"))->toBool(), true);
        // 100 × 50 × 40 cm are 200000 cm³, that is 200 litres. The fallback -1 cannot be mistaken
        // for a volume.
        QCOMPARE(records[0].find(QStringLiteral("nettovolumen"))->toDouble(-1), 200.0);
        QCOMPARE(records[0].find(QStringLiteral("imageBytes"))->toBytes(), fileBytes(kPicture));
        // The blank in the name is stored as an underscore, while the card shows "Riff Becken"
        // with the blank again; the two spellings here are both intended.
        QCOMPARE(records[1].find(QStringLiteral("name"))->toText(), QStringLiteral("Riff_Becken"));
        QCOMPARE(records[1].find(QStringLiteral("suesswasser"))->toBool(), false);
        // Today is 5 March 2025: nine weeks back.
        QCOMPARE(m_ctx->prefs().readString(QStringLiteral("duengekapseln_datum_") + freshId),
            std::optional<QString>(QStringLiteral("01.01.2025")));
        const QString seaId = records[1].find(QStringLiteral("id"))->toText();
        // Checks that the key is absent, not that its text is empty: an aquarium created without a
        // capsule date must not leave an entry.
        QVERIFY(!m_ctx->prefs().contains(QStringLiteral("duengekapseln_datum_") + seaId));
        QVERIFY(openTab<AquariumListPage>(QStringLiteral("Aquarien")));
        QCOMPARE(cardNames(), (QStringList { "Wohnzimmer", "Riff Becken" }));
    }

    // The settings decide which table a reading is looked up in. The expected results are the
    // values of the bundled sample tables of photometer 112 (Nitrat: reading 412 is 12.41 in
    // series 19; in series 18, 413 and 411 are as near and the earlier line, 413, gives 12.06.
    // Kalium: 600 × 0.79 = 474 gives 10.05, 600 × 1.00 = 600 gives 4.73).
    void photometerSettingsChangeTheResults()
    {
        QVERIFY(openHome(m_window, m_ctx->context(), 900, 800));

        step("readings with the settings as they come");
        auto* fresh = openTab<MeasurementPage>(QStringLiteral("Süß"));
        QVERIFY(fresh);
        typeReading(fresh, QStringLiteral("Nitrat"), QStringLiteral("412"));
        typeReading(fresh, QStringLiteral("Kalium"), QStringLiteral("600"));
        // Retried because the result cell need not be filled at the moment the last key is typed.
        QTRY_COMPARE(fresh->resultCell(QStringLiteral("Nitrat"))->text(), QStringLiteral("12.41 mg/l"));
        QTRY_COMPARE(fresh->resultCell(QStringLiteral("Kalium"))->text(), QStringLiteral("10.05 mg/l"));

        step("factor F and the Nitrat series changed on the settings page");
        auto* settings = openTab<SettingsPage>(QStringLiteral("Einstellungen"));
        QVERIFY(settings);
        auto* factorF = findByName<QLineEdit>(settings, QStringLiteral("Faktor F für Trübungstests:"));
        QVERIFY(factorF);
        factorF->setFocus(Qt::TabFocusReason);
        factorF->selectAll();
        // Typed with a comma as a German user would; the page later shows the stored form with a
        // point.
        QTest::keyClicks(factorF, QStringLiteral("1,00"));
        QTest::keyClick(factorF, Qt::Key_Return);
        QVERIFY(chooseByKeys(findByName<QComboBox>(settings, QStringLiteral("Nitrat Serie")), QStringLiteral("18")));

        step("the entry page shows the new results");
        // The entry page is built anew here, so the old pointer is replaced. That the reading 412
        // is still in its field shows that readings outlive the page they were typed on.
        fresh = openTab<MeasurementPage>(QStringLiteral("Süß"));
        QVERIFY(fresh);
        QCOMPARE(fresh->readingField(QStringLiteral("Nitrat"))->text(), QStringLiteral("412"));
        QTRY_COMPARE(fresh->resultCell(QStringLiteral("Nitrat"))->text(), QStringLiteral("12.06 mg/l"));
        // Kalium is not typed again either: its reading 600 was kept, and only the factor changed
        // from 0.79 to 1.00.
        QTRY_COMPARE(fresh->resultCell(QStringLiteral("Kalium"))->text(), QStringLiteral("4.73 mg/l"));

        step("a photometer identifier without tables");
        settings = openTab<SettingsPage>(QStringLiteral("Einstellungen"));
        QVERIFY(settings);
        // Shown as stored: with a point.
        QCOMPARE(findByName<QLineEdit>(settings, QStringLiteral("Faktor F für Trübungstests:"))->text(),
            QStringLiteral("1.00"));
        auto* kennung = findByName<QLineEdit>(settings, QStringLiteral("Fotometerkennung:"));
        kennung->setFocus(Qt::TabFocusReason);
        kennung->selectAll();
        // Unlike the factor, this is not confirmed with Return: leaving the page by the next tab
        // has to be enough for the identifier to take effect.
        QTest::keyClicks(kennung, QStringLiteral("245"));
        fresh = openTab<MeasurementPage>(QStringLiteral("Süß"));
        QVERIFY(fresh);
        typeReading(fresh, QStringLiteral("KH"), QStringLiteral("7"));
        QTRY_COMPARE(fresh->resultCell(QStringLiteral("Nitrat"))->text(), QStringLiteral("Fotometerkennung falsch!"));
        // KH shows a value even with an identifier that has no tables, while Nitrat, still holding
        // its 412, shows the message.
        QTRY_COMPARE(fresh->resultCell(QStringLiteral("KH"))->text(), QStringLiteral("7.00 °dKH"));
    }

    // Readings on both entry pages, saved to the aquarium of each water type; the history table
    // shows them; a column is edited, another deleted and brought back.
    void measuringAndTheHistoryTable()
    {
        QVERIFY(openHome(m_window, m_ctx->context(), 900, 800));
        step("two aquariums");
        QVERIFY(createBothAquariums());

        step("freshwater readings saved to the freshwater aquarium");
        auto* fresh = openTab<MeasurementPage>(QStringLiteral("Süß"));
        QVERIFY(fresh);
        typeReading(fresh, QStringLiteral("Nitrat"), QStringLiteral("412"));
        typeReading(fresh, QStringLiteral("KH"), QStringLiteral("7"), QStringLiteral("2"));
        // The reading 7 times the dilution 2 gives 14.00.
        QTRY_COMPARE(fresh->resultCell(QStringLiteral("KH"))->text(), QStringLiteral("14.00 °dKH"));
        QTest::keyClicks(fresh->commentField(), QStringLiteral("vor dem Wasserwechsel"));
        QStringList offered;
        QVERIFY(saveReadings(fresh, QStringLiteral("Wohnzimmer"), &offered));
        QVERIFY(offered.contains(QStringLiteral("Wohnzimmer")));
        // Only aquariums of the page's water type may be offered; the seawater save below checks
        // the opposite case.
        QVERIFY(!offered.contains(QStringLiteral("Riff Becken")));
        QCOMPARE(noticeText(), QStringLiteral("Daten für Wohnzimmer gespeichert."));
        // A successful save empties the readings, so the second save below holds nothing left over
        // from the first.
        QCOMPARE(fresh->readingField(QStringLiteral("Nitrat"))->text(), QString());

        step("a second freshwater save a day later");
        // The clock is a test double and is moved by hand. One day is 24 × 3600 = 86400 seconds,
        // which puts the next save at 10:00:00 on 6 March.
        m_ctx->clock.advanceSecs(24 * 3600);
        // KH is left out on purpose of the later check: its cell in this column must show "-".
        typeReading(fresh, QStringLiteral("Nitrat"), QStringLiteral("400"));
        QVERIFY(saveReadings(fresh, QStringLiteral("Wohnzimmer")));

        step("seawater readings saved to the seawater aquarium");
        auto* sea = openTab<MeasurementPage>(QStringLiteral("Meer"));
        QVERIFY(sea);
        typeReading(sea, QStringLiteral("KH"), QStringLiteral("8"));
        QVERIFY(saveReadings(sea, QStringLiteral("Riff Becken"), &offered));
        QVERIFY(!offered.contains(QStringLiteral("Wohnzimmer")));

        step("the columns in \"Messwerte\"");
        auto* history = openTab<HistoryPage>(QStringLiteral("Messwerte"));
        QVERIFY(history);
        QVERIFY(chooseByKeys(history->aquariumSelector(), QStringLiteral("Wohnzimmer")));
        // The newest save comes first, so column 0 is 6 March and column 1 is 5 March in all steps
        // that follow.
        QTRY_COMPARE(columnHeaders(history), (QStringList { "06.03.2025\n10:00:00", "05.03.2025\n10:00:00" }));
        QCOMPARE(cell(history, QStringLiteral("Nitrat"), 0), QStringLiteral("12.92"));
        QCOMPARE(cell(history, QStringLiteral("Nitrat"), 1), QStringLiteral("12.41"));
        QCOMPARE(cell(history, QStringLiteral("KH"), 1), QStringLiteral("14.00"));
        QCOMPARE(cell(history, QStringLiteral("KH"), 0), QStringLiteral("-"));

        step("editing the older column");
        // One spy serves the edit, the delete and the undo. Each step takes its signal out with
        // takeFirst(); if it stayed, the next arrived() would return at once with the old one.
        QSignalSpy written(history, &HistoryPage::historyWritten);
        // Two dialogs follow each other: the first answer picks the action, the second changes
        // Nitrat and saves. Like the other answerers, it is set up before the right click.
        DialogAnswerer edit({ DialogAnswerer::click(QStringLiteral("Spalte bearbeiten")), [](ModalDialog* dialog) {
                                 auto* nitrat = findByName<QLineEdit>(dialog, QStringLiteral("Nitrat"));
                                 QVERIFY(nitrat);
                                 nitrat->selectAll();
                                 QTest::keyClicks(nitrat, QStringLiteral("10,5"));
                                 clickOn(dialog->button(QStringLiteral("Speichern")));
                             } });
        rightClickColumn(history, 1);
        QVERIFY(arrived(written));
        QVERIFY(written.takeFirst().constFirst().toBool());
        QCOMPARE(edit.titles, (QStringList { "Aktion wählen", "Messwerte bearbeiten (05.03.2025-10:00:00)" }));
        // The typed comma has become a point, and the value appears as 10.5, not filled up to two
        // decimals like the computed results.
        QCOMPARE(cell(history, QStringLiteral("Nitrat"), 1), QStringLiteral("10.5"));
        // KH was not touched in the dialog, so saving the edit must leave it as it was.
        QCOMPARE(cell(history, QStringLiteral("KH"), 1), QStringLiteral("14.00"));

        step("deleting the newer column");
        DialogAnswerer remove({ QStringLiteral("Spalte löschen") });
        rightClickColumn(history, 0);
        QVERIFY(arrived(written));
        QVERIFY(written.takeFirst().constFirst().toBool());
        QCOMPARE(columnHeaders(history), QStringList { "05.03.2025\n10:00:00" });
        QCOMPARE(noticeText(), QStringLiteral("Spalte gelöscht"));

        step("\"Rückgängig\" brings it back");
        // Undo is offered on the notice of the deletion, so the button has to be clicked while
        // that notice is still shown.
        Notice* notice = Notice::current(m_window.get());
        QVERIFY(notice && notice->actionButton());
        QCOMPARE(notice->actionButton()->text(), QStringLiteral("Rückgängig"));
        clickOn(notice->actionButton());
        // Bringing the column back writes the history as well, hence a third signal to wait for.
        QVERIFY(arrived(written));
        QVERIFY(written.takeFirst().constFirst().toBool());
        QCOMPARE(columnHeaders(history), (QStringList { "06.03.2025\n10:00:00", "05.03.2025\n10:00:00" }));

        step("the seawater aquarium's column");
        QVERIFY(chooseByKeys(history->aquariumSelector(), QStringLiteral("Riff Becken")));
        // A single column, dated 6 March because the clock had already been moved on when the
        // seawater reading was saved.
        QTRY_COMPARE(columnHeaders(history), QStringList { "06.03.2025\n10:00:00" });
        QCOMPARE(cell(history, QStringLiteral("KH"), 0), QStringLiteral("8.00"));

        step("after a restart the edit and the undone delete are still there");
        restartProgram();
        QTRY_VERIFY(home());
        // The restart destroyed the old page, so the pointer is fetched again, and the aquarium
        // has to be chosen anew in the new selector.
        history = openTab<HistoryPage>(QStringLiteral("Messwerte"));
        QVERIFY(history);
        QVERIFY(chooseByKeys(history->aquariumSelector(), QStringLiteral("Wohnzimmer")));
        QTRY_COMPARE(columnHeaders(history), (QStringList { "06.03.2025\n10:00:00", "05.03.2025\n10:00:00" }));
        QCOMPARE(cell(history, QStringLiteral("Nitrat"), 1), QStringLiteral("10.5"));
    }

    // From the table to the chart of one test and its picture, back, and the report copied.
    void chartPictureAndReport()
    {
        QVERIFY(openHome(m_window, m_ctx->context(), 900, 800));
        step("two aquariums and two saves each");
        QVERIFY(createBothAquariums());
        QVERIFY(measureBoth(QStringLiteral("412"), QStringLiteral("erste Messung")));
        // Seven days, from 5 to 12 March, so that the two saves get different dates in the chart
        // and the report.
        m_ctx->clock.advanceSecs(7 * 24 * 3600);
        QVERIFY(measureBoth(QStringLiteral("400"), QStringLiteral("zweite Messung")));

        step("the chart of the freshwater aquarium");
        auto* history = openTab<HistoryPage>(QStringLiteral("Messwerte"));
        QVERIFY(history);
        QVERIFY(chooseByKeys(history->aquariumSelector(), QStringLiteral("Wohnzimmer")));
        clickOn(history->chartButton());
        auto* chart = qobject_cast<ChartPage*>(topPage());
        QVERIFY(chart);
        // The chart fills after the page has opened; its title and tests are read once loading has
        // ended.
        QTRY_VERIFY(!chart->isLoading());
        QCOMPARE(chart->title(), QStringLiteral("Wohnzimmer"));
        // Every test the saves hold is offered, also those saved only as "-".
        QVERIFY(chart->testsWithValues().contains(QStringLiteral("Nitrat")));
        QVERIFY(chart->testsWithValues().contains(QStringLiteral("KH")));

        step("choosing Nitrat");
        QVERIFY(chooseByKeys(chart->testSelector(), QStringLiteral("Nitrat")));
        QTRY_COMPARE(chart->selectedTest(), QStringLiteral("Nitrat"));

        step("exporting the chart's picture");
        const QString path = m_ctx->root() + QStringLiteral("/diagramm.png");
        // Queued before the click, like the picture in createAquarium(); the path lies under the
        // context's own root directory.
        m_ctx->fileDialogs.answers.enqueue(path);
        clickOn(chart->exportButton());
        QTRY_COMPARE(noticeText(), QStringLiteral("Bild gespeichert unter:\n") + path);
        QCOMPARE(m_ctx->fileDialogs.calls.last().kind, QStringLiteral("save"));
        QImage picture;
        // Naming the format makes the load fail unless the content really is PNG, whatever the
        // file is called.
        QVERIFY(picture.load(path, "PNG"));
        QVERIFY(!picture.isNull());

        step("back to the table");
        clickOn(findByName<QToolButton>(chart, QStringLiteral("Zurück")));
        QTRY_COMPARE(topPage(), static_cast<QWidget*>(gate()));
        // The chart lay above the home screen, so closing it must bring back the same page object
        // with "Wohnzimmer" still chosen, which the report below depends on.
        QCOMPARE(shown<HistoryPage>(), history);

        step("copying the report");
        clickOn(history->shareButton());
        QCOMPARE(noticeText(), QStringLiteral("In die Zwischenablage kopiert"));
        // The version is taken from the preferences, so the expected text does not have to be
        // changed with each new version.
        const QString version = m_ctx->prefs().readString(QStringLiteral("Version")).value_or(QString());
        // Newest save first, as in the table. 12.92 and 12.41 come from the readings 400 and 412,
        // and 14.00 from KH 7 with dilution 2. Tests that were not measured are left out of the
        // report.
        QCOMPARE(m_ctx->clipboard.text,
            QStringLiteral("Aquarium: Wohnzimmer\n"
                           "Maße (B x H x T): 100.0 cm x 50.0 cm x 40.0 cm\n"
                           "Nettovolumen: 200.00 Liter\n"
                           "Wassertyp: Süßwasser\n"
                           "\n"
                           "Messwerte:\n"
                           "\n"
                           "12.03.2025-10:00:00\n"
                           "  Nitrat: 12.92\n"
                           "  KH: 14.00\n"
                           "  Kommentar: zweite Messung\n"
                           "\n"
                           "05.03.2025-10:00:00\n"
                           "  Nitrat: 12.41\n"
                           "  KH: 14.00\n"
                           "  Kommentar: erste Messung\n"
                           "\n"
                           "\n"
                           "\n"
                           "Appversion: ")
                + version + QStringLiteral("\n"));
    }

    // Everything into a backup file, the program reset, the file read back: the aquariums with
    // their pictures and dates, the histories and the settings are all there again.
    void backupResetAndImport()
    {
        QVERIFY(openHome(m_window, m_ctx->context(), 900, 800));
        step("aquariums, saves and a setting");
        QVERIFY(createBothAquariums());
        QVERIFY(measureBoth(QStringLiteral("412"), QStringLiteral("gesichert")));
        auto* settings = openTab<SettingsPage>(QStringLiteral("Einstellungen"));
        QVERIFY(settings);
        auto* kennung = findByName<QLineEdit>(settings, QStringLiteral("Fotometerkennung:"));
        kennung->setFocus(Qt::TabFocusReason);
        kennung->selectAll();
        // Differs from the 112 that a reset brings back, so the later checks can tell a reset
        // setting from an imported one.
        QTest::keyClicks(kennung, QStringLiteral("245"));
        // Kept across the reset as the measure for the imported records.
        const QList<Value> recordsBefore = m_ctx->aquarien().values();

        step("exporting the backup");
        const QString path = m_ctx->root() + QStringLiteral("/sicherung.xml");
        m_ctx->fileDialogs.answers.enqueue(path);
        QSignalSpy done(settings, &SettingsPage::backupFinished);
        clickOn(findByName<QPushButton>(settings, QStringLiteral("Daten exportieren")));
        // Export and import are given 20 seconds instead of the usual 5.
        QVERIFY(arrived(done, 20000));
        QCOMPARE(noticeText(), QStringLiteral("✅ Export erfolgreich: ") + path);

        step("resetting the program");
        DialogAnswerer reset({ QStringLiteral("Ja, zurücksetzen") });
        clickOn(findByName<QPushButton>(settings, QStringLiteral("App zurücksetzen")));
        QTRY_VERIFY(reset.done());
        QTRY_COMPARE(noticeText(), QStringLiteral("App wurde zurückgesetzt"));
        // Still the same settings page: its field has to follow the reset without the tab being
        // opened again.
        QCOMPARE(findByName<QLineEdit>(settings, QStringLiteral("Fotometerkennung:"))->text(), QStringLiteral("112"));
        QVERIFY(openTab<AquariumListPage>(QStringLiteral("Aquarien")));
        QCOMPARE(cardNames(), QStringList());
        auto* history = openTab<HistoryPage>(QStringLiteral("Messwerte"));
        QVERIFY(history);
        // With the aquariums gone there is no history either, so the table has no columns.
        QCOMPARE(history->model()->columnCount(), 0);

        step("importing the backup");
        settings = openTab<SettingsPage>(QStringLiteral("Einstellungen"));
        QVERIFY(settings);
        m_ctx->fileDialogs.answers.enqueue(path);
        // The tab was opened anew, so this is another page object; the spy made for the export
        // watched the old one and would not see this signal.
        QSignalSpy imported(settings, &SettingsPage::backupFinished);
        clickOn(findByName<QPushButton>(settings, QStringLiteral("Daten importieren")));
        QVERIFY(arrived(imported, 20000));
        QCOMPARE(noticeText(), QStringLiteral("Import erfolgreich!"));
        QCOMPARE(findByName<QLineEdit>(settings, QStringLiteral("Fotometerkennung:"))->text(), QStringLiteral("245"));

        step("everything is back");
        QVERIFY(openTab<AquariumListPage>(QStringLiteral("Aquarien")));
        QCOMPARE(cardNames(), (QStringList { "Wohnzimmer", "Riff Becken" }));
        QVERIFY(shown<AquariumListPage>()->card(0)->hasPicture());
        const QList<Value> recordsAfter = m_ctx->aquarien().values();
        QCOMPARE(recordsAfter.size(), recordsBefore.size());
        for (int i = 0; i < recordsBefore.size(); ++i) {
            // Turns a missing field into a null value, so that both records can be compared
            // without checking each pointer.
            const auto field = [](const Value& record, const char* name) {
                const Value* value = record.find(QString::fromLatin1(name));
                return value ? *value : Value::null();
            };
            // The id has to survive the import, because the capsule date is stored in the
            // preferences under a key that ends with it.
            QCOMPARE(field(recordsAfter[i], "id").toText(), field(recordsBefore[i], "id").toText());
            QCOMPARE(field(recordsAfter[i], "name").toText(), field(recordsBefore[i], "name").toText());
            // The fallback true makes a lost entry of the seawater aquarium show up, since false
            // is expected there.
            QCOMPARE(
                field(recordsAfter[i], "suesswasser").toBool(true), field(recordsBefore[i], "suesswasser").toBool());
            // A volume lost in the import would read as -1 and could not equal the 200 litres from
            // before.
            QCOMPARE(field(recordsAfter[i], "nettovolumen").toDouble(-1),
                field(recordsBefore[i], "nettovolumen").toDouble());
            QCOMPARE(field(recordsAfter[i], "imageBytes").toBytes(), field(recordsBefore[i], "imageBytes").toBytes());
        }
        const QString freshId = recordsBefore[0].find(QStringLiteral("id"))->toText();
        // Looked up with the id from before the reset, so date and aquarium must still belong
        // together.
        QCOMPARE(m_ctx->prefs().readString(QStringLiteral("duengekapseln_datum_") + freshId),
            std::optional<QString>(QStringLiteral("01.01.2025")));
        history = openTab<HistoryPage>(QStringLiteral("Messwerte"));
        QVERIFY(history);
        QVERIFY(chooseByKeys(history->aquariumSelector(), QStringLiteral("Wohnzimmer")));
        // One column, since each aquarium was saved to once before the export.
        QTRY_COMPARE(columnHeaders(history), QStringList { "05.03.2025\n10:00:00" });
        QCOMPARE(cell(history, QStringLiteral("Nitrat"), 0), QStringLiteral("12.41"));
        QVERIFY(chooseByKeys(history->aquariumSelector(), QStringLiteral("Riff Becken")));
        QTRY_COMPARE(cell(history, QStringLiteral("KH"), 0), QStringLiteral("8.00"));
    }

    // Capsules put in on 1 January are due on 12 March: a start on 5 March says so once, and a
    // start after the due day says how long they are overdue.
    void restartFindsTheReminder()
    {
        QVERIFY(openHome(m_window, m_ctx->context(), 900, 800));
        step("two aquariums, one with capsules from 1 January");
        QVERIFY(createBothAquariums());

        step("the next start shows the reminder");
        {
            // Made before the restart because the reminder comes up while the program starts. The
            // block ends its life before the second answerer is created.
            DialogAnswerer answerer({ QStringLiteral("OK") });
            restartProgram();
            QTRY_VERIFY(answerer.done());
            QCOMPARE(answerer.titles, QStringList { "Erinnerung" });
            // From 5 to 12 March are 7 days. "Riff Becken" has no capsule date, so the one text
            // expected is about "Wohnzimmer".
            QCOMPARE(answerer.texts, QStringList { "Aquarium \"Wohnzimmer\": Neue Düngekapseln fällig in 7 Tagen." });
            // After the one "OK" no dialog may remain, and the home screen has to be reached.
            QTRY_VERIFY(!activeDialog());
            QTRY_VERIFY(home());
        }

        step("ten days later they are overdue");
        m_ctx->clock.advanceSecs(10 * 24 * 3600);
        DialogAnswerer answerer({ QStringLiteral("OK") });
        restartProgram();
        QTRY_VERIFY(answerer.done());
        // Ten days after 5 March is 15 March, three days past the due day of 12 March.
        QCOMPARE(answerer.texts, QStringList { "Aquarium \"Wohnzimmer\": Neue Düngekapseln seit 3 Tagen fällig." });
    }
};

QTEST_MAIN(TestJourneys)
#include "tst_journeys.moc"
