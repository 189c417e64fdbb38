// The start page's lines about one aquarium, on a fixed today (5 March 2025).
#include "core/aquarium_overview.h"
#include "core/measurement_entry.h"

#include <QTest>

using namespace qm;

namespace {

// Fixed, so that phrases such as "vor 9 Tagen" do not depend on the day the tests run.
const QDate kToday(2025, 3, 5);

// Sends stored saves and targets through entryFor and returns the lines to show. A save is a
// stamp, a bar and then key=value pairs; a target is key, lower bound, upper bound and interval in
// days, where an empty field sets nothing. "Nitrat||25|" has just an upper bound, "KH|||7" just an
// interval.
QStringList linesFor(bool freshwater, const QStringList& stored, const QStringList& targets)
{
    const ListedAquarium aquarium { QStringLiteral("id-1"), QStringLiteral("Becken"), freshwater };
    const AquariumOverview::Entry entry
        = AquariumOverview::entryFor(aquarium, stored, TargetRanges::decode(targets), kToday);
    return entry.lines();
}

} // namespace

// Qt Test runs a test once for each row that the function of the same name ending in _data adds.
class TestAquariumOverview : public QObject {
    Q_OBJECT
private slots:
    void lastSave_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("line");
        QTest::newRow("today") << QStringList { "05.03.2025-00:00:00|KH=8.00;kommentar=" } << "Letzte Messung: heute";
        // Calendar days: a save late yesterday is of yesterday, though not a day ago.
        QTest::newRow("yesterday, late") << QStringList { "04.03.2025-23:59:59|KH=8.00;kommentar=" }
                                         << "Letzte Messung: gestern";
        // February 2025 has 28 days: 4 days up to the 28th and 5 in March make 9.
        QTest::newRow("nine days, across the end of February")
            << QStringList { "24.02.2025-10:00:00|KH=8.00;kommentar=" } << "Letzte Messung: vor 9 Tagen";
        // The newer save stands first here; taking the last in the list would give 9 days.
        QTest::newRow("the newest by time, not by place in the list")
            << QStringList { "03.03.2025-07:00:00|KH=8.00;kommentar=", "24.02.2025-10:00:00|KH=8.00;kommentar=" }
            << "Letzte Messung: vor 2 Tagen";
        QTest::newRow("no save") << QStringList {} << "Noch keine Messung";
        // The second stamp would be today's, but its day, month and hour lack the leading zero. It
        // is passed over, and 24 February stays the newest.
        QTest::newRow("an unreadable stamp is no save") << QStringList { "24.02.2025-10:00:00|KH=8.00;kommentar=",
            "5.3.2025-9:00:00|KH=8.00;kommentar=" } << "Letzte Messung: vor 9 Tagen";
        // A date without a time is not a full stamp either, so the aquarium counts as never
        // measured.
        QTest::newRow("only unreadable stamps")
            << QStringList { "05.03.2025|KH=8.00;kommentar=" } << "Noch keine Messung";
    }
    void lastSave()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, line);
        // Without targets there are just these two lines, so the comparison also shows that
        // nothing is added for them.
        QCOMPARE(linesFor(true, stored, {}), QStringList({ "Becken", line }));
    }

    void outsideAndDue_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QStringList>("lines"); // after the name and the last-save line

        const QString yesterday = "04.03.2025-18:00:00|";
        // Stored with a point, shown with a comma and two decimals, as is the bound: 25 becomes
        // 25,00.
        QTest::newRow("value with a point")
            << true << QStringList { yesterday + "Nitrat=32.00;kommentar=" } << QStringList { "Nitrat||25|" }
            << QStringList { "Außerhalb: Nitrat 32,00 (bis 25,00)" };
        // A decimal comma and blanks around the number are read as well.
        QTest::newRow("value with a comma, blanks")
            << true << QStringList { yesterday + "Nitrat= 32,5 ;kommentar=" } << QStringList { "Nitrat||25|" }
            << QStringList { "Außerhalb: Nitrat 32,50 (bis 25,00)" };
        // Both ends are covered: Nitrat sits on its upper bound of 25, KH on its lower bound of 7.
        QTest::newRow("on a bound is inside") << true << QStringList { yesterday + "Nitrat=25.00;KH=7;kommentar=" }
                                              << QStringList { "Nitrat||25|", "KH|7|9|" } << QStringList {};
        // In the table's order, not in the order the targets were set.
        QTest::newRow("words against the bound they pass")
            << true << QStringList { yesterday + "Nitrat=zu hoch;KH=zu niedrig;kommentar=" }
            << QStringList { "KH|7||", "Nitrat||25|" }
            << QStringList { "Außerhalb: Nitrat zu hoch (bis 25,00), KH zu niedrig (ab 7,00)" };
        // Each target stays silent for its own reason: "zu niedrig" needs a lower bound and Nitrat
        // has none, "zu hoch" needs an upper one and KH has none, GH holds a dash, and Phosphat is
        // not in the save.
        QTest::newRow("a word without its bound, a dash, a missing value")
            << true << QStringList { yesterday + "Nitrat=zu niedrig;KH=zu hoch;GH=-;kommentar=" }
            << QStringList { "Nitrat||25|", "KH|7||", "GH|4|8|", "Phosphat||0.1|" } << QStringList {};
        // The 40.00 of 1 March would be over 25, but the 10.00 of the later save decides.
        QTest::newRow("only the newest save counts")
            << true
            << QStringList { "01.03.2025-18:00:00|Nitrat=40.00;kommentar=", yesterday + "Nitrat=10.00;kommentar=" }
            << QStringList { "Nitrat||25|" } << QStringList {};

        // From 26 February to 5 March is 2 + 5 = 7 calendar days. The late hour of the save does
        // not make it 6.
        QTest::newRow("exactly the interval is due")
            << true << QStringList { "26.02.2025-20:00:00|KH=8.00;kommentar=" } << QStringList { "KH|||7" }
            << QStringList { "Fällig: KH (zuletzt vor 7 Tagen)" };
        // 1 + 5 = 6 days, one short of the interval, although the save was made early in the
        // morning.
        QTest::newRow("a day less is not") << true << QStringList { "27.02.2025-06:00:00|KH=8.00;kommentar=" }
                                           << QStringList { "KH|||7" } << QStringList {};
        // One day is worded "gestern", not as a number of days.
        QTest::newRow("daily, measured yesterday")
            << true << QStringList { yesterday + "KH=8.00;kommentar=" } << QStringList { "KH|||1" }
            << QStringList { "Fällig: KH (zuletzt gestern)" };
        // The aquarium has a save, but its Nitrat is a dash, so this test still counts as never
        // measured.
        QTest::newRow("never a number") << true << QStringList { yesterday + "KH=8.00;Nitrat=-;kommentar=" }
                                        << QStringList { "Nitrat|||14" }
                                        << QStringList { "Fällig: Nitrat (noch nie gemessen)" };
        // Words and dashes are no measurement; an unreadable stamp names no day.
        QTest::newRow("the newest number, behind newer saves without one")
            << true
            << QStringList { "24.02.2025-10:00:00|KH=8.00;kommentar=", "01.03.2025-10:00:00|KH=zu hoch;kommentar=",
                   yesterday + "KH=-;kommentar=", "5.3.2025-9:00:00|KH=8.00;kommentar=" }
            << QStringList { "KH|||7" } << QStringList { "Fällig: KH (zuletzt vor 9 Tagen)" };
        // Targets are listed as GH, KH, Nitrat, Nitrit, yet each line follows the table. Nitrit's
        // last number is from 20 February, 8 + 5 = 13 days ago and just due, as yesterday's dash
        // does not count. KH is outside but not due: measured 1 day ago with an interval of 3.
        QTest::newRow("outside and due, each in row order")
            << true
            << QStringList { "20.02.2025-10:00:00|Nitrit=0.05;Nitrat=5;KH=8;kommentar=",
                   yesterday + "Nitrit=-;Nitrat=32.00;KH=6.5;kommentar=" }
            << QStringList { "GH|||7", "KH|7|9|3", "Nitrat||25|", "Nitrit|||13" }
            << QStringList { "Außerhalb: Nitrat 32,00 (bis 25,00), KH 6,50 (ab 7,00)",
                   "Fällig: Nitrit (zuletzt vor 13 Tagen), GH (noch nie gemessen)" };

        // The keys differ from the labels shown: Nitrat_M appears as "Nitrat", pH_7_96_M as "pH 7
        // – 9,6". KH stays out of both lists, as 7.5 is above 7 and one day is less than its
        // interval of 2.
        QTest::newRow("seawater rows and labels")
            << false << QStringList { yesterday + "Nitrat_M=30.00;pH_7_96_M=8.70;KH=7.5;kommentar=" }
            << QStringList { "pH_7_96_M|7.8|8.5|", "Nitrat_M||25|", "KH|7||2" }
            << QStringList { "Außerhalb: Nitrat 30,00 (bis 25,00), pH 7 – 9,6 8,70 (bis 8,50)" };
        // A value saved under "pH" answers the target for pH_7_96_M. It is listed twice, since
        // 8.70 is over 8.5 and 13 days are more than 7.
        QTest::newRow("seawater save with the short key")
            << false << QStringList { "20.02.2025-10:00:00|pH=8.70;kommentar=" } << QStringList { "pH_7_96_M||8.5|7" }
            << QStringList { "Außerhalb: pH 7 – 9,6 8,70 (bis 8,50)", "Fällig: pH 7 – 9,6 (zuletzt vor 13 Tagen)" };
        // With a row each of them would show up: Nitrat is 40 against 25, and the other two have
        // an interval but no number. On seawater the Nitrat row goes by Nitrat_M, so the plain key
        // finds none.
        QTest::newRow("targets of tests without a row count for nothing")
            << false << QStringList { yesterday + "Nitrat=40.00;kommentar=" }
            << QStringList { "Nitrat||25|7", "Mangan_A|||3", "kommentar|||2" } << QStringList {};
        // 9 is above the upper bound of 2, so a row would have put it outside.
        QTest::newRow("no row for Mangan A on fresh water")
            << true << QStringList { yesterday + "Mangan_A=9;kommentar=" } << QStringList { "Mangan_A|1|2|3" }
            << QStringList {};
    }
    void outsideAndDue()
    {
        QFETCH(bool, freshwater);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, targets);
        QFETCH(QStringList, lines);
        const QStringList shown = linesFor(freshwater, stored, targets);
        // Drops the name and the last-save line. If nothing follows them, mid gives an empty list,
        // which is what the rows without findings expect.
        QCOMPARE(shown.mid(2), lines);
    }

    // Without a save, a target with an interval is due at once. Phosphat_M has bounds but no
    // interval, so it is missing from the line, and with no values at all nothing can be outside.
    void noSaveYetEveryIntervalIsDue()
    {
        const ListedAquarium aquarium { QStringLiteral("id-7"), QStringLiteral("Riff Becken"), false };
        const auto entry = AquariumOverview::entryFor(aquarium, QStringList(),
            TargetRanges::decode({ "Nitrat_M||25|14", "KH|7|9|7", "Phosphat_M|0|0.1|" }), kToday);
        QCOMPARE(entry.aquariumId, QString("id-7"));
        QCOMPARE(entry.lines(),
            QStringList({ "Riff Becken", "Noch keine Messung",
                "Fällig: Nitrat (noch nie gemessen), KH (noch nie "
                "gemessen)" }));
        QVERIFY(entry.outside.isEmpty());
    }
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestAquariumOverview)
#include "tst_aquarium_overview.moc"
