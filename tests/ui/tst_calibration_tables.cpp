// The settings page's "Kalibriertabellen": where each table comes from, a pasted table checked,
// written where the calculation finds it and removed again, and the folder opened.
#include "core/result_calculator.h"
#include "dialog_answerer.h"
#include "storage/asset_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/screens/calibration_tables_section.h"
#include "ui/widgets/choice_dialog.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace qm;

namespace {

// One line for each accepted way to separate the columns (tab, semicolon, blank), with decimal
// commas and a decimal point mixed. The heading has no numbers and is the one line that gets
// skipped.
const QString kPasted = QStringLiteral("mV\tmg/l\n400\t5,00\n410\t4,10\n420;3,75\n430 3.2\n");

// Joins the columns of a row into one string, so that a test compares key, origin and range at
// once. An unknown key gives an empty string, which matches no expected row.
QString rowOf(const CalibrationTablesSection& section, const QString& key)
{
    for (const auto& row : section.rows()) {
        if (row.key == key)
            return row.label + " | " + row.origin + " | " + row.range;
    }
    return {};
}

// The cast is unchecked, so this step may only be used where the dialog to answer is a
// ChoiceDialog. The index is captured by value because the step runs later, when the dialog is
// open. In the tests below, 0 takes the clipboard and 1 a file.
DialogAnswerer::Step chooseOption(int index)
{
    return [index](ModalDialog* dialog) { static_cast<ChoiceDialog*>(dialog)->optionButton(index)->click(); };
}

// Gives an empty string when no notice is showing, so a missing notice fails the comparison
// instead of crashing the test.
QString noticeText(const QWidget* widget)
{
    Notice* notice = Notice::current(widget);
    return notice ? notice->text() : QString();
}

} // namespace

class TestCalibrationTables : public QObject {
    Q_OBJECT

    std::unique_ptr<TestContext> m_ctx;
    // Built from the context above it, hence declared after it: members are destroyed in reverse
    // order, so the section goes first.
    std::unique_ptr<CalibrationTablesSection> m_section;

    // Builds a new section and drops the previous one. The pointer returned belongs to m_section
    // and is valid until the next open() or cleanup(). Preferences and files a test needs are set
    // up before this call, or else followed by refresh().
    CalibrationTablesSection* open(WaterType water = WaterType::Freshwater)
    {
        m_section = std::make_unique<CalibrationTablesSection>(m_ctx->context());
        m_section->resize(700, 700);
        m_section->showTests(water);
        m_section->show();
        return m_section.get();
    }
    // The path under which a user's own table is expected: one folder per photometer identifier,
    // one text file per test key.
    QString userFile(const QString& id, const QString& key) const
    {
        return m_ctx->folders.appDataDir() + "/tables/Serie19/R513/" + id + "/" + key + ".txt";
    }
    // Looks up the key stored as item data, not the visible label. An unknown key gives index -1,
    // which leaves nothing selected.
    void select(const QString& key)
    {
        QComboBox* selector = m_section->testSelector();
        selector->setCurrentIndex(selector->findData(key));
    }

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no
    // table or preference carries over from one row to the next.
    void init() { m_ctx = std::make_unique<TestContext>(); }
    void cleanup()
    {
        // The section has to go before the context it was built from.
        m_section.reset();
        m_ctx.reset();
    }

    void listsWhereEachTableComesFrom()
    {
        QVERIFY(m_ctx->prefs().writeString("fotometer", "245").result().ok());
        // Opening a file for writing does not create missing folders, so the path has to be made
        // first.
        QVERIFY(QDir().mkpath(QFileInfo(userFile("245", "Nitrat")).path()));
        QFile own(userFile("245", "Nitrat"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        // A comment line and values out of order: the range shown must still run from the smallest
        // to the largest measured value, here 120 to 860.
        own.write("# eigene\n300 9.5\n120 20\n860 0.1\n");
        // Closing writes the buffered lines to disk before the section reads the file.
        own.close();
        CalibrationTablesSection* section = open();
        QCOMPARE(section->rows().size(), 16);
        QCOMPARE(rowOf(*section, "Nitrat"), QString("Nitrat | eigene Tabelle | 120 – 860 mV"));
        QCOMPARE(rowOf(*section, "Nitrit"), QString("Nitrit | fehlt | –"));

        // The sample tables are there for identifier 112.
        QVERIFY(m_ctx->prefs().writeString("fotometer", "112").result().ok());
        // The section is already open when the identifier changes, so it has to be told to read
        // the origins again.
        section->refresh();
        QVERIFY2(
            rowOf(*section, "Nitrit").startsWith("Nitrit | Beispieltabelle | "), qPrintable(rowOf(*section, "Nitrit")));
        QVERIFY(rowOf(*section, "Nitrit").endsWith(" mV"));

        // Switching the water type replaces the whole list, and the key of the first row now ends
        // in _M.
        section->showTests(WaterType::Seawater);
        QCOMPARE(section->rows().size(), 10);
        QCOMPARE(section->rows().first().key, QString("Nitrit_M"));
        for (QWidget* control : QList<QWidget*> { section->testSelector(), section->pasteButton(),
                 section->removeButton(), section->openFolderButton() })
            QVERIFY(!control->accessibleName().isEmpty());
    }

    void pastedTableIsWrittenAndCalculatedWith()
    {
        QVERIFY(m_ctx->prefs().writeString("fotometer", "245").result().ok());
        QGuiApplication::clipboard()->setText(kPasted);
        CalibrationTablesSection* section = open();
        select("Nitrat");
        // There is no own table yet, so there is nothing to remove. The button becomes enabled
        // once the table is saved.
        QVERIFY(!section->removeButton()->isEnabled());
        // Must exist before the click, because the dialogs open during it. The steps answer them
        // in order: first the source, then the confirmation, whose text is therefore found at
        // index 1.
        DialogAnswerer answerer({ chooseOption(0), DialogAnswerer::click("Speichern") });
        section->pasteButton()->click();
        QVERIFY(answerer.done());
        QCOMPARE(answerer.texts.at(1),
            QString(
                "4 Zeilen gelesen, 1 übersprungen: Zeile 1 „mV\tmg/l“\n\nAls eigene Tabelle für Nitrat speichern?"));

        QFile written(userFile("245", "Nitrat"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file holds a uniform form of what was pasted: one blank between the columns and
        // decimal points, the heading left out. The digits stay as typed, so 5,00 becomes 5.00 and
        // 3.2 is not padded.
        QCOMPARE(written.readAll(), QByteArray("400 5.00\n410 4.10\n420 3.75\n430 3.2\n"));
        QCOMPARE(noticeText(section), "Tabelle gespeichert unter:\n" + userFile("245", "Nitrat"));
        QCOMPARE(rowOf(*section, "Nitrat"), QString("Nitrat | eigene Tabelle | 400 – 430 mV"));
        QVERIFY(section->removeButton()->isEnabled());

        // The shared table store sees the new file without a restart.
        ResultCalculator calculator(WaterType::Freshwater, m_ctx->prefs(), m_ctx->context().assets());
        // 418 lies between the rows 410 (4.10) and 420 (3.75). The result is the value of row 420;
        // a linear interpolation would have given 3.82.
        QCOMPARE(calculator.calculate("Nitrat", { { "Nitrat", RowInput { "1", "418" } } }).resultFor("Nitrat"),
            std::optional<QString>("3.75"));

        DialogAnswerer remove({ "Entfernen" });
        section->removeButton()->click();
        QVERIFY(remove.done());
        QVERIFY(!QFile::exists(userFile("245", "Nitrat")));
        QCOMPARE(rowOf(*section, "Nitrat"), QString("Nitrat | fehlt | –"));
        // The same calculator object is asked again, so a table still held in memory after the
        // removal would show up here. Without a table, the message takes the place of the result.
        QCOMPARE(calculator.calculate("Nitrat", { { "Nitrat", RowInput { "1", "418" } } }).resultFor("Nitrat"),
            std::optional<QString>("Fotometerkennung falsch!"));
    }

    void aTableOutOfStepIsWarnedAboutAndCanBeRefused()
    {
        QVERIFY(m_ctx->prefs().writeString("fotometer", "245").result().ok());
        const QString file = m_ctx->root() + "/nitrat.csv";
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("\xEF\xBB\xBF"
                  "400;5,0\r\n410;4,5\r\n420;0,4\r\n430;3,5\r\n440;3,0\r\n");
        csv.close();
        // The answer for the file dialog has to be queued before the click that asks for it.
        m_ctx->fileDialogs.answers.enqueue(file);
        CalibrationTablesSection* section = open();
        select("Nitrat");
        DialogAnswerer answerer({ chooseOption(1), DialogAnswerer::click("Abbrechen") });
        section->pasteButton()->click();
        QVERIFY(answerer.done());
        QVERIFY2(
            answerer.texts.at(1).contains("Achtung: Zwischen Zeile 3 und Zeile 4 steigen oder fallen die Werte nicht "
                                          "wie im Rest der Tabelle mit dem Messwert. Meist ist das ein Tippfehler."),
            qPrintable(answerer.texts.at(1)));
        // All five lines count, so the byte order mark must not cost the first one.
        QVERIFY(answerer.texts.at(1).startsWith("5 Zeilen gelesen."));
        // Declining the confirmation leaves no file behind.
        QVERIFY(!QFile::exists(userFile("245", "Nitrat")));

        // Confirmed, it is written as it stands.
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // takeTable() is called directly and skips the choice of a source, so the confirmation is
        // the only dialog to answer. It returns true once the table is accepted.
        DialogAnswerer confirmed({ DialogAnswerer::click("Speichern") });
        QVERIFY(section->takeTable(QString::fromUtf8(csv.readAll())));
        QVERIFY(confirmed.done());
        QVERIFY(QFile::exists(userFile("245", "Nitrat")));
    }

    // What the confirmation adds to the count of lines, and which answer Enter takes.
    void confirmationWarnsAndChoosesTheDefault_data()
    {
        // Each row gives a text, whether an own table exists already, the parts the message must
        // contain and the button that has the focus.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ownTableBefore");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("focused");
        QTest::newRow("a plain table") << kPasted << false << QStringList() << "Speichern";
        // One line read against three skipped: the message doubts that this is the right table,
        // and Enter cancels.
        QTest::newRow("more skipped than read")
            << "Bericht vom Montag\nNitrat gemessen\n400 5\nSiehe oben" << false
            << QStringList { "Es wurden weniger Zeilen gelesen als übersprungen – ist das die richtige Tabelle?" }
            << "Abbrechen";
        // Two read and two skipped is the limit case: the doubt is raised only when more lines are
        // skipped than read.
        QTest::newRow("as many read as skipped") << "a\n400 5\nb\n410 4" << false << QStringList() << "Speichern";
        // Replacing an own table is announced but does not move the focus away from saving.
        QTest::newRow("over an own table")
            << kPasted << true << QStringList { "Die eigene Tabelle für Nitrat wird ersetzt." } << "Speichern";
        // Sorted by reading, line 3 comes before line 2: named in the order of the text.
        QTest::newRow("out of step, lines named in order")
            << "100 0.5\n120 0,4\n110 0.6\n130 0.8" << false
            << QStringList { "Achtung: Zwischen Zeile 2 und Zeile 3 steigen oder fallen",
                   "\nZeile 2: „120 0,4“\nZeile 3: „110 0.6“" }
            << "Abbrechen";
    }
    void confirmationWarnsAndChoosesTheDefault()
    {
        QFETCH(QString, text);
        QFETCH(bool, ownTableBefore);
        QFETCH(QStringList, added);
        QFETCH(QString, focused);
        QVERIFY(m_ctx->prefs().writeString("fotometer", "245").result().ok());
        if (ownTableBefore) {
            QVERIFY(QDir().mkpath(QFileInfo(userFile("245", "Nitrat")).path()));
            // No explicit close here: the file is closed and written when own goes out of scope,
            // which happens before open() reads it.
            QFile own(userFile("245", "Nitrat"));
            QVERIFY(own.open(QIODevice::WriteOnly));
            own.write("300 9.5\n");
        }
        CalibrationTablesSection* section = open();
        select("Nitrat");
        QString focusedText;
        // Notes the focused button before declining, since the dialog is gone afterwards. If the
        // focus is not on a button, the text stays empty and the last comparison fails.
        DialogAnswerer answerer({ [&focusedText](ModalDialog* dialog) {
            if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget()))
                focusedText = button->text();
            DialogAnswerer::click("Abbrechen")(dialog);
        } });
        QVERIFY(!section->takeTable(text));
        QVERIFY(answerer.done());
        const QString message = answerer.texts.at(0);
        for (const QString& part : added)
            QVERIFY2(message.contains(part), qPrintable(message));
        // The opposite check: a warning the row does not list must be absent. For the plain table
        // nothing is listed, so none of the three may appear.
        for (const char* optional : { "weniger Zeilen gelesen", "wird ersetzt", "Achtung:" }) {
            const bool expected = std::any_of(added.cbegin(), added.cend(),
                [optional](const QString& part) { return part.contains(QString::fromUtf8(optional)); });
            QCOMPARE(message.contains(QString::fromUtf8(optional)), expected);
        }
        QVERIFY(message.endsWith("\n\nAls eigene Tabelle für Nitrat speichern?"));
        QCOMPARE(focusedText, focused);
    }

    // A clipboard that holds no table is told apart from one that holds nothing, and one too
    // large to be a table is not read at all.
    void clipboardWithoutATable_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("notice");
        // There is text, but no line with two numbers, so the notice explains what a table looks
        // like.
        QTest::newRow("no table lines") << "Hallo\nWelt"
                                        << "Keine Tabellenzeilen gefunden (zwei Spalten: Messwert in mV und Wert).";
        QTest::newRow("empty") << ""
                               << "Die Zwischenablage ist leer.";
        // Blanks, tabs and line ends alone count as an empty clipboard, not as a table without
        // lines.
        QTest::newRow("only blanks") << " \n\t\n"
                                     << "Die Zwischenablage ist leer.";
        // The text repeated has 6 characters, and 1048576 / 6 + 1 = 174763 repeats make 1048578,
        // just 2 above the limit. In the last row, 600000 letters of two bytes each make 1200000
        // bytes.
        QTest::newRow("over 1 MB") << QString("400 5\n").repeated((1 << 20) / 6 + 1)
                                   << "Die Tabelle ist zu groß (über 1 MB).";
        // Fewer characters than a megabyte, yet more than a megabyte as a file.
        QTest::newRow("over 1 MB in UTF-8") << QString("ä").repeated(600000) << "Die Tabelle ist zu groß (über 1 MB).";
    }
    void clipboardWithoutATable()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, notice);
        QVERIFY(m_ctx->prefs().writeString("fotometer", "245").result().ok());
        QGuiApplication::clipboard()->setText(clipboard);
        CalibrationTablesSection* section = open();
        select("Nitrat");
        // Only the choice of a source is answered. A refused clipboard ends in a notice, without a
        // confirmation dialog.
        DialogAnswerer answerer({ chooseOption(0) });
        section->pasteButton()->click();
        QVERIFY(answerer.done());
        QCOMPARE(noticeText(section), notice);
        QVERIFY(!QFile::exists(userFile("245", "Nitrat")));
    }

    // A million junk lines around a table: read in one pass, the report names five of them.
    void aMillionSkippedLinesAreCountedNotListed()
    {
        // With the lines added below, the text has 18 + 2000000 characters, above the limit for a
        // paste. takeTable() still reads it, so that limit is applied before this call and not
        // inside it.
        QString text = QStringLiteral("400 5\n410 4\n420 3\n");
        text += QStringLiteral("x\n").repeated(1000000);
        CalibrationTablesSection* section = open();
        select("Nitrat");
        DialogAnswerer answerer({ DialogAnswerer::click("Abbrechen") });
        QVERIFY(!section->takeTable(text));
        QVERIFY(answerer.done());
        QCOMPARE(answerer.texts.at(0).section("\n\n", 0, 0),
            QString("3 Zeilen gelesen, 1000000 übersprungen: Zeile 4 „x“, Zeile 5 „x“, Zeile 6 „x“, Zeile 7 „x“, "
                    "Zeile 8 „x“\n… und 999995 weitere Zeilen übersprungen"));
    }

    void openFolderOpensTheTablesOfTheIdentifier()
    {
        QVERIFY(m_ctx->prefs().writeString("fotometer", "245").result().ok());
        CalibrationTablesSection* section = open();
        section->openFolderButton()->click();
        const QString folder = m_ctx->folders.appDataDir() + "/tables/Serie19/R513/245";
        // The context's opener records the address, so the test can check that exactly one folder
        // was requested.
        QCOMPARE(m_ctx->urlOpener.opened, QList<QUrl> { QUrl::fromLocalFile(folder) });
        // No table was saved in this test, so the folder has to be created by the click itself.
        QVERIFY(QDir(folder).exists());
    }
};

// Supplies main() with an application object, which the widgets and the clipboard need. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestCalibrationTables)
#include "tst_calibration_tables.moc"
