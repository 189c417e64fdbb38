/*
 * Checks the text report built from an aquarium record and its stored saves, the reasons for which
 * no report is made, and the helpers that type and name the picture. The report tests go through
 * build(), which decodes the stored strings into a history, fills an input and calls buildReport;
 * the outcome then carries a text and picture, or a stop reason with an empty text. Expected texts
 * are written out in full or picked by line index, so a change of layout shows up here first. No
 * state passes from one test to the next.
 */
#include "core/aquarium_record.h"
#include "core/measurement_entry.h"
#include "core/measurement_report.h"

#include <QTest>

using namespace qm;

namespace {

// The measures fit together: 60 x 30 x 30 cm with 5 mm glass, a 2 cm water edge and 3 litres of
// hardscape leave 44.05 litres. hoehe is stored as an int and the other measures as doubles, so a
// report that only read doubles would lose the height.
Value tank(const QString& id, const QString& name, bool freshwater = true)
{
    Value record;
    record.set("id", Value::fromText(id));
    record.set("name", Value::fromText(name));
    record.set("breite", Value::fromDouble(60));
    record.set("hoehe", Value::fromInt(30));
    record.set("tiefe", Value::fromDouble(30));
    record.set("glasstaerke", Value::fromDouble(5));
    record.set("wasserkante", Value::fromDouble(2));
    record.set("hardscape", Value::fromDouble(3));
    record.set("nettovolumen", Value::fromDouble(44.05));
    record.set("imageBytes", Value::null());
    record.set("suesswasser", Value::fromBool(freshwater));
    return record;
}

// A freshwater save with Nitrat, Mangan A/B and KH set; every other test "-".
QString freshSave(const QString& stamp, const QString& nitrat, const QString& comment)
{
    // Both Mangan readings are stored, but wholeFreshwaterReport expects a single line, "Mangan:
    // 0.02", which is the value of Mangan_B.
    return MeasurementEntry::encode(stamp,
        { { "Nitrit", "" }, { "Nitrat", nitrat }, { "Mangan_A", "0.45" }, { "Mangan_B", "0.02" }, { "KH", "" } },
        comment);
}

// The history sits beside the outcome because the report input refers to it by pointer and needs
// an owner that lives through the call.
struct Built {
    MeasurementHistory history;
    MeasurementReport::Outcome outcome;
};

// The two versions differ on purpose: 1.0.1 as the stored one and 9.9.9 for the program, so the
// last report line shows which was used. Passing nullopt for version or selected stands for
// "nothing stored" and "nothing selected".
Built build(const QStringList& stored, const QList<Value>& store, bool freshwater = true,
    std::optional<QString> version = QString("1.0.1"), std::optional<QString> selected = QString("a1"))
{
    Built built { MeasurementEntry::decodeList(stored), {} };
    MeasurementReport::Input input;
    input.selectedId = selected;
    input.freshwater = freshwater;
    // Only valid while built stays where it is; buildReport runs before the return, and the input
    // does not leave this function.
    input.history = &built.history;
    input.storeValues = store;
    input.storedVersion = version;
    input.programVersion = "9.9.9";
    built.outcome = MeasurementReport::buildReport(input);
    return built;
}

} // namespace

class TestMeasurementReport : public QObject {
    Q_OBJECT
private slots:
    void wholeFreshwaterReport()
    {
        // Saves are stored oldest first and must come out newest first. " 3.75 " has to lose its
        // blanks by the time it is printed, while "zu hoch" is no number and still has to appear
        // as typed. The comment contains a comma and a percent sign, which must survive encoding
        // and decoding. In the store, a plain text stands before the record and has to be passed
        // over.
        const Built built = build({ freshSave("01.03.2025-08:00:00", "zu hoch", "alt"),
                                      freshSave("02.03.2025-09:30:00", " 3.75 ", "nach Wasserwechsel, 20%") },
            { Value::fromText("kein Datensatz"), tank("a1", "Mein_Becken") });
        QVERIFY(!built.outcome.stop);
        // Comparing the whole text fixes the details too: the underscore of the stored name turns
        // into a blank, sizes have one decimal and the volume two, and tests saved without a value
        // (Nitrit, KH) get no line. A blank line closes each save, and two more precede the
        // version.
        QCOMPARE(built.outcome.text,
            QString("Aquarium: Mein Becken\n"
                    "Maße (B x H x T): 60.0 cm x 30.0 cm x 30.0 cm\n"
                    "Nettovolumen: 44.05 Liter\n"
                    "Wassertyp: Süßwasser\n"
                    "\n"
                    "Messwerte:\n"
                    "\n"
                    "02.03.2025-09:30:00\n"
                    "  Nitrat: 3.75\n"
                    "  Mangan: 0.02\n"
                    "  Kommentar: nach Wasserwechsel, 20%\n"
                    "\n"
                    "01.03.2025-08:00:00\n"
                    "  Nitrat: zu hoch\n"
                    "  Mangan: 0.02\n"
                    "  Kommentar: alt\n"
                    "\n"
                    "\n"
                    "\n"
                    "Appversion: 1.0.1\n"));
    }

    void seawaterLabelsAndMeasures()
    {
        Value record = tank("a1", "Riff");
        record.set("breite", Value::fromDouble(45.5));
        // A missing measure counts as 0. The depth prints as 0.0 cm and the volume as 0.00,
        // although nettovolumen still holds 44.05: the report computes the volume from the
        // measures and does not copy the stored figure. The 3 litres of hardscape are not taken
        // off either, or it would read -3.00.
        record.remove("tiefe");
        const Built built = build(
            { "05.03.2025-10:00:00|Nitrit_M=0.02;pH_7_96_M=8.10;KH=7.00;kommentar=" }, { record }, false, std::nullopt);
        QVERIFY(!built.outcome.stop);
        const QStringList lines = built.outcome.text.split('\n');
        QCOMPARE(lines.at(1), QString("Maße (B x H x T): 45.5 cm x 30.0 cm x 0.0 cm"));
        QCOMPARE(lines.at(2), QString("Nettovolumen: 0.00 Liter"));
        QCOMPARE(lines.at(3), QString("Wassertyp: Meerwasser"));
        // Index 7 is the first stamp: four lines of aquarium data, a blank, "Messwerte:" and
        // another blank come before it. The _M ending of the stored keys does not appear in the
        // labels, and pH_7_96_M gets a label of its own.
        QCOMPARE(lines.mid(7, 4),
            QStringList({ "05.03.2025-10:00:00", "  Nitrit: 0.02", "  pH 7 – 9,6: 8.10", "  KH: 7.00" }));
        // No version stored: the program's own.
        QVERIFY(built.outcome.text.endsWith("\n\n\n\nAppversion: 9.9.9\n"));
    }

    void fiveNewestSavesOnly()
    {
        // Stored out of order; an unreadable stamp counts as the oldest.
        QStringList stored;
        for (int day : { 3, 1, 7, 5, 2, 6, 4 })
            stored << freshSave(QString("0%1.03.2025-12:00:00").arg(day), QString::number(day), "");
        // Without leading zeros this stamp is unreadable. Read as a date it would take second
        // place, right after 07.03. at 12:00, and push out the save of 03.03.
        stored << freshSave("7.3.2025-9:05:00", "99", "");
        const Built built = build(stored, { tank("a1", "B") });
        QStringList stamps;
        for (const QString& line : built.outcome.text.split('\n')) {
            // Comments are empty and the readings are short numbers, so only stamp lines can
            // match.
            if (line.contains("2025-"))
                stamps << line;
        }
        QCOMPARE(stamps,
            QStringList({ "07.03.2025-12:00:00", "06.03.2025-12:00:00", "05.03.2025-12:00:00", "04.03.2025-12:00:00",
                "03.03.2025-12:00:00" }));
    }

    void savesWithoutValuesGiveNoBlock()
    {
        // "-", a lone blank and an empty comment each count as no value; the other string shows
        // the same for a comment of "-".
        const QString empty = "|Nitrit=-;Nitrat= ;KH=-;kommentar=";
        const QString emptiedByEdit = "|Nitrit=-;kommentar=-";
        // Five empty newest saves: the older one with values does not move up.
        QStringList stored { freshSave("01.01.2025-12:00:00", "5.00", "alt") };
        for (int day = 2; day <= 6; ++day)
            stored << QString("0%1.01.2025-12:00:00").arg(day) + (day % 2 ? empty : emptiedByEdit);
        // The five newest are picked first and empty saves dropped afterwards. Days 2 to 6 fill
        // the five places, so the 5.00 of day 1 is never reached and nothing is left to print.
        QCOMPARE(build(stored, { tank("a1", "B") }).outcome.stop, MeasurementReport::Stop::NoValues);

        // One of them with a value: only its block.
        stored << "07.01.2025-12:00:00|Nitrit=0.10;kommentar=-";
        // Day 7 takes the first place and pushes day 2 out; days 3 to 6 are still empty and leave
        // no trace, not even a blank line.
        const Built built = build(stored, { tank("a1", "B") });
        QVERIFY(!built.outcome.stop);
        QVERIFY(built.outcome.text.contains("Messwerte:\n\n07.01.2025-12:00:00\n  Nitrit: 0.10\n\n\n\nAppversion"));
        QVERIFY(!built.outcome.text.contains("Kommentar"));
    }

    void stops_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<Value>>("store");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("stop");
        const QStringList one { freshSave("01.03.2025-08:00:00", "1.00", "") };
        QTest::newRow("no aquarium selected")
            << one << QList<Value> { tank("a1", "B") } << false << int(MeasurementReport::Stop::NoAquariumSelected);
        QTest::newRow("no saves") << QStringList() << QList<Value> { tank("a1", "B") } << true
                                  << int(MeasurementReport::Stop::NoHistory);
        // An element needs exactly one "|". The first has none and the second has two, so decoding
        // drops both and the result is the same as for an empty list.
        QTest::newRow("only unreadable elements")
            << QStringList { "kein Trenner", "a|b|c" } << QList<Value> { tank("a1", "B") } << true
            << int(MeasurementReport::Stop::NoHistory);
        // Only a record can match: the text value "a1" equals the selected id but has no id field.
        QTest::newRow("record gone") << one << QList<Value> { tank("b2", "B"), Value::fromText("a1") } << true
                                     << int(MeasurementReport::Stop::AquariumNotFound);
    }
    void stops()
    {
        QFETCH(QStringList, stored);
        QFETCH(QList<Value>, store);
        QFETCH(bool, selected);
        QFETCH(int, stop);
        const Built built
            = build(stored, store, true, QString("1"), selected ? std::optional<QString>("a1") : std::nullopt);
        QVERIFY(built.outcome.stop);
        QCOMPARE(int(*built.outcome.stop), stop);
        QVERIFY(built.outcome.text.isEmpty());
    }

    void firstRecordWithTheIdAndItsPicture()
    {
        Value first = tank("a1", "Erstes");
        // The zeros after the signature are the character '0', not NUL bytes, so the literal is
        // not cut short and all 12 bytes can be compared below.
        first.set("imageBytes", Value::fromBytes("\x89PNG\r\n\x1a\n0000"));
        // Two records share the id a1; the first in stored order wins, and the picture comes from
        // that same record.
        const Built built = build(
            { freshSave("01.03.2025-08:00:00", "1.00", "") }, { tank("x", "Anderes"), first, tank("a1", "Zweites") });
        QVERIFY(built.outcome.text.startsWith("Aquarium: Erstes\n"));
        QCOMPARE(built.outcome.picture, QByteArray("\x89PNG\r\n\x1a\n0000"));

        Value unnamed = tank("a1", "");
        // Removing the field tests a missing name; the empty text set by tank() would be a
        // different case.
        unnamed.remove("name");
        QVERIFY(build({ freshSave("01.03.2025-08:00:00", "1.00", "") }, { unnamed })
                    .outcome.text.startsWith("Aquarium: Unbekannt\n"));
    }

    void pictureType_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        // The complete 8-byte PNG signature is still too short to be examined and gets the
        // fallback type; the same signature with 12 bytes is recognised two rows below.
        QTest::newRow("short png") << QByteArray("\x89PNG\r\n\x1a\n") << "image/jpeg";
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0 JFIF 00000") << "image/jpeg";
        // The length is passed from here on because these literals contain NUL bytes, at which
        // QByteArray would otherwise stop.
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12) << "image/png";
        QTest::newRow("gif") << QByteArray("GIF89a\x01\0\x01\0\0\0", 12) << "image/gif";
        QTest::newRow("webp") << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << "image/webp";
        // RIFF is a container for several formats, so the tag at byte 8 decides: WEBP gives
        // image/webp, WAVE falls back to image/jpeg like any unknown content.
        QTest::newRow("riff without webp") << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) << "image/jpeg";
        QTest::newRow("unknown") << QByteArray("BM6\0\0\0\0\0\0\0\x36\0", 12) << "image/jpeg";
    }
    void pictureType()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QCOMPARE(MeasurementReport::detectPictureType(bytes), type);
    }

    void pictureFileName()
    {
        // The ending is the part of the type after the slash, so image/jpeg gives .jpeg and not
        // .jpg. The number is written without padding and needs 64 bits.
        QCOMPARE(MeasurementReport::pictureFileName("aquarium", 1741165200123456, "image/png"),
            QString("aquarium_1741165200123456.png"));
        QCOMPARE(MeasurementReport::pictureFileName("aquarium", 5, "image/jpeg"), QString("aquarium_5.jpeg"));
    }
};

QTEST_GUILESS_MAIN(TestMeasurementReport)
#include "tst_measurement_report.moc"
