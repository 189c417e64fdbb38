// The settings page: defaults, what the fields store, the mode and series, and the backup
// export, import and reset as the user starts them.
#include "dialog_answerer.h"
#include "injected_faults.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "storage/user_tables.h"
#include "test_context.h"
#include "ui/backup_job.h"
#include "ui/home_tab.h"
#include "ui/screens/settings_page.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/toggle_switch.h"
#include "widget_lookup.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace qm;

namespace {

// These texts are the names field() looks an input up by, so they must match the page letter for
// letter, colon included. Most tests use the result without a null check, so a reworded label
// shows up as a crash rather than a failed comparison.
const QString kTyp = QStringLiteral("Fotometer Typ:");
const QString kSerie = QStringLiteral("Fotometer Seriennummer:");
const QString kKennung = QStringLiteral("Fotometerkennung:");
const QString kFaktorF = QStringLiteral("Faktor F für Trübungstests:");
const QString kFaktorK = QStringLiteral("Kalibrierfaktor K (Calciumtest):");

// Returns null when the page has no field of that name. The mode tests rely on this: factor K is
// expected to be null in freshwater mode and present in seawater mode.
QLineEdit* field(const SettingsPage& page, const QString& name)
{
    return findByName<QLineEdit>(&page, name);
}

// isVisibleTo() asks whether a box would show if the window did, so selectors hidden on purpose
// drop out. After a mode change the rows are rebuilt through the event loop, so callers poll the
// count with QTRY_COMPARE before they read the names.
QStringList seriesSelectors(const SettingsPage& page)
{
    QStringList names;
    for (QComboBox* box : page.findChildren<QComboBox*>()) {
        // The series rows only, not the test chooser of the calibration tables.
        if (box->isVisibleTo(page.window()) && box->accessibleName().endsWith(" Serie"))
            names << box->accessibleName();
    }
    return names;
}

// The entries in display order, so a comparison also checks where an extra entry was placed.
QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// No notice and an empty notice both give an empty string, so comparing with QString() is how the
// tests state that nothing was reported.
QString noticeText(const QWidget* page)
{
    Notice* notice = Notice::current(page);
    return notice ? notice->text() : QString();
}

// QVERIFY returns from this helper alone: if the file cannot be opened the test is marked as
// failed, yet the caller runs on. The bytes are flushed when the local QFile is destroyed, so the
// file is complete once the call returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Both arguments are pasted in as they are, without escaping. Callers pass finished XML, and can
// therefore also pass content that is broken on purpose, such as a byte that is not UTF-8.
QByteArray backup(const QByteArray& storedValues, const QByteArray& boxes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup><StoredValues>" + storedValues
        + "</StoredValues><DepotBoxes>" + boxes + "</DepotBoxes></AppBackup>";
}

// A page on screen at a known size, as the focus and key events of the tests need it. Declare it
// after the TestContext, so that the page is destroyed before the context it was built from.
struct ShownPage {
    explicit ShownPage(TestContext& context)
        : page(context.context())
    {
        page.resize(600, 900);
        page.show();
    }
    SettingsPage page;
};

} // namespace

// Each test builds its own TestContext, so stores, drafts and dialog answers start afresh. What
// the tests do share is the static state of BackupJob, its running job and its worker hook: a test
// that starts a job has to see it end, and one that sets the hook has to take it out again.
class TestSettingsPage : public QObject {
    Q_OBJECT

private slots:
    // Defaults are display values only. Sixteen series rows, all at 19, and four text fields are
    // filled here while the preferences stay without a single key.
    void aFreshStoreShowsTheDefaultsAndStoresNothing()
    {
        TestContext context;
        ShownPage shown(context);
        SettingsPage& page = shown.page;
        QCOMPARE(field(page, kTyp)->text(), QStringLiteral("R513"));
        QCOMPARE(field(page, kSerie)->text(), QStringLiteral("0000"));
        QCOMPARE(field(page, kKennung)->text(), QStringLiteral("112"));
        QCOMPARE(field(page, kFaktorF)->text(), QStringLiteral("0.80"));
        QVERIFY(!field(page, kFaktorK)); // freshwater mode
        QVERIFY(page.isFreshwaterMode());
        QVERIFY(shownTexts(&page).contains(QStringLiteral("Süßwasser")));
        QVERIFY(shownTexts(&page).contains(QStringLiteral("Appversion: ")));
        const QStringList selectors = seriesSelectors(page);
        QCOMPARE(selectors.size(), 16);
        QCOMPARE(selectors.first(), QStringLiteral("Nitrit Serie"));
        QVERIFY(selectors.contains(QStringLiteral("pH 4,5 – 5,65 Serie")));
        for (const QString& name : selectors)
            QCOMPARE(findByName<QComboBox>(&page, name)->currentText(), QStringLiteral("19"));
        // Kept as the last check, after everything has been built and read, so that a write caused
        // by merely showing a default would be caught.
        QVERIFY(context.prefs().keys().isEmpty());
    }

    // What is shown and what is stored can differ, hence two columns. Typing 12 as the identifier
    // leaves 12 in the field but stores 012, and a factor typed as 1,25 keeps its comma on screen
    // and is stored as 1.25.
    void fieldsStoreWhatTheyShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two digits get a leading 0") << kKennung << "12"
                                                    << "12"
                                                    << "fotometer"
                                                    << "012";
        QTest::newRow("one digit stays") << kKennung << "5"
                                         << "5"
                                         << "fotometer"
                                         << "5";
        QTest::newRow("three digits stay") << kKennung << "123"
                                           << "123"
                                           << "fotometer"
                                           << "123";
        // Input that goes too far is not cut back to its valid part: the fourth digit clears the
        // field and stores an empty string, so 1234 does not leave 123 behind.
        QTest::newRow("a fourth digit empties") << kKennung << "1234"
                                                << ""
                                                << "fotometer"
                                                << "";
        QTest::newRow("comma becomes point") << kFaktorF << "1,25"
                                             << "1,25"
                                             << "faktor_F"
                                             << "1.25";
        QTest::newRow("a second comma empties") << kFaktorF << "1,2,"
                                                << ""
                                                << "faktor_F"
                                                << "";
        QTest::newRow("fifth serial digit empties") << kSerie << "12345"
                                                    << ""
                                                    << "fotometerserie"
                                                    << "";
        // An unfinished type is kept and stored while the user types, because R5 can still become
        // R512 or R513. Whether it is complete is checked on Return, which the next test covers.
        QTest::newRow("partial type stays") << kTyp << "R5"
                                            << "R5"
                                            << "fotometertyp"
                                            << "R5";
        QTest::newRow("fifth type character empties") << kTyp << "R5134"
                                                      << ""
                                                      << "fotometertyp"
                                                      << "";
        QTest::newRow("a letter after R empties") << kTyp << "RX"
                                                  << ""
                                                  << "fotometertyp"
                                                  << "";
    }
    // Return is not pressed here, so the stored value comes from the typing alone. Text is entered
    // key by key and passes through each shorter form: 123 is first 1, then 12, and the rule for
    // two digits must not spoil the final value.
    void fieldsStoreWhatTheyShow()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        TestContext context;
        ShownPage page(context);
        QLineEdit* edit = field(page.page, name);
        edit->setFocus();
        // The field starts with its default, so that text is selected and deleted first; otherwise
        // the typed characters would be added to it and hit the length limits.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        // The marker separates a key that was not written from one holding an empty string. The
        // rows that expect an empty value therefore prove that the clearing itself was stored.
        QCOMPARE(context.prefs().readString(key).value_or(QStringLiteral("<absent>")), stored);
    }

    // R5 is refused although typing accepts it, and R511 is refused although it has the right
    // length and form: on Return only the two exact types pass.
    void confirmingTheTypeChecksIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("R512") << "R512" << true;
        QTest::newRow("R513") << "R513" << true;
        QTest::newRow("R5") << "R5" << false;
        QTest::newRow("R511") << "R511" << false;
    }
    // A refused type leaves three traces: an empty field, an empty string in the store and a
    // notice. An accepted one stays in the field and in the store and raises no notice.
    void confirmingTheTypeChecksIt()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestContext context;
        ShownPage shown(context);
        QLineEdit* edit = field(shown.page, kTyp);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // Return gives up the focus in both cases, accepted or refused.
        QVERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), accepted ? typed : QString());
        QCOMPARE(context.prefs().readString(QStringLiteral("fotometertyp")).value_or(QStringLiteral("<absent>")),
            accepted ? typed : QString());
        QCOMPARE(noticeText(&shown.page), accepted ? QString() : QStringLiteral("Nur R512 oder R513 sind erlaubt"));
    }

    // Switches to seawater and back, because the two modes differ in their fields, in their rows
    // and in the series offered for calcium, and because factor K has to survive the time in which
    // it is not shown.
    void theSeawaterModeShowsFactorKAndItsTests()
    {
        TestContext context;
        ShownPage shown(context);
        SettingsPage& page = shown.page;
        clickOn(findByName<ToggleSwitch>(&page, QStringLiteral("Einstellungen für:")));
        // The mode changes once its value has been written, not within the click, so the test has
        // to wait here before it reads anything that depends on the mode.
        QTRY_VERIFY(!page.isFreshwaterMode());
        QCOMPARE(context.prefs().readBool(QStringLiteral("suesswasser")), false);
        QVERIFY(shownTexts(&page).contains(QStringLiteral("Meerwasser")));
        QCOMPARE(field(page, kFaktorK)->text(), QStringLiteral("0.80"));
        QTRY_COMPARE(seriesSelectors(page).size(), 10);
        const QStringList selectors = seriesSelectors(page);
        QVERIFY(selectors.contains(QStringLiteral("pH 7 - 9,6 Serie")));
        // The calcium row has another name and a wider choice in this mode: 16 to 19 here, against
        // 18 and 19 for the freshwater row checked at the end.
        QCOMPARE(items(findByName<QComboBox>(&page, QStringLiteral("Calcium 25°C Serie"))),
            (QStringList { "16", "17", "18", "19" }));

        // The field is looked up again for each use instead of being kept in a pointer, since a
        // mode change can take it off the page.
        field(page, kFaktorK)->clear();
        QTest::keyClicks(field(page, kFaktorK), QStringLiteral("0,95"));
        QCOMPARE(context.prefs().readString(QStringLiteral("faktor_K")), QStringLiteral("0.95"));

        clickOn(findByName<ToggleSwitch>(&page, QStringLiteral("Einstellungen für:")));
        QTRY_VERIFY(page.isFreshwaterMode());
        QVERIFY(!field(page, kFaktorK));
        // Leaving seawater mode removes the field from the page but not its value from the store,
        // so 0.95 is still there.
        QCOMPARE(context.prefs().readString(QStringLiteral("faktor_K")), QStringLiteral("0.95"));
        QTRY_COMPARE(seriesSelectors(page).size(), 16);
        QCOMPARE(items(findByName<QComboBox>(&page, QStringLiteral("Calcium Serie"))), (QStringList { "18", "19" }));
    }

    // The selection starts at the default 19, and one step up the list is 18. The value is in the
    // preferences straight after the key press, while the selector on the page follows later.
    void aChosenSeriesIsStored()
    {
        TestContext context;
        ShownPage shown(context);
        QComboBox* nitrat = findByName<QComboBox>(&shown.page, QStringLiteral("Nitrat Serie"));
        nitrat->setFocus();
        QTest::keyClick(nitrat, Qt::Key_Up); // 19 -> 18
        QCOMPARE(context.prefs().readString(QStringLiteral("serie_Nitrat")), QStringLiteral("18"));
        // The table is rebuilt; its new selectors appear with the next event loop turn.
        const auto shownSeries = [&] {
            // Looked up on every poll, because the rebuild replaces the box and the pointer nitrat
            // may no longer be valid. In a moment without such a box the empty string makes the
            // poll go on instead of dereferencing null.
            QComboBox* box = findByName<QComboBox>(&shown.page, QStringLiteral("Nitrat Serie"));
            return box ? box->currentText() : QString();
        };
        QTRY_COMPARE(shownSeries(), QStringLiteral("18"));
    }

    // Freshwater calcium offers 18 and 19. With 16 stored, that value is added behind them and
    // selected, so the user sees the series that is in use, and showing it does not replace the
    // stored value. The value is written before the page is built, so the page finds it on
    // loading.
    void aSeriesTheRowDoesNotOfferIsShownAsInForce()
    {
        TestContext context;
        (void)context.prefs().writeString(QStringLiteral("serie_Calcium"), QStringLiteral("16"));
        ShownPage shown(context);
        QComboBox* calcium = findByName<QComboBox>(&shown.page, QStringLiteral("Calcium Serie"));
        QCOMPARE(calcium->currentText(), QStringLiteral("16"));
        QCOMPARE(items(calcium), (QStringList { "18", "19", "16" }));
        QCOMPARE(context.prefs().readString(QStringLiteral("serie_Calcium")), QStringLiteral("16"));
    }

    // One width for each of the three text sizes. The rows do not pin the widths at which one size
    // gives way to the next.
    void theTextSizeFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("size");
        QTest::newRow("narrow") << 300 << 12;
        QTest::newRow("middle") << 450 << 15;
        QTest::newRow("wide") << 900 << 18;
    }
    // The size reported by the page is not enough: an input, a selector and a label of the series
    // table are checked as well, since each of them has to receive the new font.
    void theTextSizeFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, size);
        TestContext context;
        ShownPage shown(context);
        shown.page.resize(width, 800);
        QTRY_COMPARE(shown.page.textSize(), size);
        QCOMPARE(field(shown.page, kTyp)->font().pixelSize(), size);
        QCOMPARE(findByName<QComboBox>(&shown.page, QStringLiteral("Nitrat Serie"))->font().pixelSize(), size);
        QCOMPARE(findByName<QLabel>(&shown.page, QStringLiteral("Nitrat"))->font().pixelSize(), size);
    }

    // Runs an export from the button to the bytes on disk. One setting is stored and no aquarium,
    // so the expected file shows both a filled and an empty section.
    void anExportWritesTheChosenFile()
    {
        TestContext context;
        (void)context.prefs().writeString(QStringLiteral("fotometer"), QStringLiteral("245"));
        const QString path = context.root() + QStringLiteral("/sicherung.xml");
        // The answer has to be queued before the click, because the dialog is asked for a path
        // while the click is handled. Without a queued answer it counts as cancelled, which
        // cancelledDialogs() uses.
        context.fileDialogs.answers.enqueue(path);
        ShownPage shown(context);
        // The spy is connected before the click so that it cannot miss the end of the job. wait()
        // needs a signal that arrives after it was called, so the job has to report through the
        // event loop and not from within the click.
        QSignalSpy done(&shown.page, &SettingsPage::backupFinished);
        clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("Daten exportieren")));
        QVERIFY(done.wait(20000));
        QCOMPARE(noticeText(&shown.page), QStringLiteral("✅ Export erfolgreich: ") + path);
        QCOMPARE(context.fileDialogs.calls.size(), 1);
        QCOMPARE(context.fileDialogs.calls[0].title, QStringLiteral("Backup speichern unter"));
        QCOMPARE(context.fileDialogs.calls[0].suggestedName, QStringLiteral("qm_export_2025-03-05.xml"));
        QVERIFY(context.fileDialogs.calls[0].filters.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte: the indentation, the self-closing element for a store without
        // records and the missing line break at the end are all part of the format.
        QCOMPARE(file.readAll(),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup>\n  <StoredValues>\n"
                       "    <entry key=\"fotometer\" type=\"String\">245</entry>\n  </StoredValues>\n"
                       "  <DepotBoxes>\n    <Box name=\"aquarien\"/>\n  </DepotBoxes>\n</AppBackup>"));
    }

    // No answers are queued, so both dialogs return without a path. A cancelled export stays
    // silent while a cancelled import says so, and neither starts a job.
    void cancelledDialogs()
    {
        TestContext context;
        ShownPage shown(context);
        clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("Daten exportieren")));
        QCOMPARE(noticeText(&shown.page), QString());
        QVERIFY(!BackupJob::running());
        clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("Daten importieren")));
        QCOMPARE(noticeText(&shown.page), QStringLiteral("Import abgebrochen."));
        // The second recorded call is the import; the first belongs to the export above. The
        // import offers a filter for XML files, the export passes none.
        QCOMPARE(context.fileDialogs.calls[1].filters, QStringList { "XML (*.xml)" });
        QVERIFY(!BackupJob::running());
    }

    // One file changes a setting, the mode and the aquariums, so a page that reloads only part of
    // its state fails here. The draft is set beforehand to show that a successful import discards
    // unsaved input.
    void anImportAppliesReloadsAndClearsDrafts()
    {
        TestContext context;
        const QString path = context.root() + QStringLiteral("/in.xml");
        writeFile(path,
            backup("<entry key=\"fotometer\" type=\"String\">45</entry>"
                   "<entry key=\"suesswasser\" type=\"bool\">false</entry>",
                "<Box name=\"aquarien\"><Entry key=\"0\" "
                "type=\"json\">{\"id\":\"a\",\"name\":\"Riff\"}</Entry></Box>"));
        context.context().drafts.freshwaterComment = QStringLiteral("nicht gespeichert");
        context.fileDialogs.answers.enqueue(path);
        ShownPage shown(context);
        QSignalSpy done(&shown.page, &SettingsPage::backupFinished);
        clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("Daten importieren")));
        QVERIFY(done.wait(20000));
        QCOMPARE(noticeText(&shown.page), QStringLiteral("Import erfolgreich!"));
        // The reload shows the two digits and stores them as the field would.
        QCOMPARE(field(shown.page, kKennung)->text(), QStringLiteral("45"));
        QCOMPARE(context.prefs().readString(QStringLiteral("fotometer")), QStringLiteral("045"));
        QVERIFY(!shown.page.isFreshwaterMode());
        QCOMPARE(context.aquarien().count(), 1);
        QCOMPARE(context.context().drafts.freshwaterComment, QString());
    }

    // The same backup again adds no aquarium a second time, and the notice says so.
    void aBackupImportedAgainSaysWhatWasThere_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("notice");
        QTest::newRow("one") << QByteArray("<Entry key=\"0\" type=\"json\">{\"id\":\"a\",\"name\":\"Riff\"}</Entry>")
                             << QStringLiteral("Import erfolgreich! 1 Aquarium war schon vorhanden.");
        QTest::newRow("two") << QByteArray("<Entry key=\"0\" type=\"json\">{\"id\":\"a\",\"name\":\"Riff\"}</Entry>"
                                           "<Entry key=\"1\" type=\"json\">{\"id\":\"b\",\"name\":\"Becken\"}</Entry>")
                             << QStringLiteral("Import erfolgreich! 2 Aquarien waren schon vorhanden.");
    }
    // The loop imports the same file twice: the first round expects the plain message, the second
    // the one that counts what was already there. One spy serves both rounds, because wait() waits
    // for a new signal each time.
    void aBackupImportedAgainSaysWhatWasThere()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QString, notice);
        TestContext context;
        const QString path = context.root() + QStringLiteral("/in.xml");
        writeFile(path, backup({}, "<Box name=\"aquarien\">" + entries + "</Box>"));
        ShownPage shown(context);
        QSignalSpy done(&shown.page, &SettingsPage::backupFinished);
        for (const QString& expected : { QStringLiteral("Import erfolgreich!"), notice }) {
            context.fileDialogs.answers.enqueue(path);
            clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("Daten importieren")));
            QVERIFY(done.wait(20000));
            QCOMPARE(noticeText(&shown.page), expected);
        }
        // The expected count is read from the notice: the text with "2 " means two aquariums, the
        // other one. Both hold after two imports, so the second added nothing.
        QCOMPARE(context.aquarien().count(), notice.contains(QLatin1String("2 ")) ? 2 : 1);
    }

    // Whatever a job's work throws ends as a failure notice, and the page is usable again.
    void aJobWhoseWorkThrowsEndsAsAFailure_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("outOfMemory");
        QTest::newRow("export") << QStringLiteral("Daten exportieren")
                                << QStringLiteral("Fehler beim Export: Unerwarteter Fehler: kaputt") << false;
        QTest::newRow("import") << QStringLiteral("Daten importieren")
                                << QStringLiteral("Fehler beim Import: Unerwarteter Fehler: kaputt") << false;
        QTest::newRow("import out of memory")
            << QStringLiteral("Daten importieren") << QStringLiteral("Fehler beim Import: Nicht genug Arbeitsspeicher.")
            << true;
    }
    // The queued path serves both buttons: the import reads the prepared file, the export takes it
    // as its target. The file holds a valid setting, so the empty preferences at the end show that
    // the exception came before anything was applied.
    void aJobWhoseWorkThrowsEndsAsAFailure()
    {
        QFETCH(QString, button);
        QFETCH(QString, notice);
        QFETCH(bool, outOfMemory);
        TestContext context;
        const QString path = context.root() + QStringLiteral("/in.xml");
        writeFile(path, backup("<entry key=\"fotometer\" type=\"String\">245</entry>"));
        context.fileDialogs.answers.enqueue(path);
        ShownPage shown(context);
        QSignalSpy done(&shown.page, &SettingsPage::backupFinished);
        // The flag is captured by value, so the hook does not depend on a local variable of this
        // test while the job runs.
        BackupJob::setWorkerHookForTests([outOfMemory](BackupJob::Kind) {
            if (outOfMemory)
                throw std::bad_alloc();
            throw std::runtime_error("kaputt");
        });
        clickOn(findByName<QPushButton>(&shown.page, button));
        // The result is kept instead of being checked at once. A failing QVERIFY returns from the
        // test immediately, and the hook would then stay set and make the jobs of later tests
        // throw.
        const bool finished = done.wait(20000);
        BackupJob::setWorkerHookForTests({});
        QVERIFY(finished);
        QCOMPARE(noticeText(&shown.page), notice);
        QVERIFY(!BackupJob::running());
        for (const char* name : { "Daten exportieren", "Daten importieren", "App zurücksetzen" })
            QVERIFY2(findByName<QPushButton>(&shown.page, QString::fromUtf8(name))->isEnabled(), name);
        QVERIFY(context.prefs().keys().isEmpty());
    }

    // In the first row a valid setting comes before the broken record, so an import that applied
    // entries as it read them would leave that setting behind. In the second row the byte E4 opens
    // a three-byte sequence in UTF-8, but the next character is the start of a tag.
    void aBrokenImportIsReportedAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("notice");
        QTest::newRow("bad JSON") << backup("<entry key=\"fotometer\" type=\"String\">45</entry>",
            "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">{</Entry></Box>")
                                  << QStringLiteral("Fehler beim Import: Der Eintrag „0“ ist kein gültiges JSON");
        QTest::newRow("not UTF-8") << backup("<entry key=\"fotometer\" type=\"String\">\xE4</entry>")
                                   << QStringLiteral("Fehler beim Import: Die Datei ist kein UTF-8-Text.");
    }
    void aBrokenImportIsReportedAndChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, notice);
        TestContext context;
        const QString path = context.root() + QStringLiteral("/in.xml");
        writeFile(path, bytes);
        context.context().drafts.seawaterComment = QStringLiteral("bleibt");
        context.fileDialogs.answers.enqueue(path);
        ShownPage shown(context);
        QSignalSpy done(&shown.page, &SettingsPage::backupFinished);
        clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("Daten importieren")));
        QVERIFY(done.wait(20000));
        // Only the beginning is compared, which leaves room for details after the message.
        QVERIFY2(noticeText(&shown.page).startsWith(notice), qPrintable(noticeText(&shown.page)));
        QVERIFY(context.prefs().keys().isEmpty());
        QVERIFY(context.aquarien().isEmpty());
        // A failed import keeps the unsaved draft, in contrast to a successful one, which clears
        // it.
        QCOMPARE(context.context().drafts.seawaterComment, QStringLiteral("bleibt"));
    }

    // The job belongs to no page. The first page is destroyed at the end of the inner block while
    // its import is still running, and the value must reach the store all the same. 245 has three
    // digits, so no page pads it and it can be compared as imported.
    void anImportFinishesAfterThePageIsGone()
    {
        TestContext context;
        const QString path = context.root() + QStringLiteral("/in.xml");
        writeFile(path, backup("<entry key=\"fotometer\" type=\"String\">245</entry>"));
        context.fileDialogs.answers.enqueue(path);
        {
            ShownPage shown(context);
            clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("Daten importieren")));
            QVERIFY(BackupJob::running());
        }
        // A new page sees the running job and waits for it with the rest.
        ShownPage again(context);
        QSignalSpy done(&again.page, &SettingsPage::backupFinished);
        // The job may already have ended by the time the second page exists. Waiting for a signal
        // without asking first could then run into the timeout, so the disabled button and the
        // signal are checked only while a job is running.
        if (BackupJob::running()) {
            QVERIFY(!findByName<QPushButton>(&again.page, QStringLiteral("Daten importieren"))->isEnabled());
            QVERIFY(done.wait(20000));
        }
        QTRY_VERIFY(!BackupJob::running());
        QCOMPARE(context.prefs().readString(QStringLiteral("fotometer")), QStringLiteral("245"));
    }

    // Two rounds on the same page: the first answers the question with cancel and must leave
    // everything alone, the second confirms. Settings, a record, a table of the user's own and a
    // draft are prepared so that each kind of data is seen to go.
    void theResetAsksThenStoresTheDefaults()
    {
        TestContext context;
        (void)context.prefs().writeString(QStringLiteral("faktor_F"), QStringLiteral("1.10"));
        (void)context.prefs().writeString(QStringLiteral("Version"), QStringLiteral("1.0.1"));
        (void)context.prefs().writeBool(QStringLiteral("seenOnboarding"), true);
        QVERIFY(context.aquarien().append(Value::fromText(QStringLiteral("x"))).ok());
        const TableLocation ownTable { QStringLiteral("19"), QStringLiteral("245"), QStringLiteral("Nitrat") };
        QVERIFY(UserTables::write(context.context().tablesDir(), ownTable, QStringLiteral("412;15,08\n")).ok());
        context.context().drafts.freshwaterComment = QStringLiteral("weg damit");
        ShownPage shown(context);
        QCOMPARE(field(shown.page, kFaktorF)->text(), QStringLiteral("1.10"));
        QSignalSpy reset(&shown.page, &SettingsPage::resetFinished);

        {
            // The dialog is modal and holds up the click until it is answered, so the answerer has
            // to exist beforehand. For the same reason done() can be checked directly after the
            // click.
            DialogAnswerer answerer(QStringList { QStringLiteral("Abbrechen") });
            clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("App zurücksetzen")));
            QVERIFY(answerer.done());
            QCOMPARE(answerer.titles, QStringList { "App zurücksetzen" });
            QCOMPARE(answerer.texts,
                QStringList { "Möchtest du die App wirklich zurücksetzen? Alle Einstellungen und "
                              "gespeicherten Werte gehen dabei verloren!" });
            QCOMPARE(answerer.buttons, (QList<QStringList> { { "Abbrechen", "Ja, zurücksetzen" } }));
        }
        QCOMPARE(context.aquarien().count(), 1);
        QCOMPARE(noticeText(&shown.page), QString());

        DialogAnswerer answerer(QStringList { QStringLiteral("Ja, zurücksetzen") });
        clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("App zurücksetzen")));
        QVERIFY(answerer.done());
        // Told once both stores are cleared on disk.
        QVERIFY(reset.wait(20000));
        QCOMPARE(reset.first().first().toBool(), true);
        QCOMPARE(noticeText(&shown.page), QStringLiteral("App wurde zurückgesetzt"));
        QVERIFY(context.aquarien().isEmpty());
        // The table is a file of its own outside both stores, so emptying the stores would not
        // remove it.
        QVERIFY(!QFileInfo::exists(UserTables::pathOf(context.context().tablesDir(), ownTable)));
        QCOMPARE(context.context().drafts.freshwaterComment, QString());
        QCOMPARE(field(shown.page, kFaktorF)->text(), QStringLiteral("0.80"));
        // Only the field whose shown text changed stores its default; the version stays shown.
        QCOMPARE(context.prefs().keys(), QStringList { "faktor_F" });
        QCOMPARE(context.prefs().readString(QStringLiteral("faktor_F")), QStringLiteral("0.80"));
        QVERIFY(shownTexts(&shown.page).contains(QStringLiteral("Appversion: 1.0.1")));
    }

    // A reset the disk refuses says so, and the page then shows what is left.
    void aFailedResetSaysSoAndShowsWhatIsLeft_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("file");
        QTest::newRow("the record store cannot be emptied")
            << int(filecalls::Call::Truncate) << QStringLiteral("aquarien.depot");
        QTest::newRow("the preference file cannot be synced")
            << int(filecalls::Call::DataSync) << QStringLiteral("preferences.json");
    }
    // Both preparing writes are checked for success before any fault is set, so a later failure
    // comes from the reset and not from the preparation.
    void aFailedResetSaysSoAndShowsWhatIsLeft()
    {
        QFETCH(int, call);
        QFETCH(QString, file);
        TestContext context;
        QVERIFY(context.prefs().writeString(QStringLiteral("faktor_F"), QStringLiteral("1.10")).result().ok());
        QVERIFY(context.aquarien().append(Value::fromText(QStringLiteral("x"))).ok());
        ShownPage shown(context);
        QSignalSpy reset(&shown.page, &SettingsPage::resetFinished);
        {
            // The faults are limited to this block, and the wait for the result is inside it
            // because the reset does its disk work after the click has returned.
            test::InjectedFaults faults;
            faults.fail(filecalls::Call(call), file);
            DialogAnswerer answerer(QStringList { QStringLiteral("Ja, zurücksetzen") });
            clickOn(findByName<QPushButton>(&shown.page, QStringLiteral("App zurücksetzen")));
            QVERIFY(answerer.done());
            QVERIFY(reset.wait(20000));
        }
        QCOMPARE(reset.first().first().toBool(), false);
        QVERIFY2(noticeText(&shown.page).startsWith(QStringLiteral("Fehler beim Zurücksetzen: ")),
            qPrintable(noticeText(&shown.page)));
        // The record must still be there when its own file was the one that failed. In the other
        // row nothing is claimed about the records.
        if (file == QLatin1String("aquarien.depot"))
            QCOMPARE(context.aquarien().count(), 1);
        QVERIFY(findByName<QPushButton>(&shown.page, QStringLiteral("App zurücksetzen"))->isEnabled());
    }

    // The mode switch moves only once its value is on disk.
    void aModeTheDiskRefusesIsNotShown()
    {
        TestContext context;
        ShownPage shown(context);
        {
            // As with the reset, the notice is awaited while the fault is still set, since the
            // write ends after the click.
            test::InjectedFaults faults;
            faults.fail(filecalls::Call::DataSync, QStringLiteral("preferences.json"));
            clickOn(findByName<ToggleSwitch>(&shown.page, QStringLiteral("Einstellungen für:")));
            QTRY_VERIFY(noticeText(&shown.page).startsWith(QStringLiteral("Fehler: ")));
        }
        QVERIFY(shown.page.isFreshwaterMode());
        QVERIFY(findByName<ToggleSwitch>(&shown.page, QStringLiteral("Einstellungen für:"))->isChecked());
        // A missing key counts as freshwater, so the check passes whether nothing was stored or
        // true was; it fails only if false can be read back.
        QCOMPARE(context.prefs().readBool(QStringLiteral("suesswasser")).value_or(true), true);
    }

    // The page is not shown here: reading the widgets and calling click() work without a window.
    // The second page is built from the same stores, so its switch shows that the choice is read
    // back and does not live in the first page alone.
    void theAutomaticBackupSwitchAndItsFolder()
    {
        TestContext ctx;
        SettingsPage page(ctx.context());
        ToggleSwitch* toggle = page.autoBackupSwitch();
        QCOMPARE(toggle->accessibleName(), QString("Automatische Sicherung"));
        QVERIFY(toggle->isChecked()); // on while nothing is stored
        QVERIFY(!ctx.prefs().contains("autoBackup"));
        QVERIFY(page.autoBackupFolder()->text().endsWith(ctx.folders.documentsDir() + "/Quellmolch-Sicherungen"));

        toggle->click();
        QCOMPARE(ctx.prefs().readBool("autoBackup"), std::optional<bool>(false));
        SettingsPage again(ctx.context());
        QVERIFY(!again.autoBackupSwitch()->isChecked());
    }

    // The tab is found by its position, index 5, so inserting or moving a tab breaks this test;
    // the label check then names the tab found instead.
    void theHomeScreenOffersThePage()
    {
        TestContext context;
        const HomeTab tab = homeTabs().at(5);
        QCOMPARE(tab.label, QStringLiteral("Einstellungen"));
        QVERIFY(tab.create);
        // The page is created without a parent, so nothing else deletes it and the unique_ptr has
        // to own it.
        std::unique_ptr<QWidget> page(tab.create(context.context(), nullptr));
        QVERIFY(qobject_cast<SettingsPage*>(page.get()));
    }
};

// The page consists of widgets and needs a QApplication, which this macro creates when the test is
// built with Qt Widgets.
QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
