// Every page of the program by keyboard alone: Tab goes in the order things are seen (the
// navigation last), Enter presses the focused button, Escape leaves what it would leave, and
// every action of a page is reached that way.
#include "core/aquarium_record.h"
#include "core/preference_keys.h"
#include "core/water_test_catalogue.h"
#include "keyboard_walk.h"
#include "page_window.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/home_screen.h"
#include "ui/main_window.h"
#include "ui/maker_info.h"
#include "ui/screens/aquarium_form_page.h"
#include "ui/screens/aquarium_list_page.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/fertiliser_guide_page.h"
#include "ui/screens/history_page.h"
#include "ui/screens/imprint_page.h"
#include "ui/screens/measurement_page.h"
#include "ui/screens/settings_page.h"
#include "ui/screens/tour_screen.h"
#include "ui/startup_gate.h"
#include "ui/widgets/bottom_navigation.h"
#include "ui/widgets/choice_dialog.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/step_timer_dialog.h"
#include "ui/widgets/swipe_view.h"
#include "widget_lookup.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

using namespace qm;

namespace {

const QStringList kNavigation { "Start", "Aquarien", "Süß", "Meer", "Messwerte", "Einstellungen" };

Value aquarium(const QString& id, const QString& name, bool suesswasser)
{
    Value record = Value::fromMap({});
    record.set(AquariumRecord::kId, Value::fromText(id));
    record.set(AquariumRecord::kName, Value::fromText(name));
    record.set(AquariumRecord::kWidth, Value::fromDouble(60));
    record.set(AquariumRecord::kHeight, Value::fromDouble(30));
    record.set(AquariumRecord::kDepth, Value::fromDouble(30));
    record.set(AquariumRecord::kFreshwater, Value::fromBool(suesswasser));
    return record;
}

// Presses the key once a modal dialog is open (exec waits in its own loop), then checks what
// has the focus in it.
struct DialogKeys {
    QString focusedAtOpen;
    QString title;
};

void whenDialogOpens(QObject* context, DialogKeys* seen, QList<int> keys)
{
    QTimer::singleShot(0, context, [context, seen, keys] {
        ModalDialog* dialog = activeDialog();
        if (!dialog || !dialog->isVisible()) {
            whenDialogOpens(context, seen, keys);
            return;
        }
        if (seen) {
            seen->title = dialog->title();
            seen->focusedAtOpen = focusName();
        }
        for (int key : keys) {
            pressKey(key);
        }
    });
}

// Whether the stops hold these names in this order (other stops may lie between them).
bool inOrder(const QStringList& stops, const QStringList& names)
{
    qsizetype at = -1;
    for (const QString& name : names) {
        const qsizetype found = stops.indexOf(name, at + 1);
        if (found < 0) {
            qWarning().noquote() << "not in order:" << name << "in" << stops;
            return false;
        }
        at = found;
    }
    return true;
}

QStringList seriesSelectors(WaterType water)
{
    QStringList names;
    for (const PageRow& row : WaterTestCatalogue::pageRows(CataloguePage::Settings, water)) {
        names << row.label + QStringLiteral(" Serie");
    }
    return names;
}

} // namespace

class TestKeyboardPages : public QObject {
    Q_OBJECT

    std::unique_ptr<TestContext> m_ctx;
    std::unique_ptr<MainWindow> m_window;

    HomeScreen* openHome() { return qm::openHome(m_window, m_ctx->context()); }

    QWidget* topPage() const { return m_window->pages()->top(); }

    // The Tab stops from the help button round to it again.
    static QStringList stopsFromHelp(HomeScreen* home)
    {
        home->helpButton()->setFocus(Qt::TabFocusReason);
        return tabStops();
    }

private slots:
    void init() { m_ctx = std::make_unique<TestContext>(); }

    void cleanup()
    {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            delete modal;
        }
        m_window.reset();
        m_ctx.reset();
    }

    // App bar first, then the page, the navigation last; Enter on a navigation entry switches,
    // and the new page comes before the navigation too.
    void homeScreen()
    {
        HomeScreen* home = openHome();
        QVERIFY(home);
        QStringList stops = stopsFromHelp(home);
        QCOMPARE(stops.mid(stops.size() - kNavigation.size()), kNavigation);
        QCOMPARE(stops.first(), QStringLiteral("Unsere Produkte"));

        QVERIFY(tabTo(QStringLiteral("Aquarien")));
        pressKey(Qt::Key_Return);
        QCOMPARE(home->selectedIndex(), 1);
        stops = stopsFromHelp(home);
        QCOMPARE(stops, QStringList { QStringLiteral("Aquarium anlegen") } + kNavigation);

        // "Hilfe" opens the tour; Escape skips it and the same page is there again.
        home->helpButton()->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Return);
        QVERIFY(qobject_cast<TourScreen*>(topPage()));
        pressKey(Qt::Key_Escape);
        QTRY_COMPARE(topPage(), static_cast<QWidget*>(m_window->gate()));
        QCOMPARE(home->selectedIndex(), 1);
    }

    void startPage()
    {
        HomeScreen* home = openHome();
        QVERIFY(home);
        const QStringList stops = stopsFromHelp(home);
        QStringList expected { QStringLiteral("Unsere Produkte"),
            QStringLiteral("Weitere Hinweise zur App und zur Messung") };
        for (const maker::Contact& contact : maker::kContacts) {
            expected << QStringLiteral("Tel: ") + contact.phone << QStringLiteral("E-Mail: ") + contact.mail;
        }
        expected << QStringLiteral("Impressum und Datenschutz");
        QCOMPARE(stops, expected + kNavigation);

        QVERIFY(tabTo(QStringLiteral("Unsere Produkte")));
        pressKey(Qt::Key_Return);
        QCOMPARE(m_ctx->urlOpener.opened, QList<QUrl> { QUrl(maker::kWebsite) });
        QVERIFY(tabTo(QStringLiteral("E-Mail: ") + maker::kContacts[1].mail));
        pressKey(Qt::Key_Enter);
        QCOMPARE(m_ctx->urlOpener.opened.last(), QUrl(QStringLiteral("mailto:") + maker::kContacts[1].mail));

        // Help and imprint open on top with the focus on their back arrow; Escape goes back.
        for (const QString& button : { QStringLiteral("Weitere Hinweise zur App und zur Messung"),
                 QStringLiteral("Impressum und Datenschutz") }) {
            QVERIFY(tabTo(button));
            pressKey(Qt::Key_Return);
            QWidget* opened = topPage();
            QVERIFY(qobject_cast<FertiliserGuidePage*>(opened) || qobject_cast<ImprintPage*>(opened));
            QCOMPARE(focusName(), QStringLiteral("Zurück"));
            pressKey(Qt::Key_Escape);
            QTRY_COMPARE(topPage(), static_cast<QWidget*>(m_window->gate()));
            QCOMPARE(focusName(), button);
        }
    }

    // Cards in store order, each with its grip; Enter on a card asks what to do; deleting is
    // refused by Enter, accepted only by choosing "Ja".
    void aquariumList()
    {
        QVERIFY(m_ctx->aquarien().append(aquarium("a", "Becken_Nord", true)).ok());
        QVERIFY(m_ctx->aquarien().append(aquarium("b", "Riff", false)).ok());
        HomeScreen* home = openHome();
        QVERIFY(home);
        home->helpButton()->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(home->selectedIndex(), 1);
        const QStringList stops = stopsFromHelp(home);
        QCOMPARE(stops,
            (QStringList { "Becken Nord", "Verschieben: Becken Nord", "Riff", "Verschieben: Riff", "Aquarium anlegen" }
                + kNavigation));

        auto* list = qobject_cast<AquariumListPage*>(home->currentPage());
        QVERIFY(list);
        // The options: the first answer has the focus, Escape dismisses.
        QVERIFY(tabTo(QStringLiteral("Riff")));
        DialogKeys options;
        whenDialogOpens(this, &options, { Qt::Key_Escape });
        pressKey(Qt::Key_Return);
        QCOMPARE(options.title, QStringLiteral("Riff"));
        QCOMPARE(options.focusedAtOpen, QStringLiteral("Bearbeiten"));
        QCOMPARE(list->rowCount(), 2);

        // "Löschen", then Enter in the confirmation: "Nein" has the focus, nothing is deleted.
        QVERIFY(tabTo(QStringLiteral("Riff")));
        DialogKeys confirm;
        whenDialogOpens(this, nullptr, { Qt::Key_Tab, Qt::Key_Return });
        QTimer::singleShot(50, this, [this, &confirm] { whenDialogOpens(this, &confirm, { Qt::Key_Return }); });
        pressKey(Qt::Key_Return);
        QCOMPARE(confirm.title, QStringLiteral("Aquarium löschen?"));
        QCOMPARE(confirm.focusedAtOpen, QStringLiteral("Nein"));
        QCOMPARE(m_ctx->aquarien().values().size(), 2);

        // Shift+Tab to "Ja" deletes.
        QVERIFY(tabTo(QStringLiteral("Riff")));
        whenDialogOpens(this, nullptr, { Qt::Key_Tab, Qt::Key_Return });
        QTimer::singleShot(50, this, [this] {
            whenDialogOpens(this, nullptr, {});
            QTimer::singleShot(20, this, [] {
                pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
                pressKey(Qt::Key_Return);
            });
        });
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(m_ctx->aquarien().values().size(), 1);

        QVERIFY(tabTo(QStringLiteral("Aquarium anlegen")));
        pressKey(Qt::Key_Return);
        QVERIFY(qobject_cast<AquariumFormPage*>(topPage()));
    }

    // The form from top to bottom; typed and saved by keyboard; Escape with changes asks first.
    void aquariumForm()
    {
        HomeScreen* home = openHome();
        QVERIFY(home);
        home->selectTab(1);
        QVERIFY(tabTo(QStringLiteral("Aquarium anlegen")));
        pressKey(Qt::Key_Return);
        auto* form = qobject_cast<AquariumFormPage*>(topPage());
        QVERIFY(form);
        QCOMPARE(focusName(), QStringLiteral("Zurück"));
        QStringList expected { "Bild auswählen", "Name", "Süßwasser" };
        expected << AquariumFormPage::measureLabels();
        const QStringList stops = tabStops();
        QCOMPARE(stops.mid(0, expected.size()), expected);
        QCOMPARE(stops.mid(stops.size() - 2), (QStringList { "Speichern", "Abbrechen" }));

        // Escape with a change: "Änderungen verwerfen?" with "Nein" focused; Enter keeps the form.
        QVERIFY(tabTo(QStringLiteral("Name")));
        typeText(QStringLiteral("Nano"));
        DialogKeys discard;
        whenDialogOpens(this, &discard, { Qt::Key_Return });
        pressKey(Qt::Key_Escape);
        QCOMPARE(discard.title, QStringLiteral("Änderungen verwerfen?"));
        QCOMPARE(discard.focusedAtOpen, QStringLiteral("Nein"));
        QCOMPARE(topPage(), static_cast<QWidget*>(form));

        for (const QString& label : AquariumFormPage::measureLabels().mid(0, 3)) {
            QVERIFY(tabTo(label));
            typeText(QStringLiteral("40"));
        }
        QVERIFY(tabTo(QStringLiteral("Süßwasser")));
        pressKey(Qt::Key_Space);
        QVERIFY(!form->isSuesswasser());
        QVERIFY(tabTo(QStringLiteral("Speichern")));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(m_ctx->aquarien().values().size(), 1);
        QTRY_COMPARE(topPage(), static_cast<QWidget*>(m_window->gate()));
        QCOMPARE(m_ctx->aquarien().values().first().find(AquariumRecord::kName)->toText(), QStringLiteral("Nano"));
    }

    // The entry pages: the header's info icons, then each row's factor and reading, the comment
    // and the two buttons; timers and saving go by keyboard to the end.
    void entryPage_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::newRow("Süß") << true;
        QTest::newRow("Meer") << false;
    }

    void entryPage()
    {
        QFETCH(bool, freshwater);
        QVERIFY(m_ctx->aquarien().append(aquarium("a", "Becken", freshwater)).ok());
        HomeScreen* home = openHome();
        QVERIFY(home);
        home->selectTab(freshwater ? 2 : 3);
        auto* page = qobject_cast<MeasurementPage*>(home->currentPage());
        QVERIFY(page);

        QStringList expected { "Info: Wassertest", "Info: Verdün-nungs F.", "Info: Messwert", "Info: Ergebnis" };
        for (const TestDescriptor& test : page->tests()) {
            expected << test.label + " Faktor" << test.label + " Messwert";
        }
        expected << "Kommentar"
                 << "Mess-Timer starten"
                 << "Daten speichern";
        QCOMPARE(stopsFromHelp(home), expected + kNavigation);

        // An info dialog opens with Enter and closes with Escape.
        QVERIFY(tabTo(QStringLiteral("Info: Messwert")));
        DialogKeys info;
        whenDialogOpens(this, &info, { Qt::Key_Escape });
        pressKey(Qt::Key_Return);
        QTRY_VERIFY(!activeDialog());
        QCOMPARE(info.title, QStringLiteral("Messwert"));

        // A reading typed, then the timer: the arrow keys move in the choice, Enter starts it,
        // Enter again starts the countdown.
        const QString first = page->tests().first().label;
        QVERIFY(tabTo(first + " Messwert"));
        typeText(QStringLiteral("400"));
        QVERIFY(tabTo(QStringLiteral("Mess-Timer starten")));
        DialogKeys choice;
        whenDialogOpens(this, &choice, { Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return });
        pressKey(Qt::Key_Return);
        QCOMPARE(choice.title, QStringLiteral("Welchen Timer starten?"));
        QCOMPARE(choice.focusedAtOpen, QStringLiteral("Nitrat/Nitrit"));
        auto* countdown = qobject_cast<StepTimerDialog*>(activeDialog());
        QVERIFY(countdown);
        QCOMPARE(countdown->title(), QStringLiteral("Mess-Timer Phosphat/Calcium – Schritt 1 von 2"));
        QTRY_COMPARE(focusName(), QStringLiteral("Starten"));
        pressKey(Qt::Key_Return);
        QVERIFY(countdown->isTicking());
        QCOMPARE(focusName(), QStringLiteral("Abbrechen"));
        pressKey(Qt::Key_Return);
        QTRY_VERIFY(!activeDialog());

        // Saving: Enter picks the one aquarium, and Enter confirms ("Ja" has the focus).
        QVERIFY(tabTo(QStringLiteral("Daten speichern")));
        DialogKeys pick;
        DialogKeys confirm;
        whenDialogOpens(this, &pick, { Qt::Key_Return });
        QTimer::singleShot(50, this, [this, &confirm] { whenDialogOpens(this, &confirm, { Qt::Key_Return }); });
        pressKey(Qt::Key_Return);
        QCOMPARE(pick.title, QStringLiteral("Für welches Aquarium speichern?"));
        QCOMPARE(confirm.title, QStringLiteral("Daten Speichern"));
        QCOMPARE(confirm.focusedAtOpen, QStringLiteral("Ja"));
        QTRY_COMPARE(m_ctx->prefs().readStringList(QStringLiteral("messungen_a")).value_or(QStringList()).size(), 1);
    }

    // Down the page: the mode, the fields, the series rows, the buttons, the navigation last.
    // Choosing a series (which rebuilds the rows) keeps the focus on that row, and the seawater
    // mode's rows take the same place.
    void settingsPage()
    {
        HomeScreen* home = openHome();
        QVERIFY(home);
        home->selectTab(5);
        QVERIFY(qobject_cast<SettingsPage*>(home->currentPage()));
        const QStringList fields { "Einstellungen für:", "Fotometer Typ:", "Fotometer Seriennummer:",
            "Fotometerkennung:", "Faktor F für Trübungstests:" };
        const QStringList buttons { "Daten exportieren", "Daten importieren", "App zurücksetzen" };
        QStringList stops = stopsFromHelp(home);
        QVERIFY(inOrder(
            stops.first(stops.size() - kNavigation.size()), fields + seriesSelectors(WaterType::Freshwater) + buttons));
        QCOMPARE(stops.mid(stops.size() - kNavigation.size()), kNavigation);

        QVERIFY(tabTo(QStringLiteral("Nitrat Serie")));
        pressKey(Qt::Key_Up);
        QCOMPARE(m_ctx->prefs().readString(QStringLiteral("serie_Nitrat")), QStringLiteral("18"));
        QTRY_COMPARE(focusName(), QStringLiteral("Nitrat Serie"));
        QTRY_VERIFY(findByName<QComboBox>(home->currentPage(), seriesSelectors(WaterType::Freshwater).last()));
        stops = stopsFromHelp(home);
        QVERIFY(inOrder(
            stops.first(stops.size() - kNavigation.size()), fields + seriesSelectors(WaterType::Freshwater) + buttons));

        QVERIFY(tabTo(QStringLiteral("Einstellungen für:")));
        pressKey(Qt::Key_Space);
        auto* page = qobject_cast<SettingsPage*>(home->currentPage());
        QTRY_VERIFY(!page->isFreshwaterMode());
        // Rows added to a shown layout appear with the next turn of the event loop.
        QTRY_VERIFY(findByName<QComboBox>(page, seriesSelectors(WaterType::Seawater).last()));
        QCOMPARE(m_ctx->prefs().readBool(QStringLiteral("suesswasser")), std::optional<bool>(false));
        stops = stopsFromHelp(home);
        QVERIFY(inOrder(stops.first(stops.size() - kNavigation.size()),
            fields + QStringList { "Kalibrierfaktor K (Calciumtest):" } + seriesSelectors(WaterType::Seawater)
                + buttons));
        QCOMPARE(stops.mid(stops.size() - kNavigation.size()), kNavigation);
    }

    // The aquarium, the report, the chart, then the table: without a save, its row labels.
    void historyPage()
    {
        QVERIFY(m_ctx->aquarien().append(aquarium("a", "Becken", true)).ok());
        HomeScreen* home = openHome();
        QVERIFY(home);
        home->selectTab(4);
        QVERIFY(qobject_cast<HistoryPage*>(home->currentPage()));
        const QStringList stops = stopsFromHelp(home);
        QVERIFY(inOrder(stops.first(stops.size() - kNavigation.size()),
            { "Aquarium", "Teilen", "Daten als Diagramm anzeigen", "Zeilenbeschriftungen" }));
        QCOMPARE(stops.mid(stops.size() - kNavigation.size()), kNavigation);
        QVERIFY(tabTo(QStringLiteral("Daten als Diagramm anzeigen")));
        pressKey(Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<ChartPage*>(topPage()));
    }

    // The arrows turn the pages, Enter on "Weiter" too; Escape skips the tour.
    void tour()
    {
        HomeScreen* home = openHome();
        QVERIFY(home);
        home->helpButton()->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_F1);
        auto* tour = qobject_cast<TourScreen*>(topPage());
        QVERIFY(tour);
        QCOMPARE(focusName(), QStringLiteral("Überspringen"));
        pressKey(Qt::Key_Right);
        QTRY_COMPARE(tour->currentIndex(), 1);
        pressKey(Qt::Key_Right);
        QTRY_COMPARE(tour->currentIndex(), 2);
        pressKey(Qt::Key_Left);
        QTRY_COMPARE(tour->currentIndex(), 1);
        QStringList stops = tabStops();
        QVERIFY2(stops.contains(QStringLiteral("Zurück")) && stops.contains(QStringLiteral("Weiter")),
            qPrintable(stops.join(", ")));
        QVERIFY(stops.indexOf(QStringLiteral("Zurück")) < stops.indexOf(QStringLiteral("Weiter")));
        QVERIFY(tabTo(QStringLiteral("Weiter")));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(tour->currentIndex(), 2);
        pressKey(Qt::Key_Escape);
        QTRY_COMPARE(topPage(), static_cast<QWidget*>(m_window->gate()));
        QCOMPARE(m_ctx->prefs().readBool(prefkeys::kSeenOnboarding), std::optional(true));
    }

    // On a wide screen the tour's buttons stay by its content column, not at the window's edges.
    void tourButtonsStayInTheColumn()
    {
        TourScreen tour(m_ctx->context(), [] {});
        tour.resize(2560, 1400);
        tour.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tour));
        tour.nextPage();
        QTRY_COMPARE(tour.currentIndex(), 1);
        for (const QString& name :
            { QStringLiteral("Überspringen"), QStringLiteral("Zurück"), QStringLiteral("Weiter") }) {
            QPushButton* button = findByName<QPushButton>(&tour, name);
            QVERIFY2(button, qPrintable(name));
            const QRect place(button->mapTo(&tour, QPoint(0, 0)), button->size());
            QVERIFY2(place.left() >= (2560 - 720) / 2 && place.right() <= (2560 + 720) / 2, qPrintable(name));
        }
    }
};

QTEST_MAIN(TestKeyboardPages)
#include "tst_keyboard_pages.moc"
