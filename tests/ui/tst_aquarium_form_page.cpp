// The aquarium form: measures and their filter, the net volume, the picture, saving and leaving.
#include "core/aquarium_record.h"
#include "dialog_answerer.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/screens/aquarium_form_page.h"
#include "ui/screens/aquarium_picture_area.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/optional_date_field.h"
#include "ui/widgets/picture_decoding.h"
#include "ui/widgets/toggle_switch.h"
#include "widget_lookup.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace qm;

namespace {

// Drives the aquarium form through its visible fields and buttons and checks the record it hands
// over, the preferences it writes and the pictures and dates it accepts. open() puts an edited
// record into the store, builds the page on the test's context and collects each finished() signal
// in m_results; type(), fillMeasures() and saveAndWait() then work on that page. Answers to file
// and other dialogs have to be queued before the click that opens them. Results that must last are
// read through reopenPrefs(), not from the store the form wrote to.
const QString kFixture = QStringLiteral(QM_TEST_DATA_DIR "/aquarium/becken.png");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Ends the whole run: with empty bytes instead, picture comparisons could succeed on
        // nothing.
        qFatal("missing fixture %s", qPrintable(path));
    }
    return file.readAll();
}

// A stored record as the list hands it to the form: the normalised copy.
Value storedRecord(const QString& id, const QString& name)
{
    Value record = Value::fromMap({});
    record.set(AquariumRecord::kId, Value::fromText(id));
    record.set(AquariumRecord::kName, Value::fromText(name));
    // A whole number on purpose beside the doubles below: editing must show it as 120.0 like the
    // others.
    record.set(AquariumRecord::kWidth, Value::fromInt(120));
    record.set(AquariumRecord::kHeight, Value::fromDouble(50.5));
    record.set(AquariumRecord::kDepth, Value::fromDouble(40));
    return record;
}

// Twice as high as wide, to reach the height limits of the picture area that a 16:9 picture does
// not.
QByteArray tallPicturePng()
{
    QImage image(300, 600, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x70, 0xB0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestAquariumFormPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TestContext> m_ctx;
    // Declared after m_ctx, so it is also destroyed before the context it refers to.
    std::unique_ptr<AquariumFormPage> m_page;
    // One entry for each time a form closed. An empty optional means it was left without saving;
    // an empty list means it is still open.
    QList<std::optional<Value>> m_results;

    // Replaces the current page, so pointers to widgets of an earlier page are no longer valid
    // after a second call. Without arguments it opens the form for a new aquarium.
    AquariumFormPage* open(
        std::optional<Value> existing = std::nullopt, std::optional<int> index = std::nullopt, int width = 480)
    {
        if (existing) {
            existing = AquariumRecord::normalisedForEditing(*existing);
        }
        // The form saves into the store: the record it edits stands at its position there.
        while (index && existing && m_ctx->aquarien().count() <= *index) {
            // Fills the store with copies until the position exists: index 2 on an empty store
            // appends three. If the position is already taken, as on a second open() in one test,
            // nothing is added.
            if (!m_ctx->aquarien().append(*existing).ok()) {
                qWarning("record not stored");
                // The count would not grow after a failed append, and the loop would never end.
                break;
            }
        }
        m_page = std::make_unique<AquariumFormPage>(m_ctx->context(), existing, index);
        // Connected before the page is shown, so no result can be missed.
        connect(m_page.get(), &AquariumFormPage::finished, this,
            [this](const std::optional<Value>& record) { m_results << record; });
        m_page->resize(width, 900);
        m_page->show();
        if (!QTest::qWaitForWindowExposed(m_page.get())) {
            // Only a warning, because QVERIFY returns without a value and cannot be used in a
            // function that returns a pointer.
            qWarning("form not shown");
        }
        return m_page.get();
    }

    // Null when no field has this label; type() checks for that.
    QLineEdit* field(const QString& label) const { return findByName<QLineEdit>(m_page.get(), label); }

    void type(const QString& label, const QString& text)
    {
        QLineEdit* f = field(label);
        // A failure here leaves only this helper; the calling test goes on with its next
        // statement.
        QVERIFY2(f, qPrintable(label));
        // Sent as single keys, so the field's filter sees each character. The text is added to
        // what the field holds, and an empty text changes nothing.
        QTest::keyClicks(f, text);
    }

    void fillMeasures(const QStringList& texts)
    {
        // Matched by position in measureLabels(). A shorter list leaves the remaining fields
        // alone, so three texts fill width, height and depth.
        for (int i = 0; i < texts.size(); ++i) {
            type(AquariumFormPage::measureLabels()[i], texts[i]);
        }
    }

    QString volumeText() const { return m_page->findChild<QLabel*>(QStringLiteral("nettoVolumen"))->text(); }

    void clickButton(const QString& label)
    {
        QPushButton* button = findByName<QPushButton>(m_page.get(), label);
        QVERIFY2(button, qPrintable(label));
        clickOn(button);
    }

    // Saves and waits until the page has handed over its record.
    Value saveAndWait()
    {
        clickButton(QStringLiteral("Speichern"));
        // Looks at the first entry only, so m_results must be empty before the call; a test that
        // saves twice clears it in between.
        if (!QTest::qWaitFor([this] { return !m_results.isEmpty(); }) || !m_results.first()) {
            qWarning("the form closed without a record");
            return {};
        }
        return *m_results.first();
    }

private slots:
    void init()
    {
        m_ctx = std::make_unique<TestContext>();
        // One test object serves all tests and data rows, so results of the previous one would
        // still be here.
        m_results.clear();
    }

    void cleanup()
    {
        // Page, then dialogs, then context: each is gone before what it depends on. The wait gives
        // a dialog that is still closing time to disappear, so that the next test does not find
        // it.
        m_page.reset();
        QTRY_VERIFY(!activeDialog());
        m_ctx.reset();
    }

    void netVolumeShown_data()
    {
        QTest::addColumn<QStringList>("measures"); // Breite, Höhe, Tiefe, Glasstärke, Wasserkante, Hardscape
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole litres") << QStringList { "60", "30", "30", "", "", "" } << "Netto-Volumen: 54 L";
        // Glass counts in millimetres, the rest in centimetres. 8 mm come off both sides of width
        // and depth and once off the height, which also loses the water edge: 98.4 * 47.2 * 38.4 /
        // 1000 = 178.35, less 10 litres of hardscape gives 168.35.
        QTest::newRow("glass, water edge, hardscape")
            << QStringList { "100", "50", "40", "8", "2", "10" } << "Netto-Volumen: 168.35 L";
        // 20 * 20 * 20 / 1000 = 8, less 10. The negative result is shown and not raised to zero.
        QTest::newRow("hardscape beyond the water")
            << QStringList { "20", "20", "20", "", "", "10" } << "Netto-Volumen: -2 L";
        // With a main measure missing the volume is 0, not the -5 that subtracting the hardscape
        // would give.
        QTest::newRow("no width") << QStringList { "", "50", "40", "", "", "5" } << "Netto-Volumen: 0 L";
        QTest::newRow("comma as separator") << QStringList { "12,5", "20", "20", "", "", "" } << "Netto-Volumen: 5 L";
        // A 1 with 200 zeros. The product of three would be 10 to the power of 600, far beyond the
        // largest double of about 1.8e308, and the form shows 0 for it.
        const QString huge = QStringLiteral("1") + QString(200, QLatin1Char('0'));
        QTest::newRow("too large for a number") << QStringList { huge, huge, huge, "", "", "" } << "Netto-Volumen: 0 L";
    }

    void netVolumeShown()
    {
        QFETCH(QStringList, measures);
        QFETCH(QString, shown);
        open();
        // The state before typing, so that rows expecting 0 L start from a known text.
        QCOMPARE(volumeText(), QStringLiteral("Netto-Volumen: 0 L"));
        fillMeasures(measures);
        QCOMPARE(volumeText(), shown);
    }

    // Height and depth are 20 in each row, so the volume is the width times 0.4: 12,5 gives 5 and
    // 2.5 gives 1.
    void measureFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma") << "12,5"
                               << "12,5"
                               << "Netto-Volumen: 5 L";
        QTest::newRow("point") << "2.5"
                               << "2.5"
                               << "Netto-Volumen: 1 L";
        // Read as 0.5, which gives 0.2 litres. Whole litres are shown without decimals, others
        // with two.
        QTest::newRow("leading separator") << ",5"
                                           << ",5"
                                           << "Netto-Volumen: 0.20 L";
        // A character that does not fit empties the whole field; it is not just left out. The
        // volume falls back to 0 with it.
        QTest::newRow("second separator") << "12,5,"
                                          << ""
                                          << "Netto-Volumen: 0 L";
        QTest::newRow("point after comma") << "12,5."
                                           << ""
                                           << "Netto-Volumen: 0 L";
        QTest::newRow("letter") << "12a"
                                << ""
                                << "Netto-Volumen: 0 L";
        QTest::newRow("minus sign") << "-"
                                    << ""
                                    << "Netto-Volumen: 0 L";
        // A minus is refused at any place, so a measure cannot become negative.
        QTest::newRow("minus after digits") << "12-"
                                            << ""
                                            << "Netto-Volumen: 0 L";
    }

    void measureFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        open();
        // The empty first text leaves the width for the row's own input.
        fillMeasures({ "", "20", "20" });
        type(QStringLiteral("Breite in cm"), typed);
        QCOMPARE(field(QStringLiteral("Breite in cm"))->text(), kept);
        QCOMPARE(volumeText(), shown);
        // Typing goes on in the emptied field.
        type(QStringLiteral("Breite in cm"), QStringLiteral("5"));
        // After a refusal the field holds just "5"; after an accepted "12,5" it holds "12,55".
        QCOMPARE(field(QStringLiteral("Breite in cm"))->text(), kept + QStringLiteral("5"));
    }

    void newAquariumIsARecordInFieldOrder()
    {
        open();
        QVERIFY(findByName<QLabel>(m_page.get(), QStringLiteral("Neues Aquarium anlegen")));
        QVERIFY(shownTexts(m_page.get()).contains(QStringLiteral("Süßwasser")));
        // The outer blanks are cut off and the inner one is stored as an underscore, as checked
        // below.
        type(QStringLiteral("Name"), QStringLiteral("  Mein Becken  "));
        fillMeasures({ "12,5", "30", "40", "", "", "2" });
        // A new form starts as freshwater, so one click makes it seawater.
        clickOn(m_page->findChild<ToggleSwitch*>());
        QVERIFY(!m_page->isSuesswasser());
        QVERIFY(shownTexts(m_page.get()).contains(QStringLiteral("Meerwasser")));

        // The flag must be on disk when the record is handed over.
        QByteArray fileWhenClosed;
        // Reads the file inside the signal, at the moment the record is handed over. A look after
        // the wait would also accept a flag that was written too late.
        connect(m_page.get(), &AquariumFormPage::finished, this, [&] {
            QFile file(m_ctx->prefsPath());
            if (file.open(QIODevice::ReadOnly)) {
                fileWhenClosed = file.readAll();
            }
        });
        // A second click while the flag is written must not save the aquarium twice.
        clickButton(QStringLiteral("Speichern"));
        clickButton(QStringLiteral("Speichern"));
        QTRY_COMPARE(m_results.size(), 1);
        // QTRY_COMPARE stops at the first moment the size is 1. The pause gives a second save time
        // to show itself before the size is checked again.
        QTest::qWait(50);
        QCOMPARE(m_results.size(), 1);
        QVERIFY(m_results.first().has_value());
        const Value record = *m_results.first();

        QStringList order;
        // Compares the keys as a sequence, so a record with the right fields in another order
        // fails.
        for (const auto& entry : record.toMap()) {
            order << entry.first.toText();
        }
        QStringList expectedOrder;
        for (QLatin1String field : AquariumRecord::fieldOrder()) {
            expectedOrder << field;
        }
        QCOMPARE(order, expectedOrder);
        const QString id = record.find(QStringLiteral("id"))->toText();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                .match(id)
                .hasMatch(),
            qPrintable(id));
        QCOMPARE(*record.find(QStringLiteral("name")), Value::fromText(QStringLiteral("Mein_Becken")));
        QCOMPARE(*record.find(QStringLiteral("breite")), Value::fromDouble(12.5));
        QCOMPARE(*record.find(QStringLiteral("hoehe")), Value::fromDouble(30));
        QCOMPARE(*record.find(QStringLiteral("tiefe")), Value::fromDouble(40));
        // Glass and water edge were left empty and are stored as 0; the fields are not omitted.
        QCOMPARE(*record.find(QStringLiteral("glasstaerke")), Value::fromDouble(0));
        QCOMPARE(*record.find(QStringLiteral("wasserkante")), Value::fromDouble(0));
        QCOMPARE(*record.find(QStringLiteral("hardscape")), Value::fromDouble(2));
        // 12.5 * 30 * 40 / 1000 = 15, less 2 litres of hardscape, makes 13.
        QCOMPARE(*record.find(QStringLiteral("nettovolumen")), Value::fromDouble(12.5 * 30 * 40 / 1000 - 2));
        // The field exists even without a picture and holds null.
        QVERIFY(record.find(QStringLiteral("imageBytes"))->isNull());
        QCOMPARE(*record.find(QStringLiteral("suesswasser")), Value::fromBool(false));

        // In the file the key carries the prefix "qm."; through the store it is read without it.
        // It is built from the stored name with its underscore.
        QVERIFY(fileWhenClosed.contains("\"qm.Mein_Becken_suesswasser\":false"));
        QCOMPARE(m_ctx->reopenPrefs()->readBool(QStringLiteral("Mein_Becken_suesswasser")), std::optional(false));
        // No date chosen: nothing stored for it.
        QVERIFY(!m_ctx->prefs().contains(QStringLiteral("duengekapseln_datum_") + id));
    }

    void missingInputKeepsThePageOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("measures");
        QTest::newRow("no name") << "" << QStringList { "60", "30", "30" };
        QTest::newRow("blanks only") << "   " << QStringList { "60", "30", "30" };
        QTest::newRow("no depth") << "Becken" << QStringList { "60", "30", "" };
        // The filter lets a separator through as the start of a number, but alone it is none, so
        // saving has to refuse it.
        QTest::newRow("separator alone") << "Becken" << QStringList { ".", "30", "30" };
    }

    void missingInputKeepsThePageOpen()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, measures);
        open();
        type(QStringLiteral("Name"), name);
        fillMeasures(measures);
        clickButton(QStringLiteral("Speichern"));
        QTRY_VERIFY(activeDialog());
        ModalDialog* dialog = activeDialog();
        QCOMPARE(dialog->title(), QStringLiteral("Fehlende Angaben"));
        QCOMPARE(dialog->text(),
            QStringLiteral("Bitte gib einen Namen sowie gültige Werte für Breite, Höhe und Tiefe ein."));
        clickOn(dialog->button(QStringLiteral("OK")));
        QTRY_VERIFY(!activeDialog());
        // The page stays open with its input, and no preference has been written: the check comes
        // before anything is stored.
        QVERIFY(m_page->isVisible());
        QVERIFY(m_results.isEmpty());
        QCOMPARE(field(QStringLiteral("Name"))->text(), name);
        QVERIFY(m_ctx->prefs().keys().isEmpty());
    }

    void widthZeroIsAValidMeasure()
    {
        open();
        type(QStringLiteral("Name"), QStringLiteral("Leer"));
        // Zero is a number and passes; only a missing or unreadable measure is refused. The volume
        // is then 0 * 30 * 30 = 0.
        fillMeasures({ "0", "30", "30" });
        const Value record = saveAndWait();
        QCOMPARE(*record.find(QStringLiteral("breite")), Value::fromDouble(0));
        QCOMPARE(*record.find(QStringLiteral("nettovolumen")), Value::fromDouble(0));
    }

    void editingShowsTheStoredRecord()
    {
        Value stored
            = storedRecord(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"), QStringLiteral("Mein_Becken"));
        // Position 1, so open() stores two copies and the form edits the second.
        open(stored, 1);
        QVERIFY(findByName<QLabel>(m_page.get(), QStringLiteral("Aquarium bearbeiten")));
        // The stored underscore is shown as a blank again.
        QCOMPARE(field(QStringLiteral("Name"))->text(), QStringLiteral("Mein Becken"));
        QStringList shown;
        for (const QString& label : AquariumFormPage::measureLabels()) {
            shown << field(label)->text();
        }
        // The whole number 120 is shown with a decimal like the doubles, and the three measures
        // the record lacks appear as 0.0.
        QCOMPARE(shown, (QStringList { "120.0", "50.5", "40.0", "0.0", "0.0", "0.0" }));
        // 120 * 50.5 * 40 / 1000 = 242.4. The volume is worked out on opening, as the record was
        // built without one.
        QCOMPARE(volumeText(), QStringLiteral("Netto-Volumen: 242.40 L"));
        // The record was built without a water type and opens as freshwater.
        QVERIFY(m_page->isSuesswasser());
    }

    void waterTypeOfAStoredRecord_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<bool>("suesswasser");
        QTest::newRow("true") << Value::fromBool(true) << true;
        QTest::newRow("false") << Value::fromBool(false) << false;
        QTest::newRow("text Süßwasser") << Value::fromText(QStringLiteral("Süßwasser")) << true;
        // Letter case does not matter in the text form.
        QTest::newRow("text in capitals") << Value::fromText(QStringLiteral("SÜßWASSER")) << true;
        QTest::newRow("text Meerwasser") << Value::fromText(QStringLiteral("Meerwasser")) << false;
        // A number is not read as a truth value: 0 still means freshwater, unlike the boolean
        // false above.
        QTest::newRow("number") << Value::fromInt(0) << true;
    }

    void waterTypeOfAStoredRecord()
    {
        QFETCH(Value, stored);
        QFETCH(bool, suesswasser);
        Value record = storedRecord(QStringLiteral("a"), QStringLiteral("Becken"));
        record.set(AquariumRecord::kFreshwater, stored);
        open(record, 0);
        // The page's own state, the switch and the caption must agree, since each could be set
        // separately.
        QCOMPARE(m_page->isSuesswasser(), suesswasser);
        QCOMPARE(m_page->findChild<ToggleSwitch*>()->isChecked(), suesswasser);
        QVERIFY(shownTexts(m_page.get())
                    .contains(suesswasser ? QStringLiteral("Süßwasser") : QStringLiteral("Meerwasser")));
    }

    void editingKeepsIdAndPictureAndWritesTheFlagAgain()
    {
        const QByteArray picture = fileBytes(kFixture);
        Value stored = storedRecord(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"), QStringLiteral("Becken"));
        stored.set(AquariumRecord::kImageBytes, Value::fromBytes(picture));
        stored.set(AquariumRecord::kFreshwater, Value::fromBool(false));
        open(stored, 2);
        QVERIFY(m_page->findChild<AquariumPictureArea*>()->showsPicture());
        const Value record = saveAndWait();
        QCOMPARE(*record.find(QStringLiteral("id")),
            Value::fromText(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")));
        // Nobody touched the picture, so the saved bytes must be exactly the stored ones, not an
        // image encoded again.
        QCOMPARE(record.find(QStringLiteral("imageBytes"))->toBytes(), fileBytes(kFixture));
        // The preferences were empty before the save, so the flag can only come from it, although
        // name and water type did not change.
        QCOMPARE(m_ctx->reopenPrefs()->readBool(QStringLiteral("Becken_suesswasser")), std::optional(false));
    }

    void pickingAPicture()
    {
        open();
        QFile empty(m_ctx->root() + QStringLiteral("/leer.png"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // One answer for each click below, in this order: cancelled, a good picture, a file that
        // does not exist and an empty file.
        for (const std::optional<QString>& answer : { std::optional<QString>(), std::optional(kFixture),
                 std::optional(m_ctx->root() + QStringLiteral("/fehlt.png")), std::optional(empty.fileName()) }) {
            m_ctx->fileDialogs.answers.enqueue(answer);
        }

        AquariumPictureArea* area = m_page->findChild<AquariumPictureArea*>();
        clickOn(area); // cancelled
        QCOMPARE(m_ctx->fileDialogs.calls.size(), 1);
        QCOMPARE(m_ctx->fileDialogs.calls[0].kind, QStringLiteral("image"));
        QVERIFY(m_page->pictureBytes().isEmpty());
        QVERIFY(!area->showsPicture());

        clickOn(area);
        QCOMPARE(m_page->pictureBytes(), fileBytes(kFixture));
        QVERIFY(area->showsPicture());

        // Errors only reach the debug log; the picture stays.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Fehler beim Bild auswählen: ")));
        clickOn(area);
        // The expected text has to be registered before the click. The name in the pattern ties
        // the message to the empty file, since the missing one logs the same beginning.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Fehler beim Bild auswählen: .*leer")));
        clickOn(area);
        // Neither failed choice has replaced the picture chosen before them.
        QCOMPARE(m_page->pictureBytes(), fileBytes(kFixture));

        type(QStringLiteral("Name"), QStringLiteral("Bild"));
        fillMeasures({ "60", "30", "30" });
        const Value record = saveAndWait();
        QCOMPARE(record.find(QStringLiteral("imageBytes"))->toBytes(), fileBytes(kFixture));
    }

    // A file that no decoder reads is refused with a notice; the earlier picture stays, also in
    // the saved record.
    void unreadablePictureIsRefused()
    {
        open();
        QFile text(m_ctx->root() + QStringLiteral("/urlaub.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The name ends in .jpg but the content is text, so the extension alone must not be
        // enough.
        text.write("Das ist kein Bild, nur Text mit der Endung .jpg\n");
        text.close();
        m_ctx->fileDialogs.answers.enqueue(kFixture);
        m_ctx->fileDialogs.answers.enqueue(text.fileName());

        AquariumPictureArea* area = m_page->findChild<AquariumPictureArea*>();
        clickOn(area);
        QVERIFY(area->showsPicture());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Fehler beim Bild auswählen: ")));
        clickOn(area);
        // Unlike the unreadable paths in pickingAPicture(), this refusal is also shown to the
        // user.
        Notice* notice = Notice::current(m_page.get());
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("Die Datei ist kein lesbares Bild."));
        QCOMPARE(m_page->pictureBytes(), fileBytes(kFixture));
        QVERIFY(area->showsPicture());

        type(QStringLiteral("Name"), QStringLiteral("Bild"));
        fillMeasures({ "60", "30", "30" });
        const Value record = saveAndWait();
        QCOMPARE(record.find(QStringLiteral("imageBytes"))->toBytes(), fileBytes(kFixture));
    }

    // Every extension the picker offers decodes here (the image format plugins are installed).
    void everyOfferedFormatDecodes_data()
    {
        QTest::addColumn<QByteArray>("format");
        // A format added to the picker needs a row here, or nothing tells whether it decodes.
        for (const char* format : { "jpg", "png", "bmp", "webp", "gif", "tiff" }) {
            QTest::newRow(format) << QByteArray(format);
        }
    }

    void everyOfferedFormatDecodes()
    {
        QFETCH(QByteArray, format);
        // Asks the installed plugins first, so a missing one is reported by the name of the
        // format.
        QVERIFY2(QImageReader::supportedImageFormats().contains(format), format.constData());
        if (format == "gif") {
            return; // Qt reads GIF but does not write it: reading it is what the picker needs
        }
        QImage image(32, 18, QImage::Format_RGB32);
        image.fill(QColor(0x34, 0x7A, 0xB7));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(image.save(&buffer, format.constData()));
        // Only the size is compared, because a lossy format such as JPEG may change the colours.
        QCOMPARE(decodePicture(bytes).size(), QSize(32, 18));
    }

    void pictureAreaSize_data()
    {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QSize>("box");
        const QByteArray wide = fileBytes(kFixture); // 48 x 27, 16:9
        const QByteArray tall = tallPicturePng(); // 300 x 600
        // The page's margins leave 32 pixels less than its width.
        QTest::newRow("narrow, none") << 360 << 1100 << QByteArray() << QSize(328, 184);
        // 1280 - 32 = 1248 is cut to the largest width of 600, and 600 * 9 / 16 = 337.5 is rounded
        // down to 337.
        QTest::newRow("wide, none") << 1280 << 1100 << QByteArray() << QSize(600, 337);
        // The same box as without a picture: 328 * 27 / 48 = 184.5, rounded down.
        QTest::newRow("narrow, wide picture") << 360 << 1100 << wide << QSize(328, 184);
        QTest::newRow("wide, wide picture") << 1280 << 1100 << wide << QSize(600, 337);
        // At its own shape the picture would need 656 pixels in height; the limit is 328 * 0.85 =
        // 278.8, rounded down to 278.
        QTest::newRow("narrow, tall picture") << 360 << 1100 << tall << QSize(328, 278); // 85 % of the width
        // 85 % of 600 would be 510 and 40 % of the page's height 440, but the height ends at 400.
        QTest::newRow("wide, tall picture") << 1280 << 1100 << tall << QSize(600, 400);
        // A low window: never more than 40 % of the page's height, so that the form keeps room.
        QTest::newRow("low, none") << 1280 << 560 << QByteArray() << QSize(398, 224);
        // 40 % of 560 is 224. The empty area above narrows to keep 16:9, 224 * 16 / 9 = 398; with
        // a picture the box keeps its full width of 600.
        QTest::newRow("low, wide picture") << 640 << 560 << wide << QSize(600, 224);
        QTest::newRow("low, tall picture") << 1280 << 560 << tall << QSize(600, 224);
    }

    void pictureAreaSize()
    {
        QFETCH(int, pageWidth);
        QFETCH(int, pageHeight);
        QFETCH(QByteArray, picture);
        QFETCH(QSize, box);
        std::optional<Value> stored;
        std::optional<int> index;
        // Without a picture the form opens for a new aquarium; with one it needs a stored record
        // and its position.
        if (!picture.isEmpty()) {
            stored = storedRecord(QStringLiteral("a"), QStringLiteral("Becken"));
            stored->set(AquariumRecord::kImageBytes, Value::fromBytes(picture));
            index = 0;
        }
        open(stored, index, pageWidth);
        // open() sets a height of 900, so the height of the row has to be applied afterwards.
        m_page->resize(pageWidth, pageHeight);
        AquariumPictureArea* area = m_page->findChild<AquariumPictureArea*>();
        // Retried, because the layout follows the new size only when events are processed.
        QTRY_COMPARE(area->box().size(), box);
        QTRY_COMPARE(area->height(), box.height());
    }

    void fertiliserDateIsChosenByKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QDate>("chosen");
        // From a stored 5 March 2025 (a Wednesday).
        QTest::newRow("a week back") << QList<int> { Qt::Key_Up } << QDate(2025, 2, 26);
        QTest::newRow("a day on") << QList<int> { Qt::Key_Right } << QDate(2025, 3, 6);
        QTest::newRow("a month back") << QList<int> { Qt::Key_PageUp } << QDate(2025, 2, 5);
        // The page keys keep the day of the month: 5 March, 5 April, 5 May.
        QTest::newRow("two months on") << QList<int> { Qt::Key_PageDown, Qt::Key_PageDown } << QDate(2025, 5, 5);
        QTest::newRow("first of the month") << QList<int> { Qt::Key_Home } << QDate(2025, 3, 1);
        QTest::newRow("last of the month") << QList<int> { Qt::Key_End } << QDate(2025, 3, 31);
    }

    void fertiliserDateIsChosenByKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QDate, chosen);
        open();
        OptionalDateField* datum = m_page->findChild<OptionalDateField*>();
        datum->setDate(QDate(2025, 3, 5));
        // Set up before the key that opens the dialog, because the answer has to be given while
        // the dialog is open.
        DialogAnswerer answerer({ [&keys](ModalDialog* dialog) {
            // The grid of days is a table view inside the calendar and is what takes the arrow
            // keys.
            auto* days = dialog->findChild<QCalendarWidget*>()->findChild<QTableView*>();
            QVERIFY(days);
            // Keys sent before the grid has the focus would go to another widget.
            QTRY_VERIFY(days->hasFocus());
            for (int key : keys)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            // Return takes the marked day and closes the dialog; no button is clicked.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } });
        datum->fieldButton()->setFocus();
        // Space presses the focused button, so the mouse is not used at any point.
        QTest::keyClick(datum->fieldButton(), Qt::Key_Space);
        QTRY_VERIFY(answerer.done());
        QTRY_COMPARE(datum->fieldButton()->text(), chosen.toString(QStringLiteral("dd.MM.yyyy")));
    }

    void fertiliserDateIsWrittenShownAndCleared()
    {
        open();
        type(QStringLiteral("Name"), QStringLiteral("Becken"));
        fillMeasures({ "60", "30", "30" });
        OptionalDateField* datum = m_page->findChild<OptionalDateField*>();
        QCOMPARE(datum->fieldButton()->text(), QStringLiteral("Datum wählen"));
        DialogAnswerer answerer({ [](ModalDialog* dialog) {
            QCOMPARE(dialog->title(), QStringLiteral("Letzte Düngekapseln"));
            // Sets the day directly; choosing it by keys is tested above. It counts only once OK
            // is clicked.
            dialog->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2025, 3, 5));
            clickOn(dialog->button(QStringLiteral("OK")));
        } });
        clickOn(datum->fieldButton());
        QTRY_VERIFY(answerer.done());
        QCOMPARE(datum->fieldButton()->text(), QStringLiteral("05.03.2025"));
        const Value record = saveAndWait();
        // The date is kept under the aquarium's id, while the freshwater flag is kept under its
        // name.
        const QString key = QStringLiteral("duengekapseln_datum_") + record.find(QStringLiteral("id"))->toText();
        QCOMPARE(m_ctx->reopenPrefs()->readString(key), QStringLiteral("05.03.2025"));

        // Edited again: the stored date is shown, and cleared it is gone.
        m_results.clear();
        open(record, 0);
        datum = m_page->findChild<OptionalDateField*>();
        QCOMPARE(datum->fieldButton()->text(), QStringLiteral("05.03.2025"));
        clickOn(datum->clearButton());
        QCOMPARE(datum->fieldButton()->text(), QStringLiteral("Datum wählen"));
        saveAndWait();
        // Clearing removes the key itself and leaves no empty text behind.
        QVERIFY(!m_ctx->reopenPrefs()->contains(key));
    }

    void unreadableStoredDateStaysUnlessChanged()
    {
        (void)m_ctx->prefs().writeString(QStringLiteral("duengekapseln_datum_a"), QStringLiteral("irgendwann"));
        // The id "a" is the end of the key written above; with another id the form would not meet
        // the unreadable text.
        open(storedRecord(QStringLiteral("a"), QStringLiteral("Becken")), 0);
        QCOMPARE(m_page->findChild<OptionalDateField*>()->date(), std::nullopt);
        saveAndWait();
        // The field shows no date, yet saving must not take that for a cleared one: the stored
        // text stays as it was.
        QCOMPARE(
            m_ctx->reopenPrefs()->readString(QStringLiteral("duengekapseln_datum_a")), QStringLiteral("irgendwann"));
    }

    void clickBesideTheFieldsEndsTyping()
    {
        open();
        QLineEdit* name = field(QStringLiteral("Name"));
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        clickOn(m_page->findChild<QLabel*>(QStringLiteral("nettoVolumen")));
        QVERIFY(!name->hasFocus());
        // The focus must have left the page altogether, not just moved to the next field. No focus
        // widget at all is fine too, as isAncestorOf() is false for null.
        QVERIFY(!m_page->isAncestorOf(QApplication::focusWidget()));
    }

    void leavingWithoutSaving_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Abbrechen") << "Abbrechen";
        QTest::newRow("back arrow") << "Zurück";
        QTest::newRow("Escape") << "Escape";
    }

    // Unchanged, the page closes at once; with a change it asks "Änderungen verwerfen?" first,
    // "Nein" (which has the focus) keeps it open with the input, "Ja" leaves without a result.
    void leavingWithoutSaving()
    {
        QFETCH(QString, how);
        // Looks up its widgets at each call, because the second open() below replaces the page.
        const auto leave = [this, how] {
            if (how == QLatin1String("Escape")) {
                QTest::keyClick(field(QStringLiteral("Name")), Qt::Key_Escape);
            } else if (how == QStringLiteral("Zurück")) {
                clickOn(findByName<QToolButton>(m_page.get(), how));
            } else {
                clickButton(how);
            }
        };
        open(storedRecord(QStringLiteral("a"), QStringLiteral("Becken")), 0);
        field(QStringLiteral("Name"))->setFocus();
        leave();
        // Checked without waiting: an unchanged form closes within the click or key press itself.
        QCOMPARE(m_results.size(), 1);
        QVERIFY(!m_results.first().has_value());

        m_results.clear();
        open(storedRecord(QStringLiteral("a"), QStringLiteral("Becken")), 0);
        // The keys are added to the stored name, which makes "Becken neu" and so a change.
        type(QStringLiteral("Name"), QStringLiteral(" neu"));
        bool noFocused = false;
        DialogAnswerer refuse({ [&noFocused](ModalDialog* dialog) {
            QCOMPARE(dialog->title(), QStringLiteral("Änderungen verwerfen?"));
            // Noted while the dialog is open, as it is gone by the time the test goes on; the
            // check follows outside.
            noFocused = dialog->focusWidget() == dialog->button(QStringLiteral("Nein"));
            clickOn(dialog->button(QStringLiteral("Nein")));
        } });
        leave();
        QTRY_VERIFY(refuse.done());
        QVERIFY(noFocused);
        QVERIFY(m_results.isEmpty());
        QCOMPARE(field(QStringLiteral("Name"))->text(), QStringLiteral("Becken neu"));
        // Escape goes to the window that has the keyboard, as after a dialog on the desktop.
        m_page->activateWindow();
        QTRY_VERIFY(m_page->isActiveWindow());

        // The input is still changed after "Nein", so leaving asks again, and this time the answer
        // lets it go.
        DialogAnswerer discard(QStringList { QStringLiteral("Ja") });
        leave();
        QTRY_VERIFY(discard.done());
        QCOMPARE(m_results.size(), 1);
        QVERIFY(!m_results.first().has_value());
        // Neither way of leaving has written a preference.
        QVERIFY(m_ctx->prefs().keys().isEmpty());
    }

    // Pasted tabs and line breaks do not split the stored name; its blanks stay.
    void nameLosesControlCharacters()
    {
        open();
        // Set in one go, as typed keys would not do: Tab moves the focus and Return is not text.
        // Without its control characters the name is "BeckenNord Ost", and the remaining blank is
        // stored as an underscore.
        field(QStringLiteral("Name"))->setText(QStringLiteral("Becken\tNord\n Ost\r\n"));
        fillMeasures({ "60", "30", "30" });
        const Value record = saveAndWait();
        QCOMPARE(record.find(QStringLiteral("name"))->toText(), QStringLiteral("BeckenNord_Ost"));
        // The key of the flag is built from the cleaned name, so record and preference still
        // belong together.
        QCOMPARE(m_ctx->reopenPrefs()->readBool(QStringLiteral("BeckenNord_Ost_suesswasser")), std::optional(true));
    }
};

QTEST_MAIN(TestAquariumFormPage)
#include "tst_aquarium_form_page.moc"
