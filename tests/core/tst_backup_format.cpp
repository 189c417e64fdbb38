// The backup file's exact bytes against files written by hand from the layout, and the reader's
// conversions, refusals and what it keeps exactly.
#include "core/backup_reader.h"
#include "core/backup_writer.h"
#include "core/record_json.h"

#include <QFile>
#include <QStringDecoder>
#include <QTest>
#include <QXmlStreamReader>

using namespace qm;

// These types appear as columns of the test tables, which store them in QVariant.
Q_DECLARE_METATYPE(qm::BackupDocument)
Q_DECLARE_METATYPE(qm::PrefValue)
Q_DECLARE_METATYPE(qm::Value)

namespace {

// The files are read as raw bytes from the directory the build passes in as QM_TEST_DATA_DIR; no
// text mode is set, so line ends are not converted and an exact comparison is possible.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(QM_TEST_DATA_DIR "/backup/") + name);
    // qFatal ends the whole run, so a missing file cannot be mistaken for an empty one in a
    // comparison.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return file.readAll();
}

// Keeps the order of the pairs, which matters because the writer's output is compared byte by
// byte. Names are read as UTF-8.
Value map(std::initializer_list<std::pair<const char*, Value>> fields)
{
    ValueMap m;
    for (const auto& [name, value] : fields)
        m.append({ Value::fromText(QString::fromUtf8(name)), value });
    return Value::fromMap(m);
}

Value text(const char* s)
{
    return Value::fromText(QString::fromUtf8(s));
}

// What the export takes from the stores.
BackupDocument everyKind(bool asRead)
{
    // The flag selects between the document given to the writer and the one expected from the
    // reader. The two differ in two points, handled below: the place of the picture field and an
    // entry that the file does not carry.
    BackupDocument d;
    // The C++ type of each value selects its kind in the file, so qint64(-42) is a whole number
    // while 60.0 is a decimal even though it has no fraction. An empty list and an empty text are
    // separate cases.
    d.preferences = {
        { "fotometer", QStringLiteral("112") },
        { "suesswasser", true },
        { "seenOnboarding", false },
        { "messungen_0b1c",
            QStringList {
                "01.03.2025-10:00:00|Nitrat=3.75;kommentar=frisch", "02.03.2025-11:30:00|Nitrat=zu hoch;kommentar=" } },
        { "leer", QStringList {} },
        { "letzterKommentar", QString() },
        { "zaehler", qint64(-42) },
        { "volumen", 60.0 },
        { "anteil", 0.1 },
        { "riesig", 1e21 },
    };
    const Value picture = Value::fromBytes(QByteArray("\x89PNG"));
    Value withPicture = map({ { "id", text("9f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f") }, { "name", text("Mein_Becken") },
        { "breite", Value::fromDouble(60) }, { "hoehe", Value::fromDouble(40) }, { "tiefe", Value::fromDouble(30) },
        { "glasstaerke", Value::fromDouble(5) }, { "wasserkante", Value::fromDouble(2.5) },
        { "hardscape", Value::fromDouble(3) }, { "nettovolumen", Value::fromDouble(55.35) }, { "imageBytes", picture },
        { "suesswasser", Value::fromBool(true) } });
    // In the file the picture is a Base64 field at the end of the record's JSON. Removing the
    // field and setting it again moves it behind suesswasser, where the reader puts it.
    if (asRead) {
        // The picture comes back where the file carries it: last.
        withPicture.remove(QStringLiteral("imageBytes"));
        withPicture.set(QStringLiteral("imageBytes"), picture);
    }
    const Value withoutPicture = map({ { "id", text("1e2d3c4b-5a69-4877-9a6b-5c4d3e2f1a0b") }, { "name", text("Riff") },
        { "breite", Value::fromDouble(100.5) }, { "hoehe", Value::fromDouble(50) }, { "tiefe", Value::fromDouble(50) },
        { "glasstaerke", Value::fromDouble(8) }, { "wasserkante", Value::fromDouble(0) },
        { "hardscape", Value::fromDouble(0) }, { "nettovolumen", Value::fromDouble(-1.25) },
        { "imageBytes", Value::null() }, { "suesswasser", Value::fromBool(false) } });
    BackupStore box { QStringLiteral("aquarien"), {} };
    box.entries = { { "0", withPicture }, { "1", withoutPicture } };
    // A value that is nothing but bytes is skipped by the writer, so the entry with key 2 exists
    // only on the writing side.
    if (!asRead)
        box.entries.append({ "2", Value::fromBytes("nur Bytes") });
    // Covers each plain kind directly in a box, numeric and textual keys, and a record with a
    // list, a nested map and an empty map. The order 7, 8, 9, 10 also shows that keys are not
    // sorted as text, which would put 10 first.
    box.entries += QList<BackupEntry> {
        { "7", text("lose") },
        { "8", Value::fromInt(7) },
        { "9", Value::fromDouble(0.5) },
        { "10", Value::fromBool(false) },
        { "Becken A",
            map({ { "name", text("A") },
                { "tage",
                    Value::fromList({ Value::fromInt(1), Value::fromDouble(2.5), text("drei"), Value::null(),
                        map({ { "x", Value::fromBool(true) } }) }) },
                { "leer", Value::fromMap({}) } }) },
        { "Leer", text("") },
    };
    d.boxes = { box };
    return d;
}

// The same document is used for writing and for reading, so each character here has to survive the
// trip unchanged.
BackupDocument escapes()
{
    BackupDocument d;
    const QChar c[] = { QChar(0x00), QChar(0x01), QChar(0x08), QChar(0x0B), QChar(0x0C), QChar(0x0E), QChar(0x1F) };
    // The length is passed explicitly because the first character is U+0000, which would otherwise
    // end the string at once.
    QString controls(c, std::size(c));
    // These are the edges of the range U+007F to U+009F, U+0085 with its two neighbours, and
    // U+00A0 just above the range.
    controls += QStringLiteral(" ") + QChar(0x7F) + QChar(0x80) + QChar(0x84) + QChar(0x85) + QChar(0x86) + QChar(0x9F)
        + QChar(0xA0);
    // The first value holds ]]> next to sequences that only resemble it, since that is the one
    // place where > may not stand bare in element text. Tabs and line breaks appear in a key as
    // well, because an XML parser turns them into blanks in an attribute unless they are written
    // as references.
    d.preferences = {
        { QStringLiteral("a<b&c>d\"e'f"), QStringLiteral("x < y & z > w ]]> v ]]]> u ]] > t") },
        { QStringLiteral("tab\tlf\ncr\reins") + QChar(0x01), QStringLiteral("tab\tlf\ncr\r\nende") },
        { QStringLiteral("steuer"), controls },
        { QString(QChar(0x7F)) + QChar(0x85), QStringLiteral("über ") + QChar(0x10) + QLatin1Char(' ') },
    };
    BackupStore box { QStringLiteral("aquarien"), {} };
    // Here two layers of escaping meet: the JSON escapes for quotes, backslash and control
    // characters, and then the XML escapes for the JSON text. The fish lies outside the 16-bit
    // range and needs a surrogate pair.
    box.entries = { { QStringLiteral("<&>\""),
        map({ { "name",
                  Value::fromText(QStringLiteral("<b>&\"\\\b\f\n\r\t") + QChar(0x01) + QChar(0x1F) + QChar(0x7F)
                      + QStringLiteral("ä€🐟")) },
            { "a]]>b", text("]]>") } }) } };
    d.boxes = { box };
    return d;
}

// The plain text form is split at commas, trimmed and stripped of empty pieces when read. So an
// item with a comma would become two, a single empty item would vanish, and blanks at an item's
// ends would be lost. The list named plain has none of these.
BackupDocument listItems()
{
    BackupDocument d;
    d.preferences = {
        { "messungen_x", QStringList { "01.03.2025-10:00:00|Nitrat=3.75;kommentar=Wasser, trüb", "b" } },
        { "leerer", QStringList { "" } },
        { "blanks", QStringList { " a", "b\t", "c<&d" } },
        { "plain", QStringList { "a b", "c<&d" } },
    };
    d.boxes = { { QStringLiteral("aquarien"), {} } };
    return d;
}

// The box exists but has no entries, so the file still has to name it.
BackupDocument empty()
{
    BackupDocument d;
    d.boxes = { { QStringLiteral("aquarien"), {} } };
    return d;
}

// Puts fragments into a minimal file. The fragments are inserted unescaped, which lets tests pass
// broken markup or invalid bytes; callers that need only boxes give {} for the first argument.
QByteArray wrap(const QByteArray& storedValues, const QByteArray& boxes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup><StoredValues>" + storedValues
        + "</StoredValues><DepotBoxes>" + boxes + "</DepotBoxes></AppBackup>";
}

} // namespace

class TestBackupFormat : public QObject {
    Q_OBJECT
private slots:
    void writesTheLayoutExactly_data()
    {
        QTest::addColumn<BackupDocument>("document");
        QTest::addColumn<QString>("file");
        QTest::newRow("empty stores") << empty() << "empty.xml";
        // Passes false, so the document still has the entry that the writer skips and has the
        // picture in its original place.
        QTest::newRow("every kind, pictures, text keys") << everyKind(false) << "every_kind.xml";
        QTest::newRow("escapes and control characters") << escapes() << "escapes.xml";
        QTest::newRow("lists the plain form cannot carry") << listItems() << "list_items.xml";
    }
    void writesTheLayoutExactly()
    {
        QFETCH(BackupDocument, document);
        QFETCH(QString, file);
        const Result<QByteArray> written = BackupWriter::write(document);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        // Compares whole byte arrays, so a changed indent, quote style or line end fails just like
        // a wrong value.
        QCOMPARE(*written, fixture(file));
    }

    void readsTheFilesBack_data()
    {
        QTest::addColumn<BackupDocument>("document");
        QTest::addColumn<QString>("file");
        QTest::newRow("empty stores") << empty() << "empty.xml";
        // Passes true for the document in the shape the reader produces from the same file.
        QTest::newRow("every kind, pictures, text keys") << everyKind(true) << "every_kind.xml";
        QTest::newRow("escapes and control characters") << escapes() << "escapes.xml";
        QTest::newRow("lists the plain form cannot carry") << listItems() << "list_items.xml";
    }
    void readsTheFilesBack()
    {
        QFETCH(BackupDocument, document);
        QFETCH(QString, file);
        const Result<BackupDocument> read = BackupReader::read(fixture(file));
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // The sizes are compared first because the loop indexes both lists; a failed QCOMPARE
        // leaves the function, so the indexes stay in range.
        QCOMPARE(read->preferences.size(), document.preferences.size());
        for (qsizetype i = 0; i < document.preferences.size(); ++i) {
            QCOMPARE(read->preferences[i].key, document.preferences[i].key);
            QVERIFY2(read->preferences[i].value == document.preferences[i].value, qPrintable(read->preferences[i].key));
        }
        QCOMPARE(read->boxes.size(), document.boxes.size());
        for (qsizetype b = 0; b < document.boxes.size(); ++b) {
            QCOMPARE(read->boxes[b].name, document.boxes[b].name);
            QCOMPARE(read->boxes[b].entries.size(), document.boxes[b].entries.size());
            for (qsizetype i = 0; i < document.boxes[b].entries.size(); ++i) {
                QCOMPARE(read->boxes[b].entries[i].key, document.boxes[b].entries[i].key);
                // The texts are compared first for a readable message on failure; the equality
                // check after it is the one that decides.
                QCOMPARE(debugText(read->boxes[b].entries[i].value), debugText(document.boxes[b].entries[i].value));
                QVERIFY(read->boxes[b].entries[i].value == document.boxes[b].entries[i].value);
            }
        }
    }

    void aPartOnlyListIsReadFromItsText()
    {
        // A reader that knows nothing of "items" splits the text; ours prefers the items.
        const QByteArray file = fixture(QStringLiteral("list_items.xml"));
        // Removes the items attribute from the first list, which leaves the element text as the
        // only source.
        QByteArray withoutItems = file;
        withoutItems.replace(
            QByteArray(" items=\"[&quot;01.03.2025-10:00:00|Nitrat=3.75;kommentar=Wasser, trüb&quot;,&quot;b&quot;]\""),
            "");
        // If the fixture spelled the attribute differently, nothing would be replaced and the
        // reader would still use it; this makes that cause visible.
        QVERIFY(withoutItems != file);
        const Result<BackupDocument> read = BackupReader::read(withoutItems);
        QVERIFY(read.ok());
        // The comma inside the comment splits the first item, so two items come back as three.
        // This is the loss that the items attribute prevents.
        QCOMPARE(std::get<QStringList>(read->preferences[0].value),
            (QStringList { "01.03.2025-10:00:00|Nitrat=3.75;kommentar=Wasser", "trüb", "b" }));
    }

    void aNonFiniteDecimalFailsTheExport()
    {
        BackupDocument d = empty();
        // JSON has no notation for infinity. The value sits inside a record, so this takes the
        // path through the record's JSON.
        d.boxes[0].entries = { { "0", map({ { "x", Value::fromDouble(std::numeric_limits<double>::infinity()) } }) } };
        QVERIFY(!BackupWriter::write(d).ok());
        // The box is emptied again so that the second failure can come only from the preference.
        d.boxes[0].entries = {};
        d.preferences = { { "nan", std::numeric_limits<double>::quiet_NaN() } };
        QVERIFY(!BackupWriter::write(d).ok());
    }

    void convertsPreferenceTexts_data()
    {
        // Each row is one entry element with the value it has to give. Texts that do not fit their
        // type mostly fall back to a default instead of failing the file: false, 0 or 0.0.
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<PrefValue>("expected");
        QTest::newRow("bool upper case") << QByteArray("<entry key=\"k\" type=\"bool\">TRUE</entry>")
                                         << PrefValue(true);
        QTest::newRow("bool mixed case") << QByteArray("<entry key=\"k\" type=\"bool\">tRuE</entry>")
                                         << PrefValue(true);
        // Letter case is ignored for bools, but blanks are not trimmed, unlike for numbers; a text
        // other than the word true, such as 1, gives false.
        QTest::newRow("bool blank before")
            << QByteArray("<entry key=\"k\" type=\"bool\"> true</entry>") << PrefValue(false);
        QTest::newRow("bool yes") << QByteArray("<entry key=\"k\" type=\"bool\">1</entry>") << PrefValue(false);
        QTest::newRow("int with blanks and sign")
            << QByteArray("<entry key=\"k\" type=\"int\"> +7 </entry>") << PrefValue(qint64(7));
        // Minus 2^53 is the lowest whole number still accepted. One step further is an error and
        // not a fallback to 0, as refusesBrokenFiles shows.
        QTest::newRow("int 2^53") << QByteArray("<entry key=\"k\" type=\"int\">-9007199254740992</entry>")
                                  << PrefValue(qint64(-9007199254740992));
        QTest::newRow("int not a number")
            << QByteArray("<entry key=\"k\" type=\"int\">1.5</entry>") << PrefValue(qint64(0));
        QTest::newRow("double with blanks")
            << QByteArray("<entry key=\"k\" type=\"double\"> 2.5 </entry>") << PrefValue(2.5);
        QTest::newRow("double not a number")
            << QByteArray("<entry key=\"k\" type=\"double\">2,5</entry>") << PrefValue(0.0);
        // 1e999 is beyond what a double can hold and reads as 0.0, not as infinity.
        QTest::newRow("double out of range")
            << QByteArray("<entry key=\"k\" type=\"double\">1e999</entry>") << PrefValue(0.0);
        // The brackets go first, then the text is split at commas into five pieces; two are blank
        // or empty and are dropped. The blank inside b c stays because only the ends are trimmed.
        QTest::newRow("list trims and drops empty pieces")
            << QByteArray("<entry key=\"k\" type=\"List&lt;String>\">[ a ,, ,b c ]</entry>")
            << PrefValue(QStringList { "a", "b c" });
        QTest::newRow("list without brackets") << QByteArray("<entry key=\"k\" type=\"List&lt;String>\">a,b</entry>")
                                               << PrefValue(QStringList { "a", "b" });
        // Only the outer pair belongs to the list form, so [[x]] has the single item [x].
        QTest::newRow("list removes one bracket each side")
            << QByteArray("<entry key=\"k\" type=\"List&lt;String>\">[[x]]</entry>")
            << PrefValue(QStringList { "[x]" });
        // After the parser has resolved the attribute, the type still reads List&lt;String>, and
        // this spelling is accepted as a list too.
        QTest::newRow("list type escaped twice")
            << QByteArray("<entry key=\"k\" type=\"List&amp;lt;String>\">[a]</entry>")
            << PrefValue(QStringList { "a" });
        // The text of an entry is all its character data in order, child elements included. Inside
        // CDATA a reference is plain text, so &#x1; stays six characters... and the carriage
        // return stays as well.
        QTest::newRow("text of CDATA and children")
            << QByteArray("<entry key=\"k\" type=\"String\">a<![CDATA[<b>&#x1;\r]]><i>c</i>d</entry>")
            << PrefValue(QStringLiteral("a<b>&#x1;\rcd"));
        // An XML parser normally turns CR LF and a lone CR into LF; here the text has to keep them
        // exactly as they stand in the file.
        QTest::newRow("raw line breaks and blanks kept")
            << QByteArray("<entry key=\"k\" type=\"String\">  zwei\r\n  Zeilen\r \t</entry>")
            << PrefValue(QStringLiteral("  zwei\r\n  Zeilen\r \t"));
        // XML 1.0 forbids references to U+0002, yet the reader has to accept them, in decimal and
        // in hexadecimal with leading zeros.
        QTest::newRow("decimal reference to a control character")
            << QByteArray("<entry key=\"k\" type=\"String\">&#2;&#x0002;</entry>") << PrefValue(QString(2, QChar(2)));
        // The first three bytes are U+E001 in UTF-8, and U+E002 comes as a reference. Both must
        // stay themselves next to a control character, so the reader cannot simply treat
        // private-use characters as its own marks.
        QTest::newRow("private-use characters of the file stay")
            << QByteArray("<entry key=\"k\" type=\"String\">\xEE\x80\x81&#xE002;&#x1;</entry>")
            << PrefValue(QString(QChar(0xE001)) + QChar(0xE002) + QChar(1));
    }
    void convertsPreferenceTexts()
    {
        QFETCH(QByteArray, entry);
        QFETCH(PrefValue, expected);
        const Result<BackupDocument> read = BackupReader::read(wrap(entry));
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // Exactly one preference is expected, which also makes the index below valid.
        QCOMPARE(read->preferences.size(), 1);
        QVERIFY(read->preferences[0].value == expected);
    }

    void skipsWhatItDoesNotKnow_data()
    {
        // None of these files is an error: what does not match is left out and the rest is read.
        QTest::addColumn<QByteArray>("xml");
        // Type names are case-sensitive, and the wrong case applies in both directions: Double is
        // not known, and neither is string.
        QTest::newRow("capitalised types")
            << wrap("<entry key=\"a\" type=\"Double\">1.5</entry><entry key=\"b\" type=\"Int\">1</entry>"
                    "<entry key=\"c\" type=\"Bool\">true</entry><entry key=\"d\" type=\"string\">x</entry>");
        QTest::newRow("missing key or type") << wrap("<entry type=\"String\">x</entry><entry key=\"b\">x</entry>");
        QTest::newRow("entry not directly below StoredValues")
            << wrap("<g><entry key=\"a\" type=\"String\">x</entry></g>");
        // The element name decides by its case: entry belongs to StoredValues and Entry to a Box.
        QTest::newRow("Entry in lower case")
            << wrap({}, "<Box name=\"aquarien\"><entry key=\"0\" type=\"String\">x</entry></Box>");
        // A box with no name attribute is skipped, while one whose name is empty is refused as a
        // broken file.
        QTest::newRow("box without name") << wrap({}, "<Box><Entry key=\"0\" type=\"String\">x</Entry></Box>");
        QTest::newRow("Entry outside a Box") << wrap({}, "<Entry key=\"0\" type=\"String\">x</Entry>");
        QTest::newRow("unknown box entry type")
            << wrap({}, "<Box name=\"aquarien\"><Entry key=\"0\" type=\"Json\">{}</Entry></Box>");
    }
    void skipsWhatItDoesNotKnow()
    {
        QFETCH(QByteArray, xml);
        const Result<BackupDocument> read = BackupReader::read(xml);
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QVERIFY(read->preferences.isEmpty());
        // The box itself may be in the result, so only its entries have to be absent.
        for (const BackupStore& box : read->boxes)
            QVERIFY(box.entries.isEmpty());
    }

    void findsTheSectionsAtAnyDepth()
    {
        // Two StoredValues sections lie at different depths, and a box with a name other than
        // aquarien sits in a third place. The hyphen, the underscore and the digit in that name
        // are allowed.
        const QByteArray xml
            = "<?xml version=\"1.0\"?><x><y><StoredValues><entry key=\"a\" type=\"String\">1</entry></StoredValues></y>"
              "<StoredValues><entry key=\"b\" type=\"String\">2</entry></StoredValues>"
              "<z><DepotBoxes><Box name=\"other-box_2\"><Entry key=\"k\" "
              "type=\"int\">3</Entry></Box></DepotBoxes></z></x>";
        const Result<BackupDocument> read = BackupReader::read(xml);
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // Both sections go into one list in the order of the file, neither replacing the other.
        QCOMPARE(read->preferences.size(), 2);
        QCOMPARE(read->preferences[0].key, "a");
        QCOMPARE(read->preferences[1].key, "b");
        QCOMPARE(read->boxes.size(), 1);
        QCOMPARE(read->boxes[0].name, "other-box_2");
        QCOMPARE(read->boxes[0].entries[0].value, Value::fromInt(3));

        // A file without StoredValues is valid and gives no preferences.
        const Result<BackupDocument> onlyBoxes = BackupReader::read("<AppBackup><DepotBoxes/></AppBackup>");
        QVERIFY(onlyBoxes.ok());
        QVERIFY(onlyBoxes->preferences.isEmpty());
    }

    // Sections inside other elements stay readable; only a value element inside another one,
    // whose text would be gathered once per level, makes the file invalid.
    void nestingsThatStayValid_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("preferences");
        QTest::addColumn<int>("entries");
        // The entry after the inner section must still count, so leaving the inner StoredValues
        // may not end the outer one; that makes two preferences.
        QTest::newRow("StoredValues inside StoredValues") << QByteArray(
            "<AppBackup><StoredValues><StoredValues><entry key=\"a\" type=\"String\">1</entry></StoredValues>"
            "<entry key=\"b\" type=\"String\">2</entry></StoredValues></AppBackup>")
                                                          << 2 << 0;
        // The section inside the box adds a preference, and the Entry after it still belongs to
        // the box, so each kind is found once.
        QTest::newRow("StoredValues inside a Box")
            << QByteArray("<AppBackup><DepotBoxes><Box name=\"b\"><StoredValues><entry key=\"a\" type=\"int\">1</entry>"
                          "</StoredValues><Entry key=\"k\" type=\"int\">3</Entry></Box></DepotBoxes></AppBackup>")
            << 1 << 1;
        QTest::newRow("DepotBoxes deep in unknown elements")
            << QByteArray("<a><b><c><d><DepotBoxes><Box name=\"b\"><Entry key=\"k\" "
                          "type=\"int\">3</Entry></Box></DepotBoxes></d></c></b></a>")
            << 0 << 1;
        // Elements b and i are not value elements, so they do not make the file invalid and the
        // entry stays a single preference.
        QTest::newRow("other markup inside an entry")
            << QByteArray("<AppBackup><StoredValues><entry key=\"a\" "
                          "type=\"String\">x<b>y<i>z</i></b></entry></StoredValues></AppBackup>")
            << 1 << 0;
    }
    void nestingsThatStayValid()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, preferences);
        QFETCH(int, entries);
        const Result<BackupDocument> read = BackupReader::read(xml);
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QCOMPARE(read->preferences.size(), preferences);
        // Entries are summed over all boxes, since the table gives only the total.
        qsizetype found = 0;
        for (const BackupStore& box : read->boxes)
            found += box.entries.size();
        QCOMPARE(found, entries);
    }

    void aValueInsideAValueIsRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("name");
        // The second entry sits in a StoredValues section of its own, which is valid elsewhere;
        // the enclosing entry is what makes it an error.
        QTest::newRow("entry in entry") << QByteArray(
            "<AppBackup><StoredValues><entry key=\"a\" type=\"String\">1<StoredValues>"
            "<entry key=\"b\" type=\"String\">2</entry></StoredValues></entry></StoredValues></AppBackup>")
                                        << "entry";
        // The unknown element x between the two does not hide the nesting, and the message names
        // the inner element with its own letter case.
        QTest::newRow("Entry in entry, one element between") << QByteArray(
            "<AppBackup><StoredValues><entry key=\"a\" type=\"String\"><x><Entry key=\"0\" type=\"int\">1</Entry></x>"
            "</entry></StoredValues></AppBackup>") << "Entry";
        // Table counts as a value element beside entry and Entry, while its parent
        // CalibrationTables does not, so the message names Table.
        QTest::newRow("Table in Entry") << QByteArray(
            "<AppBackup><DepotBoxes><Box name=\"b\"><Entry key=\"0\" type=\"String\">"
            "<CalibrationTables><Table path=\"Serie19/R513/245/Nitrat.txt\">t</Table>"
            "</CalibrationTables></Entry></Box></DepotBoxes></AppBackup>")
                                        << "Table";
    }
    void aValueInsideAValueIsRefused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, name);
        const Result<BackupDocument> read = BackupReader::read(xml);
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), QStringLiteral("Die Datei enthält ein Element „%1“ innerhalb eines anderen.").arg(name));
    }

    // 4 MB of text in entries nested a thousand deep: refused while reading, having gathered no
    // more text than the file holds (gathered once per level, it would be gigabytes).
    void aDeeplyNestedFileIsRefusedWithinItsSize()
    {
        // Each level adds 4,000 characters of text before the next one opens. Gathered again at
        // each enclosing level, that would be 4,000 times the sum of 1 to 1,000, about two billion
        // characters.
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup>";
        const QByteArray text(4000, 'x');
        for (int level = 0; level < 1000; ++level)
            xml += "<StoredValues><entry key=\"k" + QByteArray::number(level) + "\" type=\"String\">" + text;
        for (int level = 0; level < 1000; ++level)
            xml += "</entry></StoredValues>";
        xml += "</AppBackup>";
        // Makes sure the input is really large, since the limit below is measured against its
        // size.
        QVERIFY(xml.size() > 4000000);
        // Passing this object lets the reader report how many characters it gathered, which the
        // result alone cannot show.
        BackupReader::ReadStatistics statistics;
        const Result<BackupDocument> read = BackupReader::read(xml, &statistics);
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), QStringLiteral("Die Datei enthält ein Element „entry“ innerhalb eines anderen."));
        // The file is pure ASCII, so its byte count equals its character count and can serve as
        // the bound.
        QVERIFY2(
            statistics.gatheredCharacters <= xml.size(), qPrintable(QString::number(statistics.gatheredCharacters)));
    }

    void restoresRecordFields()
    {
        // Entry 0 has the bool as text and an escaped slash, entry 1 has it as a number, and entry
        // 2 has a null picture field together with the Base64 field that holds the real bytes.
        const QByteArray xml = wrap({},
            "<Box name=\"aquarien\">"
            "<Entry key=\"0\" type=\"json\">{\"suesswasser\":\"TRUE\",\"a\":\"\\/\"}</Entry>"
            "<Entry key=\"1\" type=\"json\">{\"suesswasser\":1}</Entry>"
            "<Entry key=\"2\" type=\"json\">{\"imageBytes\":null,\"x\":1,\"imageBytes_base64\":\"AAE=\"}</Entry>"
            "</Box>");
        const Result<BackupDocument> read = BackupReader::read(xml);
        QVERIFY2(read.ok(), qPrintable(read.error()));
        const auto& e = read->boxes[0].entries;
        // The text TRUE becomes a real bool, by the same letter-case rule as a preference.
        QCOMPARE(e[0].value, map({ { "suesswasser", Value::fromBool(true) }, { "a", text("/") } }));
        // The number 1 is not the word true, so the result is false.
        QCOMPARE(e[1].value, map({ { "suesswasser", Value::fromBool(false) } }));
        // AAE= decodes to the bytes 0 and 1. They go into the existing imageBytes field and the
        // Base64 field disappears. The explicit length 2 is needed because the first byte is zero.
        QCOMPARE(
            e[2].value, map({ { "imageBytes", Value::fromBytes(QByteArray("\0\1", 2)) }, { "x", Value::fromInt(1) } }));
    }

    void refusesBrokenFiles_data()
    {
        // The error column holds a part of the message, so a row fixes the reason for the refusal
        // without the parser's own wording.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        QTest::newRow("not well-formed") << QByteArray("<AppBackup><StoredValues></AppBackup>")
                                         << "kein gültiges Backup (Zeile 1";
        // The first 900 bytes of a valid file end before its closing tags, as after an interrupted
        // copy.
        QTest::newRow("cut off") << fixture(QStringLiteral("every_kind.xml")).left(900) << "kein gültiges Backup";
        // The two bytes are ü and ß in Latin-1, which is not valid UTF-8. The literal is split
        // because the following e would otherwise be read as a further hexadecimal digit of the
        // escape.
        QTest::newRow("not UTF-8") << wrap("<entry key=\"k\" type=\"String\">Gr\xFC\xDF"
                                           "e</entry>")
                                   << "Die Datei ist kein UTF-8-Text.";
        QTest::newRow("json not an object")
            << wrap({}, "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">[1]</Entry></Box>")
            << "Der Eintrag „0“ ist kein JSON-Objekt.";
        QTest::newRow("json broken") << wrap(
            {}, "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">{\"a\":}</Entry></Box>")
                                     << "Der Eintrag „0“ ist kein gültiges JSON";
        // Padding may stand only at the end of Base64, so the = in third place followed by A is
        // invalid.
        QTest::newRow("invalid Base64") << wrap(
            {}, "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">{\"imageBytes_base64\":\"AA=A\"}</Entry></Box>")
                                        << "Das Bild des Eintrags „0“ ist kein gültiger Base64-Text.";
        // This is 2^53 + 1, the first whole number that a double cannot hold exactly.
        QTest::newRow("int beyond 2^53") << wrap("<entry key=\"k\" type=\"int\">9007199254740993</entry>")
                                         << "größer als 2^53";
        // The number does not even fit into 64 bits. It must give the same error and not be taken
        // for a text that is no number, which would read as 0.
        QTest::newRow("int beyond 64 bits")
            << wrap("<entry key=\"k\" type=\"int\">-99999999999999999999</entry>") << "größer als 2^53";
        QTest::newRow("box int beyond 2^53")
            << wrap({}, "<Box name=\"b\"><Entry key=\"0\" type=\"int\">9007199254740993</Entry></Box>")
            << "größer als 2^53";
        // The limit holds inside a record's JSON too, and for negative numbers.
        QTest::newRow("json whole number beyond 2^53")
            << wrap({}, "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">{\"n\":-9007199254740993}</Entry></Box>")
            << "größer als 2^53";
        // The items attribute must be a JSON array of texts. An array holding a number is an
        // error, although the element text could be read as a list.
        QTest::newRow("broken items") << wrap("<entry key=\"k\" type=\"List&lt;String>\" items=\"[1]\">[1]</entry>")
                                      << "Die Liste unter „k“ ist beschädigt";
        // Slashes and dots are refused, so a box name cannot lead to another directory.
        QTest::newRow("box name with a path")
            << wrap({}, "<Box name=\"../x\"/>") << "Der Name „../x“ eines Box-Elements ist nicht erlaubt";
        QTest::newRow("box name with a blank") << wrap({}, "<Box name=\"a b\"/>") << "nicht erlaubt";
        // One character over the limit; aLongestBoxNameIsAccepted checks the 64 that still pass.
        QTest::newRow("box name of 65 characters")
            << wrap({}, "<Box name=\"" + QByteArray(65, 'a') + "\"/>") << "nicht erlaubt";
        QTest::newRow("empty box name") << wrap({}, "<Box name=\"\"/>") << "nicht erlaubt";
        QByteArray bomb
            = "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
        // Each level defines the next letter as ten references to the one before. At level 9 that
        // is j, which stands for ten to the ninth copies of a, so expanding it would need far more
        // memory than the short file suggests.
        for (int level = 1; level <= 9; ++level) {
            const QByteArray ref = "&" + QByteArray(1, char('a' + level - 1)) + ";";
            bomb += "<!ENTITY " + QByteArray(1, char('a' + level)) + " \"" + ref.repeated(10) + "\">";
        }
        bomb += "]><AppBackup><StoredValues><entry key=\"k\" type=\"String\">&j;</entry></StoredValues></AppBackup>";
        QTest::newRow("entity expansion bomb") << bomb << "kein gültiges Backup";
        // What XML refuses stays in the parser's sight beside the long runs it does not see.
        const QByteArray run(5000, 'w');
        // Each item is something XML does not allow at the place where it is put. Between two long
        // runs it tests that skipping the runs does not skip the error as well.
        const QList<std::pair<const char*, QByteArray>> amidRuns = {
            { "control character", "\x01" },
            { "U+FFFF", "\xEF\xBF\xBF" },
            { "lone ampersand", "& " },
            { "undeclared entity", "&nbsp;" },
            { "unfinished reference", "&#x41" },
            { "<", "<" },
        };
        for (const auto& [name, bad] : amidRuns) {
            // In element text < opens a tag, so this item is tried only in an attribute, where XML
            // forbids it outright.
            if (QByteArray(bad) != "<")
                QTest::addRow("%s amid long runs", name)
                    << wrap("<entry key=\"k\" type=\"String\">" + run + bad + run + "</entry>") << "Die Datei";
            QTest::addRow("%s amid long runs of an attribute", name)
                << wrap("<entry key=\"" + run + bad + run + "\" type=\"String\">x</entry>") << "Die Datei";
        }
        // This sequence is forbidden in element text but allowed in attribute values, so it has a
        // row for the text only.
        QTest::newRow("]]> amid long runs")
            << wrap("<entry key=\"k\" type=\"String\">" + run + "]]>" + run + "</entry>") << "kein gültiges Backup";
    }
    void refusesBrokenFiles()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        const Result<BackupDocument> read = BackupReader::read(xml);
        QVERIFY(!read.ok());
        QVERIFY2(read.error().contains(error), qPrintable(read.error()));
    }

    // The runs the parser does not see would move its columns: a refused file's message names
    // the place the parser finds in the file itself.
    void aRefusalNamesThePlaceInTheFile()
    {
        // 14 characters times 400 give 5,600, long enough for the reader to keep the text from its
        // parser. The ü takes two bytes, so counting bytes instead of characters would shift the
        // column.
        const QByteArray words = QByteArray("Wasser, trüb. ").repeated(400);
        // The misspelled end tag puts the error behind the long text, where a wrong column would
        // show.
        const QByteArray xml = wrap("<entry key=\"k\" type=\"String\">" + words + "</entri>");
        QXmlStreamReader plain(QString::fromUtf8(xml));
        // atEnd also becomes true after an error, so the loop stops at the place to compare with.
        while (!plain.atEnd())
            plain.readNext();
        QVERIFY(plain.hasError());
        const Result<BackupDocument> read = BackupReader::read(xml);
        QVERIFY(!read.ok());
        // Line, column and the parser's text have to equal those of a plain parse of the
        // unshortened file.
        QCOMPARE(read.error(),
            QStringLiteral("Die Datei ist kein gültiges Backup (Zeile %1, Spalte %2): %3")
                .arg(plain.lineNumber())
                .arg(plain.columnNumber())
                .arg(plain.errorString()));
    }

    void aDocumentTypeDeclarationIsRefusedUnread()
    {
        // Neither an external entity nor an internal one is ever expanded: the whole file is refused.
        const Result<BackupDocument> read = BackupReader::read(
            "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY e SYSTEM \"/etc/passwd\">]>"
            "<AppBackup><StoredValues><entry key=\"k\" type=\"String\">[&e;]</entry></StoredValues></AppBackup>");
        QVERIFY(!read.ok());
        QVERIFY2(read.error().contains(QStringLiteral(
                     "Die Datei enthält eine Dokumenttyp-Deklaration (DTD), die ein Backup nie enthält.")),
            qPrintable(read.error()));
    }

    void aLongestBoxNameIsAccepted()
    {
        const Result<BackupDocument> read = BackupReader::read(wrap({}, "<Box name=\"" + QByteArray(64, 'Z') + "\"/>"));
        QVERIFY(read.ok());
        QCOMPARE(read->boxes[0].name, QString(64, QLatin1Char('Z')));
    }

    void everyValueSurvivesWriteAndRead()
    {
        // Whatever a user can type: every code point below U+0100, surrogate pairs, runs of blanks.
        QString all;
        // The loop starts at 0, so U+0000 and the other control characters are part of the text.
        for (char16_t c = 0; c < 0x100; ++c)
            all += QChar(c);
        // Adds a surrogate pair, runs of blanks and mixed line breaks, and ]]]]>>, where brackets
        // and > stand on both sides of a forbidden sequence.
        all += QStringLiteral("🐟  \t \r\n\n ]]> ]]]]>>");
        BackupDocument d;
        // Half a surrogate pair cannot be UTF-8; in a list it travels in the exact items.
        d.preferences = { { all, all }, { QStringLiteral("l"), QStringList { all, QString(), QStringLiteral(" , ") } },
            { QStringLiteral("s"), QStringList { QString(QChar(0xD800)) } } };
        // The same text serves as the key of an entry, as a field inside a record and as a plain
        // value, so it passes through the attribute, the JSON and the element text escaping.
        d.boxes = { { QStringLiteral("aquarien"),
            { { all, map({ { "c", Value::fromText(all) } }) }, { "1", Value::fromText(all) } } } };
        const Result<QByteArray> written = BackupWriter::write(d);
        QVERIFY(written.ok());
        const Result<BackupDocument> read = BackupReader::read(*written);
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // Whole lists are compared, so order, keys and the kind of each value count as well.
        QVERIFY(read->preferences == d.preferences);
        QVERIFY(read->boxes == d.boxes);
    }

    // Long runs of Base64 characters (pictures) take a shortcut past the XML parser; wherever
    // such a run stands, the value read must be the one the text holds.
    void longRunsReadExactly_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QVariant>("expected"); // QString for a preference, Value for a box entry
        // 5,000 characters of the Base64 alphabet in one piece; the digits below belong to that
        // alphabet too.
        const QByteArray run(5000, 'A');
        const QByteArray digits(5000, '7');
        const QString runText = QString::fromLatin1(run);
        // The references directly before and after the runs check that the text around a skipped
        // run is joined in the right order, with CR LF kept.
        QTest::newRow("text with controls around")
            << wrap("<entry key=\"k\" type=\"String\">a&#x1;" + run + "&#x2;\r\nb" + run + "</entry>")
            << QVariant::fromValue(QStringLiteral("a\x01") + runText + QStringLiteral("\x02\r\nb") + runText);
        // For a list the expected value is its items joined with |, so this means two items, the
        // run and x.
        QTest::newRow("list text") << wrap("<entry key=\"k\" type=\"List&lt;String&gt;\">[" + run + ", x]</entry>")
                                   << QVariant::fromValue(runText + QStringLiteral("|x"));
        // A run can also be a member's name or part of a list item, so the shortcut may not be
        // tied to the values of members.
        QTest::newRow("record texts, keys and lists")
            << wrap({},
                   "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{\"n\":\"" + run + "\",\"" + run + "\":[\"x" + run
                       + "\"]}</Entry></Box>")
            << QVariant::fromValue(Value::fromMap({ { Value::fromText(QStringLiteral("n")), Value::fromText(runText) },
                   { Value::fromText(runText), Value::fromList({ Value::fromText(QLatin1Char('x') + runText) }) } }));
        // The slash belongs to the Base64 alphabet, but here it completes an escape begun by the
        // backslash. Counting it as part of the run would tear the escape apart.
        QTest::newRow("after an escaped slash")
            << wrap({}, "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{\"n\":\"\\/" + run + "\"}</Entry></Box>")
            << QVariant::fromValue(map({ { "n", Value::fromText(QLatin1Char('/') + runText) } }));
        // The run consists of the letter A, which is also a hexadecimal digit. The escape has to
        // end after four digits, giving one A followed by the 5,000 of the run.
        QTest::newRow("after a unicode escape")
            << wrap({}, "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{\"n\":\"\\u0041" + run + "\"}</Entry></Box>")
            << QVariant::fromValue(map({ { "n", Value::fromText(QLatin1Char('A') + runText) } }));
        QTest::newRow("a number of 5000 digits")
            << wrap({}, "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{\"n\":" + digits + "}</Entry></Box>")
            << QVariant(); // whatever the record parser makes of it
        // Everyday text leaves the parser's way as well, references and all.
        const QByteArray words = QByteArray("Wasser, trüb. 7,5 °dH – Nitrat=18.90;kommentar=").repeated(100);
        const QString wordsText = QString::fromUtf8(words);
        // Named, decimal-free hexadecimal and multi-unit references stand between two long texts;
        // the last one, U+1F41F, becomes a surrogate pair.
        QTest::newRow("everyday text with references") << wrap("<entry key=\"k\" type=\"String\">" + words
            + "&amp;&lt;&gt;&quot;&apos;&#xE4;&#x1F41F;" + words
            + "</entry>") << QVariant::fromValue(wordsText + QStringLiteral("&<>\"'ä🐟") + wordsText);
        // The quotes of the JSON array are XML references here, and the second item also has an
        // escaped quote. Two layers have to be undone in the right order before the items can be
        // split.
        QTest::newRow("list items around references")
            << wrap("<entry key=\"k\" type=\"List&lt;String>\" items=\"[&quot;" + words + "&quot;,&quot;&lt;" + words
                   + "\\&quot;&quot;]\">[x]</entry>")
            << QVariant::fromValue(wordsText + QStringLiteral("|<") + wordsText + QLatin1Char('"'));
        // The same holds for a record: its member names and values can only be found after the
        // references are resolved.
        QTest::newRow("record whose quotes are references")
            << wrap({},
                   "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{&quot;n&quot;:&quot;" + words
                       + "&quot;,&quot;m&quot;:&quot;" + words + "&quot;}</Entry></Box>")
            << QVariant::fromValue(map({ { "n", Value::fromText(wordsText) }, { "m", Value::fromText(wordsText) } }));
        // The parser makes one member of a name given twice; long names given twice as well.
        QTest::newRow("record naming a long member twice")
            << wrap({},
                   "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{\"" + run + "\":1,\"x\":2,\"" + run
                       + "\":3}</Entry></Box>")
            << QVariant::fromValue(Value::fromMap({ { Value::fromText(runText), Value::fromInt(3) },
                   { Value::fromText(QStringLiteral("x")), Value::fromInt(2) } }));
        // 4,503 bytes divide evenly by three, so the Base64 is 6,004 characters without padding.
        // The length 3 is explicit because the tail starts with a zero byte.
        const QByteArray picture = QByteArray(4500, '\xAB') + QByteArray("\x00\x01\x02", 3);
        QTest::newRow("picture") << wrap({},
            "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{\"x\":1,\"imageBytes_base64\":\"" + picture.toBase64()
                + "\"}</Entry></Box>")
                                 << QVariant::fromValue(map(
                                        { { "x", Value::fromInt(1) }, { "imageBytes", Value::fromBytes(picture) } }));
    }
    void longRunsReadExactly()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QVariant, expected);
        const Result<BackupDocument> read = BackupReader::read(xml);
        // This row fixes no value. It demands that the reader gives the same result as RecordJson
        // does for the same text, be it a value or an error.
        if (QByteArray(QTest::currentDataTag()) == "a number of 5000 digits") {
            const Result<Value> direct
                = RecordJson::parse(QStringLiteral("{\"n\":") + QString(5000, QLatin1Char('7')) + QLatin1Char('}'));
            QCOMPARE(read.ok(), direct.ok());
            if (direct.ok())
                QCOMPARE(read->boxes[0].entries[0].value, *direct);
            else
                QVERIFY2(read.error().contains(direct.error()), qPrintable(read.error()));
            return;
        }
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // Both conditions are needed: the expected text type alone does not say where the value
        // stands, while a read preference shows that the row was about one.
        if (expected.canConvert<QString>() && !read->preferences.isEmpty()) {
            const PrefValue& value = read->preferences[0].value;
            // Lists are joined with | so that one text column can describe them.
            if (const auto* list = std::get_if<QStringList>(&value))
                QCOMPARE(list->join(QLatin1Char('|')), expected.toString());
            else
                QCOMPARE(std::get<QString>(value), expected.toString());
            return;
        }
        QCOMPARE(read->boxes[0].entries[0].value, expected.value<Value>());
    }

    // The reader's own UTF-8 check against Qt's decoder, at the edges of its eight-byte steps.
    void refusesWhatIsNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The first five are well-formed, the noncharacter and U+10FFFF included. The others are
        // overlong forms, surrogates, values beyond the range, bytes that never occur, and
        // sequences with missing or wrong continuation bytes. The table does not say which is
        // valid; the test asks Qt.
        const QList<std::pair<const char*, QByteArray>> sequences = {
            { "two bytes", "\xC3\xA4" },
            { "three bytes", "\xE2\x80\x93" },
            { "four bytes", "\xF0\x9F\x90\x9F" },
            { "highest code point", "\xF4\x8F\xBF\xBF" },
            { "noncharacter", "\xEF\xB7\x90" },
            { "overlong two", "\xC0\xAF" },
            { "overlong two C1", "\xC1\xBF" },
            { "overlong three", "\xE0\x80\xAF" },
            { "overlong four", "\xF0\x80\x80\xAF" },
            { "surrogate", "\xED\xA0\x80" },
            { "beyond U+10FFFF", "\xF4\x90\x80\x80" },
            { "F5", "\xF5\x80\x80\x80" },
            { "FF", "\xFF" },
            { "lone continuation", "\x80" },
            { "cut short", "\xE2\x82" },
            { "cut short before ASCII", "\xE2\x82x" },
            { "bad continuation", "\xE2\x28\xA1" },
        };
        for (const auto& [name, bytes] : sequences) {
            // The different numbers of leading letters move the place where the sequence starts.
            // 17 sequences with five lengths each give 85 rows.
            for (int pad : { 0, 5, 7, 8, 13 })
                QTest::addRow("%s after %d", name, pad) << QByteArray(pad, 'a') + bytes;
        }
    }
    void refusesWhatIsNotUtf8()
    {
        QFETCH(QByteArray, bytes);
        // Stateless makes the decoder report a sequence cut off at the end as an error, instead of
        // keeping it for a following call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode only prepares the work; converting its result to QString runs it. Without this
        // variable hasError would be asked before anything was decoded.
        const QString decoded = decoder.decode(bytes);
        (void)decoded;
        const bool valid = !decoder.hasError();
        const Result<BackupDocument> read
            = BackupReader::read(wrap("<entry key=\"k\" type=\"String\">" + bytes + "</entry>"));
        // Both directions count: the reader may neither accept what Qt refuses nor refuse what Qt
        // accepts.
        QCOMPARE(read.ok(), valid);
        if (!valid)
            QCOMPARE(read.error(), QStringLiteral("Die Datei ist kein UTF-8-Text."));
    }

    // The picture's Base64 is put into the file beside the record's JSON; the bytes must be those
    // of the record written whole and escaped, wherever the picture's field stands and whatever
    // the other fields hold.
    void aPictureIsWrittenInPlace_data()
    {
        QTest::addColumn<Value>("record");
        // The last six bytes are characters that XML would escape. They must not show in the file,
        // because only their Base64 is written.
        const Value picture = Value::fromBytes(QByteArray(3000, '\x7F') + QByteArray("]]>\"&<", 6));
        QTest::newRow("plain") << map({ { "name", text("Becken") }, { "imageBytes", picture } });
        // The fields before and after the picture need escaping, so it must be applied to the JSON
        // on both sides of the inserted Base64.
        QTest::newRow("escapes around") << map(
            { { "a", text("]]>&<\"\x01") }, { "imageBytes", picture }, { "z", text("]]") } });
        QTest::newRow("stand-in in a text")
            << map({ { "c", text("qmPictureStandIn_7c1e") }, { "imageBytes", picture } });
        QTest::newRow("stand-in as a key")
            << map({ { "qmPictureStandIn_7c1e", text("x") }, { "imageBytes", picture } });
        // An empty picture is still a picture: its Base64 is the empty text, never the stand-in.
        QTest::newRow("empty picture") << map(
            { { "name", text("Becken") }, { "imageBytes", Value::fromBytes(QByteArray()) } });
        // Base64 ends differently for each remainder of the length divided by three.
        QTest::newRow("one byte over") << map({ { "imageBytes", Value::fromBytes(QByteArray(3007, '\xFB')) } });
        // Two bytes leave one = at the end, giving /+8=, while 3,007 bytes leave a remainder of
        // one and end in two.
        QTest::newRow("two bytes over") << map({ { "imageBytes", Value::fromBytes(QByteArray("\xFF\xEF", 2)) } });
        // The record already has a field with the name the picture gets in the file; the expected
        // bytes follow from the remove and set calls in the test.
        QTest::newRow("Base64 field already there")
            << map({ { "imageBytes_base64", text("alt") }, { "imageBytes", picture }, { "n", Value::fromInt(1) } });
    }
    void aPictureIsWrittenInPlace()
    {
        QFETCH(Value, record);
        BackupDocument d;
        d.boxes = { { QStringLiteral("aquarien"), { { QStringLiteral("0"), record } } } };
        const Result<QByteArray> written = BackupWriter::write(d);
        QVERIFY2(written.ok(), qPrintable(written.error()));

        // Builds the expected record the long way: the picture field is removed, and its Base64 is
        // set as an ordinary text field, which puts it last when no such field exists yet.
        Value whole = record;
        const QByteArray bytes = whole.find(QStringLiteral("imageBytes"))->toBytes();
        whole.remove(QStringLiteral("imageBytes"));
        whole.set(QStringLiteral("imageBytes_base64"), Value::fromText(QString::fromLatin1(bytes.toBase64())));
        QByteArray escaped;
        // The whole JSON is escaped in one go, as the reference for the writer's piecewise work.
        BackupWriter::appendTextEscaped(escaped, RecordJson::write(whole)->toUtf8());
        // An empty section is written as a single closed tag, so the missing preferences show as
        // <StoredValues/>.
        const QByteArray expected
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup>\n  <StoredValues/>\n  <DepotBoxes>\n"
              "    <Box name=\"aquarien\">\n      <Entry key=\"0\" type=\"json\">"
            + escaped + "</Entry>\n    </Box>\n  </DepotBoxes>\n</AppBackup>";
        QCOMPARE(*written, expected);
    }

    // A list is written item by item; the bytes must be those of its whole texts converted and
    // escaped, also where an escape or a broken surrogate pair meets an item's end.
    void aListIsWrittenAsItsWholeTexts_data()
    {
        // Each list puts something at an item's border that depends on its neighbour, since
        // escaping item by item sees only one side.
        QTest::addColumn<QStringList>("list");
        const QChar high(0xD83D);
        const QChar low(0xDC1F);
        QTest::newRow("plain") << QStringList { "01.03.2025-10:00:00|Nitrat=3.75;kommentar=", "b" };
        QTest::newRow("empty") << QStringList {};
        QTest::newRow("empty items") << QStringList { "", "" };
        // Items ending in ] or beginning with > place parts of ]]> next to the separators and to
        // the closing bracket of the list.
        QTest::newRow("brackets and > at the items' ends") << QStringList { "a]]", ">b", "]", "]>", ">" };
        QTest::newRow("markup, quotes and controls")
            << QStringList { "<&\"'", QString("\t\n\r") + QChar(0x01) + QChar(0x85) + QChar(0x9F), "x, y" };
        // The first item is a whole pair. The second ends in a high half and the third begins with
        // a low half, and these two must not be joined into a pair across the border.
        QTest::newRow("surrogate pairs whole and broken at the ends") << QStringList { QString(high) + low,
            QString(high), QString(low) + "a", QStringLiteral("a") + high, QString(low) };
        // U+3000 is a blank outside ASCII, so a check for ordinary spaces alone would miss it.
        QTest::newRow("blanks at the ends") << QStringList { " a", "b ", QString(QChar(0x3000)) };
    }
    void aListIsWrittenAsItsWholeTexts()
    {
        QFETCH(QStringList, list);
        BackupDocument d;
        d.preferences = { { QStringLiteral("k"), list } };
        QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup>\n  <StoredValues>\n"
                              "    <entry key=\"k\" type=\"List&lt;String>\"";
        // The writer's own rule decides whether the attribute is expected. The test therefore
        // checks the bytes for either case, not the rule itself.
        if (BackupWriter::listNeedsItems(list)) {
            expected += " items=\"";
            // The attribute has its own escaping, separate from that of the element text, because
            // quotes and line breaks have to be protected there.
            BackupWriter::appendAttributeEscaped(expected, RecordJson::writeStringArray(list).toUtf8());
            expected += '"';
        }
        expected += '>';
        // The text form is written in either case, also beside the exact items, so that a reader
        // without knowledge of the attribute still finds a list.
        BackupWriter::appendTextEscaped(expected, BackupWriter::listText(list).toUtf8());
        expected += "</entry>\n  </StoredValues>\n  <DepotBoxes/>\n</AppBackup>";
        const Result<QByteArray> written = BackupWriter::write(d);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QCOMPARE(*written, expected);
    }

    // A backup of pictures is handed on in pieces; together they are the file, also where a box
    // whose entries are all skipped follows a piece's end.
    void piecesMakeTheWholeFile()
    {
        // 900 KiB become 1,228,800 Base64 characters per picture, so the two records together give
        // about 2.4 million.
        const Value picture = Value::fromBytes(QByteArray(900 * 1024, '\x5A'));
        BackupDocument d;
        d.preferences
            = { { QStringLiteral("Nitrat_history"), QStringList { QStringLiteral("1"), QStringLiteral("2") } } };
        d.boxes = { { QStringLiteral("aquarien"),
                        { { QStringLiteral("0"), map({ { "name", text("A") }, { "imageBytes", picture } }) },
                            { QStringLiteral("1"), map({ { "name", text("B") }, { "imageBytes", picture } }) } } },
            { QStringLiteral("leer"), { { QStringLiteral("0"), Value::fromBytes("nur Bytes") } } } };
        QList<QByteArray> pieces;
        // The piece is only a view of bytes, so the test copies it before returning. Returning
        // true tells the writer to go on.
        const Status s = BackupWriter::write(d, [&pieces](QByteArrayView piece) {
            pieces.append(piece.toByteArray());
            return true;
        });
        QVERIFY2(s.ok(), qPrintable(s.error()));
        // With a single piece the joins would not be tested at all.
        QVERIFY(pieces.size() >= 2);
        const QByteArray joined = pieces.join();
        // Both forms of write have to give the same bytes, wherever the pieces are cut.
        QCOMPARE(joined, *BackupWriter::write(d));
        // The only entry of the box leer is plain bytes and is skipped, so the box has to close as
        // an empty tag although it had an entry in the document.
        QVERIFY(joined.endsWith("    </Box>\n    <Box name=\"leer\"/>\n  </DepotBoxes>\n</AppBackup>"));
        const Result<BackupDocument> back = BackupReader::read(joined);
        QVERIFY2(back.ok(), qPrintable(back.error()));
        QCOMPARE(
            back->boxes.first().entries.at(1).value.find(QStringLiteral("imageBytes"))->toBytes(), picture.toBytes());
    }

    // A failed write stops the writer at once, and it says so.
    void aSinkThatFailsStopsTheWriting()
    {
        // The picture of 3 MiB gives about 4.2 million Base64 characters, enough to reach the sink
        // before the document is finished; a second entry still waits behind it.
        BackupDocument d;
        d.boxes = { { QStringLiteral("aquarien"),
            { { QStringLiteral("0"), map({ { "imageBytes", Value::fromBytes(QByteArray(3 << 20, 'x')) } }) },
                { QStringLiteral("1"), text("danach") } } } };
        int calls = 0;
        const Status s = BackupWriter::write(d, [&calls](QByteArrayView) {
            ++calls;
            return false;
        });
        QVERIFY(!s.ok());
        // After the first false the sink must not be called again, neither for the second entry
        // nor for the closing tags.
        QCOMPARE(calls, 1);
    }

    // A backup is UTF-8 whatever its declaration says; the writer always declares UTF-8, so a
    // file declaring another encoding must read the same after writing it back.
    void theDeclaredEncodingIsNotFollowed()
    {
        // In UTF-7 a + opens an encoded run, and +AGE- would be the letter a. Following the
        // declaration would therefore turn the value into aab.
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><AppBackup><StoredValues>"
                               "<entry key=\"k+3x1;\" type=\"String\">a+AGE-b</entry></StoredValues></AppBackup>";
        const Result<BackupDocument> read = BackupReader::read(xml);
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QCOMPARE(read->preferences[0].key, QStringLiteral("k+3x1;"));
        QCOMPARE(std::get<QString>(read->preferences[0].value), QStringLiteral("a+AGE-b"));
        // Writing and reading again must not change the texts, although the new file declares
        // another encoding than the first.
        const Result<BackupDocument> again = BackupReader::read(*BackupWriter::write(*read));
        QVERIFY(again.ok());
        QVERIFY(again->preferences == read->preferences);
    }

    void aFiftyMegabyteValueIsRead()
    {
        // 50 MiB in a single text node, 52,428,800 characters; only the length is compared, which
        // is enough to show that nothing was cut off.
        const QByteArray big(50 * 1024 * 1024, 'x');
        const Result<BackupDocument> read
            = BackupReader::read(wrap("<entry key=\"k\" type=\"String\">" + big + "</entry>"));
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QCOMPARE(std::get<QString>(read->preferences[0].value).size(), big.size());
    }
};

// This main creates a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestBackupFormat)
#include "tst_backup_format.moc"
