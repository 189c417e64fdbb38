// The "Messwerte" page: the table of an aquarium's saves, its column actions and the report.
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "dialog_answerer.h"
#include "keyboard_walk.h"
#include "message_log.h"
#include "page_window.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/keyboard_rule.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/history_page.h"
#include "ui/screens/history_table_model.h"
#include "ui/screens/history_table_view.h"
#include "ui/screens/recalculation_dialog.h"
#include "ui/screens/target_range_dialog.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "unwritable_folder.h"
#include "widget_lookup.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace qm;

namespace {

// Works a HistoryPage with mouse, key and context-menu events on a store that each test fills
// itself. The usual path is addAquarium(), store(), open(), an action, and then a comparison of
// the model's cells, the stored list and the notice. Dialogs block the call that opens them, so a
// DialogAnswerer has to exist before the action; what it saw is compared afterwards. Writes are
// answered later, so a spy on historyWritten is created before the action and waitWritten() comes
// before the stored list is read.
const QString kFresh = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000a");
const QString kSea = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000c");

// Without a value for `freshwater` the record has no "suesswasser" key at all, which is a
// different case from false. The measurements matter to the report test, which expects the net
// volume computed from them.
Value aquarium(const QString& id, const QString& name, std::optional<bool> freshwater = true)
{
    Value record;
    record.set("id", Value::fromText(id));
    record.set("name", Value::fromText(name));
    record.set("breite", Value::fromDouble(60));
    record.set("hoehe", Value::fromDouble(30));
    record.set("tiefe", Value::fromDouble(30));
    record.set("glasstaerke", Value::fromDouble(5));
    record.set("wasserkante", Value::fromDouble(2));
    record.set("hardscape", Value::fromDouble(3));
    if (freshwater)
        record.set("suesswasser", Value::fromBool(*freshwater));
    return record;
}

// A save of the freshwater page: every test, Nitrat and Mangan set.
QString freshSave(const QString& stamp, const QString& nitrat, const QString& comment = {})
{
    // Twenty results for nineteen test rows: Mangan_A and Mangan_B are both saved, but the page
    // has a single Mangan row. With the comment this gives rows 0 to 19, so Nitrat is row 1,
    // Mangan 16, KH 17, GH 18 and the comment 19; the tests below use these numbers.
    QList<std::pair<QString, QString>> results;
    for (const QString& key : QStringList { "Nitrit", "Nitrat", "Phosphat", "Eisen_sensitiv", "Eisen_komplett",
             "Chlorid", "Magnesium", "Magnesium_1_11", "Kalium", "Silikat", "Ammonium_20", "Ammonium_5", "pH_45_565",
             "pH_566_8", "Sauerstoff", "Calcium", "Mangan_A", "Mangan_B", "KH", "GH" })
        results.append({ key,
            key == "Nitrat"                ? nitrat
                : key.startsWith("Mangan") ? "0.40"
                : key == "KH"              ? "7.00"
                                           : "" });
    return MeasurementEntry::encode(stamp, results, comment);
}

} // namespace

class TestHistoryPage : public QObject {
    Q_OBJECT

private:
    // The context outlives the window and the tester, which both lean on it; cleanup() keeps to
    // that order.
    std::unique_ptr<TestContext> m_ctx;
    std::unique_ptr<QWidget> m_window;
    // Checks the model's signals and indexes during everything a test does with the page, and
    // reports a broken rule as a test failure.
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    void addAquarium(const Value& record) { QVERIFY(m_ctx->aquarien().append(record).ok()); }
    // result() blocks until the write has been answered, so the list is in place before the page
    // is opened.
    void store(const QString& id, const QStringList& list)
    {
        QVERIFY(m_ctx->prefs().writeStringList(prefkeys::historyListKey(id), list).result().ok());
    }
    // Reads through the preference store that the page uses as well. Where a test wants to know
    // what a newly opened store finds, it asks reopenPrefs() instead.
    QStringList stored(const QString& id) { return prefkeys::historyList(m_ctx->prefs(), id); }

    // The window goes into m_window, which keeps the page alive until cleanup(). The tester is
    // attached right after opening, before the test changes anything.
    HistoryPage* open()
    {
        auto* page = openPage<HistoryPage>(m_window, m_ctx->context(), 800, 900);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            page->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return page;
    }

    // Column 0 is the newest save, whatever its place in the stored list.
    static QString cell(HistoryPage* page, int row, int column)
    {
        return page->model()->index(row, column).data().toString();
    }
    static QStringList columnTexts(HistoryPage* page, int column)
    {
        QStringList texts;
        for (int row = 0; row < page->model()->rowCount(); ++row)
            texts << cell(page, row, column);
        return texts;
    }
    // A header holds date and time with a line break between them, as in "10.03.2025\n18:30:05".
    static QStringList headers(HistoryPage* page)
    {
        QStringList texts;
        for (int c = 0; c < page->model()->columnCount(); ++c)
            texts << page->model()->headerData(c, Qt::Horizontal).toString();
        return texts;
    }
    static QStringList rowLabels(HistoryPage* page)
    {
        QStringList texts;
        for (int r = 0; r < page->model()->rowCount(); ++r)
            texts << page->model()->headerData(r, Qt::Vertical).toString();
        return texts;
    }
    // Scrolls first, because visualRect() is in viewport coordinates and moves with the scroll
    // position. A point taken earlier may be wrong after this has been called for another cell.
    static QPoint cellCentre(HistoryPage* page, int row, int column)
    {
        HistoryTableView* view = page->table();
        view->scrollTo(page->model()->index(row, column));
        return view->visualRect(page->model()->index(row, column)).center();
    }
    // No notice and an empty notice give the same empty text, so an isEmpty() check on it stands
    // for "nothing was announced".
    static QString noticeText(QWidget* page)
    {
        Notice* notice = Notice::current(page);
        return notice ? notice->text() : QString();
    }
    // QSignalSpy::wait() looks for a new signal. One that came while a dialog was still closing
    // would be missed, so a spy that is already filled counts at once. A test that expects a
    // second write has to empty the spy first, or this returns immediately.
    static bool waitWritten(QSignalSpy& spy) { return !spy.isEmpty() || spy.wait(5000); }

    // An element is test key, lower bound, upper bound and interval in days, separated by "|":
    // "KH|7|9|7" means 7 to 9, every 7 days. An empty place means that the value is not set.
    void storeTargets(const QString& id, const QStringList& list)
    {
        QVERIFY(m_ctx->prefs().writeStringList(prefkeys::targetRangesListKey(id), list).result().ok());
    }
    QStringList storedTargets(const QString& id) { return prefkeys::targetRangesList(m_ctx->prefs(), id); }
    // The row menu's one action, once the menu is open.
    static QAction* targetAction(HistoryPage* page)
    {
        // Gives null while the menu is missing, hidden or holds anything but one action, so
        // QTRY_VERIFY can call it again and again until the menu is up.
        QMenu* menu = page->rowMenu();
        if (!menu || !menu->isVisible() || menu->actions().size() != 1)
            return nullptr;
        return menu->actions().constFirst();
    }
    static QPoint labelCentre(HistoryPage* page, int row)
    {
        // In coordinates of the labels' viewport, the widget to which the mouse events are sent.
        HistoryRowLabels* labels = page->table()->rowLabels();
        return { labels->width() / 2, labels->sectionViewportPosition(row) + labels->sectionSize(row) / 2 };
    }

private slots:
    void init() { m_ctx = std::make_unique<TestContext>(); }
    void cleanup()
    {
        // From user to used: the tester watches the page's model, the page lives in the window,
        // and the window's page works on the context.
        m_tester.reset();
        m_window.reset();
        m_ctx.reset();
    }

    // The stored order is 02.03., 10.03., 01.03., so neither keeping nor reversing it gives the
    // expected columns. "kein Eintrag" has no "|" and gets no column; an element with an empty
    // stamp before the "|" does get one, as a later test shows.
    void columnsNewestFirst()
    {
        addAquarium(aquarium(kFresh, "Mein_Becken"));
        store(kFresh,
            { freshSave("02.03.2025-09:00:00", "2.00"), freshSave("10.03.2025-18:30:05", "3.00"),
                freshSave("01.03.2025-07:15:00", "1.00"), "kein Eintrag" });
        HistoryPage* page = open();
        QCOMPARE(
            headers(page), QStringList({ "10.03.2025\n18:30:05", "02.03.2025\n09:00:00", "01.03.2025\n07:15:00" }));
        QCOMPARE(cell(page, 1, 0), QString("3.00"));
        QCOMPARE(cell(page, 1, 2), QString("1.00"));
        // Nitrit was saved without a value, which the table shows as "-" and not as an empty cell.
        QCOMPARE(cell(page, 0, 0), QString("-"));
        // What a screen reader reads is what the cell shows.
        QCOMPARE(page->model()->index(1, 0).data(Qt::AccessibleTextRole).toString(), QString("3.00"));
        QCOMPARE(page->model()->index(19, 0).data(Qt::ToolTipRole).toString(), QString("Kommentar anzeigen"));
        QCOMPARE(page->table()->horizontalHeader()->sectionSize(0), 80);
        QCOMPARE(page->table()->horizontalHeader()->height(), 140);
        QCOMPARE(page->table()->verticalHeader()->width(), 140);
    }

    // Labels and values are compared over the full column, so a row that is missing, added or out
    // of place fails as well.
    void rowLists_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values");
        // The save comes from freshSave() with Nitrat 4.00. Its other values are 0.40 for Mangan
        // and 7.00 for KH; the comment cell stays empty because the text is read through
        // commentAt().
        QTest::newRow("freshwater") << true
                                    << QStringList { "Nitrit", "Nitrat", "Phosphat", "Eisen sensitiv", "Eisen komplett",
                                           "Chlorid", "Magnesium", "Magnesium 1:11", "Kalium", "Silikat",
                                           "Ammoniak 20min", "Ammoniak 5min", "pH 4,5 – 5,65", "pH 5,66 – 8",
                                           "Sauerstoff", "Calcium", "Mangan", "KH", "GH", "Kommentar" }
                                    << QStringList { "-", "4.00", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-",
                                           "-", "-", "-", "0.40", "7.00", "-", "" };
        // The aquarium's water type was changed after the save: only KH and the comment are shown.
        QTest::newRow("seawater") << false
                                  << QStringList { "Nitrit", "Nitrat", "Phosphat", "Magnesium 1:100", "Kalium 1:30",
                                         "Silikat", "Calcium 25°C", "pH 7 – 9,6", "Kupfer", "Eisen sensitiv", "KH",
                                         "Kommentar" }
                                  << QStringList { "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "7.00", "" };
    }
    void rowLists()
    {
        QFETCH(bool, freshwater);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        // The aquarium's water type picks the rows. The stored save is the same freshwater one in
        // both cases.
        addAquarium(aquarium(kFresh, "A", freshwater));
        store(kFresh, { freshSave("02.03.2025-09:00:00", "4.00", "nach WW") });
        HistoryPage* page = open();
        QCOMPARE(rowLabels(page), labels);
        QCOMPARE(columnTexts(page, 0), values);
        QCOMPARE(page->model()->commentAt(0), QString("nach WW"));
    }

    // Of four stored records two reach the selector: the one that is no record and the one with an
    // empty name are left out. An underscore in a name is shown as a space.
    void selectorFollowsTheStore()
    {
        // Has to be announced before the warning is written. QTest also fails the test if the
        // announced message does not come.
        QTest::ignoreMessage(QtDebugMsg, "⚠️ Unerwarteter Datentyp in Box: text");
        QVERIFY(m_ctx->aquarien().append(Value::fromText("kein Datensatz")).ok());
        addAquarium(aquarium(kSea, "Riff_Becken", false));
        addAquarium(aquarium("ohne-name", ""));
        addAquarium(aquarium(kFresh, "Wohnzimmer", std::nullopt)); // no water type: fresh water
        store(kSea, { "05.03.2025-10:00:00|Nitrit_M=0.02;KH=8.00;kommentar=" });
        store(kFresh, { freshSave("04.03.2025-10:00:00", "1.00"), freshSave("05.03.2025-10:00:00", "2.00") });
        HistoryPage* page = open();
        QComboBox* selector = page->aquariumSelector();
        QCOMPARE(selector->count(), 2);
        QCOMPARE(selector->itemText(0), QString("Riff Becken"));
        QCOMPARE(selector->itemText(1), QString("Wohnzimmer"));
        // Eleven seawater tests and the comment row.
        QCOMPARE(page->model()->rowCount(), 12);
        QCOMPARE(page->model()->columnCount(), 1);

        // Created after the page has opened, so it counts resets caused by the change of aquarium
        // and not those of the first filling.
        QSignalSpy reset(page->model(), &QAbstractItemModel::modelReset);
        selector->setFocus();
        QTest::keyClick(selector, Qt::Key_Down);
        QCOMPARE(page->selectedId(), std::optional<QString>(kFresh));
        // At least one reset is needed because the rows change from 12 to 20; how many the page
        // takes for it is left open.
        QVERIFY(reset.count() >= 1);
        QCOMPARE(page->model()->rowCount(), 20);
        QCOMPARE(headers(page), QStringList({ "05.03.2025\n10:00:00", "04.03.2025\n10:00:00" }));
    }

    void noAquariumShowsOnlyLabels()
    {
        HistoryPage* page = open();
        QVERIFY(!page->selectedId());
        // With no aquarium to name a water type the page falls back to the freshwater rows.
        QCOMPARE(page->model()->rowCount(), 20);
        QCOMPARE(page->model()->columnCount(), 0);
        clickOn(page->chartButton());
        QCOMPARE(noticeText(page), QString("Kein Aquarium ausgewählt"));
        clickOn(page->shareButton());
        QCOMPARE(noticeText(page), QString("Kein Aquarium ausgewählt"));
        // The refused report must leave the clipboard as it was, not overwrite it with an empty
        // text.
        QCOMPARE(m_ctx->clipboard.writes, 0);
    }

    void tapShowsTheHint()
    {
        addAquarium(aquarium(kFresh, "A"));
        const QStringList list { freshSave("02.03.2025-09:00:00", "4.00") };
        store(kFresh, list);
        HistoryPage* page = open();
        // Press and release follow each other at once, so this is a tap and not a hold.
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(page, 1, 0));
        QCOMPARE(noticeText(page), QString("Zum Bearbeiten oder Löschen lange drücken"));
        QCOMPARE(Notice::current(page)->durationMs(), 2000);
        // A tap explains how to edit but opens nothing, and the stored list stays as it was.
        QVERIFY(!activeDialog());
        QCOMPARE(stored(kFresh), list);
    }

    void commentDialog_data()
    {
        // A save without a comment piece and one with an empty piece look alike in the table but
        // not here: the first is shown as "-", the second as an empty text.
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("text");
        QTest::newRow("no comment piece") << "02.03.2025-09:00:00|KH=7.00"
                                          << "-";
        QTest::newRow("empty comment") << "02.03.2025-09:00:00|KH=7.00;kommentar="
                                       << "";
        QTest::newRow("comment") << "02.03.2025-09:00:00|KH=7.00;kommentar=nach WW, 20%"
                                 << "nach WW, 20%";
    }
    void commentDialog()
    {
        QFETCH(QString, element);
        QFETCH(QString, text);
        addAquarium(aquarium(kFresh, "A"));
        store(kFresh, { element });
        HistoryPage* page = open();
        // Set up before the key is pressed, because the dialog runs inside that key press and the
        // next line is reached after it has closed.
        DialogAnswerer answerer({ "Schließen" });
        // The comment cell answers the keyboard as well as a click.
        page->table()->setFocus();
        // Row 19 is the comment row. Enter acts on the current cell, so it has to be made current
        // first.
        page->table()->setCurrentIndex(page->model()->index(19, 0));
        QTest::keyClick(page->table(), Qt::Key_Return);
        QVERIFY(answerer.done());
        QCOMPARE(answerer.titles, QStringList("Kommentar"));
        QCOMPARE(answerer.texts, QStringList(text));
    }

    void columnOptionsByEveryWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("long press") << "press";
        QTest::newRow("right click") << "right";
        QTest::newRow("Shift+F10") << "shiftF10";
        QTest::newRow("context-menu key") << "menu";
    }
    // Four ways must lead to the same dialog for the same kind of cell. It is answered with
    // "Abbrechen", so the stored list and the number of columns also show that looking at the
    // options changes nothing.
    void columnOptionsByEveryWay()
    {
        QFETCH(QString, way);
        addAquarium(aquarium(kFresh, "A"));
        const QStringList list { freshSave("01.03.2025-09:00:00", "1.00"), freshSave("02.03.2025-09:00:00", "2.00") };
        store(kFresh, list);
        HistoryPage* page = open();
        HistoryTableView* view = page->table();
        // Row 1, column 1 is the Nitrat of the older save, which is first in the stored list.
        const QPoint at = cellCentre(page, 1, 1);
        DialogAnswerer answerer({ "Abbrechen" });
        if (way == "press") {
            QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            // The button stays down while the event loop runs, which lets the hold time pass. The
            // release below comes after the dialog has been answered, and it must not count as a
            // tap.
            QTRY_VERIFY(answerer.done());
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QVERIFY(noticeText(page).isEmpty()); // a hold is no tap
        } else if (way == "right") {
            // The event carries the point twice, relative to the viewport and on the screen, and
            // goes to the viewport, the widget that the positions refer to.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
        } else {
            view->setFocus();
            // With the keyboard there is no pointer position; the options belong to the column of
            // the current cell.
            view->setCurrentIndex(page->model()->index(1, 1));
            if (way == "shiftF10")
                QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
            else
                QTest::keyClick(view, Qt::Key_Menu);
        }
        QVERIFY(answerer.done());
        QCOMPARE(answerer.titles, QStringList("Aktion wählen"));
        QCOMPARE(answerer.texts, QStringList("Was möchtest du mit dieser Spalte tun?"));
        // constFirst() is the button list of the first dialog that was answered, here the one and
        // only.
        QCOMPARE(answerer.buttons.constFirst(), QStringList({ "Spalte bearbeiten", "Spalte löschen", "Abbrechen" }));
        QCOMPARE(stored(kFresh), list);
        QCOMPARE(page->model()->columnCount(), 2);
    }

    // The date above a column is part of it: a right click there opens that column's actions.
    void rightClickOnADateOpensItsColumnActions()
    {
        addAquarium(aquarium(kFresh, "A"));
        const QStringList list { freshSave("01.03.2025-09:00:00", "1.00"), freshSave("02.03.2025-09:00:00", "2.00"),
            freshSave("03.03.2025-09:00:00", "3.00") };
        store(kFresh, list);
        HistoryPage* page = open();
        QHeaderView* dates = page->table()->horizontalHeader();
        // The middle column, 02.03.
        const QPoint at(dates->sectionViewportPosition(1) + dates->sectionSize(1) / 2, dates->height() / 2);
        QSignalSpy written(page, &HistoryPage::historyWritten);
        DialogAnswerer answerer({ "Spalte löschen" });
        // The position is relative to the header's own viewport, so the column is found from the
        // date and not from a cell below it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, dates->viewport()->mapToGlobal(at));
        QApplication::sendEvent(dates->viewport(), &event);
        QVERIFY(answerer.done());
        QCOMPARE(answerer.titles, QStringList("Aktion wählen"));
        QVERIFY(waitWritten(written));
        // Newest first, the middle of three columns is the save of 02.03., which is also in the
        // middle of the stored list. Its neighbours on both sides must remain.
        QCOMPARE(stored(kFresh), QStringList({ list[0], list[2] }));
    }

    // A label too long for one line of the 140 units is drawn on two, whole, inside its cell.
    void longRowLabelsWrapWithinTheirCell()
    {
        // No save is stored: the labels are there without any column.
        addAquarium(aquarium(kSea, "Riff", false));
        HistoryPage* page = open();
        QHeaderView* labels = page->table()->verticalHeader();
        // A desktop with a larger font than the program's 14 px.
        QFont large = labels->font();
        // Larger text makes the wrapping necessary at a width that stays at 140.
        large.setPixelSize(17);
        labels->setFont(large);
        QTRY_VERIFY(rowLabels(page).contains("Magnesium 1:100"));
        const int row = int(rowLabels(page).indexOf("Magnesium 1:100"));
        QCOMPARE(labels->width(), 140);
        // A fixed pixel format, so that the gray values read below do not depend on what the
        // platform's grab delivers.
        const QImage shown = labels->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int top = labels->sectionViewportPosition(row);
        const int height = labels->sectionSize(row);
        QList<bool> inked;
        int rightmost = 0;
        // The last pixel row of the cell and the last pixel column of the image are left out, so
        // that a border drawn there does not count as text.
        for (int y = top; y < top + height - 1; ++y) {
            bool any = false;
            for (int x = 0; x < shown.width() - 1; ++x) {
                // Dark pixels count as text; the lighter edge pixels of smoothed letters do not,
                // which keeps the gap between two lines clear.
                if (qGray(shown.pixel(x, y)) < 100) {
                    any = true;
                    rightmost = std::max(rightmost, x);
                }
            }
            inked << any;
        }
        // Two bands of text with blank rows between them, and nothing cut at the right edge.
        int bands = 0;
        // A band starts at a row with ink whose predecessor has none. For blank, ink, ink, blank,
        // ink that is two starts, so two lines of text.
        for (qsizetype i = 0; i < inked.size(); ++i)
            bands += inked[i] && (i == 0 || !inked[i - 1]) ? 1 : 0;
        QCOMPARE(bands, 2);
        // The rightmost ink must stay left of 136. Text cut off at the edge would reach up to it.
        QVERIFY(rightmost < 140 - 4);
    }

    void deleteRemovesSameStampsAndUndoPutsThemBack()
    {
        addAquarium(aquarium(kFresh, "A"));
        // Two saves share this stamp. The last element's stamp is the same but for a missing
        // digit, so a comparison by prefix would delete it too.
        const QString stamp = "02.03.2025-09:00:00";
        const QStringList list { freshSave("01.03.2025-09:00:00", "1.00"), freshSave(stamp, "2.00"),
            freshSave("03.03.2025-09:00:00", "3.00"), freshSave(stamp, "2.50"), "02.03.2025-09:00:0|kurz" };
        store(kFresh, list);
        HistoryPage* page = open();
        // Five elements give four columns: the two with the same stamp share one, and the short
        // stamp has its own.
        QCOMPARE(page->model()->columnCount(), 4);

        QSignalSpy written(page, &HistoryPage::historyWritten);
        DialogAnswerer answerer({ "Spalte löschen" });
        page->showColumnOptions(stamp);
        QVERIFY(waitWritten(written));
        // takeFirst() also empties the spy, so that the next waitWritten() waits for the undo and
        // not for this delete.
        QCOMPARE(written.takeFirst().constFirst().toBool(), true);
        // Both elements with the stamp are gone, while the one with the short stamp is still
        // there.
        QCOMPARE(stored(kFresh), QStringList({ list[0], list[2], list[4] }));
        // A newly opened store must find the same list, which shows that the delete reached the
        // file and not just memory.
        QCOMPARE(m_ctx->reopenPrefs()->readStringList(prefkeys::historyListKey(kFresh)),
            std::optional<QStringList>({ list[0], list[2], list[4] }));
        QVERIFY(!headers(page).contains("02.03.2025\n09:00:00"));
        QCOMPARE(page->model()->columnCount(), 3);

        Notice* notice = Notice::current(page);
        QVERIFY(notice);
        QCOMPARE(notice->text(), QString("Spalte gelöscht"));
        // Long enough to be found: 10 s, not the 4 s of every other notice.
        QCOMPARE(notice->durationMs(), 10000);
        QVERIFY(notice->actionButton());
        QCOMPARE(notice->actionButton()->text(), QString("Rückgängig"));
        clickOn(notice->actionButton());
        QVERIFY(waitWritten(written));
        QCOMPARE(written.takeFirst().constFirst().toBool(), true);
        // The undo has to put both elements back at their old places, index 1 and 3; the
        // comparison covers order as well as content.
        QCOMPARE(stored(kFresh), list);
        QCOMPARE(m_ctx->reopenPrefs()->readStringList(prefkeys::historyListKey(kFresh)), std::optional(list));
        QCOMPARE(headers(page).at(1), QString("02.03.2025\n09:00:00"));
        // Of several saves with one stamp the column shows the later element, 2.50 and not 2.00.
        QCOMPARE(cell(page, 1, 1), QString("2.50"));
    }

    // By keyboard: the notice's "Rückgängig" is the next Tab stop after the table, and Ctrl+Z
    // undoes the last delete while the page is shown, also once its notice has gone; only once.
    void undoByKeyboard_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Tab to Rückgängig, Enter") << "tab";
        QTest::newRow("Ctrl+Z while the notice shows") << "ctrlZ";
        QTest::newRow("Ctrl+Z after the notice went") << "ctrlZLate";
    }

    // All three ways start with a delete made by keyboard. They differ in how the undo is reached,
    // and they must end with the same list.
    void undoByKeyboard()
    {
        QFETCH(QString, way);
        addAquarium(aquarium(kFresh, "A"));
        const QStringList list { freshSave("01.03.2025-09:00:00", "1.00"), freshSave("02.03.2025-09:00:00", "2.00") };
        store(kFresh, list);
        HistoryPage* page = open();
        // Keyboard focus needs an active window; without it hasFocus() stays false and the waits
        // below run out.
        QVERIFY(showAndActivate(m_window.get()));
        QSignalSpy written(page, &HistoryPage::historyWritten);
        HistoryTableView* view = page->table();
        view->setFocus(Qt::TabFocusReason);
        view->setCurrentIndex(page->model()->index(1, 0));
        QTRY_VERIFY(view->hasFocus());
        DialogAnswerer answerer({ "Spalte löschen" });
        QTest::keyClick(view, Qt::Key_Menu);
        QVERIFY(waitWritten(written));
        // Throws away the delete's signal, so that the wait further down is for the undo.
        written.clear();
        QCOMPARE(stored(kFresh), QStringList { list[0] });
        // A QPointer, because the notice may be destroyed during the test; the check after the
        // undo then finds null instead of a stale address.
        QPointer<Notice> notice = Notice::current(page);
        QVERIFY(notice);
        // The offscreen platform hands the activation back to no window when a dialog closes.
        QVERIFY(showAndActivate(m_window.get()));
        QTRY_VERIFY(view->hasFocus());

        if (way == "tab") {
            // A push button outside a dialog normally answers Space, not Enter. The test has no
            // program window, so it has to install the rule itself before it presses Return.
            installEnterPressesButtons(*qApp); // as the program window does
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The cast gives both sides the same type, which QCOMPARE demands.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(notice->actionButton()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            // Ctrl+Z belongs to the page and not to the notice, so it has to work after the notice
            // has been sent away.
            if (way == "ctrlZLate")
                notice->dismiss();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        }
        QVERIFY(waitWritten(written));
        QCOMPARE(stored(kFresh), list);
        QCOMPARE(page->model()->columnCount(), 2);
        // Hidden or already destroyed both count as gone.
        QTRY_VERIFY(!notice || !notice->isVisible());

        // Nothing left to undo: a second Ctrl+Z writes nothing and doubles nothing.
        written.clear();
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        // Nothing may be written, so the test waits for a short while and expects the wait to run
        // out.
        QVERIFY(!written.wait(200));
        QCOMPARE(stored(kFresh), list);
    }

    void leavingThePageEndsTheUndo()
    {
        addAquarium(aquarium(kFresh, "A"));
        store(kFresh, { freshSave("01.03.2025-09:00:00", "1.00"), freshSave("02.03.2025-09:00:00", "2.00") });
        HistoryPage* page = open();
        QSignalSpy written(page, &HistoryPage::historyWritten);
        // Called directly, without the options dialog, which plays no part here.
        page->deleteSave("02.03.2025-09:00:00");
        QVERIFY(waitWritten(written));
        QPointer<Notice> notice = Notice::current(page);
        QVERIFY(notice);
        // The page goes while its notice still offers the undo. The notice has to disappear with
        // it, as its button belongs to a page that no longer exists.
        delete page;
        QTRY_VERIFY(!notice || !notice->isVisible());
        // The delete itself stands; leaving the page takes away the chance to undo, not the
        // change.
        QCOMPARE(stored(kFresh).size(), 1);
    }

    void failedDeleteKeepsTheColumn()
    {
        addAquarium(aquarium(kFresh, "A"));
        const QStringList list { freshSave("01.03.2025-09:00:00", "1.00") };
        store(kFresh, list);
        // The save has to be on the disk before the folder is blocked. Otherwise the failure could
        // be that of the preparation and not of the delete.
        QVERIFY(m_ctx->prefs().flush().ok());
        HistoryPage* page = open();
        test::UnwritableFolder unwritable(m_ctx->folders.appDataDir());
        // Confirms that the folder really refuses writes. If it did not, the delete would succeed
        // and the checks below would fail for an unrelated reason.
        QVERIFY(unwritable.blocked());

        QSignalSpy written(page, &HistoryPage::historyWritten);
        page->deleteSave("01.03.2025-09:00:00");
        QVERIFY(waitWritten(written));
        // The signal also comes after a failed write, with false. It says that the write has been
        // answered, not that it worked.
        QCOMPARE(written.constFirst().constFirst().toBool(), false);
        QVERIFY2(noticeText(page).startsWith("Fehler: "), qPrintable(noticeText(page)));
        QCOMPARE(page->model()->columnCount(), 1);
        // The refused delete has to be taken back in memory too, not just left out of the file.
        QCOMPARE(stored(kFresh), list);
        // Makes the folder writable again before cleanup() takes the context down.
        QVERIFY(unwritable.restore());
    }

    // Escape or a click beside the edit dialog after a change asks first; unchanged, it closes
    // at once. "Nein" keeps the dialog and what was typed; "Ja" throws it away.
    void dismissingTheEditDialog_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer");
        QTest::newRow("unchanged, Escape") << false << "escape"
                                           << "";
        QTest::newRow("unchanged, beside") << false << "beside"
                                           << "";
        QTest::newRow("changed, Escape, Nein") << true << "escape"
                                               << "Nein";
        QTest::newRow("changed, beside, Ja") << true << "beside"
                                             << "Ja";
        QTest::newRow("changed, Escape, Ja") << true << "escape"
                                             << "Ja";
    }

    // The dialog runs inside editSave(), so what happens in it is noted in local variables and
    // compared after it has closed. A failing check inside one of the lambdas would leave that
    // lambda alone and not the test.
    void dismissingTheEditDialog()
    {
        QFETCH(bool, change);
        QFETCH(QString, way);
        QFETCH(QString, answer);
        addAquarium(aquarium(kFresh, "A"));
        const QString stamp = "01.03.2025-09:00:00";
        const QStringList list { freshSave(stamp, "1.00") };
        store(kFresh, list);
        HistoryPage* page = open();
        QVERIFY(showAndActivate(m_window.get()));
        bool stillOpenAfterAnswer = false;
        QString typedAfterAnswer;
        QString focusedAnswer;
        // Steps are used up one per dialog: this one for the edit dialog, the one added below for
        // the question.
        QList<DialogAnswerer::Step> steps { [&](ModalDialog* dialog) {
            QLineEdit* nitrat = findByName<QLineEdit>(dialog, "Nitrat");
            if (change) {
                nitrat->selectAll();
                QTest::keyClicks(nitrat, "9,5");
            }
            // Later, so that the answerer is free to answer the question it may bring.
            QPointer<ModalDialog> open(dialog);
            // Runs after this step has returned, in the dialog's own event loop. Done directly,
            // Escape would bring up the question while the answerer is still busy with this step.
            QTimer::singleShot(0, dialog, [&, open, nitrat] {
                if (way == "escape")
                    QTest::keyClick(open->focusWidget() ? open->focusWidget() : open.data(), Qt::Key_Escape);
                else
                    DialogAnswerer::clickOutside()(open);
                // Reached when the question, if there was one, has been answered: the key press or
                // click above does not return before.
                stillOpenAfterAnswer = open && open->isVisible();
                // `nitrat` belongs to the dialog, so it may be read only if the dialog is still
                // there. The QPointer tells the two cases apart.
                if (stillOpenAfterAnswer) {
                    typedAfterAnswer = nitrat->text();
                    // Ends the dialog kept open by "Nein", or editSave() would not return.
                    // "Abbrechen" asks nothing more; the list of titles would show a third dialog
                    // otherwise.
                    clickOn(open->button("Abbrechen"));
                }
            });
        } };
        // An unchanged dialog must close without a question, so no step is prepared for one.
        if (!answer.isEmpty()) {
            steps.append([&](ModalDialog* question) {
                // "Nein" has to hold the focus when the question opens, so that a hasty Enter
                // keeps what was typed.
                if (QWidget* focused = question->focusWidget())
                    focusedAnswer = focused->accessibleName();
                clickOn(question->button(answer));
            });
        }
        DialogAnswerer answerer(steps);
        page->editSave(stamp);
        QVERIFY(answerer.done());
        if (answer.isEmpty()) {
            QCOMPARE(answerer.titles, QStringList { "Messwerte bearbeiten (" + stamp + ")" });
            QVERIFY(!stillOpenAfterAnswer);
        } else {
            QCOMPARE(answerer.titles, QStringList({ "Messwerte bearbeiten (" + stamp + ")", "Änderungen verwerfen?" }));
            QCOMPARE(answerer.buttons.at(1), QStringList({ "Nein", "Ja" }));
            QCOMPARE(focusedAnswer, QStringLiteral("Nein"));
            QCOMPARE(stillOpenAfterAnswer, answer == "Nein");
            if (answer == "Nein")
                QCOMPARE(typedAfterAnswer, QStringLiteral("9,5"));
        }
        // In none of the cases was anything saved, so the list is the same even where 9,5 was
        // typed.
        QCOMPARE(stored(kFresh), list);
        QCOMPARE(cell(page, 1, 0), QStringLiteral("1.00"));
    }

    void editSeawaterColumn()
    {
        addAquarium(aquarium(kSea, "Riff", false));
        const QString stamp = "05.03.2025-10:00:00";
        // The edited save is the second element in the store but column 0 in the table, being the
        // newer one.
        store(kSea,
            { "04.03.2025-10:00:00|KH=6.00;kommentar=",
                stamp + "|Nitrit_M=0.02;Nitrat_M=zu hoch;KH=8.00;kommentar=alt" });
        HistoryPage* page = open();
        QStringList shownInFields;
        QSignalSpy written(page, &HistoryPage::historyWritten);
        DialogAnswerer answerer({ [&](ModalDialog* dialog) {
            // Read before anything is typed, so this is what the dialog was opened with, in the
            // order of the page's rows.
            const auto fields = dialog->findChildren<QLineEdit*>();
            for (QLineEdit* field : fields)
                shownInFields << field->accessibleName() + "=" + field->text();
            QLineEdit* nitrat = findByName<QLineEdit>(dialog, "Nitrat");
            nitrat->selectAll();
            // A decimal comma is accepted in the field; the stored form has a point, 12.5.
            QTest::keyClicks(nitrat, "12,5");
            QLineEdit* kh = findByName<QLineEdit>(dialog, "KH");
            kh->selectAll();
            // A value that was there and is deleted is stored as "-", so KH=8.00 becomes KH=- and
            // its piece stays in the save.
            QTest::keyClick(kh, Qt::Key_Backspace);
            // A letter breaks the filter and empties the field.
            QLineEdit* kupfer = findByName<QLineEdit>(dialog, "Kupfer");
            QTest::keyClicks(kupfer, "0,1x");
            // Enter in a value field only drops the focus.
            QTest::keyClick(kupfer, Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            auto* comment = findByName<QPlainTextEdit>(dialog, "Kommentar");
            comment->clear();
            clickOn(dialog->button("Speichern"));
        } });
        page->editSave(stamp);
        QVERIFY(waitWritten(written));
        QVERIFY(answerer.done());
        QCOMPARE(answerer.titles, QStringList("Messwerte bearbeiten (05.03.2025-10:00:00)"));
        QCOMPARE(shownInFields,
            QStringList({ "Nitrit=0.02", "Nitrat=zu hoch", "Phosphat=", "Magnesium 1:100=", "Kalium 1:30=", "Silikat=",
                "Calcium 25°C=", "pH 7 – 9,6=", "Kupfer=", "Eisen sensitiv=", "KH=8.00" }));
        // Only what was typed over is written: Kupfer, emptied by the filter, was empty before.
        QCOMPARE(stored(kSea).at(1), stamp + "|Nitrit_M=0.02;Nitrat_M=12.5;KH=-;kommentar=-");
        // The save next to it has to come through the rewriting of the list unchanged.
        QCOMPARE(stored(kSea).at(0), QString("04.03.2025-10:00:00|KH=6.00;kommentar="));
        QCOMPARE(cell(page, 1, 0), QString("12.5"));
        // Row 10 is KH on a seawater page, not row 17 as on a freshwater one.
        QCOMPARE(cell(page, 10, 0), QString("-"));
        // An emptied comment is stored as "-" like an emptied value, and not as an empty piece.
        QCOMPARE(page->model()->commentAt(0), QString("-"));
        QVERIFY(!activeDialog());
    }

    // Saves the page's rows do not show (Mangan_A; after a change of water type nearly all)
    // lose nothing when only the comment is edited.
    void editingTheCommentKeepsEveryOtherPiece_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::newRow("freshwater aquarium") << true;
        QTest::newRow("aquarium switched to seawater") << false;
    }
    // The dialog shows fields for the page's rows only, while the save holds more. A save rebuilt
    // from the fields would lose the pieces that have none.
    void editingTheCommentKeepsEveryOtherPiece()
    {
        QFETCH(bool, freshwater);
        addAquarium(aquarium(kFresh, "A", freshwater));
        const QString stamp = "02.03.2025-09:00:00";
        const QString other = freshSave("01.03.2025-09:00:00", "3.00", "erste");
        const QString saved = freshSave(stamp, "4.00", "alt, mit Komma");
        store(kFresh, { other, saved });
        HistoryPage* page = open();
        QSignalSpy written(page, &HistoryPage::historyWritten);
        DialogAnswerer answerer({ [](ModalDialog* dialog) {
            auto* comment = findByName<QPlainTextEdit>(dialog, "Kommentar");
            // Contains the characters that structure a stored save: ";" between pieces, "="
            // between name and value, "|" after the stamp.
            comment->setPlainText("Wasserwechsel, 30%; Dünger=2 | neu");
            clickOn(dialog->button("Speichern"));
        } });
        page->editSave(stamp);
        QVERIFY(waitWritten(written));
        QVERIFY(answerer.done());

        // Starts from the stored text and changes just the comment, so a lost, added or moved
        // piece makes the comparison fail.
        QString expected = saved;
        // The structuring characters are replaced, not dropped: comma and semicolon become a full
        // stop, "=" a hyphen and "|" a slash. Left in, they could split the save when it is read
        // back.
        expected.replace(";kommentar=alt, mit Komma", ";kommentar=Wasserwechsel. 30%. Dünger-2 / neu");
        QCOMPARE(stored(kFresh), QStringList({ other, expected }));
        // Guards the test itself: the save really contains a piece that no row of the page shows.
        QVERIFY(expected.contains(";Mangan_A=0.40;"));
        QCOMPARE(page->model()->commentAt(0), QString("Wasserwechsel. 30%. Dünger-2 / neu"));
    }

    void cancelledEditChangesNothing()
    {
        addAquarium(aquarium(kFresh, "A"));
        const QStringList list { freshSave("02.03.2025-09:00:00", "4.00") };
        store(kFresh, list);
        HistoryPage* page = open();
        DialogAnswerer answerer({ [](ModalDialog* dialog) {
            // Something is typed before "Abbrechen", as closing an untouched dialog would prove
            // nothing.
            QTest::keyClicks(findByName<QLineEdit>(dialog, "GH"), "5");
            clickOn(dialog->button("Abbrechen"));
        } });
        page->editSave("02.03.2025-09:00:00");
        QVERIFY(answerer.done());
        QCOMPARE(stored(kFresh), list);
        QCOMPARE(cell(page, 18, 0), QString("-"));
    }

    // An older import may hold an element "|…": its column is one like any other.
    void emptyStampColumnCanBeEditedAndDeleted()
    {
        // The stamp identifies a column in edit and delete. An empty one must work as such and
        // must not be taken for "nothing chosen".
        addAquarium(aquarium(kFresh, "A"));
        const QString newer = freshSave("02.03.2025-09:00:00", "2.00");
        store(kFresh, { "|Nitrat=1.00;Mangan_A=0.40;kommentar=x", newer });
        HistoryPage* page = open();
        QCOMPARE(page->model()->columnCount(), 2);
        QCOMPARE(headers(page).at(1), QString()); // unreadable, so the oldest
        HistoryTableView* view = page->table();
        // Used for both right clicks: the column stays in second place after the edit, because its
        // stamp has not changed.
        const QPoint at = cellCentre(page, 1, 1);
        auto rightClick = [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
        };

        QSignalSpy written(page, &HistoryPage::historyWritten);
        QString shown;
        // Two dialogs in a row: the first step picks the action, the second fills in the edit
        // dialog that follows.
        DialogAnswerer edit({ DialogAnswerer::click("Spalte bearbeiten"), [&shown](ModalDialog* dialog) {
                                 auto* nitrat = findByName<QLineEdit>(dialog, "Nitrat");
                                 shown = nitrat->text();
                                 nitrat->selectAll();
                                 QTest::keyClicks(nitrat, "1,5");
                                 clickOn(dialog->button("Speichern"));
                             } });
        rightClick();
        QVERIFY(waitWritten(written));
        QVERIFY(edit.done());
        // The empty stamp leaves empty brackets in the title.
        QCOMPARE(edit.titles, QStringList({ "Aktion wählen", "Messwerte bearbeiten ()" }));
        QCOMPARE(shown, QString("1.00"));
        // Typed as 1,5 and stored as 1.5; the empty stamp, the other pieces and the second save
        // are untouched.
        QCOMPARE(stored(kFresh), QStringList({ "|Nitrat=1.5;Mangan_A=0.40;kommentar=x", newer }));
        QCOMPARE(cell(page, 1, 1), QString("1.5"));

        // Without this the wait after the delete would end at once on the edit's signal.
        written.clear();
        DialogAnswerer remove({ "Spalte löschen" });
        rightClick();
        QVERIFY(waitWritten(written));
        QVERIFY(remove.done());
        QCOMPARE(stored(kFresh), QStringList({ newer }));
        QCOMPARE(headers(page), QStringList({ "02.03.2025\n09:00:00" }));
    }

    void reportGoesToTheClipboardWithItsPicture()
    {
        // The last line of the report shows this version, so it is set to a known one.
        QCoreApplication::setApplicationVersion("1.0.1");
        Value record = aquarium(kFresh, "Mein_Becken");
        // The length is given because the literal contains zero bytes, at which a conversion from
        // a plain C string would stop.
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        record.set("imageBytes", Value::fromBytes(png));
        addAquarium(record);
        store(kFresh, { freshSave("02.03.2025-09:00:00", "4.00", "gut") });
        HistoryPage* page = open();
        clickOn(page->shareButton());
        QCOMPARE(noticeText(page), QString("In die Zwischenablage kopiert"));
        // The volume can be followed by hand: with 5 mm glass, 60 by 30 cm leaves 59 by 29 inside,
        // and the height is 30 less 0.5 for the bottom and 2 for the water's edge, 27.5. That is
        // 47.05 litres, less 3 for the hardscape 44.05.
        QVERIFY(m_ctx->clipboard.text.startsWith("Aquarium: Mein Becken\nMaße (B x H x T): 60.0 cm x 30.0 cm x "
                                                 "30.0 cm\nNettovolumen: 44.05 Liter\nWassertyp: Süßwasser\n"));
        QVERIFY(m_ctx->clipboard.text.endsWith("  Kommentar: gut\n\n\n\nAppversion: 1.0.1\n"));

        // The file name contains the time in microseconds, so the milliseconds of the context's
        // fixed clock are multiplied by 1000.
        const QString expectedName
            = QString("aquarium_%1.png").arg(TestContext::defaultNow().toMSecsSinceEpoch() * 1000);
        QFile picture(m_ctx->folders.privateTempDir() + "/" + expectedName);
        QVERIFY2(picture.open(QIODevice::ReadOnly), qPrintable(picture.fileName()));
        // The picture must arrive byte for byte, not decoded and written again.
        QCOMPARE(picture.readAll(), png);
    }

    // A report of one aquarium reads that aquarium's picture only: another one's, whose bytes
    // the disk no longer gives back, is never touched.
    void reportReadsOnlyTheSelectedPicture()
    {
        Value record = aquarium(kFresh, "Mein_Becken");
        record.set("imageBytes", Value::fromBytes(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300000, 'M')));
        addAquarium(record);
        Value other = aquarium(kSea, "Anderes");
        // Large and made of one letter, so that its bytes can be found in the file below.
        other.set("imageBytes", Value::fromBytes(QByteArray(300000, 'O')));
        addAquarium(other);
        store(kFresh, { freshSave("02.03.2025-09:00:00", "4.00", "gut") });
        {
            QFile depot(m_ctx->aquarien().filePath());
            QVERIFY(depot.open(QIODevice::ReadWrite));
            // A run of 1000 equal letters occurs in this picture and nowhere else in the test's
            // data, so the position found is where the picture starts.
            const qsizetype at = depot.readAll().indexOf(QByteArray(1000, 'O'));
            QVERIFY(at > 0);
            QVERIFY(depot.seek(at + 100));
            // Six bytes written 100 behind the start damage the content of the picture and leave
            // the data around it alone. The block ends here so that the file is closed before the
            // page is opened.
            QCOMPARE(depot.write("kaputt"), qint64(6));
        }
        HistoryPage* page = open();
        // Set up after the page has opened: what is counted is written while the report is made.
        MessageLog log;
        clickOn(page->shareButton());
        QCOMPARE(noticeText(page), QString("In die Zwischenablage kopiert"));
        QVERIFY(m_ctx->clipboard.text.startsWith("Aquarium: Mein Becken\n"));
        // Reading the damaged picture would leave this warning in the log, so a count of zero
        // shows that it was left alone.
        QCOMPARE(log.count(QtWarningMsg, "can no longer be read"), 0);
    }

    void reportWithoutItsPicture()
    {
        Value record = aquarium(kFresh, "A");
        record.set("imageBytes", Value::fromBytes("\xFF\xD8\xFF\xE0 0000000000"));
        addAquarium(record);
        store(kFresh, { freshSave("02.03.2025-09:00:00", "4.00") });
        // Where the picture would go there is a file, not a folder.
        const QString temp = m_ctx->folders.privateTempDir();
        QVERIFY(QDir(temp).removeRecursively());
        // An existing file at this path prevents a folder of the same name from being made, so the
        // picture cannot be written.
        QFile blocker(temp);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        HistoryPage* page = open();
        clickOn(page->shareButton());
        // One notice has to say both: the text was copied, and the picture was not saved, with the
        // reason in brackets.
        QVERIFY2(noticeText(page).startsWith("In die Zwischenablage kopiert (Bild nicht gespeichert: "),
            qPrintable(noticeText(page)));
        QVERIFY(noticeText(page).endsWith(")"));
        // The failed picture neither holds back the text nor leads to a second copy.
        QCOMPARE(m_ctx->clipboard.writes, 1);
        QVERIFY(m_ctx->clipboard.text.startsWith("Aquarium: A\n"));
    }

    void reportStops_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no saves") << QStringList {} << "Keine Messdaten vorhanden";
        // There is a save, but "-" stands for a missing value, so nothing could be reported. This
        // gets a message of its own, different from that for an empty history.
        QTest::newRow("no values") << QStringList { "02.03.2025-09:00:00|Nitrit=-;kommentar=" }
                                   << "Keine Messwerte gefunden";
    }
    void reportStops()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, notice);
        addAquarium(aquarium(kFresh, "A"));
        store(kFresh, list);
        HistoryPage* page = open();
        clickOn(page->shareButton());
        QCOMPARE(noticeText(page), notice);
        QCOMPARE(m_ctx->clipboard.writes, 0);
    }

    void csvExportWritesTheSelectedHistory()
    {
        addAquarium(aquarium(kFresh, "Mein_Becken"));
        // Stored with the newer save first, while the file below is expected with the older one
        // first.
        store(kFresh, { freshSave("02.03.2025-09:00:00", "4.00", "gut"), freshSave("01.03.2025-09:00:00", "zu hoch") });
        const QString path = m_ctx->root() + "/export.csv";
        // The test's file dialog takes its answer from this queue; it has to be filled before the
        // click.
        m_ctx->fileDialogs.answers.enqueue(path);
        HistoryPage* page = open();
        QCOMPARE(page->csvButton()->accessibleName(), QString("Als CSV exportieren"));
        clickOn(page->csvButton());
        QCOMPARE(m_ctx->fileDialogs.calls.size(), 1);
        // The underscore in the aquarium's name becomes a space; the one before "Messwerte"
        // belongs to the file name and stays.
        QCOMPARE(m_ctx->fileDialogs.calls[0].suggestedName, QString("Mein Becken_Messwerte.csv"));
        QCOMPARE(noticeText(page), QString("CSV gespeichert unter:\n") + path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Two saves make four pieces: the header, two rows and the empty rest after the final line
        // break. Lines end in "\r\n", so each row keeps its "\r" here.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 4);
        // The byte order mark stands once, directly before the first column name.
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"
                                    "Datum;Uhrzeit;Nitrit;Nitrat;"));
        // Numbers get a decimal comma, 0.40 becomes 0,40, while a text such as "zu hoch" is kept.
        // The empty comment still has its column, so the row ends with a semicolon.
        QCOMPARE(lines[1], QByteArray("01.03.2025;09:00:00;-;zu hoch;-;-;-;-;-;-;-;-;-;-;-;-;-;-;0,40;7,00;-;\r"));
        QCOMPARE(lines[2], QByteArray("02.03.2025;09:00:00;-;4,00;-;-;-;-;-;-;-;-;-;-;-;-;-;-;0,40;7,00;-;gut\r"));
    }

    void csvExportOutcomes_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("notice");
        const QStringList one { freshSave("02.03.2025-09:00:00", "4.00") };
        QTest::newRow("no saves") << QStringList {} << true << "Keine Messdaten vorhanden";
        // No path is queued in this case, which is how the file dialog of the test reports a
        // cancel. It must pass without any notice.
        QTest::newRow("cancelled") << one << false << "";
        QTest::newRow("unwritable") << one << true << "Fehler: ";
    }
    void csvExportOutcomes()
    {
        QFETCH(QStringList, list);
        QFETCH(bool, answer);
        QFETCH(QString, notice);
        addAquarium(aquarium(kFresh, "A"));
        store(kFresh, list);
        // A path inside a folder that does not exist cannot be written.
        if (answer)
            m_ctx->fileDialogs.answers.enqueue(m_ctx->root() + "/fehlt/A.csv");
        HistoryPage* page = open();
        clickOn(page->csvButton());
        // An empty expectation means that there is no notice at all; startsWith("") would be true
        // for any text and check nothing.
        if (notice.isEmpty())
            QVERIFY2(noticeText(page).isEmpty(), qPrintable(noticeText(page)));
        else
            QVERIFY2(noticeText(page).startsWith(notice), qPrintable(noticeText(page)));
        QVERIFY(!QFile::exists(m_ctx->root() + "/fehlt/A.csv"));
    }

    // A value beyond the aquarium's target: an arrow beside it, red, and the reason spoken.
    void valuesBeyondTheTargetAreMarked_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("nitrat");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("description");

        // The empty place before 25 means no lower bound. 32 is above 25, so the arrow points up,
        // and the spoken bound has two decimals and a comma: 25,00.
        QTest::newRow("above") << "Nitrat||25|"
                               << "32.00"
                               << "32.00 ▲"
                               << "32.00, über dem Zielbereich (bis 25,00)";
        // 4,5 has to be read as four and a half to lie below 5. The cell still shows the comma as
        // it was stored.
        QTest::newRow("below, comma") << "Nitrat|5|25|"
                                      << "4,5"
                                      << "4,5 ▼"
                                      << "4,5, unter dem Zielbereich (ab 5,00)";
        // The bounds belong to the range: 25.00 with an upper bound of 25 is not marked.
        QTest::newRow("on the bound") << "Nitrat|5|25|"
                                      << "25.00"
                                      << "25.00"
                                      << "";
        // "zu hoch" is no number but counts as above any upper bound. In the next case there is no
        // upper bound, so it stays unmarked.
        QTest::newRow("zu hoch, upper bound") << "Nitrat|5.5|25|"
                                              << "zu hoch"
                                              << "zu hoch ▲"
                                              << "zu hoch, über dem Zielbereich (bis 25,00)";
        QTest::newRow("zu hoch, no upper bound") << "Nitrat|5||"
                                                 << "zu hoch"
                                                 << "zu hoch"
                                                 << "";
        // A missing value is not taken for zero, which would lie below 5.
        QTest::newRow("no value") << "Nitrat|5|25|"
                                  << ""
                                  << "-"
                                  << "";
        // A target applies to its own test. GH has no value in this save, and Nitrat is not
        // measured against GH's bound.
        QTest::newRow("another test's target") << "GH|8||"
                                               << "32.00"
                                               << "32.00"
                                               << "";
    }
    void valuesBeyondTheTargetAreMarked()
    {
        QFETCH(QString, target);
        QFETCH(QString, nitrat);
        QFETCH(QString, shown);
        QFETCH(QString, description);
        addAquarium(aquarium(kFresh, "A"));
        store(kFresh, { freshSave("01.03.2025-09:00:00", nitrat) });
        storeTargets(kFresh, { target });
        HistoryPage* page = open();
        const QModelIndex nitratCell = page->model()->index(1, 0);
        QCOMPARE(nitratCell.data().toString(), shown);
        // The red colour goes with the description: an unmarked cell gives no colour of its own,
        // which compares equal to an invalid QColor.
        QCOMPARE(nitratCell.data(Qt::ForegroundRole).value<QColor>(),
            description.isEmpty() ? QColor() : QColor(0xD3, 0x2F, 0x2F));
        // What a screen reader gets from the table's cell.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(page->table());
        QVERIFY(table && table->tableInterface());
        // Asked through the table's accessible interface and not the model, because that is the
        // path on which a screen reader gets the cell.
        QAccessibleInterface* cellIface = table->tableInterface()->cellAt(1, 0);
        QVERIFY(cellIface);
        QCOMPARE(cellIface->text(QAccessible::Description), description);
        // The spoken name is the plain value. The arrow is for the eye, and the description puts
        // it into words.
        QCOMPARE(cellIface->text(QAccessible::Name), nitrat.isEmpty() ? QStringLiteral("-") : nitrat);
        // The KH of the same save (7.00) has no target and no mark.
        QCOMPARE(page->model()->index(17, 0).data().toString(), QStringLiteral("7.00"));
    }

    // A test's label offers its actions by mouse and by keyboard; the comment's label has none.
    void rowActionsByEveryWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("long press") << "press";
        QTest::newRow("right click") << "right";
        QTest::newRow("Shift+F10") << "shiftF10";
        QTest::newRow("context-menu key") << "menu";
    }
    void rowActionsByEveryWay()
    {
        QFETCH(QString, way);
        addAquarium(aquarium(kFresh, "A"));
        store(kFresh, { freshSave("01.03.2025-09:00:00", "1.00") });
        HistoryPage* page = open();
        HistoryRowLabels* labels = page->table()->rowLabels();
        // Listens for the wrong reaction: an event on a label must not open the options of a
        // column.
        QSignalSpy columnOptions(page->table(), &HistoryTableView::optionsRequested);
        const QPoint at = labelCentre(page, 1);
        if (way == "press") {
            QTest::mousePress(labels->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            // The menu, unlike the dialogs, does not block, so the test polls for it while the
            // button is held down.
            QTRY_VERIFY(targetAction(page));
            QTest::mouseRelease(labels->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else if (way == "right") {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, labels->viewport()->mapToGlobal(at));
            QApplication::sendEvent(labels->viewport(), &event);
        } else {
            // From the first cell of the row, Left goes to its label.
            page->table()->setFocus();
            page->table()->setCurrentIndex(page->model()->index(1, 0));
            QTest::keyClick(page->table(), Qt::Key_Left);
            // Without this check the keys below could open the options of the column, which has
            // the same shortcuts.
            QVERIFY(labels->hasFocus());
            QCOMPARE(labels->currentRow(), 1);
            if (way == "shiftF10")
                QTest::keyClick(labels, Qt::Key_F10, Qt::ShiftModifier);
            else
                QTest::keyClick(labels, Qt::Key_Menu);
        }
        QTRY_VERIFY(targetAction(page));
        QCOMPARE(targetAction(page)->text(), QStringLiteral("Zielbereich festlegen …"));
        QVERIFY(columnOptions.isEmpty());
        // Closed first, because targetAction() would otherwise find this menu again in the check
        // of the comment row.
        page->rowMenu()->close();

        // The comment row holds no values to aim at.
        const int commentRow = page->model()->rowCount() - 1;
        QVERIFY(page->model()->isCommentRow(commentRow));
        // The comment is the last row for both water types; asked for its options, the page must
        // bring up no menu.
        page->showRowOptions(commentRow);
        QVERIFY(!targetAction(page));
    }

    // The labels are part of the table's one Tab stop: Left from the first column reaches them,
    // the arrows move among them, Right goes back into the cells; without a save they take the
    // focus themselves. A screen reader hears the label the keyboard rests on.
    void rowLabelsByKeyboard()
    {
        addAquarium(aquarium(kFresh, "A"));
        addAquarium(aquarium(kSea, "B", false));
        store(kFresh, { freshSave("01.03.2025-09:00:00", "1.00"), freshSave("02.03.2025-09:00:00", "2.00") });
        HistoryPage* page = open();
        HistoryTableView* view = page->table();
        HistoryRowLabels* labels = view->rowLabels();
        view->setFocus();
        // Starts in the second column, so that the first Left has a cell to move to and the second
        // one has not.
        view->setCurrentIndex(page->model()->index(2, 1));
        QTest::keyClick(view, Qt::Key_Left);
        QVERIFY(view->hasFocus()); // column 1 to column 0 stays in the cells
        QTest::keyClick(view, Qt::Key_Left);
        QVERIFY(labels->hasFocus());
        // The one interface is asked again after each key: its name is that of the row on which
        // the keyboard rests at that moment.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(labels);
        QCOMPARE(spoken->role(), QAccessible::RowHeader);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Phosphat"));
        QTest::keyClick(labels, Qt::Key_Up);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Nitrat"));
        QTest::keyClick(labels, Qt::Key_End);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Kommentar"));
        QTest::keyClick(labels, Qt::Key_Home);
        // Home has gone to row 0, so Right leads into the first cell of that row and not back to
        // row 2, where the walk began.
        QTest::keyClick(labels, Qt::Key_Right);
        QVERIFY(view->hasFocus());
        QCOMPARE(view->currentIndex(), page->model()->index(0, 0));

        // The seawater aquarium has no save: Tab into the table lands on its labels.
        page->aquariumSelector()->setCurrentIndex(1);
        // The page is told directly as well, so the test does not depend on which signal of the
        // box it follows.
        page->selectAquarium(1);
        QCOMPARE(page->model()->columnCount(), 0);
        page->chartButton()->setFocus();
        QVERIFY(tabTo(QStringLiteral("Zeilenbeschriftungen"), 6));
        // Left to itself the focus starts on the first row, not on the row last visited for the
        // other aquarium.
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Nitrit"));
        // Shift+Tab leaves the table instead of bouncing between table and labels.
        QTest::keyClick(labels, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!labels->hasFocus() && !view->hasFocus());
    }

    // The dialog checks what was typed, stays open on a mistake, writes the stored form and
    // marks the table at once; "Entfernen" takes the setting away again.
    void targetDialogSavesAndRemoves()
    {
        addAquarium(aquarium(kFresh, "A"));
        store(kFresh, { freshSave("01.03.2025-09:00:00", "32.00") });
        // A target for another test is already there; it has to survive the saving and the removal
        // of the Nitrat target.
        storeTargets(kFresh, { "KH|7|9|7" });
        HistoryPage* page = open();
        QCOMPARE(cell(page, 1, 0), QStringLiteral("32.00"));

        QStringList names;
        QString mistake;
        bool openAfterMistake = false;
        bool mendingLow = false;
        bool errorGone = false;
        // The dialog's state is copied out while it is open and compared after it has closed,
        // since the dialog runs inside editTargetRange().
        DialogAnswerer answerer({ [&](ModalDialog* dialog) {
            auto* target = qobject_cast<TargetRangeDialog*>(dialog);
            QVERIFY(target);
            names = { target->lowField()->accessibleName(), target->highField()->accessibleName(),
                target->intervalField()->accessibleName() };
            QVERIFY(!target->removeButton()->isEnabled()); // nothing to remove yet
            // 30 below and 25 above contradict each other, so "Speichern" has to refuse and leave
            // the dialog open.
            target->lowField()->setText(QStringLiteral("30"));
            target->highField()->setText(QStringLiteral("25"));
            target->button(QStringLiteral("Speichern"))->click();
            mistake = target->errorLabel()->isVisible() ? target->errorLabel()->text() : QString();
            openAfterMistake = target->isVisible();
            // The focus goes to the field to be mended, so that typing can start there at once.
            mendingLow = target->focusWidget() == target->lowField();
            // Mending the field takes the message away.
            QTest::keyClick(target->lowField(), Qt::Key_Backspace);
            // The Backspace turns 30 into 3, which is below 25. The message is gone without
            // another click on "Speichern".
            errorGone = target->errorLabel()->isHidden();
            target->lowField()->setText(QStringLiteral("5,5"));
            target->intervalField()->setText(QStringLiteral("7"));
            // Enter in a field saves.
            QTest::keyClick(target->intervalField(), Qt::Key_Return);
        } });
        page->editTargetRange(QStringLiteral("Nitrat"));
        QVERIFY(answerer.done());
        QCOMPARE(answerer.titles, QStringList("Zielbereich: Nitrat"));
        QCOMPARE(answerer.buttons.constFirst(), QStringList({ "Abbrechen", "Entfernen", "Speichern" }));
        QCOMPARE(names, QStringList({ "Untergrenze", "Obergrenze", "Messintervall (Tage)" }));
        QCOMPARE(mistake, QStringLiteral("Die Untergrenze ist größer als die Obergrenze."));
        QVERIFY(openAfterMistake);
        QVERIFY(mendingLow);
        QVERIFY(errorGone);
        // The bound typed as 5,5 is stored as 5.5. The new element comes after that of KH, which
        // is unchanged.
        QCOMPARE(storedTargets(kFresh), QStringList({ "KH|7|9|7", "Nitrat|5.5|25|7" }));
        // The page was not opened again: 32.00 is above the new bound of 25, and the cell has to
        // show it straight away.
        QCOMPARE(cell(page, 1, 0), QStringLiteral("32.00 ▲"));
        QCOMPARE(m_ctx->reopenPrefs()->readStringList(prefkeys::targetRangesListKey(kFresh)),
            std::optional<QStringList>(QStringList({ "KH|7|9|7", "Nitrat|5.5|25|7" })));

        QStringList shown;
        // On the second opening the fields show the stored target, 5.5 again with a comma and 25
        // without added decimals.
        DialogAnswerer remover({ [&](ModalDialog* dialog) {
            auto* target = qobject_cast<TargetRangeDialog*>(dialog);
            shown = { target->lowField()->text(), target->highField()->text(), target->intervalField()->text() };
            target->removeButton()->click();
        } });
        page->editTargetRange(QStringLiteral("Nitrat"));
        QVERIFY(remover.done());
        QCOMPARE(shown, QStringList({ "5,5", "25", "7" }));
        // Removing takes out the element of this test and leaves no empty one behind.
        QCOMPARE(storedTargets(kFresh), QStringList({ "KH|7|9|7" }));
        QCOMPARE(cell(page, 1, 0), QStringLiteral("32.00"));
    }

    // A write the disk refuses: the dialog stays open with the error, and nothing is kept.
    void refusedTargetWriteKeepsTheDialog()
    {
        addAquarium(aquarium(kFresh, "A"));
        store(kFresh, { freshSave("01.03.2025-09:00:00", "32.00") });
        // As with the failed delete, earlier writes must be on the disk before the folder is
        // blocked, so that the refusal belongs to the target.
        QVERIFY(m_ctx->prefs().flush().ok());
        HistoryPage* page = open();
        test::UnwritableFolder unwritable(m_ctx->folders.appDataDir());
        QVERIFY(unwritable.blocked());

        QString notice;
        bool stillOpen = false;
        DialogAnswerer answerer({ [&](ModalDialog* dialog) {
            auto* target = qobject_cast<TargetRangeDialog*>(dialog);
            target->highField()->setText(QStringLiteral("25"));
            target->button(QStringLiteral("Speichern"))->click();
            // The refusal comes after the click has returned, so the test waits for it. The notice
            // belongs to the dialog's panel, where it is seen, and not to the page behind.
            QTRY_VERIFY(Notice::current(target->panel()));
            notice = Notice::current(target->panel())->text();
            stillOpen = target->isVisible();
            // The dialog was kept open on purpose, so it has to be closed here or
            // editTargetRange() would not return.
            target->button(QStringLiteral("Abbrechen"))->click();
        } });
        page->editTargetRange(QStringLiteral("Nitrat"));
        QVERIFY(answerer.done());
        QVERIFY2(notice.startsWith("Fehler: "), qPrintable(notice));
        QVERIFY(stillOpen);
        // The target must be gone from the open store as well, or the table would mark values by a
        // setting that was not saved.
        QCOMPARE(storedTargets(kFresh), QStringList());
        QCOMPARE(cell(page, 1, 0), QStringLiteral("32.00"));
        QVERIFY(unwritable.restore());
    }

    // "Neu berechnen …" with a table the user mended: the dialog lists the change and what
    // stays, "Übernehmen" writes it with "Rückgängig", and the undo puts the old value back.
    void recalculationAppliesAndUndoes()
    {
        addAquarium(aquarium(kFresh, "A"));
        // Two saves, of which the first alone has a reading below; the second stands for those
        // that cannot be recalculated.
        const QStringList list { freshSave("01.03.2025-09:00:00", "3.75"), freshSave("02.03.2025-09:00:00", "1.00") };
        store(kFresh, list);
        // Tied to the save by the same stamp. The first number of the Nitrat reading, 412, is the
        // one looked up in the table written below, where it gives 4.10 instead of the stored
        // 3.75.
        const QStringList readings { "01.03.2025-09:00:00|fotometer=112;F=0.80;K=1.00;Nitrat=412:1:19" };
        QVERIFY(m_ctx->prefs().writeStringList(prefkeys::readingsListKey(kFresh), readings).result().ok());
        // The folder 112 matches the "fotometer=112" of the reading.
        const QString table = m_ctx->context().tablesDir() + "/Serie19/R513/112/Nitrat.txt";
        QVERIFY(QDir().mkpath(QFileInfo(table).path()));
        QFile file(table);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("412 4.10\n");
        // Closing writes out what is still buffered; the table must be complete before the page
        // reads it.
        file.close();

        HistoryPage* page = open();
        QCOMPARE(cell(page, 1, 1), QStringLiteral("3.75"));
        QStringList lines;
        QStringList linesWithCurrent;
        DialogAnswerer answerer({ [&](ModalDialog* dialog) {
            auto* recalc = qobject_cast<RecalculationDialog*>(dialog);
            QVERIFY(recalc);
            // Waits with the event loop running, so that the plan can arrive. The lines before
            // that would be just the waiting text.
            QTRY_VERIFY(!recalc->isCalculating());
            lines = recalc->shownLines();
            // The tick asks for a new plan, so the test has to wait a second time before it reads
            // the lines.
            recalc->currentSettingsBox()->setChecked(true);
            QTRY_VERIFY(!recalc->isCalculating());
            linesWithCurrent = recalc->shownLines();
            recalc->button(QStringLiteral("Übernehmen"))->click();
        } });
        QSignalSpy written(page, &HistoryPage::historyWritten);
        clickOn(page->recalculateButton());
        QVERIFY(answerer.done());
        QCOMPARE(answerer.titles, QStringList("Neu berechnen"));
        // One changed value, one save without a reading, and no reading without a table: the three
        // lines account for both saves.
        QCOMPARE(lines,
            QStringList({ "01.03.2025 09:00 Nitrat: 3.75 → 4.10",
                "1 ältere Messungen ohne gespeicherte Rohwerte bleiben unverändert.",
                "0 Werte ohne passende Tabelle bleiben unverändert." }));
        QCOMPARE(linesWithCurrent, lines); // the settings now are those of the save
        QVERIFY(waitWritten(written));
        QCOMPARE(cell(page, 1, 1), QStringLiteral("4.10"));
        // Within the save the Nitrat piece alone is replaced; the comparison with the edited text
        // covers all the others.
        QCOMPARE(stored(kFresh).at(0), QString(list.at(0)).replace("Nitrat=3.75", "Nitrat=4.10"));
        QCOMPARE(stored(kFresh).at(1), list.at(1));
        Notice* notice = Notice::current(page);
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("Neu berechnet"));
        QCOMPARE(notice->actionButton()->text(), QStringLiteral("Rückgängig"));
        written.clear();
        clickOn(notice->actionButton());
        QVERIFY(waitWritten(written));
        QCOMPARE(stored(kFresh), list);
        // The undo covers two lists, the history and the readings, which belong together by their
        // stamps.
        QCOMPARE(prefkeys::readingsList(m_ctx->prefs(), kFresh), readings);
        QCOMPARE(cell(page, 1, 1), QStringLiteral("3.75"));

        // A history that agrees with the tables: nothing to take over.
        store(kFresh, { QString(list.at(0)).replace("Nitrat=3.75", "Nitrat=4.10"), list.at(1) });
        // Starts as true, so that the final check fails if the dialog's step is not reached.
        bool canApply = true;
        QStringList agree;
        DialogAnswerer second({ [&](ModalDialog* dialog) {
            auto* recalc = qobject_cast<RecalculationDialog*>(dialog);
            QTRY_VERIFY(!recalc->isCalculating());
            agree = recalc->shownLines();
            canApply = recalc->button(QStringLiteral("Übernehmen"))->isEnabled();
            recalc->button(QStringLiteral("Abbrechen"))->click();
        } });
        clickOn(page->recalculateButton());
        QVERIFY(second.done());
        // value(0) gives an empty text for an empty list, so a missing line is a failed comparison
        // and not a crash.
        QCOMPARE(agree.value(0), QStringLiteral("Alle Werte stimmen mit den aktuellen Tabellen überein."));
        // With no change to take over "Übernehmen" is disabled, which rules out a write that
        // changes nothing.
        QVERIFY(!canApply);
    }

    // The plan is made on a worker: until it is shown the dialog says so and offers nothing to
    // take over, and a box ticked meanwhile gets the plan for its new state.
    void recalculationDialogWaitsForItsPlan()
    {
        // Holds back each plan until the test lets it go, so that the waiting state can be looked
        // at without depending on timing.
        QSemaphore go;
        QList<bool> asked;
        // planFor runs on the worker while the list belongs to the test, so additions to it are
        // locked.
        QMutex askedLock;
        const auto planFor = [&](bool current) {
            {
                // The lock ends with this small block, before the wait on the semaphore, so a plan
                // that is held back does not keep the list locked.
                const QMutexLocker lock(&askedLock);
                asked.append(current);
            }
            go.acquire();
            RecalculationPlan plan;
            // The two states give different values, 5.00 and 4.10, so the line shown tells which
            // plan it came from.
            plan.changes.append({ "01.03.2025-09:00:00", "Nitrat", "3.75", current ? "5.00" : "4.10" });
            plan.history = QStringList { "changed" };
            return plan;
        };
        // Declared after the semaphore, the list and the lock that planFor uses by reference, and
        // so destroyed before them. No page was opened, so m_window is empty and the dialog has no
        // parent.
        RecalculationDialog dialog(m_window.get(), WaterType::Freshwater, planFor);
        dialog.setApplyButton(dialog.addButton(QStringLiteral("Übernehmen"), QDialog::Accepted));
        QVERIFY(dialog.isCalculating());
        QCOMPARE(dialog.shownLines(), QStringList("Wird berechnet …"));
        QVERIFY(!dialog.applyButton()->isEnabled());
        dialog.currentSettingsBox()->setChecked(true); // while the first plan is still being made
        // Two permits, one for the plan already under way and one for the plan that the tick asked
        // for.
        go.release(2);
        QTRY_VERIFY(!dialog.isCalculating());
        QCOMPARE(asked, (QList<bool> { false, true }));
        // 5.00 is the answer for the ticked box. The first plan, 4.10, was out of date when it
        // finished and must not be what remains.
        QCOMPARE(dialog.shownLines().value(0), QStringLiteral("01.03.2025 09:00 Nitrat: 3.75 → 5.00"));
        QVERIFY(dialog.currentSettings());
        QVERIFY(dialog.applyButton()->isEnabled());
    }

    // However narrow the window, the actions keep their labels whole: they wrap onto more lines.
    void actionsWrapInsteadOfCuttingTheirLabels_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 420;
        QTest::newRow("wide") << 1200;
    }
    void actionsWrapInsteadOfCuttingTheirLabels()
    {
        QFETCH(int, width);
        addAquarium(aquarium(kFresh, "A"));
        // Opened without open(), whose window has a fixed width of 800.
        auto* page = openPage<HistoryPage>(m_window, m_ctx->context(), width, 900);
        QTRY_VERIFY(page->recalculateButton()->isVisible());
        int lowest = 0;
        for (QPushButton* button : { page->chartButton(), page->csvButton(), page->addCareButton(),
                 page->careLogButton(), page->recalculateButton() }) {
            // The size hint has room for the whole label, so a button at least that wide cuts
            // nothing off.
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            // Both in the page's coordinates. Wide enough is not sufficient: a button could still
            // reach beyond the edge of the page.
            QVERIFY(page->rect().contains(QRect(button->mapTo(page, QPoint()), button->size())));
            lowest = std::max(lowest, button->mapTo(page, QPoint(0, button->height())).y());
        }
        // `lowest` is the bottom edge of the lowest button, so the table has to begin below all
        // lines of actions, however many there are.
        QVERIFY(page->table()->mapTo(page, QPoint()).y() >= lowest);
    }

    void chartOpensForTheSelectedAquarium()
    {
        addAquarium(aquarium(kSea, "Riff_Becken", false));
        store(kSea, { "05.03.2025-10:00:00|Nitrit_M=0.02;kommentar=" });
        HistoryPage* page = open();
        clickOn(page->chartButton());
        ChartPage* chart = nullptr;
        // The chart page is a window of its own and not a child of the page, so it is looked for
        // among the top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<ChartPage*>(top))
                chart = found;
        }
        QVERIFY(chart);
        QCOMPARE(chart->title(), QString("Riff Becken"));
        // The tests are named by their stored key, Nitrit_M, not by the label "Nitrit" of the
        // table.
        QCOMPARE(chart->testsWithValues(), QStringList("Nitrit_M"));
        // m_window does not own the chart, so it is deleted here, before cleanup() takes away the
        // context it was opened with.
        delete chart;
    }
};

QTEST_MAIN(TestHistoryPage)
#include "tst_history_page.moc"
