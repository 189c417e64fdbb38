/*
 * Checks how stored measurement lists become chart points, axis positions, selector entries and
 * file names. Test data is written as stored text and decoded by MeasurementEntry, so the cases
 * cover the way from the stored form to ChartData's results. Points come first: ChartData picks
 * the values of one test key for one water type and places them either by count of saves or by
 * time. Care events are then placed against those points, which is why points and places must be
 * made for the same axis. Key lookup for seawater, where short and long keys occur side by side,
 * runs through several of the cases.
 */
#include "core/chart_data.h"
#include "core/measurement_entry.h"

#include <QDateTime>
#include <QTest>

using namespace qm;

namespace {

// Decoding here lets the rows hold the stored form itself, so a change to that form shows up in
// these cases too.
MeasurementHistory historyOf(const QStringList& stored)
{
    return MeasurementEntry::decodeList(stored);
}

// Keeps the position of each point and drops the rest, so that a row can state its expected points
// as plain pairs. Labels are checked in cases of their own.
QList<QPointF> xy(const QList<ChartPoint>& points)
{
    QList<QPointF> list;
    for (const ChartPoint& p : points)
        list.append({ p.x, p.y });
    return list;
}

} // namespace

class TestChartData : public QObject {
    Q_OBJECT
private slots:
    void pointsOfOneTest_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<QPointF>>("points");
        // On this axis x is the running number of the point, from 0. The words "zu hoch" and "zu
        // niedrig" are drawn at the test's upper and lower bound, for Nitrat 25 and 0.1.
        QTest::newRow("numbers and words at the bounds")
            << QStringList { "01.03.2025-10:00:00|Nitrat=12.00;kommentar=",
                   "02.03.2025-10:00:00|Nitrat=zu hoch;kommentar=", "03.03.2025-10:00:00|Nitrat=zu niedrig;kommentar=" }
            << true << "Nitrat" << QList<QPointF> { { 0, 12 }, { 1, 25 }, { 2, 0.1 } };
        // A number is not pulled up to the bound: 0.05 stays under the 0.1 at which "zu niedrig"
        // would be drawn.
        QTest::newRow("below the range stays below")
            << QStringList { "01.03.2025-10:00:00|Nitrat=0.05" } << true << "Nitrat" << QList<QPointF> { { 0, 0.05 } };
        // A comma is read as a decimal point, blanks around the value are ignored, and the bound
        // words match in any letter case.
        QTest::newRow("comma, blanks, letter case") << QStringList {
            "01.03.2025-10:00:00|KH=7,5", "02.03.2025-10:00:00|KH= 6.25 ", "03.03.2025-10:00:00|KH=ZU HOCH"
        } << true << "KH" << QList<QPointF> { { 0, 7.5 }, { 1, 6.25 }, { 2, 20 } };
        // Saves that give no point take no place either: the fifth save gets x 0 and the sixth x
        // 1. The bound word must be the whole value, so "Q zu hoch" gives nothing.
        QTest::newRow("no point for words, dashes and gaps")
            << QStringList { "01.03.2025-10:00:00|Mangan_B=-", "02.03.2025-10:00:00|Mangan_B=Fehler",
                   "03.03.2025-10:00:00|Mangan_B=Q zu hoch", "04.03.2025-10:00:00|Nitrat=1.00",
                   "05.03.2025-10:00:00|Mangan_B=0.04", "06.03.2025-10:00:00|Mangan_B=zu hoch" }
            << true << "Mangan_B" << QList<QPointF> { { 0, 0.04 }, { 1, 0.1 } };
        // Sorting the stamps as text would put 01.01.2026 first; the date puts it last.
        QTest::newRow("ordered by time, not by list")
            << QStringList { "02.03.2025-10:00:00|GH=2", "01.03.2025-23:59:59|GH=1", "01.01.2026-00:00:00|GH=3" }
            << true << "GH" << QList<QPointF> { { 0, 1 }, { 1, 2 }, { 2, 3 } };
        // On seawater a value may be stored under the short key "pH" while the test is asked for
        // by its long key.
        QTest::newRow("seawater short key")
            << QStringList { "01.03.2025-10:00:00|pH=8.1" } << false << "pH_7_96_M" << QList<QPointF> { { 0, 8.1 } };
        // The two keys are never mixed in one curve. As soon as the long key occurs in any save,
        // the values under the short one are left out, so 8.1 is gone and the single point is the
        // lower bound 7.0 at x 0.
        QTest::newRow("the long key wins once it occurs")
            << QStringList { "01.03.2025-10:00:00|pH=8.1", "02.03.2025-10:00:00|pH_7_96_M=zu niedrig" } << false
            << "pH_7_96_M" << QList<QPointF> { { 0, 7.0 } };
        // An empty key gives no points, even where an element has a value with no name before its
        // "=".
        QTest::newRow("no test selected")
            << QStringList { "01.03.2025-10:00:00|=5" } << true << "" << QList<QPointF> {};
    }
    void pointsOfOneTest()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, freshwater);
        QFETCH(QString, key);
        QFETCH(QList<QPointF>, points);
        const auto water = freshwater ? WaterType::Freshwater : WaterType::Seawater;
        // QPointF compares with a small tolerance, so the decimal values in the rows need not
        // match to the last bit.
        QCOMPARE(xy(ChartData::points(historyOf(stored), water, key)), points);
    }

    void equalSpacingAndDateLabels()
    {
        // No axis is given here, and the default is the one that counts saves. The gaps of about
        // one and a half and 27 days therefore become equal steps.
        const auto points
            = ChartData::points(historyOf({ "30.03.2025-08:00:00|Nitrit=0.30", "01.03.2025-08:00:00|Nitrit=0.10",
                                    "02.03.2025-20:15:00|Nitrit=0.20" }),
                WaterType::Freshwater, "Nitrit");
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[1].x - points[0].x, points[2].x - points[1].x);
        QCOMPARE(points[0].label(), QString("01.03.2025"));
        QCOMPARE(points[1].label(), QString("02.03.2025"));
        QCOMPARE(points[2].label(), QString("30.03.2025"));
    }

    void timeAxisKeepsTheGapsBetweenSaves()
    {
        const auto points
            = ChartData::points(historyOf({ "30.03.2025-08:00:00|Nitrit=0.30", "01.03.2025-08:00:00|Nitrit=0.10",
                                    "02.03.2025-20:00:00|Nitrit=zu hoch", "3.3.2025-9:00:00|Nitrit=0.50" }),
                WaterType::Freshwater, "Nitrit", ChartAxis::Time);
        // The unreadable stamp names no time, so it has no place on this axis.
        QCOMPARE(points.size(), 3);
        // The unit of this axis is one day: from 1 March 08:00 to 2 March 20:00 are 36 hours, so
        // 1.5.
        QCOMPARE(points[1].x - points[0].x, 1.5);
        QCOMPARE(points[2].x - points[0].x, 29.0);
        // The word "zu hoch" is drawn at the upper bound on this axis as well, for Nitrit 2.0.
        QCOMPARE(points[1].y, 2.0);
        // dateOf is the way back from x to the calendar day; the time of day in the fraction must
        // not move the date.
        QCOMPARE(ChartData::dateOf(points[0].x), QDate(2025, 3, 1));
        QCOMPARE(ChartData::dateOf(points[1].x), QDate(2025, 3, 2));
        QCOMPARE(ChartData::dateOf(points[2].x), QDate(2025, 3, 30));
        QCOMPARE(points[2].label(), QString("30.03.2025"));
    }

    // Saves on 1, 3 and 10 March at 10:00, the middle one a word drawn at the bound: it is
    // plotted, so an event is placed between it and its neighbours.
    void carePlaces_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<double>("saves"); // x on the axis of saves, -1 for none
        QTest::addColumn<double>("days"); // x on the time axis after 1 March 10:00, -1 for none
        const double hour = 1.0 / 24;
        // The two axes differ on purpose of the data: the first gap lasts two days, so its middle
        // is half a step between saves but one whole day in time.
        QTest::newRow("halfway between the first two") << "02.03.2025-10:00:00" << 0.5 << 1.0;
        QTest::newRow("at a save") << "03.03.2025-10:00:00" << 1.0 << 2.0;
        QTest::newRow("at the first save") << "01.03.2025-10:00:00" << 0.0 << 0.0;
        QTest::newRow("at the last save") << "10.03.2025-10:00:00" << 2.0 << 9.0;
        // 18 of the 168 hours from 3 to 10 March.
        QTest::newRow("a share of a longer gap") << "04.03.2025-04:00:00" << 1 + 18.0 / 168 << 2 + 18 * hour;
        // Outside the span from first to last save an event has no x, even if it misses it by a
        // second. The two ends themselves still count as inside.
        QTest::newRow("a second before the first save") << "01.03.2025-09:59:59" << -1.0 << -1.0;
        QTest::newRow("after the last save") << "11.03.2025-08:00:00" << -1.0 << -1.0;
    }

    void carePlaces()
    {
        QFETCH(QString, stamp);
        QFETCH(double, saves);
        QFETCH(double, days);
        // The save of 5 March holds KH alone, so it gives no Nitrat point. If it counted, events
        // after 3 March would land at other places.
        const MeasurementHistory history = historyOf({ "01.03.2025-10:00:00|Nitrat=12",
            "03.03.2025-10:00:00|Nitrat=zu hoch", "10.03.2025-10:00:00|Nitrat=3", "05.03.2025-10:00:00|KH=7" });
        const CareEvent event { stamp, "Wasserwechsel", "30 %", "" };
        // On the time axis x is the Julian day number plus the time of day as a fraction.
        // Subtracting the x of 1 March 10:00 leaves days since the first save, the form used in
        // the rows.
        const double firstDay = double(QDate(2025, 3, 1).toJulianDay()) + 10 * (1.0 / 24);
        for (const ChartAxis axis : { ChartAxis::Saves, ChartAxis::Time }) {
            const QList<CarePlace> places = ChartData::carePlaces(
                { event }, ChartData::points(history, WaterType::Freshwater, "Nitrat", axis), axis);
            QCOMPARE(places.size(), 1);
            QCOMPARE(places[0].event, event);
            const double expected = axis == ChartAxis::Saves ? saves : days;
            // The -1 in the rows stands for no place and is turned into an empty optional here;
            // real positions start at 0.
            QCOMPARE(places[0].x.has_value(), expected >= 0);
            if (places[0].x) {
                const double x = axis == ChartAxis::Saves ? *places[0].x : *places[0].x - firstDay;
                // Near 2.46 million, the size of a Julian day number, neighbouring doubles lie
                // about 5e-10 apart. The difference taken above carries that rounding, so an exact
                // comparison would be too strict.
                QVERIFY2(qAbs(x - expected) < 1e-9, qPrintable(QString::number(x, 'g', 12)));
            }
        }
    }

    void carePlacesOldestFirstAndOnlyWithATime()
    {
        const QList<ChartPoint> points
            = ChartData::points(historyOf({ "01.03.2025-10:00:00|Nitrat=12", "03.03.2025-10:00:00|Nitrat=3" }),
                WaterType::Freshwater, "Nitrat");
        // The events are handed in out of order. The one with an unreadable stamp is dropped,
        // while the one from before the first save is kept without an x and comes first, since
        // February lies before March.
        const QList<CarePlace> places = ChartData::carePlaces(
            { { "02.03.2025-10:00:00", "Dünger", "5 ml", "" }, { "kaputt", "Sonstiges", "", "" },
                { "20.02.2025-10:00:00", "Filter gereinigt", "", "" } },
            points, ChartAxis::Saves);
        QCOMPARE(places.size(), 2);
        QCOMPARE(places[0].event.kind, QString("Filter gereinigt"));
        QVERIFY(!places[0].x);
        QCOMPARE(places[1].event.kind, QString("Dünger"));
        QCOMPARE(places[1].x, std::optional<double>(0.5));
        // Without a save there is nowhere to place them, yet they are still handed back.
        QCOMPARE(ChartData::carePlaces({ { "02.03.2025-10:00:00", "Dünger", "", "" } }, {}, ChartAxis::Time).size(), 1);
    }

    // Stamps in the program's own form are read without Qt's pattern parser; whatever the stamp,
    // the time axis must place it where that parser would, or leave it out where it would.
    void stampsReadAsThePatternParserReadsThem_data()
    {
        // The rows hold stamps alone, with no expected result: the test asks Qt's parser for it. A
        // new odd form therefore needs just one more row.
        QTest::addColumn<QString>("stamp");
        QTest::newRow("ordinary") << "14.07.2024-18:30:05";
        QTest::newRow("first moment of a year") << "01.01.2000-00:00:00";
        QTest::newRow("last second of a day") << "31.12.2025-23:59:59";
        QTest::newRow("leap day") << "29.02.2024-12:00:00";
        // 2025 is not a leap year, so every character is in order and yet there is no such day.
        // Checking digits and separators alone would let this through.
        QTest::newRow("no such day") << "29.02.2025-12:00:00";
        QTest::newRow("day 31 in a short month") << "31.04.2025-12:00:00";
        QTest::newRow("month 13") << "01.13.2025-12:00:00";
        QTest::newRow("day 00") << "00.01.2025-12:00:00";
        QTest::newRow("hour 24") << "01.01.2025-24:00:00";
        QTest::newRow("minute 60") << "01.01.2025-12:60:00";
        QTest::newRow("year 0000") << "01.01.0000-12:00:00";
        QTest::newRow("slash for dot") << "01/01.2025-12:00:00";
        QTest::newRow("blank for a digit") << "01.01.2025-1 :00:00";
        // These are digits in Unicode but not 0 to 9, so a check that accepts any Unicode digit
        // would read them as a number.
        QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662.01.2025-12:00:00");
        QTest::newRow("one-digit day") << "1.01.2025-12:00:00";
        QTest::newRow("trailing blank") << "01.01.2025-12:00:0 ";
    }

    void stampsReadAsThePatternParserReadsThem()
    {
        QFETCH(QString, stamp);
        const QDateTime parsed = QDateTime::fromString(stamp, QStringLiteral("dd.MM.yyyy-HH:mm:ss"));
        const auto points
            = ChartData::points(historyOf({ stamp + "|KH=2" }), WaterType::Freshwater, "KH", ChartAxis::Time);
        // A stamp the parser refuses must leave no point at all, not one at a guessed or zero
        // position.
        if (!parsed.isValid()) {
            QVERIFY(points.isEmpty());
            return;
        }
        QCOMPARE(points.size(), 1);
        // Milliseconds since the start of Julian day 0. For 14.07.2024-18:30:05 the time of day
        // adds 66605000, so x ends in about 0.771.
        const qint64 ms = parsed.date().toJulianDay() * 86400000 + parsed.time().msecsSinceStartOfDay();
        // QCOMPARE allows doubles a relative difference of about 1e-12, here some 0.2 seconds, so
        // a stamp read wrong by one second still fails.
        QCOMPARE(points[0].x, double(ms) / 86400000);
    }

    void unreadableStampsStillGivePoints()
    {
        // Compared as texts with their neighbours: "7.3..." sorts after "08.03..." ('7' > '0'),
        // although the day it names is earlier; the label is the text before the first "-".
        const auto points = ChartData::points(
            historyOf({ "7.3.2025-9:05:00|KH=2", "08.03.2025-08:00:00|KH=3", "01.03.2025-08:00:00|KH=1" }),
            WaterType::Freshwater, "KH");
        QCOMPARE(xy(points), (QList<QPointF> { { 0, 1 }, { 1, 3 }, { 2, 2 } }));
        QCOMPARE(points[2].label(), QString("7.3.2025"));
    }

    void offeredTests_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("anyValue");
        // The dash under KH counts as a value and fixes its place at the front, while the empty GH
        // is not offered. Mangan_A and the comment are never offered as tests.
        QTest::newRow("first occurrence order, dashes count")
            << QStringList { "01.03.2025-10:00:00|KH=-;Mangan_A=0.4;Mangan_B=0.02;kommentar=x",
                   "02.03.2025-10:00:00|Nitrat=1.00;KH=2;GH=", "03.03.2025-10:00:00|Nitrit=0.01" }
            << true << QStringList { "KH", "Mangan_B", "Nitrat", "Nitrit" } << true;
        // Short keys are reported as the long keys of the tests they stand for. Plain Nitrat is
        // left out here although Nitrat_M is offered.
        QTest::newRow("seawater short keys become test keys")
            << QStringList { "01.03.2025-10:00:00|pH=8.1;Kalium=300;Nitrat_M=1.0;Nitrat=2.0" } << false
            << QStringList { "pH_7_96_M", "Kalium_M", "Nitrat_M" } << true;
        // There are values, but none for a test of this water type: the list is empty while
        // anyValue is true. That tells this case apart from a history with no values.
        QTest::newRow("freshwater keys not on the seawater list")
            << QStringList { "01.03.2025-10:00:00|GH=5;Mangan_B=1" } << false << QStringList {} << true;
        QTest::newRow("short keys mean nothing on fresh water")
            << QStringList { "01.03.2025-10:00:00|pH=7.0;Nitrat_M=1.0" } << true << QStringList {} << true;
        // The blank under GH in the first save does not fix its place, so KH comes first and GH
        // follows from the second save.
        QTest::newRow("an empty value decides nothing") << QStringList { "01.03.2025-10:00:00|GH= ;KH=1",
            "02.03.2025-10:00:00|GH=3", "03.03.2025-10:00:00|Nitrat=", "04.03.2025-10:00:00|Nitrat=1" }
                                                        << true << QStringList { "KH", "GH", "Nitrat" } << true;
        QTest::newRow("only a comment and Mangan A")
            << QStringList { "01.03.2025-10:00:00|Mangan_A=0.4;kommentar=x" } << true << QStringList {} << false;
        QTest::newRow("empty history") << QStringList {} << true << QStringList {} << false;
    }
    void offeredTests()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, freshwater);
        QFETCH(QStringList, keys);
        QFETCH(bool, anyValue);
        const auto available
            = ChartData::testsWithValues(historyOf(stored), freshwater ? WaterType::Freshwater : WaterType::Seawater);
        QCOMPARE(available.keys, keys);
        QCOMPARE(available.anyValue, anyValue);
    }

    void resolvedKey()
    {
        const auto onlyShort = historyOf({ "01.03.2025-10:00:00|pH=8.1", "02.03.2025-10:00:00|Calcium=400" });
        // The result is the key under which the values are stored: the short one if it occurs and
        // the long one does not.
        QCOMPARE(ChartData::resolveTestKey(onlyShort, WaterType::Seawater, "pH_7_96_M"), QString("pH"));
        QCOMPARE(ChartData::resolveTestKey(onlyShort, WaterType::Seawater, "Calcium_25_M"), QString("Calcium"));
        // KH is not stored here and comes back as it was asked for.
        QCOMPARE(ChartData::resolveTestKey(onlyShort, WaterType::Seawater, "KH"), QString("KH"));
        // On fresh water short keys have no meaning, so the key stays unchanged although "pH"
        // occurs in the history.
        QCOMPARE(ChartData::resolveTestKey(onlyShort, WaterType::Freshwater, "pH_7_96_M"), QString("pH_7_96_M"));
        // A dash under the long key is enough to switch to it, even though it gives no point for
        // the chart.
        const auto both = historyOf({ "01.03.2025-10:00:00|pH=8.1", "02.03.2025-10:00:00|pH_7_96_M=-" });
        QCOMPARE(ChartData::resolveTestKey(both, WaterType::Seawater, "pH_7_96_M"), QString("pH_7_96_M"));
    }

    void selectorLabels()
    {
        const QList<PageRow> fresh = ChartData::chartLabels(WaterType::Freshwater);
        const QList<PageRow> sea = ChartData::chartLabels(WaterType::Seawater);
        // The counts are fixed here, so adding or removing a chart test for either water type
        // means changing them too.
        QCOMPARE(fresh.size(), 19);
        QCOMPARE(sea.size(), 11);
        QCOMPARE(ChartData::labelOf("Mangan_B", WaterType::Freshwater), QString("Mangan"));
        QCOMPARE(ChartData::labelOf("pH_566_8", WaterType::Freshwater), QString("pH 5,66 \u2013 8"));
        QCOMPARE(ChartData::labelOf("pH_7_96_M", WaterType::Seawater), QString("pH 7 - 9,6"));
        // A key without a label for the water type is shown as it is, as here and for GH on
        // seawater.
        QCOMPARE(ChartData::labelOf("Mangan_A", WaterType::Freshwater), QString("Mangan_A"));
        QCOMPARE(ChartData::labelOf("GH", WaterType::Seawater), QString("GH"));
    }

    void historyDump()
    {
        QCOMPARE(ChartData::historyDump(historyOf({ "01.03.2025-10:00:00|KH=7;kommentar=", "02.03.2025-10:00:00|" })),
            QString("📁 Geladene Messdaten:\n   01.03.2025-10:00:00 -> {KH: 7, kommentar: }\n"
                    "   02.03.2025-10:00:00 -> {}"));
    }

    void pictureNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Nitrat"
                               << "Mein Becken"
                               << "Diagramm_Nitrat_Mein_Becken.png";
        // Blanks become underscores, but other marks of the title stay, such as this colon.
        QTest::newRow("colon kept") << "Magnesium 1:11"
                                    << "Becken"
                                    << "Diagramm_Magnesium_1:11_Becken.png";
        QTest::newRow("en dash kept") << "pH 5,66 \u2013 8"
                                      << "A"
                                      << "Diagramm_pH_5,66_\u2013_8_A.png";
        // Without a test the title is empty and its place stays, which leaves two underscores in a
        // row.
        QTest::newRow("no test") << ""
                                 << "A B"
                                 << "Diagramm__A_B.png";
    }
    void pictureNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(ChartData::pictureFileName(title, name), file);
    }
};

QTEST_GUILESS_MAIN(TestChartData)
#include "tst_chart_data.moc"
