// The care log: "Pflege eintragen" on the "Messwerte" page, and the "Pflegebuch" page.
#include "core/preference_keys.h"
#include "dialog_answerer.h"
#include "keyboard_walk.h"
#include "page_window.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/screens/care_event_dialog.h"
#include "ui/screens/care_log_page.h"
#include "ui/screens/history_page.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "unwritable_folder.h"
#include "widget_lookup.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

// Drives the care log through its real widgets and checks what ends up in the preference store, on
// the page and in the exported file. Each test starts on a fresh context holding one aquarium, and
// either types an entry into the dialog or writes raw entries before the page is built. Dialogs
// are modal, so the steps that answer them are handed to a DialogAnswerer before the click that
// opens them, and values seen inside are checked after that click. An entry is one string, a time
// stamp, a bar, then art, menge and notiz separated by semicolons, and most checks compare these
// strings exactly.
const QString kId = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000a");

Value aquarium()
{
    Value record;
    record.set("id", Value::fromText(kId));
    record.set("name", Value::fromText("Mein_Becken"));
    record.set("suesswasser", Value::fromBool(true));
    return record;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, so no test
// sees another's entries.
class TestCareLogPage : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestContext> m_ctx;
    std::unique_ptr<QWidget> m_window;

    QStringList stored() { return prefkeys::careLogList(m_ctx->prefs(), kId); }
    // QVERIFY leaves only the function it stands in: after a failed write here the calling test
    // still runs on, though it is marked as failed.
    void store(const QStringList& list)
    {
        QVERIFY(m_ctx->prefs().writeStringList(prefkeys::careLogListKey(kId), list).result().ok());
    }
    // Gives an empty string while no notice is up, so callers can poll it without a null check.
    static QString noticeText(const QWidget* w)
    {
        Notice* notice = Notice::current(w);
        return notice ? notice->text() : QString();
    }
    // Fills the dialog and saves it.
    static DialogAnswerer::Step fill(const QString& kind, const QString& amount, const QString& note)
    {
        // Captures by copy, because the step runs after fill() has returned and its reference
        // parameters may be gone.
        return [=](ModalDialog* dialog) {
            auto* care = qobject_cast<CareEventDialog*>(dialog);
            QVERIFY(care);
            care->kindField()->setCurrentText(kind);
            care->amountField()->setText(amount);
            care->noteField()->setText(note);
            care->button(QStringLiteral("Speichern"))->click();
        };
    }
    // The title and the CSV file name come from the name passed here, "Mein Becken", not from the
    // record's "Mein_Becken".
    CareLogPage* openLog()
    {
        auto* page = new CareLogPage(m_ctx->context(), kId, QStringLiteral("Mein Becken"));
        showInWindow(m_window, page, 600, 800);
        return page;
    }
    // Finds the button of a row by its label; entry counts from 0 at the top of the page. Past the
    // last row the result is null.
    static QPushButton* entryButton(CareLogPage* page, const QString& label, int entry)
    {
        QList<QPushButton*> found;
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            if (b->text() == label)
                found << b;
        }
        // findChildren() follows the object tree, which need not match the screen, so the buttons
        // are ordered by their height on screen. The page must be shown and laid out by then.
        std::sort(found.begin(), found.end(),
            [](QPushButton* a, QPushButton* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        return entry < found.size() ? found.at(entry) : nullptr;
    }

private slots:
    void init()
    {
        m_ctx = std::make_unique<TestContext>();
        QVERIFY(m_ctx->aquarien().append(aquarium()).ok());
    }
    void cleanup()
    {
        // A test that failed midway can leave a dialog open; each is deleted until none is active.
        while (QWidget* modal = QApplication::activeModalWidget())
            delete modal;
        // The window goes before the context, since the page in it was built on that context.
        m_window.reset();
        m_ctx.reset();
    }

    // From "Messwerte": the dialog with its named fields, now as its time; two events in the
    // same second get two stamps.
    void enteredFromTheTable()
    {
        auto* page = openPage<HistoryPage>(m_window, m_ctx->context(), 800, 900);
        QStringList names;
        QStringList kinds;
        QDateTime shownTime;
        DialogAnswerer answerer({ [&](ModalDialog* dialog) {
                                     auto* care = qobject_cast<CareEventDialog*>(dialog);
                                     QVERIFY(care);
                                     names = { care->kindField()->accessibleName(),
                                         care->amountField()->accessibleName(), care->noteField()->accessibleName(),
                                         care->timeField()->accessibleName() };
                                     for (int i = 0; i < care->kindField()->count(); ++i)
                                         kinds << care->kindField()->itemText(i);
                                     shownTime = care->timeField()->dateTime();
                                     // The note holds the characters that structure a stored
                                     // entry. They come back replaced: semicolon by comma, equals
                                     // sign by hyphen, bar by slash, line break by space.
                                     fill("Wasserwechsel", "30 %", "trüb;grün=1|x\nneu")(dialog);
                                 },
            fill("Dünger", "5 ml", "") });
        clickOn(page->addCareButton());
        QTRY_VERIFY(noticeText(page) == QStringLiteral("Pflege eingetragen"));
        clickOn(page->addCareButton());
        QVERIFY(answerer.done());
        QCOMPARE(answerer.titles, QStringList({ "Pflege eintragen", "Pflege eintragen" }));
        QCOMPARE(answerer.buttons.constFirst(), QStringList({ "Abbrechen", "Speichern" }));
        QCOMPARE(names, QStringList({ "Art", "Menge", "Notiz", "Zeitpunkt" }));
        QCOMPARE(kinds, QStringList({ "Wasserwechsel", "Filter gereinigt", "Dünger", "Sonstiges" }));
        QCOMPARE(shownTime, TestContext::defaultNow());
        // Polled, as nothing has waited for the second save yet. The second entry is moved on from
        // 10:00:00 to 10:00:01.
        QTRY_COMPARE(stored(),
            QStringList({ "05.03.2025-10:00:00|art=Wasserwechsel;menge=30 %;notiz=trüb,grün-1/x neu",
                "05.03.2025-10:00:01|art=Dünger;menge=5 ml;notiz=" }));
        QCOMPARE(m_ctx->reopenPrefs()->readStringList(prefkeys::careLogListKey(kId))->size(), 2);
    }

    // The Pflegebuch lists newest first; a delete says so with "Rückgängig" (10 s, Ctrl+Z too)
    // and the undo puts the element back in its place; a change stays in place.
    void listDeleteUndoAndEdit()
    {
        // Deliberately not in date order, so that a row on the page and its place in the store
        // differ: rows 0, 1, 2 show list[1], list[2], list[0].
        const QStringList list { "01.03.2025-08:00:00|art=Dünger;menge=5 ml;notiz=",
            "08.03.2025-09:05:00|art=Wasserwechsel;menge=30 %;notiz=mit Mulm",
            "04.03.2025-18:00:00|art=Filter gereinigt;menge=;notiz=" };
        store(list);
        CareLogPage* page = openLog();
        QCOMPARE(page->title(), QStringLiteral("Pflegebuch – Mein Becken"));
        QStringList shown;
        for (const CareEvent& e : page->events())
            shown << CareLogPage::describe(e);
        // The seconds are dropped, an empty amount leaves no separator behind, and a note goes on
        // a second line.
        QCOMPARE(shown,
            QStringList({ "08.03.2025 09:05 · Wasserwechsel · 30 %\nmit Mulm", "04.03.2025 18:00 · Filter gereinigt",
                "01.03.2025 08:00 · Dünger · 5 ml" }));

        QSignalSpy written(page, &CareLogPage::logWritten);
        QPushButton* remove = entryButton(page, "Löschen", 1);
        QVERIFY(remove);
        // All delete buttons carry the same label; the description tells which entry this one
        // removes, here list[2].
        QCOMPARE(remove->accessibleDescription(), QStringLiteral("04.03.2025 18:00 · Filter gereinigt"));
        clickOn(remove);
        // wait() counts only signals that arrive after it is called, so logWritten has to come
        // from the event loop, not from within the click.
        QVERIFY(written.wait(5000));
        QCOMPARE(stored(), QStringList({ list[0], list[1] }));
        Notice* notice = Notice::current(page);
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("Eintrag gelöscht"));
        QCOMPARE(notice->durationMs(), Notice::kUndoMs);
        QCOMPARE(notice->actionButton()->text(), QStringLiteral("Rückgängig"));
        // Qt matches window shortcuts only in the active window, so it is activated before Ctrl+Z
        // is sent.
        QVERIFY(showAndActivate(m_window.get()));
        written.clear();
        QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(written.wait(5000));
        QCOMPARE(stored(), list);
        QCOMPARE(page->events().size(), 3);

        DialogAnswerer answerer({ [](ModalDialog* dialog) {
            auto* care = qobject_cast<CareEventDialog*>(dialog);
            QCOMPARE(care->title(), QStringLiteral("Pflege bearbeiten"));
            QCOMPARE(care->kindField()->currentText(), QStringLiteral("Wasserwechsel"));
            QCOMPARE(care->amountField()->text(), QStringLiteral("30 %"));
            care->amountField()->setText(QStringLiteral("50 %"));
            care->button(QStringLiteral("Speichern"))->click();
        } });
        written.clear();
        clickOn(entryButton(page, "Bearbeiten", 0));
        QVERIFY(answerer.done());
        // Row 0 is the newest entry, which is stored second. Only its amount changes, from 30 % to
        // 50 %; stamp and place stay.
        QTRY_COMPARE(stored().at(1), QStringLiteral("08.03.2025-09:05:00|art=Wasserwechsel;menge=50 %;notiz=mit Mulm"));
        QCOMPARE(stored().size(), 3);
    }

    void csvExport()
    {
        // Written straight to the store, because the dialog would turn the equals sign of the note
        // into a hyphen. The first equals sign ends the field's name, so the note is "=1+1".
        store({ "08.03.2025-09:05:00|art=Wasserwechsel;menge=30 %;notiz==1+1",
            "01.03.2025-08:00:00|art=Dünger;menge=5 ml;notiz=" });
        CareLogPage* page = openLog();
        const QString path = m_ctx->root() + "/pflege.csv";
        // Queued before the click, which takes it as the chosen path.
        m_ctx->fileDialogs.answers.enqueue(path);
        clickOn(page->csvButton());
        QCOMPARE(m_ctx->fileDialogs.calls.constFirst().suggestedName, QStringLiteral("Mein Becken_Pflegebuch.csv"));
        QCOMPARE(noticeText(page), "CSV gespeichert unter:\n" + path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared as bytes to pin the UTF-8 byte order mark and the CRLF line ends. Rows run
        // oldest first, unlike on the page; an empty note still keeps its semicolon, and the
        // apostrophe makes a spreadsheet take "=1+1" as text, not as a formula.
        QCOMPARE(file.readAll(),
            QByteArray("\xEF\xBB\xBF")
                + QStringLiteral("Datum;Uhrzeit;Art;Menge;Notiz\r\n01.03.2025;08:00:00;Dünger;5 ml;\r\n"
                                 "08.03.2025;09:05:00;Wasserwechsel;30 %;'=1+1\r\n")
                      .toUtf8());
    }

    // The disk refuses: the dialog stays open and says so, and nothing is kept.
    void refusedWriteKeepsTheDialog()
    {
        // Flushed while the folder still accepts writes, so that the dialog's own save is the one
        // to fail.
        QVERIFY(m_ctx->prefs().flush().ok());
        CareLogPage* page = openLog();
        test::UnwritableFolder unwritable(m_ctx->folders.appDataDir());
        // Were the folder still writable, the save would succeed and the test would say nothing
        // about refusal.
        QVERIFY(unwritable.blocked());
        QString notice;
        bool stillOpen = false;
        DialogAnswerer answerer({ [&](ModalDialog* dialog) {
            auto* care = qobject_cast<CareEventDialog*>(dialog);
            care->amountField()->setText(QStringLiteral("30 %"));
            care->button(QStringLiteral("Speichern"))->click();
            // The error appears on the dialog's own panel, not on the page, and may come a moment
            // after the click.
            QTRY_VERIFY(Notice::current(care->panel()));
            // Text and visibility are copied out now, as the dialog is closed before they are
            // checked.
            notice = Notice::current(care->panel())->text();
            stillOpen = care->isVisible();
            care->setDismissCheck({});
            care->button(QStringLiteral("Abbrechen"))->click();
        } });
        clickOn(page->addButton());
        QVERIFY(answerer.done());
        QVERIFY2(notice.startsWith("Fehler: "), qPrintable(notice));
        QVERIFY(stillOpen);
        // Neither the store nor the page may show an entry that did not reach the disk.
        QCOMPARE(stored(), QStringList());
        QVERIFY(page->events().isEmpty());
        QVERIFY(unwritable.restore());
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included below; without it
// the program does not link.
QTEST_MAIN(TestCareLogPage)
#include "tst_care_log_page.moc"
