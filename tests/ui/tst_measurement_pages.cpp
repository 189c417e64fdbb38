// The two entry pages: rows, input filter, recalculation, storing and restoring inputs,
// result cells, info dialogs.
#include "core/preference_keys.h"
#include "page_window.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/home_screen.h"
#include "ui/main_window.h"
#include "ui/screens/freshwater_page.h"
#include "ui/screens/seawater_page.h"
#include "ui/widgets/bottom_navigation.h"
#include "ui/widgets/digit_field.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/rich_text.h"
#include "widget_lookup.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

using namespace qm;

namespace {

// The exact warning colour that resultColours compares with, so a page that draws its warnings in
// another shade of red fails there.
const QColor kRed(0xD3, 0x2F, 0x2F);

// A calibration table of the user's own, found before the bundled samples.
void writeTable(const TestContext& ctx, const QString& key, const QByteArray& text, const QString& series = "19",
    const QString& identifier = "112")
{
    // With the default arguments the key "Nitrat" ends up in tables/Serie19/R513/112/Nitrat.txt.
    // Tests that store no photometer id rely on the default "112" being the one the page looks up.
    const QString folder
        = QDir(ctx.folders.appDataDir()).filePath(QStringLiteral("tables/Serie%1/R513/%2").arg(series, identifier));
    // QVERIFY leaves the function it stands in, so a failure here ends the helper while the
    // calling test runs on. The failure is still recorded.
    QVERIFY(QDir().mkpath(folder));
    QFile file(QDir(folder).filePath(key + QStringLiteral(".txt")));
    // WriteOnly truncates the file, so a second table for the same key replaces the first instead
    // of adding lines to it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The text reaches the disk when the local QFile is destroyed at the end of the function. A
    // page opened after the call therefore finds the whole table.
    file.write(text);
}

// Reads the colour from the palette, so it sees only what a page sets there; a colour given by a
// style sheet need not show up in it.
QColor textColour(const QLabel* cell)
{
    return cell->palette().color(QPalette::WindowText);
}

} // namespace

// Drives the freshwater and seawater pages through key presses, clicks and accessible names, then
// compares cells, colours, focus and stored preferences. Qt Test calls init() and cleanup() around
// each test function and each of its data rows, so no row sees what another one stored. Most tests
// open a page alone with open(); those about switching tabs build a HomeScreen or MainWindow
// instead. The slots run in the order they are declared, which the last test depends on.
class TestMeasurementPages : public QObject {
    Q_OBJECT

private:
    // Declared before the window because members are destroyed in reverse order: the page must go
    // while the preferences it writes to still exist.
    std::unique_ptr<TestContext> m_ctx;
    // Holds the page that open() returns. A MeasurementPage pointer is therefore dead after
    // close() and must be fetched again from the next open().
    std::unique_ptr<QWidget> m_window;

    // Opens one of the two pages over the current context. Whatever a page reads while it is
    // built, such as a restored comment or stored inputs, has to be written before this call.
    MeasurementPage* open(bool freshwater, int width = 420)
    {
        return openEntryPage(m_window, m_ctx->context(), freshwater, width);
    }

    // Destroying the window also runs the page's own closing step, which writes its inputs.
    // Several tests call this in mid-test to look at what was stored, or to build a second page
    // from it.
    void close() { m_window.reset(); }

    QString stored(const QString& key) { return m_ctx->prefs().readString(key).value_or(QStringLiteral("<none>")); }

private slots:
    // A new context for each row brings back the starting state: no stored inputs, default
    // photometer id, no tables written by an earlier test.
    void init() { m_ctx = std::make_unique<TestContext>(); }

    void cleanup()
    {
        // The window goes first: a closing page still stores its inputs and gives back its hold on
        // the screen, and both need the context.
        m_window.reset();
        m_ctx.reset();
    }

    // Nothing stored: every factor shows 1, every reading and result is empty, and every row
    // carries its accessible names.
    void firstStart_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("someLabel");
        // The two labels differ in their dash, an en dash here and a plain hyphen in the seawater
        // row. Accessible names are compared character by character, so the two must not be made
        // alike.
        QTest::newRow("Süß") << true << 20 << "pH 4,5 – 5,65";
        QTest::newRow("Meer") << false << 11 << "pH 7 - 9,6";
    }

    void firstStart()
    {
        QFETCH(bool, freshwater);
        QFETCH(int, rows);
        QFETCH(QString, someLabel);
        MeasurementPage* page = open(freshwater);
        // The exact count guards the loop below, which would pass without checking anything if the
        // page listed no tests.
        QCOMPARE(page->tests().size(), rows);
        for (const TestDescriptor& test : page->tests()) {
            // The accessible names are the test's label plus a fixed word. Other tests find their
            // fields by the same pattern, so a changed label or suffix breaks the lookups there as
            // well.
            QLineEdit* factor = findByName<QLineEdit>(page, test.label + " Faktor");
            QLineEdit* reading = findByName<QLineEdit>(page, test.label + " Messwert");
            QLabel* result = findByName<QLabel>(page, test.label + " Ergebnis");
            // Checked before the pointers are used, and with the label as message, so that a
            // missing name is reported for its row instead of crashing the run.
            QVERIFY2(factor && reading && result, qPrintable(test.label));
            QCOMPARE(factor->text(), QStringLiteral("1"));
            QCOMPARE(reading->text(), QString());
            QCOMPARE(result->text(), QString());
        }
        QVERIFY(findByName<QLabel>(page, someLabel + " Ergebnis"));
        QCOMPARE(page->commentField()->text(), QString());
        QCOMPARE(page->commentField()->placeholderText(), QStringLiteral("z.B. nach WW"));
        QCOMPARE(page->timerButton()->text(), QStringLiteral("Mess-Timer starten"));
        QCOMPARE(page->saveButton()->text(), QStringLiteral("Daten speichern"));
        // The column header carries its line break inside the text. infoDialogs uses the same
        // string, break included, to find the button.
        QVERIFY(shownTexts(page).contains(QStringLiteral("Verdün-\nnungs F.")));
    }

    void commentStartsWithTheRestoredText()
    {
        // The write's result is checked before the page opens, because the page takes its start
        // text while it is being built.
        QVERIFY(m_ctx->prefs().writeString(prefkeys::kLastComment, "aus der Sicherung").result().ok());
        MeasurementPage* page = open(true);
        QCOMPARE(page->commentField()->text(), QStringLiteral("aus der Sicherung"));
        close();
        // The page reads that key but never writes it.
        QCOMPARE(stored(prefkeys::kLastComment), QStringLiteral("aus der Sicherung"));
    }

    void inputFilter_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectFrom"); // -1: no selection, cursor at the end
        QTest::addColumn<int>("selectLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("after");
        QTest::newRow("letter") << "12" << -1 << 0 << "a" << false << "12";
        QTest::newRow("fifth digit") << "1234" << -1 << 0 << "5" << false << "1234";
        QTest::newRow("digits up to four") << "" << -1 << 0 << "98765" << false << "9876";
        // The filter drops the letter first and then cuts to four digits: "12a345" becomes "12345"
        // and then "1234". Cutting first would leave "12a3" and thus "123".
        QTest::newRow("paste 12a345") << "" << -1 << 0 << "12a345" << true << "1234";
        QTest::newRow("paste into a full field") << "1234" << -1 << 0 << "7" << true << "1234";
        QTest::newRow("typed over a selection") << "1234" << 0 << 4 << "5" << false << "5";
        // Characters 2 and 3, "34", are selected. Replacing them leaves room for two digits, so
        // "5678" is cut to "56" and the field shows "1256".
        QTest::newRow("long paste over a selection") << "1234" << 2 << 2 << "5678" << true << "1256";
        // The refused letter still replaces the selection with nothing: the "4" goes and "123"
        // stays. It is not a key press without effect, as it is when nothing is selected.
        QTest::newRow("letter over a selection") << "1234" << 3 << 1 << "x" << false << "123";
    }

    void inputFilter()
    {
        QFETCH(QString, before);
        QFETCH(int, selectFrom);
        QFETCH(int, selectLength);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, after);
        MeasurementPage* page = open(true);
        // Factor and reading must filter alike, so each row runs on both fields.
        for (DigitField* field : { page->factorField("Nitrat"), page->readingField("Nitrat") }) {
            field->setFocus();
            // The factor field starts with "1", which has to go before the row's own text is
            // typed. In the empty reading field the same keys change nothing.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, before);
            // Makes sure the starting text went in unfiltered; otherwise the final comparison
            // would say nothing about the step under test.
            QCOMPARE(field->text(), before);
            if (selectFrom >= 0) {
                field->setSelection(selectFrom, selectLength);
            } else {
                field->end(false);
            }
            if (paste) {
                QGuiApplication::clipboard()->setText(typed);
                // Some platforms used for tests have no working clipboard, so the text is read
                // back first and paste() is used only if it arrived.
                if (QGuiApplication::clipboard()->text() == typed) {
                    field->paste();
                } else {
                    field->insert(typed); // no clipboard on this platform: what paste() does
                }
            } else {
                QTest::keyClicks(field, typed);
            }
            QCOMPARE(field->text(), after);
        }
    }

    // A refused key must leave no trace, not even a change that is taken back at once.
    void refusedCharacterChangesNothing()
    {
        MeasurementPage* page = open(true);
        DigitField* reading = page->readingField("KH");
        QTest::keyClicks(reading, "1234");
        // The freshwater page has stored the reading while the field is still focused, with no
        // need to leave it or close the page.
        QCOMPARE(stored("KH_messwert"), QStringLiteral("1234"));
        int changes = 0;
        connect(reading, &QLineEdit::textChanged, this, [&changes] { ++changes; });
        // One character for each reason to refuse: a fifth digit, a letter and a separator. The
        // count stays 0 because textChanged is not emitted for any of them.
        QTest::keyClicks(reading, "5a,");
        QCOMPARE(changes, 0);
        QCOMPARE(reading->text(), QStringLiteral("1234"));
    }

    // "2,5" would silently become 25: the refused separator is pointed out beside the field. The
    // hint covers no other field and takes no click, so that the next reading lands in the row
    // clicked while it is still shown.
    void refusedSeparatorShowsAHint_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("hint");
        // The 2 is taken, the comma refused and the 5 appended, which leaves "25" and must bring
        // up the hint.
        QTest::newRow("comma in a reading") << "Messwert"
                                            << "2,5"
                                            << "25" << true;
        // The default "1" is selected and typed over, so the field ends with "15" and not "115".
        QTest::newRow("point in a factor") << "Faktor"
                                           << "1.5"
                                           << "15" << true;
        QTest::newRow("digits only") << "Messwert"
                                     << "412"
                                     << "412" << false;
    }

    void refusedSeparatorShowsAHint()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, hint);
        MeasurementPage* page = open(true);
        DigitField* target = findByName<DigitField>(page, QStringLiteral("Nitrat ") + field);
        QVERIFY(target);
        target->setFocus();
        // Selecting all lets the first digit replace the factor's default "1". A reading is empty
        // at this point and is not affected.
        target->selectAll();
        QTest::keyClicks(target, typed);
        QCOMPARE(target->text(), kept);
        if (!hint) {
            QVERIFY(!target->shownHint());
            return;
        }
        QLabel* shown = target->shownHint();
        QVERIFY(shown);
        QCOMPARE(shown->text(), QStringLiteral("Nur ganze Zahlen"));
        QWidget* window = page->window();
        // Both rectangles are mapped into window coordinates, since the hint and the fields may
        // have different parents and their own positions could not be compared.
        const QRect place(shown->mapTo(window, QPoint(0, 0)), shown->size());
        const QRect own(target->mapTo(window, QPoint(0, 0)), target->size());
        QVERIFY(!place.intersects(own));
        for (const QLineEdit* other : window->findChildren<QLineEdit*>()) {
            // Hidden line edits are left out, as their geometry says nothing about what the user
            // sees covered.
            if (other != target && other->isVisible()) {
                QVERIFY2(!place.intersects(QRect(other->mapTo(window, QPoint(0, 0)), other->size())),
                    qPrintable(other->accessibleName()));
            }
        }

        // A click where the hint lies reaches what is under it; the next row's field takes its click.
        QVERIFY(window->childAt(place.center()) != shown);
        DigitField* next = findByName<DigitField>(page, QStringLiteral("Phosphat ") + field);
        QVERIFY(next);
        next->selectAll();
        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_VERIFY(next->hasFocus());
        // The click sets the cursor and drops the selection. Without selecting again, "650" would
        // be added to the "1" that a factor field already holds.
        next->selectAll();
        QTest::keyClicks(next, "650");
        QCOMPARE(next->text(), QStringLiteral("650"));
        // The digits went to the clicked row and the field with the hint kept its text, so the
        // focus really moved on.
        QCOMPARE(target->text(), kept);
    }

    // The maker's address in the "Wassertest" info is a link; where no browser takes it, the
    // dialog says so.
    void wassertestAddressIsALink()
    {
        MeasurementPage* page = open(true);
        m_ctx->urlOpener.canOpenAnswer = false;
        clickOn(page->infoButton("Wassertest"));
        QTRY_VERIFY(activeDialog());
        ModalDialog* dialog = activeDialog();
        QLabel* body = findByName<QLabel>(dialog, QStringLiteral("Wassertest"));
        QVERIFY(body);
        QVERIFY2(
            body->text().contains(QStringLiteral("<a href=\"https://www.example.com/\">")), qPrintable(body->text()));
        // The link must be reachable with the keyboard as well as the mouse.
        QVERIFY(body->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
        // Emitting the signal does what activating the link would do, without having to find the
        // link's position inside the label.
        emit body->linkActivated(QStringLiteral("https://www.example.com/"));
        QCOMPARE(m_ctx->urlOpener.asked, QList<QUrl> { QUrl("https://www.example.com/") });
        QVERIFY(m_ctx->urlOpener.opened.isEmpty());
        // The notice is looked up on the dialog and not on the page, which lies behind the dialog.
        QVERIFY(Notice::current(dialog));
        QCOMPARE(Notice::current(dialog)->text(),
            QStringLiteral("Link konnte nicht geöffnet werden: https://www.example.com/"));

        m_ctx->urlOpener.canOpenAnswer = true;
        emit body->linkActivated(QStringLiteral("https://www.example.com/"));
        QCOMPARE(m_ctx->urlOpener.opened, QList<QUrl> { QUrl("https://www.example.com/") });
    }

    // A reading of 0 is a measurement and must not be treated like an empty field. The table
    // therefore has an entry at 0, and its 2.5 has to appear.
    void readingZeroIsLookedUp()
    {
        writeTable(*m_ctx, "Nitrat", "0 2.5\n400 1.0\n");
        MeasurementPage* page = open(true);
        QTest::keyClicks(page->readingField("Nitrat"), "0");
        // result() gives the bare number with two decimals, while the cell adds the unit.
        QCOMPARE(page->result("Nitrat"), QStringLiteral("2.50"));
        QCOMPARE(page->resultCell("Nitrat")->text(), QStringLiteral("2.50 mg/l"));
        QTest::keyClick(page->readingField("Nitrat"), Qt::Key_Backspace);
        QCOMPARE(page->resultCell("Nitrat")->text(), QString());
        QCOMPARE(stored("Nitrat_messwert"), QString());
    }

    void everyChangeRecalculatesAndStoresTheRow()
    {
        writeTable(*m_ctx, "Nitrat", "400 3.0\n412 3.75\n");
        MeasurementPage* page = open(true);
        // Typing passes through "4" and "41" before "412". Each step recalculates, and the checks
        // look at the state after the last one.
        QTest::keyClicks(page->readingField("Nitrat"), "412");
        QCOMPARE(page->resultCell("Nitrat")->text(), QStringLiteral("3.75 mg/l"));
        QCOMPARE(stored("Nitrat_messwert"), QStringLiteral("412"));
        // The factor is stored along with the reading although nobody has touched it yet: the row
        // is written as a whole.
        QCOMPARE(stored("Nitrat_faktor"), QStringLiteral("1"));
        page->factorField("Nitrat")->selectAll();
        QTest::keyClicks(page->factorField("Nitrat"), "2");
        // The table value times the factor, 3.75 x 2 = 7.50, without the reading being typed
        // again.
        QCOMPARE(page->resultCell("Nitrat")->text(), QStringLiteral("7.50 mg/l"));
        QCOMPARE(stored("Nitrat_faktor"), QStringLiteral("2"));
    }

    void clearedFactorCountsAsOneAndIsKeptEmpty()
    {
        writeTable(*m_ctx, "Nitrat", "412 3.75\n");
        MeasurementPage* page = open(true);
        QTest::keyClicks(page->readingField("Nitrat"), "412");
        page->factorField("Nitrat")->selectAll();
        QTest::keyClicks(page->factorField("Nitrat"), "4");
        // 3.75 x 4 = 15.00. The factor must have shown its effect first, or the return to 3.75
        // below would prove nothing.
        QCOMPARE(page->result("Nitrat"), QStringLiteral("15.00"));
        page->factorField("Nitrat")->setFocus();
        QTest::keyClick(page->factorField("Nitrat"), Qt::Key_Backspace);
        // An empty factor counts as 1 in the calculation, so the result is the plain table value
        // again.
        QCOMPARE(page->result("Nitrat"), QStringLiteral("3.75"));
        QCOMPARE(stored("Nitrat_faktor"), QString());
        close();
        page = open(true);
        // After reopening, the field stays empty instead of showing the default "1", because a
        // stored empty text differs from a key that was never written. The result still counts it
        // as 1.
        QCOMPARE(page->factorField("Nitrat")->text(), QString());
        QCOMPARE(page->result("Nitrat"), QStringLiteral("3.75"));
    }

    void manganBAlsoRecalculatesManganA()
    {
        MeasurementPage* page = open(true);
        // Mangan_A is typed first and gives no result alone. Its cell can then change only through
        // the reading of Mangan_B, and that is the dependency under test.
        QTest::keyClicks(page->readingField("Mangan_A"), "500");
        QCOMPARE(page->resultCell("Mangan_A")->text(), QString());
        QTest::keyClicks(page->readingField("Mangan_B"), "250");
        // The expected text ends in a space with no unit after it, unlike the cell of Mangan_B.
        QCOMPARE(page->resultCell("Mangan_A")->text(), QStringLiteral("0.50 "));
        QCOMPARE(page->resultCell("Mangan_B")->text(), QStringLiteral("0.02 mg/l"));
        QCOMPARE(stored("Mangan_A_messwert"), QStringLiteral("500"));
        QCOMPARE(stored("Mangan_B_messwert"), QStringLiteral("250"));
    }

    // Red for the range and identifier warnings of each page, black for the rest.
    void resultColours_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("fotometer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("red");
        // The table gives 1e308 for 300. Times 10 that is beyond the range of a double, so the
        // result is no finite number and the cell shows "Fehler", in black.
        QTest::newRow("Fehler") << true << "Nitrat"
                                << "300"
                                << "10"
                                << ""
                                << "Fehler" << false;
        QTest::newRow("Division durch 0") << true << "Mangan_A"
                                          << "0"
                                          << "1"
                                          << ""
                                          << "Division durch 0" << false;
        QTest::newRow("Q zu hoch") << true << "Mangan_B"
                                   << "950"
                                   << "1"
                                   << ""
                                   << "Q zu hoch" << true;
        QTest::newRow("zu niedrig") << true << "Nitrat"
                                    << "900"
                                    << "1"
                                    << ""
                                    << "zu niedrig" << true;
        // The tables written by the test lie under "112", so the id 999 does not match them. On
        // the freshwater page the message is a single line and red.
        QTest::newRow("Fotometerkennung falsch!") << true << "Nitrat"
                                                  << "300"
                                                  << "1"
                                                  << "999"
                                                  << "Fotometerkennung falsch!" << true;
        QTest::newRow("number") << true << "Nitrat"
                                << "600"
                                << "1"
                                << ""
                                << "5.00 mg/l" << false;
        // The same wrong id on the seawater page: here the text has a line break and stays black.
        // The difference between the pages is intended by this table and must survive a change to
        // shared code.
        QTest::newRow("Meer: zwei Zeilen") << false << "Nitrat_M"
                                           << "300"
                                           << "1"
                                           << "999"
                                           << "Fotometer-\nkennung falsch!" << false;
        QTest::newRow("Meer: zu niedrig") << false << "Nitrat_M"
                                          << "900"
                                          << "1"
                                          << ""
                                          << "zu niedrig" << true;
        QTest::newRow("Meer: pH") << false << "pH_7_96_M"
                                  << "600"
                                  << "1"
                                  << ""
                                  << "8.20 pH" << false;
    }

    void resultColours()
    {
        QFETCH(bool, freshwater);
        QFETCH(QString, key);
        QFETCH(QString, reading);
        QFETCH(QString, factor);
        QFETCH(QString, fotometer);
        QFETCH(QString, shown);
        QFETCH(bool, red);
        // All tables are written for every row, which keeps the rows short. For Nitrat, 300 leads
        // to the overflow, 600 to a plain number and 900 to the "zu niedrig" warning.
        writeTable(*m_ctx, "Nitrat", "300 1e308\n600 5.0\n900 0.01\n");
        writeTable(*m_ctx, "Nitrat_M", "900 0.01\n");
        writeTable(*m_ctx, "pH_7_96_M", "600 8.2\n");
        if (!fotometer.isEmpty()) {
            QVERIFY(m_ctx->prefs().writeString(prefkeys::kPhotometerId, fotometer).result().ok());
        }
        MeasurementPage* page = open(freshwater);
        if (key.startsWith("Mangan")) {
            // The Mangan rows need both readings. The one under test takes its value from the row
            // and its partner a fixed one: 1000 for Mangan_A, 500 for Mangan_B. The factor column
            // has no effect here.
            QTest::keyClicks(page->readingField("Mangan_A"), key == "Mangan_A" ? reading : "1000");
            QTest::keyClicks(page->readingField("Mangan_B"), key == "Mangan_B" ? reading : "500");
        } else {
            page->factorField(key)->selectAll();
            QTest::keyClicks(page->factorField(key), factor);
            QTest::keyClicks(page->readingField(key), reading);
        }
        QCOMPARE(page->resultCell(key)->text(), shown);
        QCOMPARE(textColour(page->resultCell(key)), red ? kRed : QColor(Qt::black));
    }

    // Through the navigation: "Süß" and "Meer" make their pages anew on every switch.
    void switchingTabsKeepsTheInputs()
    {
        // HomeScreen is a local object, so it and its current page are destroyed at the end of the
        // test, before cleanup() drops the context.
        HomeScreen home(m_ctx->context());
        home.resize(700, 800);
        home.show();
        home.selectTab(2);
        auto* fresh = qobject_cast<FreshwaterPage*>(home.currentPage());
        QVERIFY(fresh);
        QTest::keyClicks(fresh->readingField("GH"), "7");
        fresh->factorField("GH")->selectAll();
        QTest::keyClicks(fresh->factorField("GH"), "2");
        // The reading times the factor, 7 x 2 = 14.00; no table is written for this row.
        QCOMPARE(fresh->resultCell("GH")->text(), QStringLiteral("14.00 °dGH"));
        // Turns null when the page is destroyed, which proves that the switch really discards it.
        // From then on "fresh" must not be used until it is set again.
        QPointer<QWidget> old(fresh);
        home.selectTab(3);
        // Waits, since the old page may be deleted only when the event loop runs.
        QTRY_VERIFY(!old);
        QVERIFY(qobject_cast<SeawaterPage*>(home.currentPage()));
        home.selectTab(2);
        fresh = qobject_cast<FreshwaterPage*>(home.currentPage());
        QVERIFY(fresh);
        QCOMPARE(fresh->readingField("GH")->text(), QStringLiteral("7"));
        QCOMPARE(fresh->factorField("GH")->text(), QStringLiteral("2"));
        QCOMPARE(fresh->resultCell("GH")->text(), QStringLiteral("14.00 °dGH"));
        // Three pages have been made by now, yet just one hold is left: each discarded page has
        // given its own back.
        QCOMPARE(m_ctx->screenAwake.holders, 1);
    }

    // A reading typed and left by a click on another tab straight away, the field still
    // focused, is kept as when the field was left first.
    void aReadingTypedJustBeforeATabClickIsKept_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("key");
        // The index of the tab to switch to by a click. A negative value stands for Ctrl plus that
        // digit instead.
        QTest::addColumn<int>("away");
        QTest::newRow("Süß to Messwerte") << 2 << "Nitrat" << 4;
        QTest::newRow("Süß to Meer") << 2 << "Chlorid" << 3;
        QTest::newRow("Meer to Einstellungen") << 3 << "Nitrat_M" << 5;
        QTest::newRow("Meer to Start") << 3 << "Kalium_M" << 0;
        QTest::newRow("Süß to Aquarien by Ctrl+2") << 2 << "KH" << -2;
    }

    void aReadingTypedJustBeforeATabClickIsKept()
    {
        QFETCH(int, tab);
        QFETCH(QString, key);
        QFETCH(int, away);
        std::unique_ptr<MainWindow> window;
        HomeScreen* home = openHome(window, m_ctx->context(), 800, 700);
        QVERIFY(home);
        clickOn(home->navigation()->entryButton(tab));
        auto* page = qobject_cast<MeasurementPage*>(home->currentPage());
        QVERIFY(page);
        DigitField* reading = page->readingField(key);
        clickOn(reading);
        QTRY_VERIFY(reading->hasFocus());
        // Keys go to whatever widget has the focus, as with a real keyboard, so the test also
        // notices when the click did not focus the field.
        QTest::keyClicks(QApplication::focusWidget(), "412");
        if (away < 0) {
            // The shortcut leaves the focus in the field until the page goes.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 - away), Qt::ControlModifier);
            // Ctrl+2 opens the second tab, which has index 1. With -2, Key_0 - away gives Key_2
            // above, and -away - 1 gives 1 here.
            away = -away - 1;
        } else {
            clickOn(home->navigation()->entryButton(away));
        }
        QCOMPARE(home->selectedIndex(), away);
        // Checked before the page is opened again, so the value must have been stored by leaving
        // the tab or earlier.
        QCOMPARE(stored(key + "_messwert"), QStringLiteral("412"));
        clickOn(home->navigation()->entryButton(tab));
        page = qobject_cast<MeasurementPage*>(home->currentPage());
        QVERIFY(page);
        QCOMPARE(page->readingField(key)->text(), QStringLiteral("412"));
        // Read through a newly opened store as well, to show that the value does not live only in
        // the store the pages use.
        QCOMPARE(m_ctx->reopenPrefs()->readString(key + "_messwert"), QStringLiteral("412"));
    }

    // The page is made anew on every switch; what was typed into the comment survives it, each
    // water type its own, and wins over the restored start text. Nothing of it is stored.
    void commentSurvivesATabSwitch()
    {
        QVERIFY(m_ctx->prefs().writeString(prefkeys::kLastComment, "aus der Sicherung").result().ok());
        HomeScreen home(m_ctx->context());
        home.resize(700, 800);
        home.show();
        home.selectTab(2);
        auto* fresh = qobject_cast<FreshwaterPage*>(home.currentPage());
        QVERIFY(fresh);
        QCOMPARE(fresh->commentField()->text(), QStringLiteral("aus der Sicherung"));
        // Selecting all makes the typed text replace the restored one instead of being appended to
        // it.
        fresh->commentField()->selectAll();
        QTest::keyClicks(fresh->commentField(), "nach WW");

        home.selectTab(3);
        auto* sea = qobject_cast<SeawaterPage*>(home.currentPage());
        QVERIFY(sea);
        // The seawater page still starts from the restored text: the comment typed on the other
        // page must not leak over.
        QCOMPARE(sea->commentField()->text(), QStringLiteral("aus der Sicherung"));
        sea->commentField()->clear();
        QTest::keyClicks(sea->commentField(), "Riff");

        // A detour over a tab that is no entry page, so the comment has to survive more than a
        // direct change between the two.
        home.selectTab(0);
        home.selectTab(2);
        fresh = qobject_cast<FreshwaterPage*>(home.currentPage());
        QVERIFY(fresh);
        QCOMPARE(fresh->commentField()->text(), QStringLiteral("nach WW"));
        home.selectTab(3);
        sea = qobject_cast<SeawaterPage*>(home.currentPage());
        QVERIFY(sea);
        QCOMPARE(sea->commentField()->text(), QStringLiteral("Riff"));
        QCOMPARE(stored(prefkeys::kLastComment), QStringLiteral("aus der Sicherung"));

        // What an import or a reset does: the kept comments go, the restored text shows again.
        m_ctx->context().drafts = {};
        // The freshwater page built now finds no kept comment and falls back to the stored
        // preference.
        home.selectTab(2);
        fresh = qobject_cast<FreshwaterPage*>(home.currentPage());
        QVERIFY(fresh);
        QCOMPARE(fresh->commentField()->text(), QStringLiteral("aus der Sicherung"));
    }

    // "KH" is one key on both pages.
    void khRowIsShared()
    {
        MeasurementPage* sea = open(false);
        QTest::keyClicks(sea->readingField("KH"), "6");
        QCOMPARE(sea->resultCell("KH")->text(), QStringLiteral("6.00 °dKH"));
        // Closing first makes the second page depend on the stored values alone.
        close();
        MeasurementPage* fresh = open(true);
        QCOMPARE(fresh->readingField("KH")->text(), QStringLiteral("6"));
        QCOMPARE(fresh->resultCell("KH")->text(), QStringLiteral("6.00 °dKH"));
    }

    // The seawater page stores a row's inputs only after a calculation that gave a value, and
    // all of them when it closes.
    void seawaterStoresInputsAfterAValue()
    {
        writeTable(*m_ctx, "Nitrat_M", "500 1.5\n");
        MeasurementPage* page = open(false);
        // Changed after the page was opened: the page must look up the id for each calculation and
        // not keep the one it started with.
        QVERIFY(m_ctx->prefs().writeString(prefkeys::kPhotometerId, "77").result().ok()); // no such tables
        QTest::keyClicks(page->readingField("Phosphat_M"), "12");
        QCOMPARE(page->resultCell("Phosphat_M")->text(), QStringLiteral("Fotometer-\nkennung falsch!"));
        // The calculation ended in a message, so nothing has been written for the row, not even an
        // empty text.
        QCOMPARE(stored("Phosphat_M_messwert"), QStringLiteral("<none>"));
        QVERIFY(m_ctx->prefs().writeString(prefkeys::kPhotometerId, "112").result().ok());
        QTest::keyClicks(page->readingField("Nitrat_M"), "500");
        QCOMPARE(stored("Nitrat_M_messwert"), QStringLiteral("500"));
        close();
        // Closing writes every row, including this one, whose calculation never gave a value.
        QCOMPARE(stored("Phosphat_M_messwert"), QStringLiteral("12"));
    }

    void factorKAppliesToCalcium25()
    {
        // The factor scales the reading before the lookup: 600 x 0.85 = 510, and the table holds
        // 400.0 at 510. Without the factor, 600 would be looked up, and scaling the result would
        // not give 400.00 from the entry at 500 either.
        writeTable(*m_ctx, "Calcium_25_M", "500 300.0\n510 400.0\n");
        QVERIFY(m_ctx->prefs().writeString(prefkeys::kFaktorK, "0.85").result().ok());
        MeasurementPage* page = open(false);
        QTest::keyClicks(page->readingField("Calcium_25_M"), "600");
        QCOMPARE(page->result("Calcium_25_M"), QStringLiteral("400.00"));
    }

    void baseTextSizeFollowsThePageWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("size");
        // The first and last rows hold the ends of the tested range, 10 and 16, and the middle row
        // a size in between.
        QTest::newRow("narrow") << 240 << 10;
        QTest::newRow("between") << 390 << 13;
        QTest::newRow("wide") << 1200 << 16;
    }

    void baseTextSizeFollowsThePageWidth()
    {
        QFETCH(int, width);
        QFETCH(int, size);
        MeasurementPage* page = open(true, width);
        QCOMPARE(page->baseTextSize(), size);
        QCOMPARE(page->resultCell("Nitrat")->font().pixelSize(), size);
        // The height of the input fields stays at 35 for every width, while the text size changes.
        QCOMPARE(page->readingField("Nitrat")->height(), 35);
    }

    void infoDialogs_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textStart");
        QTest::newRow("Wassertest") << true << "Wassertest"
                                    << "Wassertest"
                                    << "Anleitungen zu den Wassertests gibt es unter ";
        // The button is found by the column header, while the dialog has a title of its own, so
        // the two columns differ here.
        QTest::newRow("Faktor") << true << "Verdün-\nnungs F."
                                << "Verdünnungs-Faktor"
                                << "1:5-Verdünnung (Faktor = 5):\n\n4 Teile destilliertes Wasser 1 + Teil";
        QTest::newRow("Messwert") << false << "Messwert"
                                  << "Messwert"
                                  << "Der Messwert wird in mV angegeben. Das heißt, ohne Punkt oder Komma, nur die "
                                     "Zahlen auf dem Fotometer.";
        QTest::newRow("Ergebnis Süß") << true << "Ergebnis"
                                      << "Ergebnis"
                                      << "Bei Ergebnissen über 20mg/l sollten folgende Tests mit Verdünnung "
                                         "durchgeführt werden:\nNitrat, Kalium, Magnesium\n\nCalcium sollte immer "
                                         "mit 1:10-Verdünnung durchgeführt werden.";
        // The same header leads to a different text on each page, which is why "Ergebnis" has a
        // row for both.
        QTest::newRow("Ergebnis Meer") << false << "Ergebnis"
                                       << "Ergebnis"
                                       << "Das Ergebnis wird automatisch unter Einbezug des Faktors bestimmt. Faktor "
                                          "F und Faktor K werden automatisch aus den Einstellungen übernommen.";
    }

    void infoDialogs()
    {
        QFETCH(bool, freshwater);
        QFETCH(QString, header);
        QFETCH(QString, title);
        QFETCH(QString, textStart);
        MeasurementPage* page = open(freshwater);
        clickOn(page->infoButton(header));
        QTRY_VERIFY(activeDialog());
        ModalDialog* dialog = activeDialog();
        QCOMPARE(dialog->title(), title);
        const QStringList texts = shownTexts(dialog);
        // Only the start is compared, so the texts may go on after it. On failure, the message
        // lists all texts shown in the dialog.
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.startsWith(textStart); }),
            qPrintable(texts.join(" | ")));
        clickOn(dialog->button(QStringLiteral("Schließen")));
        QTRY_VERIFY(!activeDialog());
        // A click beside it closes it too.
        clickOn(page->infoButton(header));
        QTRY_VERIFY(activeDialog());
        // The point is in the dialog's own coordinates: the widget reaches beyond its visible
        // panel, and its corner at (3, 3) must lie outside the panel.
        QTest::mouseClick(activeDialog(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTRY_VERIFY(!activeDialog());
    }

    void richTextMarksBoldRunsWithinALine()
    {
        // Markers pair up only within one line. The "**" before "a" finds no partner before the
        // line break and stays as text. The next one, after "b", then pairs with the one before
        // "x", which makes " und " bold and leaves "x** y" plain.
        const QList<RichTextRun> runs = richTextRuns(QStringLiteral("**fett:**\n\nnormal **a\nb** und **x** y"));
        const QList<RichTextRun> expected { { "fett:", true }, { "\n\nnormal **a\nb", false }, { " und ", true },
            { "x** y", false } };
        QCOMPARE(runs, expected);
        MeasurementPage* page = open(true);
        // The caller takes ownership of the label, so the test deletes it before the page is
        // closed.
        std::unique_ptr<QLabel> label(page->buildRichText(QStringLiteral("**1:5:**\nText")));
        // The size in the markup fits the default page width of open(); a different width there
        // may change it.
        QVERIFY(label->text().contains(QStringLiteral("font-weight:bold; font-size:18px\">1:5:</span>")));
        QVERIFY(!label->text().contains(QStringLiteral("**")));
    }

    void screenIsKeptAwakeWhileThePageExists()
    {
        open(true);
        // The hold is taken by opening the page alone, with nothing typed.
        QCOMPARE(m_ctx->screenAwake.holders, 1);
        close();
        QCOMPARE(m_ctx->screenAwake.holders, 0);
    }

    void clickBesideAFieldEndsTyping()
    {
        MeasurementPage* page = open(true);
        page->readingField("Nitrit")->setFocus();
        QTRY_VERIFY(page->readingField("Nitrit")->hasFocus());
        QLabel* label = nullptr;
        for (QLabel* candidate : page->findChildren<QLabel*>()) {
            // Labels are matched by their visible text. Any plain label would do, as long as it
            // belongs to a row other than the focused field.
            if (candidate->text() == QStringLiteral("Nitrat")) {
                label = candidate;
            }
        }
        QVERIFY(label);
        clickOn(label);
        // Checked without waiting: the click itself has to take the focus away.
        QVERIFY(!page->readingField("Nitrit")->hasFocus());
    }

    // "Messwerte in die blauen Felder eintragen und Enter drücken": Enter goes on to the next
    // row's reading, so that the next number is not appended to this one; after the last row the
    // comment follows. Tab still stops at the factor in between.
    void enterGoesOnToTheNextReading_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QString>("from");
        // The key of the row that should follow. An empty text marks the last row, where the
        // comment field comes next.
        QTest::addColumn<QString>("next");
        QTest::newRow("Süß") << true << "Nitrat"
                             << "Phosphat";
        QTest::newRow("Süß, last row") << true << "GH"
                                       << "";
        QTest::newRow("Meer") << false << "Magnesium_M"
                              << "Kalium_M";
        QTest::newRow("Meer, last row") << false << "KH"
                                        << "";
    }

    void enterGoesOnToTheNextReading()
    {
        QFETCH(bool, freshwater);
        QFETCH(QString, from);
        QFETCH(QString, next);
        MeasurementPage* page = open(freshwater);
        DigitField* reading = page->readingField(from);
        reading->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(reading->hasFocus());
        QTest::keyClicks(reading, "700");
        QTest::keyClick(reading, Qt::Key_Return);
        // The cast gives both branches the common type QWidget*, which the conditional operator
        // needs for two unrelated pointer types.
        QWidget* expected = next.isEmpty() ? static_cast<QWidget*>(page->commentField()) : page->readingField(next);
        QTRY_VERIFY(expected->hasFocus());
        // Typed into the focused widget, so a failed move shows up: after "700" the old field
        // would still take one digit and hold "7007".
        QTest::keyClicks(QApplication::focusWidget(), "776");
        QCOMPARE(reading->text(), QStringLiteral("700"));
        // Enter must not disturb the reading it leaves, in the field or in the store.
        QCOMPARE(stored(from + "_messwert"), QStringLiteral("700"));
        if (!next.isEmpty()) {
            QCOMPARE(page->readingField(next)->text(), QStringLiteral("776"));
            QCOMPARE(stored(next + "_messwert"), QStringLiteral("776"));
        } else {
            QCOMPARE(page->commentField()->text(), QStringLiteral("776"));
        }

        reading->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(reading->hasFocus());
        QTest::keyClick(reading, Qt::Key_Tab);
        // From a reading, Tab goes to the factor of the following row, which Enter skips. After
        // the last row, the target of Tab is not checked.
        if (!next.isEmpty()) {
            QTRY_VERIFY(page->factorField(next)->hasFocus());
        }
    }

    // Last: it runs the application's event loop to its end.
    void shutdownClearsReadingsButKeepsFactors()
    {
        MeasurementPage* page = open(true);
        QTest::keyClicks(page->readingField("KH"), "7");
        page->factorField("KH")->selectAll();
        QTest::keyClicks(page->factorField("KH"), "3");
        // quit() has no effect before the event loop runs, so a zero timer calls it as soon as
        // exec() has started.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec(); // emits aboutToQuit on its way out
        // The stored reading is emptied while the page is still open, so this is the work of the
        // shutdown and not of closing the page.
        QCOMPARE(stored("KH_messwert"), QString());
        close(); // the page's own close step comes after
        std::unique_ptr<PreferenceStore> next = m_ctx->reopenPrefs();
        QCOMPARE(next->readString("KH_messwert").value_or("<none>"), QString());
        QCOMPARE(next->readString("KH_faktor").value_or("<none>"), QStringLiteral("3"));
        // The second store is given up before a page works on the context's own store again.
        next.reset();
        page = open(true);
        QCOMPARE(page->readingField("KH")->text(), QString());
        QCOMPARE(page->factorField("KH")->text(), QStringLiteral("3"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMeasurementPages)
#include "tst_measurement_pages.moc"
