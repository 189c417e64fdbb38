// Target ranges: the stored form, the out-of-target decision and the texts about them.
#include "core/target_range.h"

#include <QTest>

using namespace qm;

namespace {

using Bound = std::optional<double>;
using Days = std::optional<int>;

} // namespace

// Table columns and QFETCH carry values through Qt's metatype system, so TargetPlace has to be
// known to it. The macro specialises a template at global scope, which is why it stands outside
// the namespace and spells out qm.
Q_DECLARE_METATYPE(qm::TargetPlace)

class TestTargetRange : public QObject {
    Q_OBJECT

private slots:
    // Each column name must match the variable of the same name fetched in storedFormIsRead(),
    // type included. In rows with read == false the last four columns are placeholders that are
    // not fetched.
    void storedFormIsRead_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("testKey");
        QTest::addColumn<Bound>("low");
        QTest::addColumn<Bound>("high");
        QTest::addColumn<Days>("days");

        QTest::newRow("both bounds and interval") << "KH|7|9|7" << true << "KH" << Bound(7) << Bound(9) << Days(7);
        // An empty part means "not set", not zero: no lower bound, 25 as upper bound, no interval.
        QTest::newRow("upper bound only") << "Nitrat||25|" << true << "Nitrat" << Bound() << Bound(25) << Days();
        QTest::newRow("lower bound only") << "Kalium|10.5||" << true << "Kalium" << Bound(10.5) << Bound() << Days();
        QTest::newRow("interval only") << "Phosphat|||14" << true << "Phosphat" << Bound() << Bound() << Days(14);
        // Underscores and digits belong to the test key; only the bar separates parts. Bounds are
        // stored with a decimal point, whatever the user typed.
        QTest::newRow("two decimals") << "pH_566_8|6.25|7.75|" << true << "pH_566_8" << Bound(6.25) << Bound(7.75)
                                      << Days();
        // A range that sets nothing is no range, even with a valid test key.
        QTest::newRow("nothing set") << "KH|||" << false << "" << Bound() << Bound() << Days();
        // Exactly four parts are needed. A shorter element is not padded and a longer one is not
        // cut.
        QTest::newRow("three parts") << "KH|7|9" << false << "" << Bound() << Bound() << Days();
        QTest::newRow("five parts") << "KH|7|9|7|x" << false << "" << Bound() << Bound() << Days();
        QTest::newRow("no test") << "|7|9|7" << false << "" << Bound() << Bound() << Days();
        // One bad part rejects the whole element; the readable upper bound 9 is not kept on its
        // own.
        QTest::newRow("bound no number") << "KH|sieben|9|" << false << "" << Bound() << Bound() << Days();
        QTest::newRow("interval zero") << "KH|7|9|0" << false << "" << Bound() << Bound() << Days();
        QTest::newRow("interval over a year") << "KH|7|9|366" << false << "" << Bound() << Bound() << Days();
        QTest::newRow("interval with a point") << "KH|7|9|7.5" << false << "" << Bound() << Bound() << Days();
        // A plain integer conversion would take the plus sign, and the element would then be
        // written back as "KH|7|9|7", which breaks the round trip checked below.
        QTest::newRow("interval signed") << "KH|7|9|+7" << false << "" << Bound() << Bound() << Days();
    }
    void storedFormIsRead()
    {
        QFETCH(QString, element);
        QFETCH(bool, read);
        const std::optional<TargetRange> range = TargetRanges::decodeElement(element);
        // A mismatch leaves the function here, so the dereferences further down are reached only
        // with a range present.
        QCOMPARE(range.has_value(), read);
        if (!read)
            return;
        QFETCH(QString, testKey);
        QFETCH(Bound, low);
        QFETCH(Bound, high);
        QFETCH(Days, days);
        QCOMPARE(range->testKey, testKey);
        QCOMPARE(range->low, low);
        QCOMPARE(range->high, high);
        QCOMPARE(range->intervalDays, days);
        // Written again, it is the same text.
        QCOMPARE(TargetRanges::encode(*range), element);
    }

    // Of the five elements two survive: "kaputt" has too few parts, "GH|x||" has a bound that is
    // no number, and the second KH loses to the first.
    void listSkipsWhatItCannotReadAndKeepsTheFirstOfATest()
    {
        const TargetRanges ranges = TargetRanges::decode({ "KH|7|9|7", "kaputt", "Nitrat||25|", "KH|1|2|3", "GH|x||" });
        QCOMPARE(ranges.all().size(), 2);
        // 9 comes from the first KH element; 2 would mean that the later one had replaced it.
        QCOMPARE(ranges.find(u"KH")->high, Bound(9));
        QCOMPARE(ranges.find(u"Nitrat")->high, Bound(25));
        QVERIFY(!ranges.find(u"GH"));
    }

    // withRange() works on the stored strings and not on a decoded list, so elements that decode()
    // would skip survive an edit of another test.
    void writtenInPlaceKeepingEveryOtherElement()
    {
        const QStringList stored { "kaputt", "KH|7|9|7", "Nitrat||25|", "KH|1|2|3" };
        // Changed where it stood; its second element goes too, or it would be read instead.
        QCOMPARE(TargetRanges::withRange(stored, { "KH", 6.5, 8.0, 14 }),
            (QStringList { "kaputt", "KH|6.5|8|14", "Nitrat||25|" }));
        // GH is not stored yet and goes to the end. The second KH stays this time, because only
        // elements of the edited test are touched.
        QCOMPARE(TargetRanges::withRange(stored, { "GH", {}, 12.25, {} }),
            (QStringList { "kaputt", "KH|7|9|7", "Nitrat||25|", "KH|1|2|3", "GH||12.25|" }));
        // Saving a range with nothing set removes the test's element instead of writing
        // "Nitrat|||", which could not be read back.
        QCOMPARE(TargetRanges::withRange(stored, { "Nitrat", {}, {}, {} }),
            (QStringList { "kaputt", "KH|7|9|7", "KH|1|2|3" }));
        // A bound of 0 is a set bound. Checking the number instead of the optional would drop it
        // and remove the element.
        QCOMPARE(TargetRanges::withRange({}, { "KH", 0.0, {}, {} }), QStringList { "KH|0||" });
    }

    // Inside also stands for "nothing to report": it is the answer for values that cannot be
    // judged and for ranges without the bound in question.
    void placeAgainstTheTarget_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("value");
        QTest::addColumn<TargetPlace>("place");

        QTest::newRow("inside") << "KH|7|9|"
                                << "8.00" << TargetPlace::Inside;
        // Both bounds belong to the range, so 7.00 and 9.00 are inside while 6.99 and 9.01 are
        // not.
        QTest::newRow("on the lower bound") << "KH|7|9|"
                                            << "7.00" << TargetPlace::Inside;
        QTest::newRow("on the upper bound") << "KH|7|9|"
                                            << "9.00" << TargetPlace::Inside;
        QTest::newRow("just below") << "KH|7|9|"
                                    << "6.99" << TargetPlace::Below;
        QTest::newRow("just above") << "KH|7|9|"
                                    << "9.01" << TargetPlace::Above;
        // The measured value may use a comma although the stored bound uses a point: 7,5 equals
        // the bound 7.5, and 7,49 falls below it.
        QTest::newRow("comma on the bound") << "KH|7.5|9|"
                                            << "7,5" << TargetPlace::Inside;
        QTest::newRow("comma below") << "KH|7.5|9|"
                                     << "7,49" << TargetPlace::Below;
        QTest::newRow("blanks around") << "Nitrat||25|"
                                       << " 32.00 " << TargetPlace::Above;
        QTest::newRow("open lower bound") << "Nitrat||25|"
                                          << "0.00" << TargetPlace::Inside;
        // The words carry no number, so they count against the target only if the bound on their
        // side is set. With just a lower bound of 5, "zu hoch" says nothing about the target.
        QTest::newRow("zu hoch with upper bound") << "Nitrat||25|"
                                                  << "zu hoch" << TargetPlace::Above;
        QTest::newRow("zu hoch without upper bound") << "Nitrat|5||"
                                                     << "zu hoch" << TargetPlace::Inside;
        QTest::newRow("zu niedrig with lower bound") << "KH|7||"
                                                     << "zu niedrig" << TargetPlace::Below;
        QTest::newRow("zu niedrig without lower bound") << "KH||9|"
                                                        << "zu niedrig" << TargetPlace::Inside;
        // The words must be the whole value; containing "zu hoch" is not enough.
        QTest::newRow("Q zu hoch") << "KH|7|9|"
                                   << "Q zu hoch" << TargetPlace::Inside;
        QTest::newRow("Fehler") << "KH|7|9|"
                                << "Fehler" << TargetPlace::Inside;
        QTest::newRow("no value") << "KH|7|9|"
                                  << "-" << TargetPlace::Inside;
        QTest::newRow("empty") << "KH|7|9|"
                               << "" << TargetPlace::Inside;
        // Without bounds no number can be out of target, however large.
        QTest::newRow("interval only") << "KH|||7"
                                       << "99.00" << TargetPlace::Inside;
    }
    void placeAgainstTheTarget()
    {
        QFETCH(QString, element);
        QFETCH(QString, value);
        QFETCH(TargetPlace, place);
        const std::optional<TargetRange> range = TargetRanges::decodeElement(element);
        QVERIFY(range);
        QCOMPARE(TargetRanges::placeOf(*range, value), place);
    }

    // Shown texts use a comma and two decimals, unlike the stored form with its point and no
    // padding.
    void textsUseADecimalCommaAndTwoDecimals()
    {
        const TargetRange both { "KH", 7.0, 9.0, {} };
        const TargetRange low { "KH", 7.0, {}, {} };
        const TargetRange high { "Nitrat", {}, 25.0, 7 };
        QCOMPARE(TargetRanges::rangeText(both), QStringLiteral("Zielbereich 7,00 bis 9,00"));
        QCOMPARE(TargetRanges::rangeText(low), QStringLiteral("Zielbereich ab 7,00"));
        QCOMPARE(TargetRanges::rangeText(high), QStringLiteral("Zielbereich bis 25,00"));
        // An interval alone gives no range text.
        QCOMPARE(TargetRanges::rangeText({ "KH", {}, {}, 7 }), QString());
        // Only the bound that was crossed is named, here the lower one.
        QCOMPARE(TargetRanges::placeText(both, TargetPlace::Below), QStringLiteral("unter dem Zielbereich (ab 7,00)"));
        QCOMPARE(TargetRanges::placeText(both, TargetPlace::Above), QStringLiteral("über dem Zielbereich (bis 9,00)"));
        QCOMPARE(TargetRanges::placeText(both, TargetPlace::Inside), QString());
        // 0.125 is exact in binary and therefore a true tie; it must round up, where half-to-even
        // would give 0,12.
        QCOMPARE(TargetRanges::shownNumber(0.125), QStringLiteral("0,13"));
        // Text for an input field is not padded: 7,5 and not 7,50.
        QCOMPARE(TargetRanges::typedNumber(7.5), QStringLiteral("7,5"));
    }

    void typedBounds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<Bound>("value");

        // Empty input is accepted and means "no bound", which is different from being refused.
        QTest::newRow("empty") << "" << true << Bound();
        QTest::newRow("blanks") << "  " << true << Bound();
        QTest::newRow("whole") << "7" << true << Bound(7);
        QTest::newRow("comma") << "7,5" << true << Bound(7.5);
        QTest::newRow("point") << "7.25" << true << Bound(7.25);
        QTest::newRow("leading comma") << ",5" << true << Bound(0.5);
        QTest::newRow("trailing comma") << "7," << true << Bound(7);
        // A third decimal is refused, not rounded away.
        QTest::newRow("three decimals") << "7,125" << false << Bound();
        QTest::newRow("comma alone") << "," << false << Bound();
        QTest::newRow("two points") << "7.5.1" << false << Bound();
        QTest::newRow("negative") << "-1" << false << Bound();
        QTest::newRow("letters") << "sieben" << false << Bound();
    }
    void typedBounds()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // The result has two levels: the outer optional says whether the input was accepted, its
        // value member whether a bound was given. Blank input fills only the outer one.
        const auto read = TargetRanges::readTypedBound(typed);
        QCOMPARE(read.has_value(), accepted);
        if (accepted) {
            QFETCH(Bound, value);
            QCOMPARE(read->value, value);
        }
    }

    // The limits are the same as in the stored form: 1 and 365 are the last accepted values, 0 and
    // 366 are refused, and only whole days count.
    void typedIntervals()
    {
        QCOMPARE(TargetRanges::readTypedInterval(QString())->days, Days());
        QCOMPARE(TargetRanges::readTypedInterval(QStringLiteral("1"))->days, Days(1));
        QCOMPARE(TargetRanges::readTypedInterval(QStringLiteral("365"))->days, Days(365));
        QVERIFY(!TargetRanges::readTypedInterval(QStringLiteral("0")));
        QVERIFY(!TargetRanges::readTypedInterval(QStringLiteral("366")));
        QVERIFY(!TargetRanges::readTypedInterval(QStringLiteral("7,5")));
    }
};

// Runs without any application object, so the code tested here must not come to depend on one.
QTEST_APPLESS_MAIN(TestTargetRange)
#include "tst_target_range.moc"
