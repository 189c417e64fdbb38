// The dosing calculator's rules: which tests it serves, the stored strength, the target it
// starts from, and the doses with their texts.
#include "core/dosing.h"

#include <QTest>

using namespace qm;

namespace {

// An empty optional with the exact type of the columns, since the streamed cell must have the type
// its column was added with; std::nullopt has a type of its own.
const std::optional<double> kNone;

} // namespace

// Makes the type known to Qt's meta-type system so that addColumn and QFETCH can carry it. The
// macro belongs outside any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(std::optional<double>)

class TestDosing : public QObject {
    Q_OBJECT
private slots:
    // Keys are matched whole and by letter case: "KH" is served, "kh" is not. The key doubles as
    // the message on failure, which tells which one in the loop went wrong.
    void dosedTests()
    {
        for (const char* key :
            { "KH", "Calcium", "Calcium_25_M", "Magnesium", "Magnesium_1_11", "Magnesium_M", "Kalium", "Kalium_M" })
            QVERIFY2(Dosing::isDosed(QString::fromLatin1(key)), key);
        for (const char* key : { "Nitrat", "GH", "pH_7_96_M", "kh", "Eisen", "" })
            QVERIFY2(!Dosing::isDosed(QString::fromLatin1(key)), key);
    }

    // The stored form is millilitres, a bar, then the raise. Both must be numbers above zero with
    // a decimal point, and there must be exactly two parts; otherwise decode gives no strength.
    void storedStrength_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("millilitres");
        QTest::addColumn<double>("raise");
        QTest::newRow("whole numbers") << "10|1" << true << 10.0 << 1.0;
        QTest::newRow("decimals") << "2.5|0.35" << true << 2.5 << 0.35;
        QTest::newRow("a comma is not stored") << "2,5|1" << false << 0.0 << 0.0;
        // A raise of zero has to be refused because the dose is divided by it.
        QTest::newRow("zero raise") << "10|0" << false << 0.0 << 0.0;
        QTest::newRow("negative") << "-10|1" << false << 0.0 << 0.0;
        QTest::newRow("one part") << "10" << false << 0.0 << 0.0;
        QTest::newRow("three parts") << "10|1|2" << false << 0.0 << 0.0;
        QTest::newRow("word") << "viel|1" << false << 0.0 << 0.0;
        QTest::newRow("empty") << "" << false << 0.0 << 0.0;
    }

    void storedStrength()
    {
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        QFETCH(double, millilitres);
        QFETCH(double, raise);
        const std::optional<Dosing::Strength> strength = Dosing::decode(stored);
        QCOMPARE(strength.has_value(), valid);
        if (strength) {
            // The extra parentheses keep the macro from splitting its arguments at the comma
            // inside the braces.
            QCOMPARE(*strength, (Dosing::Strength { millilitres, raise }));
            // Writing the strength again must give the same text, so reading and saving a setting
            // does not change it.
            QCOMPARE(Dosing::encode(*strength), stored);
        }
    }

    void strengthWrittenWithAPointAndNoExponent()
    {
        // A short notation would turn 0.00001 into 1e-05. The value is written out in full, and
        // whole numbers such as 250 get no point.
        QCOMPARE(Dosing::encode({ 0.1, 0.00001 }), QString("0.1|0.00001"));
        QCOMPARE(Dosing::encode({ 250, 12.5 }), QString("250|12.5"));
    }

    void targetValue_data()
    {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<std::optional<double>>("target");
        // A range is stored as key, lower bound, upper bound and interval, and its bounds may have
        // a comma. With both bounds the target is their middle: (7 + 9.5) / 2 = 8.25.
        QTest::newRow("middle of both bounds") << QStringList { "KH|7|9,5|" } << std::optional<double>(8.25);
        QTest::newRow("lower bound alone") << QStringList { "KH|7||14" } << std::optional<double>(7);
        QTest::newRow("upper bound alone") << QStringList { "KH||9|" } << std::optional<double>(9);
        // The interval says nothing about a wanted value, so a range with no bounds gives no
        // target.
        QTest::newRow("interval alone") << QStringList { "KH|||7" } << kNone;
        QTest::newRow("no setting") << QStringList {} << kNone;
    }

    void targetValue()
    {
        QFETCH(QStringList, ranges);
        QFETCH(std::optional<double>, target);
        const TargetRanges decoded = TargetRanges::decode(ranges);
        // The result of find goes straight in, so targetValue also has to cope with what find
        // returns for a test without a setting.
        QCOMPARE(Dosing::targetValue(decoded.find(QStringLiteral("KH"))), target);
    }

    // V litres, a ml raise 100 l by b, the trend's slope per day, the target and the newest value.
    void doses_data()
    {
        QTest::addColumn<std::optional<double>>("volume");
        QTest::addColumn<std::optional<double>>("millilitres");
        QTest::addColumn<std::optional<double>>("raise");
        QTest::addColumn<std::optional<double>>("slope");
        QTest::addColumn<std::optional<double>>("target");
        QTest::addColumn<std::optional<double>>("newest");
        QTest::addColumn<QStringList>("texts"); // consumption, daily, gap, once, missing
        using O = std::optional<double>;

        // 0.14 °dKH a day; 10 ml lift 100 l by 1 °dKH, 100 l: 1.4 ml a day; 4.3 to go: 43 ml.
        QTest::newRow("consumption and a gap")
            << O(100) << O(10) << O(1) << O(-0.14) << O(8.5) << O(4.2)
            << QStringList { "Verbrauch: 0,14 °dKH pro Tag", "Tagesdosis: 1,4 ml pro Tag",
                   "Abstand zum Zielwert: 4,30 °dKH", "einmalig 43,0 ml", "" };
        // 5 ml lift 100 l by 2: 250 l take 6.25 ml a unit; 0.3 a day gives 1.875 ml, 1.5 gives 9.375.
        QTest::newRow("uneven strength") << O(250) << O(5) << O(2) << O(-0.3) << O(9) << O(7.5)
                                         << QStringList { "Verbrauch: 0,30 °dKH pro Tag", "Tagesdosis: 1,9 ml pro Tag",
                                                "Abstand zum Zielwert: 1,50 °dKH", "einmalig 9,4 ml", "" };
        // A positive slope means the value climbs, so there is no consumption and no daily dose.
        // The one-time dose does not depend on the slope: 4.3 * 10 / 1 * 100 / 100 = 43 ml.
        QTest::newRow("rising: no consumption")
            << O(100) << O(10) << O(1) << O(0.05) << O(8.5) << O(4.2)
            << QStringList { "kein Verbrauch messbar", "", "Abstand zum Zielwert: 4,30 °dKH", "einmalig 43,0 ml", "" };
        QTest::newRow("flat: no consumption") << O(100) << O(10) << O(1) << O(0) << kNone << O(4.2)
                                              << QStringList { "kein Verbrauch messbar", "", "", "", "" };
        // No slope at all gives the same text as a slope of zero.
        QTest::newRow("too few saves for a trend") << O(100) << O(10) << O(1) << kNone << kNone << O(4.2)
                                                   << QStringList { "kein Verbrauch messbar", "", "", "", "" };
        // The gap is target minus newest value, 7 - 7.5 = -0.50, and is shown with its sign. A
        // value above the target gets a text instead of a negative dose.
        QTest::newRow("above the target: no one-time dose")
            << O(100) << O(10) << O(1) << O(-0.14) << O(7) << O(7.5)
            << QStringList { "Verbrauch: 0,14 °dKH pro Tag", "Tagesdosis: 1,4 ml pro Tag",
                   "Abstand zum Zielwert: -0,50 °dKH", "keine einmalige Dosis nötig", "" };
        // A gap of exactly zero falls on the side that needs no dose.
        QTest::newRow("at the target: no one-time dose")
            << O(100) << O(10) << O(1) << O(-0.14) << O(7.5) << O(7.5)
            << QStringList { "Verbrauch: 0,14 °dKH pro Tag", "Tagesdosis: 1,4 ml pro Tag",
                   "Abstand zum Zielwert: 0,00 °dKH", "keine einmalige Dosis nötig", "" };
        // Consumption and gap are in the unit of the measurement and need no volume, so they stay.
        // Both doses are left empty and the last text asks for what is missing.
        QTest::newRow("missing volume") << kNone << O(10) << O(1) << O(-0.14) << O(8.5) << O(4.2)
                                        << QStringList { "Verbrauch: 0,14 °dKH pro Tag", "",
                                               "Abstand zum Zielwert: 4,30 °dKH", "",
                                               "Bitte Volumen und Wirkung angeben." };
        // A volume of zero is treated like one not given, not as a dose of 0 ml.
        QTest::newRow("volume 0") << O(0) << O(10) << O(1) << O(-0.14) << kNone << O(4.2)
                                  << QStringList { "Verbrauch: 0,14 °dKH pro Tag", "", "", "",
                                         "Bitte Volumen und Wirkung angeben." };
        QTest::newRow("raise 0") << O(100) << O(10) << O(0) << O(-0.14) << kNone << O(4.2)
                                 << QStringList { "Verbrauch: 0,14 °dKH pro Tag", "", "", "",
                                        "Bitte Volumen und Wirkung angeben." };
        QTest::newRow("no millilitres") << O(100) << kNone << O(1) << O(-0.14) << kNone << O(4.2)
                                        << QStringList { "Verbrauch: 0,14 °dKH pro Tag", "", "", "",
                                               "Bitte Volumen und Wirkung angeben." };
        // Without a newest value there is no gap to state. Nothing is reported as missing, because
        // that text is about volume and strength alone.
        QTest::newRow("a target without a measured value") << O(100) << O(10) << O(1) << kNone << O(8.5) << kNone
                                                           << QStringList { "kein Verbrauch messbar", "", "", "", "" };
    }

    void doses()
    {
        QFETCH(std::optional<double>, volume);
        QFETCH(std::optional<double>, millilitres);
        QFETCH(std::optional<double>, raise);
        QFETCH(std::optional<double>, slope);
        QFETCH(std::optional<double>, target);
        QFETCH(std::optional<double>, newest);
        QFETCH(QStringList, texts);
        // The inputs are matched by position and share one type, so a swapped pair would still
        // compile. Their order is volume, millilitres, raise, slope, target, newest value.
        const Dosing::Outcome outcome = Dosing::compute({ volume, millilitres, raise, slope, target, newest });
        const Dosing::Texts shown = Dosing::texts(outcome, QStringLiteral("°dKH"));
        // All five texts are compared in one list, so a text that should be empty is checked as
        // well.
        QCOMPARE((QStringList { shown.consumption, shown.daily, shown.gap, shown.once, shown.missing }), texts);
    }

    void dosesAsNumbers()
    {
        const Dosing::Outcome outcome = Dosing::compute({ 54, 20, 3, -0.25, 420, 400 });
        QVERIFY(outcome.strengthKnown);
        // 20 ml raise 100 l by 3, so 54 l need 20 * 54 / 300 = 3.6 ml for each unit. A fall of
        // 0.25 a day takes 0.9 ml, the 20 units up to the target take 72 ml. The tolerance allows
        // for another order of multiplying.
        QVERIFY(qAbs(*outcome.dailyMl - 0.25 * 20 * 54 / 300) < 1e-12);
        QVERIFY(qAbs(*outcome.onceMl - 20.0 * 20 * 54 / 300) < 1e-12);
        // The slope is negative while the value falls; consumption is stated as a positive amount.
        QCOMPARE(outcome.consumption, std::optional<double>(0.25));
    }
};

QTEST_MAIN(TestDosing)
#include "tst_dosing.moc"
