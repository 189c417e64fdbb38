// The start page and the two pages it opens.
#include "core/preference_keys.h"
#include "keyboard_walk.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/home_screen.h"
#include "ui/maker_info.h"
#include "ui/screens/aquarium_overview_card.h"
#include "ui/screens/fertiliser_guide_page.h"
#include "ui/screens/history_page.h"
#include "ui/screens/imprint_page.h"
#include "ui/screens/start_page.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "widget_lookup.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUrl>

using namespace qm;

namespace {

// Fixed ids let the tests compare what a card, a signal or the history page hands back with a
// known value. The two differ only in the last digit.
const QString kRiff = QStringLiteral("5e1c0000-0000-4000-8000-000000000001");
const QString kNano = QStringLiteral("5e1c0000-0000-4000-8000-000000000002");

// Appends one aquarium to the context's list. QVERIFY in a helper leaves only the helper: the test
// is marked as failed, but the calling function still goes on.
void addAquarium(TestContext& context, const QString& id, const QString& storedName, bool freshwater)
{
    Value record;
    record.set("id", Value::fromText(id));
    // The stored name has an underscore where the page shows a space: "Riff_300" is expected as
    // "Riff 300".
    record.set("name", Value::fromText(storedName));
    record.set("suesswasser", Value::fromBool(freshwater));
    QVERIFY(context.aquarien().append(record).ok());
}

// Stores a list under its key and checks the result at once, so a failed write shows up here and
// not later as a missing line on a card.
void storeList(TestContext& context, const QString& key, const QStringList& list)
{
    QVERIFY(context.prefs().writeStringList(key, list).result().ok());
}

// A seawater aquarium with a save and targets, then a freshwater one that was never measured;
// the context's today is 5 March 2025.
void addTwoAquariums(TestContext& context)
{
    // The order matters: the tests expect kRiff as the first card and kNano as the second.
    addAquarium(context, kRiff, QStringLiteral("Riff_300"), false);
    addAquarium(context, kNano, QStringLiteral("Garnelen_Nano"), true);
    // Seen from 5 March, the last save is 2 days old. Its Calcium entry is "-", which does not
    // count as a measurement, so Calcium was last measured on 24 February, 9 days ago. KH holds
    // the words "zu niedrig" in place of a number and still has to count as out of range.
    storeList(context, prefkeys::historyListKey(kRiff),
        { QStringLiteral("24.02.2025-19:00:00|Nitrat_M=32.00;KH=6.50;Calcium_25_M=420;kommentar="),
            QStringLiteral("03.03.2025-19:00:00|Nitrat_M=32.00;KH=zu niedrig;Calcium_25_M=-;kommentar=") });
    // The fields are the value's key, lower limit, upper limit and the days between measurements;
    // an empty field sets nothing. Nitrat 32 is above 25 and so outside. Calcium 420 lies within
    // 380 to 450, but 9 days exceed its 7, so it is due and not outside. KH and Nitrat have no
    // interval and can't become due.
    storeList(context, prefkeys::targetRangesListKey(kRiff),
        { QStringLiteral("KH|7|9|"), QStringLiteral("Nitrat_M||25|"), QStringLiteral("Calcium_25_M|380|450|7") });
    // No limits, only an interval of 14 days. As this aquarium has no saves, GH is due without a
    // last date.
    storeList(context, prefkeys::targetRangesListKey(kNano), { QStringLiteral("GH|||14") });
}

// The lines that the saves and targets of addTwoAquariums must give, so change both together.
// Stored numbers such as 32.00 and 25 appear with a decimal comma and two places. The tests use
// the list line by line for the labels and joined with line breaks for the accessible name.
const QStringList kRiffLines { QStringLiteral("Riff 300"), QStringLiteral("Letzte Messung: vor 2 Tagen"),
    QStringLiteral("Außerhalb: Nitrat 32,00 (bis 25,00), KH zu niedrig (ab 7,00)"),
    QStringLiteral("Fällig: Calcium 25°C (zuletzt vor 9 Tagen)") };
// Without any save there is no "Außerhalb" line, so this card has three lines and the other one
// four.
const QStringList kNanoLines { QStringLiteral("Garnelen Nano"), QStringLiteral("Noch keine Messung"),
    QStringLiteral("Fällig: GH (noch nie gemessen)") };

// The texts of the page as read from top to bottom: cards made once the preferences were read
// come last in creation order, but not on the page.
QStringList textsTopToBottom(const QWidget* page)
{
    QList<std::pair<int, QString>> placed;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        // isVisibleTo() asks whether the label would show once its window does, so labels hidden
        // on purpose are left out even if the window itself is not on screen yet.
        if (!label->isVisibleTo(page->window()) || label->text().isEmpty())
            continue;
        // Rich text is reduced to its plain words so that it can be compared with ordinary
        // strings; other labels are taken as they are.
        const QString text = label->textFormat() == Qt::RichText
            ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
            : label->text();
        // A label's own y counts from its direct parent. Only mapped to the page can labels from
        // different cards be compared by height.
        placed.append({ label->mapTo(page, QPoint(0, 0)).y(), text });
    }
    // Only the height is compared, and the sort is stable: labels at the same height keep the
    // order in which they were found. Sorting whole pairs would order those by their text.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList texts;
    for (const auto& [y, text] : placed)
        texts << text;
    return texts;
}

// Returns the cards in the order of the object tree, which need not be their order on the page;
// overviewFollowsTheFirstLine checks the positions separately. Before the worker is done the list
// is empty, so callers wait for its size first.
QList<AquariumOverviewCard*> cardsOf(const QWidget* page)
{
    return page->findChildren<AquariumOverviewCard*>();
}

// The home screen in a window of its own that has the keyboard; null when it never got it.
std::unique_ptr<HomeScreen> activeHome(TestContext& context)
{
    // If the window does not become active, it is destroyed on return, so callers check the
    // pointer before using it. The context must outlive the returned screen.
    auto home = std::make_unique<HomeScreen>(context.context());
    home->resize(420, 1200);
    return showAndActivate(home.get()) ? std::move(home) : nullptr;
}

} // namespace

// Tests that need a context declare it before the page or window, so that the page is destroyed
// first and never outlives the services it was given.
class TestStartPage : public QObject {
    Q_OBJECT

private slots:
    void overviewFollowsTheFirstLine()
    {
        TestContext context;
        addTwoAquariums(context);
        StartPage page(context.context());
        page.resize(420, 1200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The cards come from a worker, once it has read the saves.
        QTRY_COMPARE(cardsOf(&page).size(), 2);

        // Eleven texts: three above the cards, four and three on them, and the button below. Only
        // this first part of the page is compared; what follows may change without failing here.
        const QStringList expected = QStringList { QStringLiteral("Willkommen in unserer App!"),
            QStringLiteral("Geld, Zeit und Nerven sparen. Wasser genau messen!"), QStringLiteral("Deine Becken") }
            + kRiffLines + kNanoLines + QStringList { QStringLiteral("Unsere Produkte") };
        QTRY_COMPARE(textsTopToBottom(&page).mid(0, expected.size()), expected);

        const QList<AquariumOverviewCard*> cards = cardsOf(&page);
        QCOMPARE(cards.size(), 2);
        // The accessible name carries all lines of the card, so a screen reader can read the whole
        // entry at a single stop.
        QCOMPARE(cards[0]->accessibleName(), kRiffLines.join(u'\n'));
        QCOMPARE(cards[1]->accessibleName(), kNanoLines.join(u'\n'));
        QCOMPARE(cards[1]->aquariumId(), kNano);
        // Laid out in that order, each line wrapped inside the page's width.
        QVERIFY(cards[0]->geometry().bottom() < cards[1]->geometry().top());
        for (QLabel* line : cards[0]->findChildren<QLabel*>())
            QVERIFY(line->geometry().right() <= cards[0]->width());
        // The policy is tested as a bit mask, so a card that also takes focus by click passes as
        // well.
        QVERIFY(cards[0]->focusPolicy() & Qt::TabFocus);
    }

    void withoutAquariumsTheOverviewInvitesToAddOne()
    {
        TestContext context;
        StartPage page(context.context());
        page.resize(800, 1000);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // mid(2, 3) skips the two greeting lines. The invitation must stand exactly where the
        // cards would, between the heading and the product button.
        QTRY_COMPARE(textsTopToBottom(&page).mid(2, 3),
            QStringList({ QStringLiteral("Deine Becken"),
                QStringLiteral("Lege unter „Aquarien“ dein erstes Becken an."), QStringLiteral("Unsere Produkte") }));
        // Checked only after the invitation has appeared: right after show() the list could be
        // empty just because the worker was not done.
        QVERIFY(cardsOf(&page).isEmpty());
    }

    void pressingAnEntryAsksForItsSaves_data()
    {
        // No key used here has the code 0, so it can stand for the mouse. Qt has separate codes
        // for the main Enter key and the one on the keypad, hence a row for each.
        QTest::addColumn<int>("how"); // 0 mouse, else the key
        QTest::newRow("mouse") << 0;
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void pressingAnEntryAsksForItsSaves()
    {
        QFETCH(int, how);
        TestContext context;
        addTwoAquariums(context);
        StartPage page(context.context());
        page.resize(420, 1200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy chosen(&page, &StartPage::aquariumChosen);
        QTRY_COMPARE(cardsOf(&page).size(), 2);
        // value(1) gives null instead of asserting when the card is missing. The second card is
        // used so that a page which always reports the first aquarium fails.
        AquariumOverviewCard* second = cardsOf(&page).value(1);
        QVERIFY(second);
        if (how == 0) {
            // on one of its lines, not only on its edge
            QLabel* line = second->findChildren<QLabel*>().value(1);
            QTest::mouseClick(second, Qt::LeftButton, {}, line->geometry().center());
        } else {
            second->setFocus();
            QTest::keyClick(second, Qt::Key(how));
        }
        // Exactly one signal: an entry that reacts to both the press and the release would give
        // two.
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), kNano);
    }

    // The cards are made by a worker: a page closed before they arrive must take the job's end
    // without touching what is gone.
    void pageClosedBeforeItsCardsIsNoFault()
    {
        TestContext context;
        addTwoAquariums(context);
        {
            // This page lives only until the end of the block. One round of events lets its work
            // begin, then it is destroyed, most likely before its cards arrive.
            StartPage page(context.context());
            page.show();
            QCoreApplication::processEvents();
        }
        // Waiting for the second page keeps the event loop running, so a late result of the first
        // page's job has a chance to arrive while this test can still notice it.
        StartPage page(context.context());
        QSignalSpy shown(&page, &StartPage::overviewShown);
        // wait() returns false after its time limit, so a page that never finishes fails here.
        // Once the signal has come, the cards must already exist, and the next line compares
        // without waiting.
        QVERIFY(shown.wait());
        QCOMPARE(cardsOf(&page).size(), 2);
    }

    void overviewWaitsForThePreferences()
    {
        TestContext context;
        addTwoAquariums(context);
        context.restart(); // the preference file is not read yet
        StartPage page(context.context());
        page.resize(420, 1200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(cardsOf(&page).size(), 2);
        QCOMPARE(cardsOf(&page)[0]->accessibleName(), kRiffLines.join(u'\n'));
        // Cards that arrive late must still be placed directly below their heading and not at the
        // end of the page.
        QTRY_COMPARE(textsTopToBottom(&page).mid(2, 3),
            QStringList({ QStringLiteral("Deine Becken"), kRiffLines[0], kRiffLines[1] }));
    }

    void writesTheVersionEachTimeItIsCreated()
    {
        TestContext context;
        QVERIFY(!context.prefs().contains(QStringLiteral("Version")));
        {
            // The constructor alone writes the version; the page is never shown. Comparing with an
            // optional tells a missing entry from an empty one.
            StartPage page(context.context());
            QCOMPARE(
                context.prefs().readString(QStringLiteral("Version")), std::optional<QString>(QStringLiteral("1.0.1")));
        }
        // Read through a reopened store, so the value must have been saved and not merely held by
        // the store that wrote it.
        QCOMPARE(context.reopenPrefs()->readString(QStringLiteral("Version")),
            std::optional<QString>(QStringLiteral("1.0.1")));
        // after a reset the next start page writes it again
        (void)context.prefs().clear();
        QVERIFY(!context.prefs().contains(QStringLiteral("Version")));
        StartPage again(context.context());
        QCOMPARE(
            context.prefs().readString(QStringLiteral("Version")), std::optional<QString>(QStringLiteral("1.0.1")));
    }

    void anEntryOpensTheSavesOfItsAquarium_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("mouse") << false;
        QTest::newRow("Enter") << true;
    }

    void anEntryOpensTheSavesOfItsAquarium()
    {
        QFETCH(bool, byKeyboard);
        TestContext context;
        addTwoAquariums(context);
        const std::unique_ptr<HomeScreen> home = activeHome(context);
        QVERIFY(home);
        QTRY_COMPARE(cardsOf(home->currentPage()).size(), 2);
        // The card is deleted with the start page when the tab changes. QPointer then turns null,
        // which is checked below; a plain pointer would dangle.
        QPointer<AquariumOverviewCard> second = cardsOf(home->currentPage()).value(1);
        QVERIFY(second);
        // A card can exist before it is visible, and a hidden widget gets neither the click nor
        // the focus.
        QTRY_VERIFY(second->isVisible());
        if (byKeyboard) {
            second->setFocus(Qt::TabFocusReason);
            // pressKey() is given no target, so the card must have the focus first.
            pressKey(Qt::Key_Return);
        } else {
            clickOn(second);
        }
        // The tab changes once the press is over, never inside it.
        QCOMPARE(home->selectedIndex(), 0);
        // Counted from 0, index 4 is "Messwerte". Changing tabs inside the press would delete the
        // card while it was still handling its own event.
        QTRY_COMPARE(home->selectedIndex(), 4);
        QVERIFY(!second);
        auto* history = qobject_cast<HistoryPage*>(home->currentPage());
        QVERIFY(history);
        // The chosen id must reach the history page. It is the second aquarium, so falling back to
        // the first one would fail.
        QCOMPARE(history->selectedId(), std::optional<QString>(kNano));
        QCOMPARE(history->aquariumSelector()->currentText(), QStringLiteral("Garnelen Nano"));
        // The card that had the focus is gone, so the focus must land on a useful place for
        // someone working by keyboard.
        QCOMPARE(QApplication::focusWidget(), history->aquariumSelector());
    }

    void tabReachesTheEntriesInTheirPlace_data()
    {
        // By default Qt's tab order follows the order in which widgets are made. With the
        // preferences read late, the cards are made after the widgets below them and would
        // otherwise come last.
        QTest::addColumn<bool>("readBefore");
        QTest::newRow("preferences read before") << true;
        QTest::newRow("preferences read after the page was made") << false;
    }

    void tabReachesTheEntriesInTheirPlace()
    {
        QFETCH(bool, readBefore);
        TestContext context;
        addTwoAquariums(context);
        if (!readBefore)
            context.restart();
        const std::unique_ptr<HomeScreen> home = activeHome(context);
        QVERIFY(home);
        QTRY_COMPARE(cardsOf(home->currentPage()).size(), 2);
        // Tab skips hidden widgets, so the walk may start only when the last card is visible.
        QTRY_VERIFY(cardsOf(home->currentPage()).constLast()->isVisible());
        // The walk starts from the help button, which makes the first card the first stop.
        home->helpButton()->setFocus(Qt::TabFocusReason);
        const QStringList stops = tabStops();
        QCOMPARE(stops.mid(0, 3),
            QStringList({ kRiffLines.join(u'\n'), kNanoLines.join(u'\n'), QStringLiteral("Unsere Produkte") }));
        // Counting back from the end leaves the stops in between open; they may change without
        // touching this test.
        QCOMPARE(stops.mid(stops.size() - 6, 6),
            QStringList({ QStringLiteral("Start"), QStringLiteral("Aquarien"), QStringLiteral("Süß"),
                QStringLiteral("Meer"), QStringLiteral("Messwerte"), QStringLiteral("Einstellungen") }));
        // Each card is a single stop, so its name must not turn up again later in the walk.
        QCOMPARE(stops.count(kRiffLines.join(u'\n')), 1);
    }

    void websiteOpensOnlyWhenTheSystemCan_data()
    {
        QTest::addColumn<bool>("canOpen");
        QTest::newRow("can") << true;
        QTest::newRow("cannot") << false;
    }

    void websiteOpensOnlyWhenTheSystemCan()
    {
        QFETCH(bool, canOpen);
        TestContext context;
        context.urlOpener.canOpenAnswer = canOpen;
        StartPage page(context.context());
        page.resize(800, 900);
        page.show();
        clickOn(findByName<QPushButton>(&page, QStringLiteral("Unsere Produkte")));
        // The system is asked exactly once in both cases; only its answer decides whether the
        // address is opened.
        QCOMPARE(context.urlOpener.asked, QList<QUrl> { QUrl(maker::kWebsite) });
        QCOMPARE(context.urlOpener.opened, canOpen ? QList<QUrl> { QUrl(maker::kWebsite) } : QList<QUrl> {});
        // Without a browser the click says so instead of doing nothing.
        if (canOpen) {
            QVERIFY(!Notice::current(&page));
        } else {
            QVERIFY(Notice::current(&page));
            QCOMPARE(Notice::current(&page)->text(),
                QStringLiteral("Link konnte nicht geöffnet werden: https://www.example.com/"));
        }
    }

    void contactLinksGoToTheSystemHandler()
    {
        TestContext context;
        StartPage page(context.context());
        page.resize(800, 1000);
        page.show();
        QList<QUrl> expected;
        for (const maker::Contact& contact : maker::kContacts) {
            // The button shows the number with its spaces, while the link must have none: "+12 34
            // 56" becomes "tel:+123456".
            QString digits = contact.phone;
            digits.remove(QLatin1Char(' '));
            // The leading plus marks the international form, which can be dialled from any
            // country.
            QVERIFY(digits.startsWith(QLatin1Char('+')));
            clickOn(findByName<QPushButton>(&page, QStringLiteral("Tel: ") + contact.phone));
            clickOn(findByName<QPushButton>(&page, QStringLiteral("E-Mail: ") + contact.mail));
            // Phone before mail, as in the clicks above: the lists are compared in order.
            expected << QUrl(QStringLiteral("tel:") + digits) << QUrl(QStringLiteral("mailto:") + contact.mail);
        }
        QCOMPARE(context.urlOpener.opened, expected);
        QVERIFY(context.urlOpener.asked.isEmpty()); // only the web site is asked about first

        QVERIFY(!Notice::current(&page));

        // No mail program: the user is told, with the address to use elsewhere.
        context.urlOpener.openAnswer = false;
        // Opening fails only from here on, after the check that successful clicks leave no notice.
        // The page must learn of the failure from the result of opening, because it does not ask
        // beforehand for mail links.
        clickOn(findByName<QPushButton>(&page, QStringLiteral("E-Mail: ") + maker::kContacts[0].mail));
        QVERIFY(Notice::current(&page));
        QCOMPARE(Notice::current(&page)->text(),
            QStringLiteral("Link konnte nicht geöffnet werden: mailto:") + maker::kContacts[0].mail);
    }

    void pageTexts()
    {
        TestContext context;
        StartPage page(context.context());
        page.resize(800, 1000);
        page.show();
        const QStringList texts = shownTexts(&page);
        // value() gives an empty string when a text is missing, so a short page fails the
        // comparison instead of stopping the program.
        QCOMPARE(texts.value(0), QStringLiteral("Willkommen in unserer App!"));
        QCOMPARE(texts.value(1), QStringLiteral("Geld, Zeit und Nerven sparen. Wasser genau messen!"));
        QVERIFY(texts.contains(QStringLiteral("Kontakt")));
        QCOMPARE(texts.count(QStringLiteral("• ") + maker::kProductRanges[0]), 1);
        QVERIFY(findByName<QPushButton>(&page, QStringLiteral("Weitere Hinweise zur App und zur Messung")));
        QVERIFY(findByName<QPushButton>(&page, QStringLiteral("Impressum und Datenschutz")));
    }

    void helpAndImprintOpenOnTopAndGoBack()
    {
        TestContext context;
        PageStack stack;
        // The test never deletes this page. It stays at the bottom of the stack and is clicked
        // again after going back.
        auto* start = new StartPage(context.context());
        stack.push(start);
        stack.resize(800, 900);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));

        clickOn(findByName<QPushButton>(start, QStringLiteral("Weitere Hinweise zur App und zur Messung")));
        QCOMPARE(stack.depth(), 2);
        QVERIFY(qobject_cast<FertiliserGuidePage*>(stack.top()));
        clickOn(findByName<QToolButton>(stack.top(), QStringLiteral("Zurück")));
        QCOMPARE(stack.depth(), 1);
        // Going back must show the same page object, not a new one.
        QCOMPARE(stack.top(), start);

        clickOn(findByName<QPushButton>(start, QStringLiteral("Impressum und Datenschutz")));
        QVERIFY(qobject_cast<ImprintPage*>(stack.top()));
        QVERIFY(shownTexts(stack.top()).contains(QStringLiteral("Impressum & Datenschutz")));
        // Escape is the second way back; the help page above was closed with its button.
        QTest::keyClick(stack.top(), Qt::Key_Escape);
        QCOMPARE(stack.depth(), 1);
    }

    void helpPageTexts()
    {
        FertiliserGuidePage page;
        page.resize(800, 900);
        page.show();
        const QStringList texts = shownTexts(&page);
        const QStringList headings { QStringLiteral("1. Bevor Sie erstmalig loslegen"), QStringLiteral("2. Navigation"),
            QStringLiteral("3. So ermitteln Sie ein Messergebnis"), QStringLiteral("4. Bedeutung \"zu hoch\""),
            QStringLiteral("5. Abweichungen von Tabellenwerten"), QStringLiteral("6. Genauigkeitshinweise"),
            QStringLiteral("7. Fortgeschrittene Begriffe") };
        int last = -1;
        for (const QString& heading : headings) {
            const int at = texts.indexOf(heading);
            // One check covers two faults. indexOf() gives -1 for a missing heading, which is
            // never greater than last, and a heading out of order gives an index that is too
            // small. Starting at -1 lets the first heading stand at index 0.
            QVERIFY2(at > last, qPrintable(heading));
            last = at;
        }
        QVERIFY(texts.contains(QStringLiteral("Senden Sie bei Fragen gerne eine E-Mail an ") + maker::kHelpMail));
        QVERIFY(texts.contains(QStringLiteral(
            "Genauigkeit: Kombination aus Richtigkeit und Präzision – die Werte stimmen und liegen eng beieinander.")));
        QVERIFY(texts.contains(QStringLiteral("Sensitivität / Empfindlichkeit: Maß dafür, wie gut zwei Proben "
                                              "unterschieden werden können. Steilere Kalibrierkurve → höherer "
                                              "Sensitivitätswert.")));
        // The sum is 30. It catches added or dropped paragraphs that are not quoted above, so it
        // must be changed together with the page's texts.
        QCOMPARE(texts.size(), 7 + 5 + 5 + 3 + 1 + 1 + 2 + 6);
        // the mail address is plain text, not a link
        QVERIFY(page.findChildren<QPushButton*>().isEmpty());
    }

    void imprintTexts()
    {
        ImprintPage page;
        page.resize(800, 900);
        page.show();
        // Both texts are labels, so they are found by object name; renaming them on the page
        // breaks this test.
        auto* imprint = page.findChild<QLabel*>(QStringLiteral("imprint"));
        auto* privacy = page.findChild<QLabel*>(QStringLiteral("privacy"));
        QVERIFY(imprint && privacy);
        QVERIFY(imprint->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(privacy->textInteractionFlags() & Qt::TextSelectableByMouse);

        const QStringList lines = imprint->text().split(QLatin1Char('\n'));
        QStringList prefixes { QStringLiteral("Inhaber: "), QStringLiteral("Labor: "),
            QStringLiteral("Telefonnummer: "), QStringLiteral("E-Mail-Adresse: "), QStringLiteral("UID "),
            QStringLiteral("In Deutschland UID ") };
        for (const QString& prefix : prefixes) {
            // Only the start of each line is fixed, so the details after it may change. "UID "
            // needs a line of its own, since the German one starts differently.
            QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); }),
                qPrintable(prefix));
        }

        // If no text matches, value(0) is empty and the next check fails.
        const QString statement = shownTexts(&page).filter(QStringLiteral("Der Schutz Ihrer Daten")).value(0);
        QVERIFY(statement.startsWith(QStringLiteral("Der Schutz Ihrer Daten ist uns wichtig. Diese App sammelt oder "
                                                    "speichert keine personenbezogenen Daten.\n\n"
                                                    "1. Verantwortliche Stelle\nVerantwortlich für die "
                                                    "Datenverarbeitung im Sinne der DSGVO ist Quellmolch.\n\n"
                                                    "2. Datenerhebung\nDiese App erhebt, speichert oder überträgt "
                                                    "keine personenbezogenen Daten.\nDie App ermöglicht es Ihnen,")));
        // The character between "z." and "B." is a narrow no-break space, which keeps the
        // abbreviation on one line. An ordinary space in the statement would not match.
        QVERIFY(statement.contains(QStringLiteral("Beim Teilen von Informationen über externe Anwendungen "
                                                  "(z.\u202FB. WhatsApp, E-Mail) erfolgt die Übertragung")));
        QVERIFY(statement.contains(QStringLiteral("\n\n5. Ihre Rechte\nDa die App selbst keine personenbezogenen "
                                                  "Daten erhebt oder speichert, ergeben sich im Rahmen der Nutzung "
                                                  "keine spezifischen Betroffenenrechte nach DSGVO.")));
        // Bold type is lost in the plain text, so it is checked on the HTML itself.
        QVERIFY(ImprintPage::privacyStatementHtml().contains(QStringLiteral("<b>4. Externe Dienste</b><br>")));
    }
};

// Creates the application object and runs the private slots as tests. The class is defined in a
// source file, so its generated meta-object code has to be included below.
QTEST_MAIN(TestStartPage)
#include "tst_start_page.moc"
