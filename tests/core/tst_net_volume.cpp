/*
 * Checks the net volume of a tank and the conversions on both sides of it: field text to number
 * before the calculation, number to shown text after it. Lengths are in cm, glass thickness in mm,
 * hardscape and results in litres. One table runs the whole path from six texts to the shown
 * result; the others test the input filter, the reading of a field and the formatting by
 * themselves, so a failure can be narrowed down to one step.
 */
#include "core/net_volume.h"

#include <QTest>

#include <limits>

using namespace qm;

class TestNetVolume : public QObject {
    Q_OBJECT
private slots:
    void volumeFromFieldTexts_data()
    {
        QTest::addColumn<QStringList>("fields"); // Breite, Höhe, Tiefe, Glasstärke, Wasserkante, Hardscape
        QTest::addColumn<QString>("shown");
        // Empty glass, water edge and hardscape count as 0, unlike an empty width: 60 x 30 x 30 =
        // 54000 cubic cm = 54 litres.
        QTest::newRow("plain tank") << QStringList { "60", "30", "30", "", "", "" } << "54";
        // Glass is taken off twice from width and depth but once from the height, for the bottom
        // pane: 98.4 x 47.2 x 38.4 cm = 178.348032 litres, less 10.
        QTest::newRow("glass, water edge, hardscape") << QStringList { "100", "50", "40", "8", "2", "10" } << "168.35";
        // The result may go below zero: 8 litres less 10.
        QTest::newRow("hardscape exceeds water") << QStringList { "20", "20", "20", "", "", "10" } << "-2";
        // With no usable width the result is 0 and the hardscape is not taken off, otherwise this
        // would show -5.
        QTest::newRow("no width") << QStringList { "", "50", "40", "", "", "5" } << "0";
        QTest::newRow("width 0") << QStringList { "0", "50", "40", "", "", "5" } << "0";
        QTest::newRow("comma decimals") << QStringList { "12,5", "40", "20", "", "", "" } << "10";
        QTest::newRow("refused text counts as empty") << QStringList { "12,5,", "40", "20", "", "", "" } << "0";
        // 50 mm of glass on both sides uses up the full 10 cm of width and depth.
        QTest::newRow("inner space gone") << QStringList { "10", "10", "10", "50", "", "" } << "0";
        // Glass 5 mm and water edge 2 cm: 59 x 27.5 x 29 cm = 47.0525 L, less 3 L.
        QTest::newRow("report example") << QStringList { "60", "30", "30", "5", "2", "3" } << "44.05";
        const QString huge = "1" + QString(200, u'0'); // finite alone, not as a product
        // Two factors already make 10^400, beyond the largest double of about 1.8 x 10^308.
        QTest::newRow("gross volume overflows") << QStringList { huge, huge, huge, "", "", "" } << "0";
    }
    void volumeFromFieldTexts()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, shown);
        const double volume = NetVolume::netVolume(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
        QCOMPARE(NetVolume::formatNumber(volume), shown);
    }

    void numberOverloadMatchesTexts()
    {
        // What the report computes from a stored record.
        const NetVolume::Measures m { 100, 50, 40, 8, 2, 10 };
        // QCOMPARE allows a tiny relative difference between doubles, so the product need not
        // match bit for bit.
        QCOMPARE(NetVolume::netVolume(m), 178.348032 - 10);
        QCOMPARE(NetVolume::netVolume(NetVolume::Measures {}), 0.0);
    }

    // Filter and reader answer different questions. The filter must let through unfinished input
    // such as "" or ",", which is no number yet; the reader takes "-12", which the filter refuses.
    void readingAField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted"); // by the input filter
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("number");
        QTest::newRow("comma") << "12,5" << true << true << 12.5;
        QTest::newRow("point") << "12.5" << true << true << 12.5;
        QTest::newRow("zero") << "0" << true << true << 0.0;
        QTest::newRow("separator first") << ",5" << true << true << 0.5;
        QTest::newRow("separator last") << "12," << true << true << 12.0;
        QTest::newRow("empty") << "" << true << false << 0.0;
        QTest::newRow("separator only") << "," << true << false << 0.0;
        QTest::newRow("second separator") << "12,5," << false << false << 0.0;
        QTest::newRow("point and comma") << "1.2,3" << false << false << 0.0;
        QTest::newRow("letter") << "12,5a" << false << false << 0.0;
        QTest::newRow("minus sign") << "-12" << false << true << -12.0;
        QTest::newRow("blank") << "1 2" << false << false << 0.0;
        // Only digits, so the filter has no objection, but the value does not fit a double and
        // reads as no number rather than as infinity.
        QTest::newRow("too large for a double") << QString(400, u'9') << true << false << 0.0;
    }
    void readingAField()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(bool, isNumber);
        QFETCH(double, number);
        QCOMPARE(NetVolume::acceptsMeasureText(text), accepted);
        const auto read = NetVolume::readFieldNumber(text);
        QCOMPARE(read.has_value(), isNumber);
        if (read)
            QCOMPARE(*read, number);
    }

    // Whether decimals are shown depends on the value before rounding: 3 would be "3", but 2.999
    // is not whole and gives "3.00". Negative zero loses its sign, and values that are not finite
    // show as "0".
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 54.0 << "54";
        QTest::newRow("negative whole") << -2.0 << "-2";
        QTest::newRow("rounded to two") << 168.348032 << "168.35";
        QTest::newRow("trailing zero kept") << 2.5 << "2.50";
        QTest::newRow("rounds up to a whole") << 2.999 << "3.00";
        QTest::newRow("negative fraction") << -0.25 << "-0.25";
        QTest::newRow("large whole") << 1e15 << "1000000000000000";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NetVolume::formatNumber(value), text);
    }
};

QTEST_GUILESS_MAIN(TestNetVolume)
#include "tst_net_volume.moc"
