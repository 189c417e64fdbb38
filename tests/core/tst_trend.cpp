// The trend of the chart page: which saves it is fitted to, its slope, and how it is written.
#include "core/chart_data.h"
#include "core/measurement_entry.h"
#include "core/trend.h"

#include <QTest>

using namespace qm;

namespace {

QList<ChartPoint> pointsOf(const QStringList& stored, ChartAxis axis = ChartAxis::Saves)
{
    return ChartData::points(MeasurementEntry::decodeList(stored), WaterType::Freshwater, "Nitrat", axis);
}

} // namespace

class TestTrend : public QObject {
    Q_OBJECT
private slots:
    // Saves at uneven times; perWeek < 0 with used 0 stands for "too few".
    void slopeOverTheLastThirtyDays_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<double>("perWeek");
        QTest::addColumn<int>("used");

        // On the line 10 + 2·day, days 0, 1.5 and 5.
        QTest::newRow("rise") << QStringList { "01.03.2025-10:00:00|Nitrat=10", "02.03.2025-22:00:00|Nitrat=13",
            "06.03.2025-10:00:00|Nitrat=20" }
                              << 14.0 << 3;
        // Days 0, 2, 3, 7 off any line: the fit gives -15/26 a day, where the first and last
        // save alone would give -4/7.
        QTest::newRow("fall, least squares") << QStringList { "01.03.2025-08:00:00|Nitrat=20",
            "03.03.2025-08:00:00|Nitrat=19", "04.03.2025-08:00:00|Nitrat=17", "08.03.2025-08:00:00|Nitrat=16" }
                                             << -7 * 15.0 / 26 << 4;
        QTest::newRow("stored out of order, with commas") << QStringList { "08.03.2025-08:00:00|Nitrat=16",
            "01.03.2025-08:00:00|Nitrat=20", "04.03.2025-08:00:00|Nitrat=17,0", "03.03.2025-08:00:00|Nitrat= 19 " }
                                                          << -7 * 15.0 / 26 << 4;
        QTest::newRow("two saves are too few")
            << QStringList { "01.03.2025-10:00:00|Nitrat=10", "05.03.2025-10:00:00|Nitrat=12" } << 0.0 << 0;
        QTest::newRow("no save") << QStringList {} << 0.0 << 0;
        // The save 31 days back would turn the fall into a steep one; 30 days back to the
        // second still counts, one second more does not.
        QTest::newRow("only the last 30 days")
            << QStringList { "28.02.2025-10:00:00|Nitrat=100", "01.03.2025-09:59:59|Nitrat=90",
                   "01.03.2025-10:00:00|Nitrat=10", "21.03.2025-10:00:00|Nitrat=8", "31.03.2025-10:00:00|Nitrat=7" }
            << -0.7 << 3;
        QTest::newRow("old saves leave too few") << QStringList { "01.01.2025-10:00:00|Nitrat=10",
            "05.01.2025-10:00:00|Nitrat=12", "20.03.2025-10:00:00|Nitrat=20", "21.03.2025-10:00:00|Nitrat=21" }
                                                 << 0.0 << 0;
        // Words are no measurements: not fitted, and the newest of them does not start the 30
        // days (from 20 April none of the March saves would count).
        QTest::newRow("words do not count") << QStringList { "01.03.2025-08:00:00|Nitrat=20",
            "02.03.2025-08:00:00|Nitrat=zu hoch", "03.03.2025-08:00:00|Nitrat=19", "04.03.2025-08:00:00|Nitrat=17",
            "05.03.2025-08:00:00|Nitrat=-", "06.03.2025-08:00:00|Nitrat=zu niedrig",
            "07.03.2025-08:00:00|Nitrat=Fehler", "08.03.2025-08:00:00|Nitrat=16", "20.04.2025-08:00:00|Nitrat=zu hoch" }
                                            << -7 * 15.0 / 26 << 4;
        QTest::newRow("two numbers among words are too few") << QStringList { "01.03.2025-08:00:00|Nitrat=20",
            "02.03.2025-08:00:00|Nitrat=zu hoch", "03.03.2025-08:00:00|Nitrat=zu niedrig",
            "04.03.2025-08:00:00|Nitrat=17" } << 0.0 << 0;
    }

    void slopeOverTheLastThirtyDays()
    {
        QFETCH(QStringList, stored);
        QFETCH(double, perWeek);
        QFETCH(int, used);
        // The same line whichever way the chart lays out its axis.
        for (const ChartAxis axis : { ChartAxis::Saves, ChartAxis::Time }) {
            const QList<ChartPoint> points = pointsOf(stored, axis);
            const std::optional<Trend::Line> line = Trend::fit(points);
            QCOMPARE(line.has_value(), used > 0);
            if (!line)
                continue;
            QVERIFY2(qAbs(7 * line->slopePerDay - perWeek) < 1e-9, qPrintable(QString::number(7 * line->slopePerDay)));
            QCOMPARE(line->used.size(), used);
            for (qsizetype i : std::as_const(line->used))
                QVERIFY(points.at(i).measured);
        }
    }

    // The line goes through the mean of its saves with the fitted slope, so that the chart's
    // dashed line lies where the saves are.
    void lineStandsAmongItsSaves()
    {
        const QList<ChartPoint> points = pointsOf({ "01.03.2025-08:00:00|Nitrat=20", "03.03.2025-08:00:00|Nitrat=19",
            "04.03.2025-08:00:00|Nitrat=17", "08.03.2025-08:00:00|Nitrat=16" });
        const std::optional<Trend::Line> line = Trend::fit(points);
        QVERIFY(line);
        // Mean day 3 (4 March), mean value 18.
        QVERIFY(qAbs(line->valueAt(*points.at(2).timeMs) - 18) < 1e-9);
        QVERIFY(qAbs(line->valueAt(*points.at(0).timeMs) - (18 + 3 * 15.0 / 26)) < 1e-9);
        QVERIFY(qAbs(line->valueAt(*points.at(3).timeMs) - (18 - 4 * 15.0 / 26)) < 1e-9);
    }

    void newestMeasuredValue()
    {
        QCOMPARE(Trend::newestMeasured(pointsOf({ "08.03.2025-08:00:00|Nitrat=zu hoch", "01.03.2025-08:00:00|Nitrat=20",
                     "03.03.2025-08:00:00|Nitrat=19,5" })),
            std::optional<double>(19.5));
        QCOMPARE(Trend::newestMeasured(pointsOf({ "08.03.2025-08:00:00|Nitrat=zu hoch" })), std::nullopt);
    }

    void text_data()
    {
        QTest::addColumn<double>("slopePerDay");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("fall") << -0.3 << "mg/l"
                              << "Trend (letzte 30 Tage): -2,10 mg/l pro Woche";
        QTest::newRow("rise, two decimals") << 0.05 << "°dKH"
                                            << "Trend (letzte 30 Tage): 0,35 °dKH pro Woche";
        QTest::newRow("a fall too small to show has no sign") << -0.0005 << "mg/l"
                                                              << "Trend (letzte 30 Tage): 0,00 mg/l pro Woche";
        QTest::newRow("flat") << 0.0 << "mg/l"
                              << "Trend (letzte 30 Tage): 0,00 mg/l pro Woche";
        QTest::newRow("a test without a unit") << 0.01 << ""
                                               << "Trend (letzte 30 Tage): 0,07 pro Woche";
    }

    void text()
    {
        QFETCH(double, slopePerDay);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        Trend::Line line;
        line.slopePerDay = slopePerDay;
        QCOMPARE(Trend::text(line, unit), text);
    }

    void textWithTooFewSaves()
    {
        QCOMPARE(Trend::text(std::nullopt, "mg/l"), QString("Trend (letzte 30 Tage): zu wenige Messungen"));
    }
};

QTEST_MAIN(TestTrend)
#include "tst_trend.moc"
