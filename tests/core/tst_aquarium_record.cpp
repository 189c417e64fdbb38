/*
 * Pins the rules of AquariumRecord for names, ids, the list of aquariums and the copy made for
 * editing. Table-driven checks come in pairs: a function ending in _data fills a table, and the
 * test of the same name runs once per row and reads the columns by name with QFETCH. Records are
 * built with map, which keeps the order of its pairs, because field order is part of what is
 * compared. Two of the tested calls take a function from the test, which lets it count rejected
 * values and put a fixed id in place of a random one.
 */
#include "core/aquarium_record.h"

#include <QRegularExpression>
#include <QTest>

using namespace qm;

// Test columns and QFETCH carry their values as QVariant, so this type has to be known to Qt's
// meta-type system before a table can use it.
Q_DECLARE_METATYPE(qm::Value)

namespace {

// Appends the pairs as given, so the map has the order of the initializer list; one row below
// relies on this to store its fields in a shuffled order. Names are read as Latin-1, which is
// enough for the ASCII field names used here.
Value map(std::initializer_list<std::pair<const char*, Value>> fields)
{
    ValueMap m;
    for (const auto& [k, v] : fields)
        m.append({ Value::fromText(QString::fromLatin1(k)), v });
    return Value::fromMap(m);
}

// Takes the keys in the order the map holds them, so comparing the result with kElevenFields fails
// on a wrong order, a missing field or an extra one.
QStringList fieldNames(const Value& record)
{
    QStringList names;
    for (const auto& [k, v] : record.toMap())
        names << k.toText();
    return names;
}

// The order is written out here instead of being taken from AquariumRecord, so moving or adding a
// field there fails the tests until this list follows.
const QStringList kElevenFields = { "id", "name", "breite", "hoehe", "tiefe", "glasstaerke", "wasserkante", "hardscape",
    "nettovolumen", "imageBytes", "suesswasser" };

} // namespace

class TestAquariumRecord : public QObject {
    Q_OBJECT
private slots:
    void fieldOrder()
    {
        QStringList order;
        for (const QLatin1String f : AquariumRecord::fieldOrder())
            order << QString(f);
        QCOMPARE(order, kElevenFields);
    }

    void names_data()
    {
        // The three columns follow one name: as typed, as kept in the record, and as shown again
        // from the kept form. Outer blanks are cut and each inner one becomes an underscore.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two words with outer blanks") << "  Mein Becken  "
                                                     << "Mein_Becken"
                                                     << "Mein Becken";
        // The way back cannot tell a typed underscore from a replaced blank, since both are stored
        // alike.
        QTest::newRow("typed underscore is shown as a blank") << "Nano_Cube"
                                                              << "Nano_Cube"
                                                              << "Nano Cube";
        QTest::newRow("blanks inside are each replaced") << "a  b"
                                                         << "a__b"
                                                         << "a  b";
        QTest::newRow("blanks only") << "   "
                                     << ""
                                     << "";
        QTest::newRow("umlauts") << " Süßwasser Ä " << QString::fromUtf8("Süßwasser_Ä")
                                 << QString::fromUtf8("Süßwasser Ä");
        // Pasted text: control characters and line breaks go, the blanks beside them stay.
        QTest::newRow("tab inside") << "Nano\tCube"
                                    << "NanoCube"
                                    << "NanoCube";
        QTest::newRow("line break") << "Becken\nNord"
                                    << "BeckenNord"
                                    << "BeckenNord";
        // The bell and the line breaks vanish, but the blank between Riff and the first line break
        // is an inner one and becomes the underscore.
        QTest::newRow("CR LF and a bell") << "\aRiff \r\nOst\r\n"
                                          << "Riff_Ost"
                                          << "Riff Ost";
        QTest::newRow("line and paragraph separators") << QString::fromUtf8("Becken\u2028Nord\u2029") << "BeckenNord"
                                                       << "BeckenNord";
        QTest::newRow("only control characters") << "\t\n\x01"
                                                 << ""
                                                 << "";
    }

    void names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(AquariumRecord::storedName(typed), stored);
        // The input is the stored form, not the typed text, so this checks exactly what a record
        // would hand over.
        QCOMPARE(AquariumRecord::shownName(stored), shown);
    }

    void newIdIsLowercaseVersion4()
    {
        const QString id = AquariumRecord::newAquariumId();
        // The fixed 4 that opens the third group is the UUID version, and 8, 9, a or b at the
        // start of the fourth group is the standard variant. Capital letters and surrounding
        // braces do not match.
        static const QRegularExpression form(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        // A constant id would pass the pattern as well, so a second call has to give a different
        // one.
        QVERIFY(AquariumRecord::newAquariumId() != id);
    }

    // The kind of value decides, not its content: a map without fields passes, while a text, a
    // list and a default-constructed value do not.
    void isRecord()
    {
        QVERIFY(AquariumRecord::isRecord(Value::fromMap({})));
        QVERIFY(!AquariumRecord::isRecord(Value::fromText(QStringLiteral("Becken"))));
        QVERIFY(!AquariumRecord::isRecord(Value::fromList({})));
        QVERIFY(!AquariumRecord::isRecord(Value()));
    }

    void listed_data()
    {
        QTest::addColumn<QList<Value>>("values");
        QTest::addColumn<QStringList>("listed"); // id|shown name|fresh or sea
        QTest::addColumn<int>("notRecords");
        const auto text = [](const char* t) { return Value::fromText(QString::fromUtf8(t)); };

        // The third record has the whole number 7 as its id, which is listed as the text 7. Its
        // water type is the text nein, not a bool, and counts as fresh, just like the missing
        // field of the second record.
        QTest::newRow("store order, name shown with blanks, water type")
            << QList<Value> { map({ { "id", text("b") }, { "name", text("Riff_Becken") },
                                  { "suesswasser", Value::fromBool(false) } }),
                   map({ { "id", text("a") }, { "name", text("Wohnzimmer") } }),
                   map({ { "id", Value::fromInt(7) }, { "name", text("Nano") }, { "suesswasser", text("nein") } }) }
            << QStringList { "b|Riff Becken|sea", "a|Wohnzimmer|fresh", "7|Nano|fresh" } << 0;
        // Only the plain text and the empty list are reported, hence 2. The four maps lacking a
        // usable id or name are dropped without a report; a name stored as the number 3 is not
        // usable either.
        QTest::newRow("left out: no record, no id, no name, a name that shows empty")
            << QList<Value> { text("kein Datensatz"), map({ { "name", text("ohne id") } }),
                   map({ { "id", text("x") } }), map({ { "id", text("y") }, { "name", text("") } }),
                   map({ { "id", text("z") }, { "name", Value::fromInt(3) } }), Value::fromList({}),
                   map({ { "id", text("k") }, { "name", text("Bleibt") } }) }
            << QStringList { "k|Bleibt|fresh" } << 2;
        // The second record with id a replaces name and water type of the first but keeps its
        // position, so the result starts with a and not with b.
        QTest::newRow("a later record of the same id takes the earlier place")
            << QList<Value> { map({ { "id", text("a") }, { "name", text("Alt") } }),
                   map({ { "id", text("b") }, { "name", text("Zweites") } }),
                   map({ { "id", text("a") }, { "name", text("Neu") }, { "suesswasser", Value::fromBool(false) } }) }
            << QStringList { "a|Neu|sea", "b|Zweites|fresh" } << 0;
    }

    void listed()
    {
        QFETCH(QList<Value>, values);
        QFETCH(QStringList, listed);
        QFETCH(int, notRecords);
        int seen = 0;
        QStringList shown;
        for (const ListedAquarium& aquarium : AquariumRecord::listed(values, [&seen](const Value&) { ++seen; }))
            shown << aquarium.id + u'|' + aquarium.name + (aquarium.freshwater ? "|fresh" : "|sea");
        QCOMPARE(shown, listed);
        QCOMPARE(seen, notRecords);
    }

    void normalisedForEditing_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<Value>("expected");
        const Value picture = Value::fromBytes("\x89PNG");
        const auto fresh = [](const char* id) { return Value::fromText(QString::fromLatin1(id)); };

        // The input starts with suesswasser and has id in third place, so passing it through
        // untouched would fail the order check. The values themselves, the negative volume
        // included, have to stay as they are.
        QTest::newRow("complete record is kept, in field order")
            << map({ { "suesswasser", Value::fromBool(false) }, { "name", fresh("Riff") }, { "id", fresh("kept-id") },
                   { "breite", Value::fromDouble(100) }, { "hoehe", Value::fromDouble(50.5) },
                   { "tiefe", Value::fromDouble(40) }, { "glasstaerke", Value::fromDouble(8) },
                   { "wasserkante", Value::fromDouble(2) }, { "hardscape", Value::fromDouble(10) },
                   { "nettovolumen", Value::fromDouble(-3.25) }, { "imageBytes", picture } })
            << map({ { "id", fresh("kept-id") }, { "name", fresh("Riff") }, { "breite", Value::fromDouble(100) },
                   { "hoehe", Value::fromDouble(50.5) }, { "tiefe", Value::fromDouble(40) },
                   { "glasstaerke", Value::fromDouble(8) }, { "wasserkante", Value::fromDouble(2) },
                   { "hardscape", Value::fromDouble(10) }, { "nettovolumen", Value::fromDouble(-3.25) },
                   { "imageBytes", picture }, { "suesswasser", Value::fromBool(false) } });
        QTest::newRow("empty record gets every default")
            << Value::fromMap({})
            << map({ { "id", fresh("generated") }, { "name", fresh("") }, { "breite", Value::fromDouble(0) },
                   { "hoehe", Value::fromDouble(0) }, { "tiefe", Value::fromDouble(0) },
                   { "glasstaerke", Value::fromDouble(0) }, { "wasserkante", Value::fromDouble(0) },
                   { "hardscape", Value::fromDouble(0) }, { "nettovolumen", Value::fromDouble(0) },
                   { "imageBytes", Value() }, { "suesswasser", Value::fromBool(true) } });
        // A restore brings whole numbers and null values; other fields are not edited.
        QTest::newRow("restored record: whole numbers, nulls, extra field")
            << map({ { "id", Value() }, { "name", Value::fromInt(7) }, { "breite", Value::fromInt(60) },
                   { "suesswasser", Value() }, { "farbe", fresh("blau") } })
            << map({ { "id", fresh("generated") }, { "name", fresh("7") }, { "breite", Value::fromDouble(60) },
                   { "hoehe", Value::fromDouble(0) }, { "tiefe", Value::fromDouble(0) },
                   { "glasstaerke", Value::fromDouble(0) }, { "wasserkante", Value::fromDouble(0) },
                   { "hardscape", Value::fromDouble(0) }, { "nettovolumen", Value::fromDouble(0) },
                   { "imageBytes", Value() }, { "suesswasser", Value::fromBool(true) } });
    }

    void normalisedForEditing()
    {
        QFETCH(Value, stored);
        QFETCH(Value, expected);
        int made = 0;
        // The fixed id makes the whole copy comparable, and the counter tells whether an id was
        // asked for.
        const Value copy = AquariumRecord::normalisedForEditing(stored, [&made] {
            ++made;
            return QStringLiteral("generated");
        });
        QCOMPARE(fieldNames(copy), kElevenFields);
        QVERIFY2(copy == expected, qPrintable(debugText(copy)));
        // The restored row stores breite as the whole number 60, and the copy has to hold a
        // decimal. Dereferencing the result of find relies on the field order check above, which
        // has already shown that the field exists.
        QCOMPARE(copy.find(QStringLiteral("breite"))->type(), Value::Type::Double);
        // A new id is made exactly once when the record has none, and the function is not called
        // at all when the id is kept.
        QCOMPARE(made, expected.find(QStringLiteral("id"))->toText() == QLatin1String("generated") ? 1 : 0);
    }

    void normalisedCopyUsesARealIdByDefault()
    {
        const Value copy = AquariumRecord::normalisedForEditing(Value::fromMap({}));
        // 32 hexadecimal digits and four hyphens make 36 characters.
        QCOMPARE(copy.find(QStringLiteral("id"))->toText().size(), 36);
    }
};

QTEST_GUILESS_MAIN(TestAquariumRecord)
#include "tst_aquarium_record.moc"
