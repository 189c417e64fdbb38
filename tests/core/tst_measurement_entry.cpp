/*
 * Checks the text form of a saved measurement, stamp|key=value;...;kommentar=text, from writing to
 * reading, sorting, deleting and editing. Encoding turns result pairs into one element; decoding
 * turns an element or a list of them back into ordered values, which the history looks up by
 * stamp. Deleting and editing work on the stored list itself, so their tests also pin which
 * elements stay untouched. The stamp serves as the key throughout, which is why its format, its
 * parser and the search for a free second are tested with it. Most tests are pairs of a _data
 * table and a function that runs once per row.
 */
#include "core/measurement_entry.h"
#include "core/water_test_catalogue.h"

#include <QTest>
#include <QTimeZone>

using namespace qm;

using Pairs = QList<std::pair<QString, QString>>;

namespace {

// Lists the values in stored order, so that a comparison fails on a wrong order as well as on a
// wrong value.
Pairs pairsOf(const MeasurementValues& values)
{
    return values.pairs();
}

// Twenty keys in the order in which the encoded element is expected to hold them. The freshwater
// test addresses them by position, so inserting a key shifts its indices.
const QStringList kFreshwaterKeys = {
    "Nitrit",
    "Nitrat",
    "Phosphat",
    "Eisen_sensitiv",
    "Eisen_komplett",
    "Chlorid",
    "Magnesium",
    "Magnesium_1_11",
    "Kalium",
    "Silikat",
    "Ammonium_20",
    "Ammonium_5",
    "pH_45_565",
    "pH_566_8",
    "Sauerstoff",
    "Calcium",
    "Mangan_A",
    "Mangan_B",
    "KH",
    "GH",
};

} // namespace

class TestMeasurementEntry : public QObject {
    Q_OBJECT
private slots:
    void listKeyIsPrefixAndId()
    {
        QCOMPARE(MeasurementEntry::historyKey("3f2b9c1e-0d4a-4e8b-9a51-7c2d6e8f1a00"),
            QString("messungen_3f2b9c1e-0d4a-4e8b-9a51-7c2d6e8f1a00"));
    }

    // Day, month and time are padded to two digits but the year is not: the year 999 gives
    // 04.05.999, a stamp of 18 characters.
    void stampHasTwoDigitFieldsAndPlainYear_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("morning") << QDateTime(QDate(2025, 3, 7), QTime(9, 5, 0)) << "07.03.2025-09:05:00";
        QTest::newRow("last second of a year")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << "31.12.2024-23:59:59";
        QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)) << "01.01.2026-00:00:00";
        QTest::newRow("three-digit year") << QDateTime(QDate(999, 5, 4), QTime(1, 2, 3)) << "04.05.999-01:02:03";
    }
    void stampHasTwoDigitFieldsAndPlainYear()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, stamp);
        QCOMPARE(MeasurementEntry::formatStamp(time), stamp);
        // Ten characters of date, a dash and eight of time make 19, which holds only from the year
        // 1000 on.
        if (time.date().year() >= 1000)
            QCOMPARE(stamp.size(), 19);
    }

    // The three characters that structure an element are swapped one for one: the semicolon for a
    // comma, the equals sign for a dash, the bar for a slash. Left in, they would split the
    // comment into pieces or make the element unreadable.
    void commentLosesSeparators_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("semicolon and equals") << "pH 7;KH=6"
                                              << "pH 7,KH-6";
        QTest::newRow("save flow example") << "nach WW; pH=7"
                                           << "nach WW, pH-7";
        QTest::newRow("bar") << "Filter|Pumpe"
                             << "Filter/Pumpe";
        QTest::newRow("all three") << ";=|;"
                                   << ",-/,";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("line break and umlauts kept") << "Wasser trüb\nmorgen prüfen"
                                                     << "Wasser trüb\nmorgen prüfen";
    }
    void commentLosesSeparators()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(MeasurementEntry::sanitizeComment(typed), stored);
    }

    void freshwaterEntryHasAllPiecesInPageOrder()
    {
        Pairs results;
        for (const QString& key : kFreshwaterKeys)
            results.append({ key, QString() });
        // The indices point into kFreshwaterKeys: 0 is Nitrit, 1 Nitrat, 16 Mangan_A and 18 KH.
        // The other results stay empty and must be written as -.
        results[0].second = "0.05";
        results[1].second = "zu hoch";
        results[16].second = "Q zu niedrig";
        results[18].second = "6.00";
        const QString element = MeasurementEntry::encode("07.03.2025-09:05:00", results, "pH 7;KH=6");

        QCOMPARE(element,
            QString("07.03.2025-09:05:00|Nitrit=0.05;Nitrat=zu hoch;Phosphat=-;Eisen_sensitiv=-;Eisen_komplett=-;"
                    "Chlorid=-;Magnesium=-;Magnesium_1_11=-;Kalium=-;Silikat=-;Ammonium_20=-;Ammonium_5=-;"
                    "pH_45_565=-;pH_566_8=-;Sauerstoff=-;Calcium=-;Mangan_A=Q zu niedrig;Mangan_B=-;KH=6.00;"
                    "GH=-;kommentar=pH 7,KH-6"));

        const auto decoded = MeasurementEntry::decode(element);
        QVERIFY(decoded);
        // Twenty tests plus the comment. The comment typed as pH 7;KH=6 must add no piece of its
        // own, nor replace the real KH of 6.00, which is checked last.
        QCOMPARE(decoded->values.size(), 21);
        QCOMPARE(decoded->values.keys().mid(0, 20), kFreshwaterKeys);
        QCOMPARE(decoded->values.keys().last(), QString("kommentar"));
        QCOMPARE(decoded->values.value(u"KH"), QString("6.00"));
    }

    // An empty result and an empty comment are stored differently: KH becomes KH=-, the comment
    // stays as kommentar= with nothing behind it. A line break is no separator and survives both
    // ways.
    void seawaterEntryWithLineBreakValueAndEmptyComment()
    {
        const Pairs results = { { "Nitrit_M", "0.02" }, { "Nitrat_M", "zu hoch" },
            { "Phosphat_M", "Fotometerkennung\nfalsch!" }, { "KH", "" } };
        const QString element = MeasurementEntry::encode("07.03.2025-09:05:00", results, "");
        QCOMPARE(element,
            QString("07.03.2025-09:05:00|Nitrit_M=0.02;Nitrat_M=zu hoch;Phosphat_M=Fotometerkennung\nfalsch!;KH=-;"
                    "kommentar="));
        const auto decoded = MeasurementEntry::decode(element);
        QVERIFY(decoded);
        QCOMPARE(decoded->values.value(u"Phosphat_M"), QString("Fotometerkennung\nfalsch!"));
        QVERIFY(decoded->values.contains(u"kommentar"));
        // The default differs from the empty string, so a lost key would show up as absent instead
        // of passing as an empty comment.
        QCOMPARE(decoded->values.value(u"kommentar", "absent"), QString());
    }

    // An element with two bars is refused as a whole, so a bar left in the comment would cost the
    // user the entire entry and not just the comment.
    void barInCommentKeepsEntryReadable()
    {
        const QString element
            = MeasurementEntry::encode("07.03.2025-09:05:00", { { "Nitrit", "0.05" } }, "CO2 | Dünger erhöht");
        QCOMPARE(element.count(u'|'), 1);
        const MeasurementHistory history = MeasurementEntry::decodeList({ element });
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.find("07.03.2025-09:05:00")->value(u"kommentar"), QString("CO2 / Dünger erhöht"));
    }

    // An element needs exactly one bar; without that nothing is read. Behind the bar the rules are
    // milder: a piece without an equals sign, or with two, is passed over and its neighbours are
    // still read.
    void decodeToleratesMalformedInput_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<Pairs>("values");
        QTest::newRow("malformed pieces ignored")
            << "07.03.2025-09:05:00|Nitrit=1;Nitrat;KH=2=3;GH=4" << true << "07.03.2025-09:05:00"
            << Pairs { { "Nitrit", "1" }, { "GH", "4" } };
        QTest::newRow("no bar") << "07.03.2025-09:05:00;Nitrit=1" << false << QString() << Pairs {};
        QTest::newRow("two bars") << "07.03.2025-09:05:00|Nitrit=1|GH=4" << false << QString() << Pairs {};
        QTest::newRow("empty element") << "" << false << QString() << Pairs {};
        // The stamp is not checked for being a date here: s is accepted, and so is an empty one
        // further down.
        QTest::newRow("empty body") << "s|" << true << "s" << Pairs {};
        QTest::newRow("empty pieces") << "s|;;a=1;" << true << "s" << Pairs { { "a", "1" } };
        // The second a overwrites the value but not the position, so a=1;b=2;a=3 reads as a=3,
        // then b=2.
        QTest::newRow("repeated key keeps first place")
            << "s|a=1;b=2;a=3" << true << "s" << Pairs { { "a", "3" }, { "b", "2" } };
        QTest::newRow("empty stamp and empty value") << "|kommentar=" << true << "" << Pairs { { "kommentar", "" } };
        QTest::newRow("unknown key kept")
            << "s|Mangan_A=0.20;Phantasie=x" << true << "s" << Pairs { { "Mangan_A", "0.20" }, { "Phantasie", "x" } };
    }
    void decodeToleratesMalformedInput()
    {
        QFETCH(QString, element);
        QFETCH(bool, read);
        QFETCH(QString, stamp);
        // The alias is needed here: written out, the type contains a comma, which the macro would
        // take as the end of its first argument.
        QFETCH(Pairs, values);
        const auto decoded = MeasurementEntry::decode(element);
        QCOMPARE(decoded.has_value(), read);
        if (!decoded)
            return;
        QCOMPARE(decoded->stamp, stamp);
        QCOMPARE(pairsOf(decoded->values), values);
        // The list decoder reads every element by the same rules.
        const MeasurementHistory history = MeasurementEntry::decodeList({ element, element });
        // The same element twice has the same stamp twice, which must leave a single history
        // entry.
        QCOMPARE(history.size(), 1);
        QCOMPARE(pairsOf(*history.find(stamp)), values);
    }

    // Five elements give two entries: the one without a bar and the one with two bars are dropped,
    // and the fourth replaces the first. The replacement keeps the first position, so the stamps
    // still run from 01.03. to 02.03.
    void repeatedStampKeepsFirstPlaceTakesLastValues()
    {
        const QStringList list = {
            "01.03.2025-10:00:00|Nitrit=1;Nitrat=2;kommentar=erste",
            "kaputt ohne Trenner",
            "02.03.2025-10:00:00|Nitrit=5;kommentar=",
            "01.03.2025-10:00:00|Nitrit=3;kommentar=zweite",
            "03.03.2025-10:00:00|a|b",
        };
        const MeasurementHistory history = MeasurementEntry::decodeList(list);
        // The parentheses around the braced list keep its commas inside one macro argument.
        QCOMPARE(history.stamps(), QStringList({ "01.03.2025-10:00:00", "02.03.2025-10:00:00" }));
        // Replaced whole: "Nitrat" of the first save is gone.
        QCOMPARE(pairsOf(history.at(0).values), Pairs({ { "Nitrit", "3" }, { "kommentar", "zweite" } }));
        QVERIFY(!history.contains("03.03.2025-10:00:00"));
    }

    // Removing b moves c and d forward, so finding d afterwards shows that lookup by stamp still
    // fits the new positions. Inserting under an existing stamp replaces the values and keeps the
    // place.
    void historyRemoveKeepsOrderAndLookup()
    {
        QStringList list = { "a|x=1", "b|x=2", "c|x=3", "d|x=4" };
        MeasurementHistory history = MeasurementEntry::decodeList(list);
        // Decoded values share the stored texts; changing the list afterwards must not reach them.
        list[3] = "d|x=überschrieben";
        QVERIFY(history.remove("b"));
        // The second call reports false because the stamp is already gone.
        QVERIFY(!history.remove("b"));
        QCOMPARE(history.stamps(), QStringList({ "a", "c", "d" }));
        QCOMPARE(history.find("d")->value(u"x"), QString("4"));
        history.insert("c", MeasurementValues { { "x", "9" } });
        QCOMPARE(history.stamps(), QStringList({ "a", "c", "d" }));
        QCOMPARE(history.find("c")->value(u"x"), QString("9"));

        // This is a copy: setting x to 5 and adding a comment must not reach the history, where x
        // is still 4 at the end.
        MeasurementValues values = *history.find("d");
        QVERIFY(values.set(u"x", u"5"));
        QVERIFY(values.set(u"kommentar", u"neu"));
        QCOMPARE(pairsOf(values), Pairs({ { "x", "5" }, { "kommentar", "neu" } }));
        QCOMPARE(history.find("d")->value(u"x"), QString("4"));
    }

    void stampParser_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QDateTime>("time");
        // Stands for every unreadable stamp. The year -1 lies before any date a stamp can hold,
        // and the test function tells the two kinds of row apart by its sign.
        const QDateTime fallback(QDate(-1, 1, 1), QTime(0, 0));
        QTest::newRow("saved stamp") << "07.03.2025-09:05:00" << QDateTime(QDate(2025, 3, 7), QTime(9, 5, 0));
        QTest::newRow("leap day") << "29.02.2024-23:59:59" << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
        // The parser wants the padded form that saving writes, with a four-digit year. Near misses
        // such as 9:05 or a year of 25 are refused rather than guessed at.
        QTest::newRow("no leading zeros") << "7.3.2025-9:05:00" << fallback;
        QTest::newRow("empty") << "" << fallback;
        QTest::newRow("date only") << "07.03.2025" << fallback;
        QTest::newRow("no seconds") << "07.03.2025-09:05" << fallback;
        QTest::newRow("two dashes") << "07.03.2025-09:05:00-1" << fallback;
        QTest::newRow("four date parts") << "07.03.2025.1-09:05:00" << fallback;
        // Right in form but not on the calendar; the day must not roll over into March.
        QTest::newRow("no such day") << "31.02.2025-10:00:00" << fallback;
        QTest::newRow("no such hour") << "07.03.2025-24:00:00" << fallback;
        QTest::newRow("blank in it") << "07.03.2025-09:05: 0" << fallback;
        QTest::newRow("two-digit year") << "07.03.25-09:05:00" << fallback;
        QTest::newRow("letter in the year") << "07.03.20x5-09:05:00" << fallback;
        QTest::newRow("sign before the year") << "07.03.+2025-09:05:00" << fallback;
    }
    void stampParser()
    {
        QFETCH(QString, stamp);
        QFETCH(QDateTime, time);
        QCOMPARE(MeasurementEntry::parseStamp(stamp), time);
        const bool unreadable = time.date().year() < 0;
        // The date lookup reports failure as an empty optional, unlike parseStamp, which returns
        // the fallback time.
        QCOMPARE(MeasurementEntry::stampDate(stamp), unreadable ? std::nullopt : std::optional<QDate>(time.date()));
        // Unreadable stamps must sort before the first second of the year 1000, readable ones must
        // not.
        QCOMPARE(MeasurementEntry::stampOrderKey(stamp) < MeasurementEntry::stampOrderKey(u"01.01.1000-00:00:00"),
            unreadable);
        // All unreadable stamps order alike, so that among them the order of saving decides.
        if (unreadable)
            QCOMPARE(MeasurementEntry::stampOrderKey(stamp), MeasurementEntry::stampOrderKey(u"kaputt"));
    }

    // Sorted as text, 31.12.2024 would come out as the newest because of its day. By time it is
    // the oldest readable stamp, and two stamps one second apart still fall in the right order.
    void newestFirstOrdersByTimeNotText()
    {
        const QStringList list = {
            "15.02.2025-08:00:00|x=1",
            "7.3.2025-9:05:00|x=2", // unreadable: oldest
            "01.03.2025-07:59:59|x=3",
            "31.12.2024-23:59:59|x=4",
            "01.03.2025-08:00:00|x=5",
            "kaputt|x=6", // unreadable, saved after the other: comes before it
            "01.01.2026-00:00:00|x=7",
        };
        const MeasurementHistory history = MeasurementEntry::decodeList(list);
        QCOMPARE(history.stampsNewestFirst(),
            QStringList({ "01.01.2026-00:00:00", "01.03.2025-08:00:00", "01.03.2025-07:59:59", "15.02.2025-08:00:00",
                "31.12.2024-23:59:59", "kaputt", "7.3.2025-9:05:00" }));
    }

    // Deleting takes every element with the stamp, not just the one the history shows; otherwise
    // an earlier save with the same stamp would appear in its place. Elements without a bar, like
    // kaputt, have no stamp to match and stay.
    void deleteByStamp_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QList<qsizetype>>("indices");
        QTest::addColumn<QStringList>("kept");
        const QStringList list = {
            "01.03.2025-10:00:00|x=1",
            "02.03.2025-10:00:00|x=2",
            "01.03.2025-10:00:00|x=3",
            "kaputt",
            "03.03.2025-10:00:00|x=4",
        };
        QTest::newRow("all with the stamp")
            << list << "01.03.2025-10:00:00" << QList<qsizetype> { 0, 2 } << QStringList { list[1], list[3], list[4] };
        QTest::newRow("one in the middle") << list << "02.03.2025-10:00:00" << QList<qsizetype> { 1 }
                                           << QStringList { list[0], list[2], list[3], list[4] };
        QTest::newRow("absent stamp") << list << "04.03.2025-10:00:00" << QList<qsizetype> {} << list;
        // An empty stamp matches only an element that begins with the bar. A plain prefix test
        // would match everything and empty the list.
        QTest::newRow("empty stamp takes only its own element")
            << QStringList { "|x=0", "01.03.2025-10:00:00|x=1" } << "" << QList<qsizetype> { 0 }
            << QStringList { "01.03.2025-10:00:00|x=1" };
        // The bar is part of the match: 7.3.2025-9:05:0 is the beginning of the second stamp too,
        // but only the first element has the bar right after it.
        QTest::newRow("stamp that begins another stamp")
            << QStringList { "7.3.2025-9:05:0|x=1", "7.3.2025-9:05:00|x=2" } << "7.3.2025-9:05:0"
            << QList<qsizetype> { 0 } << QStringList { "7.3.2025-9:05:00|x=2" };
    }
    void deleteByStamp()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, stamp);
        QFETCH(QList<qsizetype>, indices);
        QFETCH(QStringList, kept);
        QCOMPARE(MeasurementEntry::indicesForDelete(list, stamp), indices);
        // Removal changes the list in place and returns how many elements went, so the indices
        // have to be asked for before this call.
        QCOMPARE(MeasurementEntry::removeEntries(list, stamp), indices.size());
        QCOMPARE(list, kept);
    }

    // An edit goes to one element, the last readable one with the stamp, where a delete takes them
    // all.
    void editByStamp_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<int>("index"); // -1: none
        const QString s = "01.03.2025-10:00:00";
        QTest::newRow("single match") << QStringList { "02.03.2025-10:00:00|x=0", s + "|x=1",
            "03.03.2025-10:00:00|x=2" }
                                      << s << 1;
        QTest::newRow("absent") << QStringList { "02.03.2025-10:00:00|x=0" } << s << -1;
        // The readers show the later of two saves with one stamp; the edit must land there.
        QTest::newRow("repeated stamp: the shown one") << QStringList { s + "|x=1", "other|y", s + "|x=2" } << s << 2;
        // The second element has the stamp but two bars, so readers never show it and the edit
        // falls back to index 0.
        QTest::newRow("malformed element skipped") << QStringList { s + "|x=1", s + "|x|2" } << s << 0;
        QTest::newRow("longer stamp not matched") << QStringList { s + "0|x=1" } << s << -1;
    }
    void editByStamp()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, stamp);
        QFETCH(int, index);
        const auto found = MeasurementEntry::indexForEdit(list, stamp);
        QCOMPARE(found ? int(*found) : -1, index);

        // A field holds the row key, the text first shown and the text when saved. The shown text
        // differs from the typed one, which marks the field as changed, and 7,5 must be stored as
        // 7.5.
        const QList<MeasurementEntry::EditedField> fields { { "x", "?", "7,5" } };
        QStringList expected = list;
        // Without a match the expected list stays equal to the input, so the comparison below also
        // shows that a failed edit writes nothing.
        if (index >= 0)
            expected[index] = stamp + "|x=7.5";
        const auto edited = MeasurementEntry::editEntry(list, stamp, WaterType::Freshwater, fields);
        QCOMPARE(edited.has_value(), index >= 0);
        QCOMPARE(list, expected);
        if (index >= 0) {
            // The returned text has to equal the element now in the list, so a caller may use
            // either.
            QCOMPARE(*edited, expected[index]);
            const MeasurementHistory history = MeasurementEntry::decodeList(list);
            QCOMPARE(pairsOf(*history.find(stamp)), Pairs({ { "x", "7.5" } }));
        }
    }

    // Seawater rows carry keys such as pH_7_96_M, while some saves hold the value under pH. The
    // short key is a fallback for seawater alone; where neither key is present, the text is empty.
    void editTextReadsShortKeysInSeawaterOnly_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("seawater");
        QTest::addColumn<QString>("rowKey");
        QTest::addColumn<QString>("text");
        QTest::newRow("row key") << "s|pH_7_96_M=8.10;kommentar=a" << true << "pH_7_96_M"
                                 << "8.10";
        QTest::newRow("short key in seawater") << "s|pH=8.20;kommentar=a" << true << "pH_7_96_M"
                                               << "8.20";
        // The row's own key wins although the short one comes first in the element: the answer is
        // 8.10, not 8.20.
        QTest::newRow("row key before short key") << "s|pH=8.20;pH_7_96_M=8.10" << true << "pH_7_96_M"
                                                  << "8.10";
        QTest::newRow("no short keys in freshwater") << "s|pH=8.20;kommentar=a" << false << "pH_7_96_M"
                                                     << "";
        QTest::newRow("neither") << "s|KH=7.00;kommentar=a" << true << "Nitrat_M"
                                 << "";
        QTest::newRow("comment") << "s|KH=7.00;kommentar=a, b" << true << "kommentar"
                                 << "a, b";
    }
    void editTextReadsShortKeysInSeawaterOnly()
    {
        QFETCH(QString, element);
        QFETCH(bool, seawater);
        QFETCH(QString, rowKey);
        QFETCH(QString, text);
        const auto decoded = MeasurementEntry::decode(element);
        QVERIFY(decoded);
        QCOMPARE(
            MeasurementEntry::editText(decoded->values, rowKey, seawater ? WaterType::Seawater : WaterType::Freshwater),
            text);
    }

    // The edit dialog is filled from the entry and saved with only some fields typed over; what
    // the user left alone must come back byte for byte.
    void editChangesOnlyWhatWasTyped_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("seawater");
        QTest::addColumn<Pairs>("typed"); // row key -> the field's text when saved
        QTest::addColumn<QString>("expected");

        const QString fresh = "02.03.2025-09:00:00|Nitrit=-;Nitrat=4.00;Phosphat=-;Eisen_sensitiv=-;"
                              "Eisen_komplett=-;Chlorid=-;Magnesium=-;Magnesium_1_11=-;Kalium=-;Silikat=-;"
                              "Ammonium_20=-;Ammonium_5=-;pH_45_565=-;pH_566_8=-;Sauerstoff=-;Calcium=-;"
                              "Mangan_A=0.40;Mangan_B=0.40;KH=7.00;GH=-;kommentar=nach WW, 20%";
        // Takes everything up to the last semicolon, which cuts off the comment piece. This works
        // because the comment in the sample holds a comma but no semicolon.
        const QString freshBody = fresh.section(';', 0, -2);

        QTest::newRow("nothing typed") << fresh << false << Pairs {} << fresh;
        // The switched aquarium: its seawater rows show only part of the save.
        QTest::newRow("other water type, comment typed")
            << fresh << true << Pairs { { "kommentar", "neu" } } << freshBody + ";kommentar=neu";
        QTest::newRow("Mangan_A stays when KH is typed")
            << fresh << false << Pairs { { "KH", "7,5" } } << QString(fresh).replace("KH=7.00", "KH=7.5");
        QTest::newRow("emptied field stores -")
            << fresh << false << Pairs { { "Nitrat", "" } } << QString(fresh).replace("Nitrat=4.00", "Nitrat=-");
        // Typed text ends up with points for commas, in the comment too. The semicolon therefore
        // becomes a point here, not the comma that a first save would store.
        QTest::newRow("typed separators in the comment")
            << fresh << false << Pairs { { "kommentar", "a;b=c|d, e" } } << freshBody + ";kommentar=a.b-c/d. e";
        // A comment emptied in an edit is stored as -, whereas a first save with an empty comment
        // leaves nothing after kommentar=.
        QTest::newRow("emptied comment stores -")
            << fresh << false << Pairs { { "kommentar", "" } } << freshBody + ";kommentar=-";

        // A ";" that reached a stored comment split it: the dialog shows "a, b", the rest is a
        // piece no reader takes. Left alone, both stay.
        const QString split = "s|Nitrit=0.05;KH=7.00;kommentar=a, b;c";
        QTest::newRow("untouched comment keeps , and ;")
            << split << false << Pairs { { "Nitrit", "0,1" } } << "s|Nitrit=0.1;KH=7.00;kommentar=a, b;c";

        const QString odd = "s|Phantasie=x;Nitrat;KH=2=3;;Nitrit=0.05;KH=1;KH=2;kommentar=alt";
        // KH appears as 1 and then 2, and decoding shows the last one, so the 3 goes into that
        // piece. KH=1, the malformed KH=2=3 and the empty piece keep their text and place.
        QTest::newRow("unknown and malformed pieces stay, the shown KH changes")
            << odd << false << Pairs { { "Nitrit", "1" }, { "KH", "3" } }
            << "s|Phantasie=x;Nitrat;KH=2=3;;Nitrit=1;KH=1;KH=3;kommentar=alt";

        // Older seawater saves: the chart draws them under the short keys as long as no save holds
        // the row's key, so an untouched field must not add one.
        const QString old = "s|Nitrit=0.02;Nitrat=5.00;pH=8.10;KH=8.00;kommentar=alt";
        QTest::newRow("short keys left alone") << old << true << Pairs { { "kommentar", "neu" } }
                                               << "s|Nitrit=0.02;Nitrat=5.00;pH=8.10;KH=8.00;kommentar=neu";
        // The piece pH=8.10 is renamed and refilled where it stands. Appending the new key instead
        // would leave the old value behind under the short one.
        QTest::newRow("typed short-key field takes the row's key in its place")
            << old << true << Pairs { { "pH_7_96_M", "8,2" } }
            << "s|Nitrit=0.02;Nitrat=5.00;pH_7_96_M=8.2;KH=8.00;kommentar=alt";
        QTest::newRow("emptied short-key field")
            << old << true << Pairs { { "Nitrat_M", "" } } << "s|Nitrit=0.02;Nitrat_M=-;pH=8.10;KH=8.00;kommentar=alt";
        QTest::newRow("row key and short key: the row key's piece changes")
            << "s|pH=8.10;pH_7_96_M=8.00;kommentar=" << true << Pairs { { "pH_7_96_M", "8,3" } }
            << "s|pH=8.10;pH_7_96_M=8.3;kommentar=";

        // Kupfer_M is typed before Nitrit_M, yet Nitrit_M is written first, since the fields
        // follow the catalogue rows. Both go in front of the comment, and the semicolon at the end
        // of the element survives.
        QTest::newRow("new values before the comment, in row order")
            << "s|KH=8.00;kommentar=alt;" << true << Pairs { { "Kupfer_M", "0,1" }, { "Nitrit_M", "0.02" } }
            << "s|KH=8.00;Nitrit_M=0.02;Kupfer_M=0.1;kommentar=alt;";
        QTest::newRow("new comment last") << "s|KH=8.00" << false << Pairs { { "GH", "5" }, { "kommentar", "neu" } }
                                          << "s|KH=8.00;GH=5;kommentar=neu";
        // With nothing behind the bar, the first piece must not be given a leading semicolon.
        QTest::newRow("empty body") << "s|" << false << Pairs { { "kommentar", "x" } } << "s|kommentar=x";
        QTest::newRow("empty stamp") << "|Nitrat=1.00;kommentar=x" << false << Pairs { { "Nitrat", "2" } }
                                     << "|Nitrat=2;kommentar=x";
    }
    void editChangesOnlyWhatWasTyped()
    {
        QFETCH(QString, element);
        QFETCH(bool, seawater);
        QFETCH(Pairs, typed);
        QFETCH(QString, expected);
        const WaterType water = seawater ? WaterType::Seawater : WaterType::Freshwater;
        const auto decoded = MeasurementEntry::decode(element);
        QVERIFY(decoded);
        // As the dialog does it: every row of the water type, filled from the entry.
        QList<MeasurementEntry::EditedField> fields;
        // Only rows of this water type become fields. A typed key matching no row would be dropped
        // without a failure here, so the tables rely on kommentar being a row as well.
        for (const PageRow& row : WaterTestCatalogue::pageRows(CataloguePage::MeasurementTable, water)) {
            const QString shown = MeasurementEntry::editText(decoded->values, row.key, water);
            // Starts equal to the shown text; a field where both remain equal counts as untouched,
            // and its piece must come back as it was.
            QString edited = shown;
            for (const auto& [key, text] : typed) {
                if (key == row.key)
                    edited = text;
            }
            fields.append({ row.key, shown, edited });
        }
        QCOMPARE(MeasurementEntry::applyEdit(element, water, fields), expected);
    }

    // The stamp identifies an entry, and a second save under the same one would hide the first
    // when the list is read. The search therefore moves on second by second until no element holds
    // the stamp.
    void uniqueStampTakesTheNextFreeSecond_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("stamp");
        const QDateTime now(QDate(2025, 3, 5), QTime(10, 0, 0));
        QTest::newRow("free") << QStringList { "05.03.2025-09:59:59|x=1", "05.03.2025-10:00:01|x=2" } << now
                              << "05.03.2025-10:00:00";
        QTest::newRow("taken") << QStringList { "05.03.2025-10:00:00|x=1" } << now << "05.03.2025-10:00:01";
        QTest::newRow("taken twice in a row")
            << QStringList { "05.03.2025-10:00:01|x=2", "05.03.2025-10:00:00|x=1" } << now << "05.03.2025-10:00:02";
        // The first free second wins, not the one after the latest save: with :00 and :02 taken
        // the answer is :01.
        QTest::newRow("the gap after the first taken one")
            << QStringList { "05.03.2025-10:00:00|x=1", "05.03.2025-10:00:02|x=2" } << now << "05.03.2025-10:00:01";
        // None of these blocks 10:00:00: the first has no bar, the second has a longer stamp, the
        // third has no stamp at all.
        QTest::newRow("only a whole stamp and its | count") << QStringList { "05.03.2025-10:00:00",
            "05.03.2025-10:00:000|x=1", "kaputt" } << now << "05.03.2025-10:00:00";
        // Decoding refuses this element, but its stamp still counts as taken, so the search cannot
        // rely on the decoded history.
        QTest::newRow("an element with two | still holds its stamp")
            << QStringList { "05.03.2025-10:00:00|a|b" } << now << "05.03.2025-10:00:01";
        QTest::newRow("into the next year")
            << QStringList { "31.12.2024-23:59:59|x=1" } << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))
            << "01.01.2025-00:00:00";

        // 27 October 2024 in Berlin: 02:30 comes twice, an hour apart.
        // Without time zone data the time is invalid and the row skipped.
        const QDateTime first
            = QDateTime(QDate(2024, 10, 27), QTime(0, 30, 0), QTimeZone::utc()).toTimeZone(QTimeZone("Europe/Berlin"));
        // 00:30 UTC is 02:30 in summer time; an hour later, at 01:30 UTC, the clocks have gone
        // back and show 02:30 again. Two different moments thus give the same stamp.
        const QDateTime second = first.addSecs(3600);
        if (first.isValid())
            QCOMPARE(MeasurementEntry::formatStamp(second), MeasurementEntry::formatStamp(first));
        // The second 02:30:00 meets a save from the first pass through that hour, and 02:30:01 is
        // taken as well, so 02:30:02 is left.
        QTest::newRow("the hour the clocks go back")
            << QStringList { "27.10.2024-02:30:00|x=1", "27.10.2024-02:30:01|x=2" } << second << "27.10.2024-02:30:02";
    }
    void uniqueStampTakesTheNextFreeSecond()
    {
        QFETCH(QStringList, list);
        QFETCH(QDateTime, now);
        QFETCH(QString, stamp);
        if (!now.isValid())
            QSKIP("no time zone data for Europe/Berlin");
        QCOMPARE(MeasurementEntry::uniqueStamp(list, now), stamp);
    }
};

// Runs with a core application object but no GUI. The moc include below is required because the
// test class is declared in this source file.
QTEST_GUILESS_MAIN(TestMeasurementEntry)
#include "tst_measurement_entry.moc"
