/*
 * Pins down how numbers are written and read as text, independent of the locale: two formatters
 * and two parsers. formatTwoDecimals writes a point, formatDecimalComma a comma with a chosen
 * number of decimals, and they differ in what happens to the sign of a value that rounds to zero.
 * parseDecimal takes plain numbers and refuses anything else as a whole, while parseDecimalInput
 * is the lenient way in for typed text. Failure is an empty optional, never a zero.
 */
#include "core/decimal_text.h"

#include <QTest>

#include <limits>

using namespace qm;

class TestDecimalText : public QObject {
    Q_OBJECT
private slots:
    void twoDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The decimal literal is not the double: rounding goes by the double's exact value.
        QTest::newRow("1.005 lies below") << 1.005 << "1.00";
        // The nearest double to 2.675 is 2.67499999..., so it rounds down. Multiplying by 100
        // first could round to 267.5 and hide that.
        QTest::newRow("2.675 lies below") << 2.675 << "2.67";
        QTest::newRow("9.995 lies below") << 9.995 << "9.99";
        QTest::newRow("0.015 lies below") << 0.015 << "0.01";
        // Here the nearest double lies a little above 0.005, so the same rule rounds up.
        QTest::newRow("0.005 lies above") << 0.005 << "0.01";
        QTest::newRow("1.025 lies below") << 1.025 << "1.02";
        // Exact ties (binary fractions) round away from zero.
        QTest::newRow("0.125 tie") << 0.125 << "0.13";
        // Rounding ties to the even digit would also give 0.38 here, but 0.12 for 0.125; the rows
        // with 0.125 tell the two rules apart.
        QTest::newRow("0.375 tie") << 0.375 << "0.38";
        QTest::newRow("-0.125 tie") << -0.125 << "-0.13";
        QTest::newRow("carry") << 0.999 << "1.00";
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("negative zero") << -0.0 << "0.00";
        // A negative value that rounds to zero keeps its sign in this format, while a negative
        // zero loses it.
        QTest::newRow("tiny negative") << -0.001 << "-0.00";
        QTest::newRow("negative") << -8888.0 << "-8888.00";
        QTest::newRow("whole") << 30.0 << "30.00";
        QTest::newRow("large, fixed notation") << 1e20 << "100000000000000000000.00";
        QTest::newRow("small, fixed notation") << 1e-7 << "0.00";
    }

    void twoDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatTwoDecimals(value), text);
    }

    void decimalComma_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("fall") << -2.1 << 2 << "-2,10";
        QTest::newRow("rise, one decimal") << 43.04 << 1 << "43,0";
        // Unlike formatTwoDecimals, this one drops the sign once the rounded digits are all zero.
        QTest::newRow("small fall rounds to no sign") << -0.004 << 2 << "0,00";
        QTest::newRow("negative zero") << -0.0 << 1 << "0,0";
        QTest::newRow("small fall that shows") << -0.005001 << 2 << "-0,01";
        // With no decimals there is no comma, and the zero digit in "10" must not be taken for a
        // value of zero.
        QTest::newRow("ten, not zero") << -10.0 << 0 << "-10";
    }

    void decimalComma()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(formatDecimalComma(value, decimals), text);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "300" << true << 300.0;
        QTest::newRow("decimal") << "1.5" << true << 1.5;
        QTest::newRow("signs") << "-2.5" << true << -2.5;
        QTest::newRow("plus") << "+2.5" << true << 2.5;
        QTest::newRow("exponent") << "1e2" << true << 100.0;
        QTest::newRow("signed exponent") << "2.5E-1" << true << 0.25;
        QTest::newRow("trailing point") << "1." << true << 1.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        // Longer than the short texts values are written as: read all the same, to the end.
        QTest::newRow("64 characters") << "1." + QString(60, u'0') + "25" << true << 1.0;
        // The two digits that matter stand at places 64 and 65. Reading stopped after 64
        // characters would give 1 and not 12.
        QTest::newRow("65 characters") << QString(63, u'0') + "12" << true << 12.0;
        QTest::newRow("long, broken at the end") << QString(70, u'1') + "x" << false << 0.0;
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("blank inside") << "1 5" << false << 0.0;
        QTest::newRow("surrounding blank") << " 5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        // A number too large for a double is refused and not returned as infinity.
        QTest::newRow("overflow") << "1e999" << false << 0.0;
        QTest::newRow("unit") << "12mV" << false << 0.0;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\xD9\xA3") << false << 0.0;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto parsed = parseDecimal(text);
        QCOMPARE(parsed.has_value(), valid);
        // For refused texts the value column is a mere filler and is not compared.
        if (valid)
            QCOMPARE(*parsed, value);
    }

    void typedInput()
    {
        // Typed text may have a decimal comma and blanks around it, both of which parseDecimal
        // refuses in the rows above. Two commas still make it no number.
        QCOMPARE(parseDecimalInput(u"1,25"), std::optional<double>(1.25));
        QCOMPARE(parseDecimalInput(u" 412 "), std::optional<double>(412.0));
        QVERIFY(!parseDecimalInput(u"1,2,3"));
        QVERIFY(!parseDecimalInput(u""));
    }
};

QTEST_GUILESS_MAIN(TestDecimalText)
#include "tst_decimal_text.moc"
