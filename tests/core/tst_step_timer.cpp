/*
 * Pins down how StepTimer counts through a list of timed steps and how typed text becomes a custom
 * timer. The tests call tick() themselves, so no real time has to pass, and read the alarm,
 * stepChanged and finished flags it returns. start() has to come before counting, and again after
 * each hand-over when the timer does not advance by itself. runToEnd() does this driving for the
 * longer scenarios and records the tick numbers, while tables of rows cover the predefined timers,
 * the time format and user input.
 */
#include "core/step_timer.h"

#include <QTest>

using namespace qm;

namespace {

// What a countdown does from "Starten" to its end, tick by tick (ticks counted from 1).
struct Trace {
    QList<int> alarms;
    QList<int> stepChanges;
    int finishedAt = -1;
    QStringList shownAfterStepChange;
    bool startRefused = false;
};

// Ticks until the timer ends and calls start() again whenever a step change leaves it stopped. The
// caller starts the first step; otherwise nothing counts and the loop gives up at maxTicks with
// finishedAt still -1. Numbering begins at 1 on each call, so results are relative to where the
// timer stood on entry.
Trace runToEnd(StepTimer& timer, int maxTicks = 10000)
{
    Trace trace;
    for (int tick = 1; tick <= maxTicks && !timer.isFinished(); ++tick) {
        const auto events = timer.tick();
        if (events.alarm)
            trace.alarms.append(tick);
        if (events.stepChanged) {
            trace.stepChanges.append(tick);
            trace.shownAfterStepChange.append(timer.remainingText());
            // Restarting uses up no tick: after a hand-over at tick 31 into 180 seconds, the next
            // alarm falls on 31 + 180 = 211. A refusal is only recorded, because QVERIFY returns
            // without a value and does not fit in a function that returns a Trace.
            if (!timer.isRunning() && !timer.start())
                trace.startRefused = true;
        }
        if (events.finished)
            trace.finishedAt = tick;
    }
    return trace;
}

// The name must be one of the page's predefined timers; "Eigener Test" is in the name list but has
// no definition to take.
StepTimer predefined(bool freshwater, const QString& name)
{
    return StepTimer(StepTimer::predefinedTimer(freshwater, name).value());
}

} // namespace

// Qt Test runs the private slots as tests and first calls the slot of the same name ending in
// _data, if there is one, to fill the table that QFETCH reads by column name and type.
class TestStepTimer : public QObject {
    Q_OBJECT
private slots:
    void predefinedTimersOfBothPages_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QList<StepTimerDefinition>>("timers");
        QTest::newRow("Süßwasser") << true
                                   << QList<StepTimerDefinition> {
                                          { "Nitrat/Nitrit", { 120 }, false },
                                          { "Phosphat/Calcium", { 30, 30 }, true },
                                          { "Eisen sensitiv", { 60, 60 }, false },
                                          { "Eisen komplett", { 120, 30, 180 }, false },
                                          { "Kalium/Chlorid", { 60 }, false },
                                          { "Silikat", { 180, 60, 60 }, false },
                                          { "Ammoniak", { 30, 60 }, false },
                                          { "Sauerstoff", { 10, 180 }, false },
                                          { "Mangan", { 60, 120 }, false },
                                      };
        QTest::newRow("Meerwasser") << false
                                    << QList<StepTimerDefinition> {
                                           { "Nitrat/Nitrit", { 120 }, false },
                                           { "Phosphat/Calcium", { 30, 30 }, true },
                                           { "Eisen sensitiv", { 60, 60 }, false },
                                           { "Kalium", { 60 }, false },
                                           { "Silikat", { 180, 60, 60 }, false },
                                       };
    }
    void predefinedTimersOfBothPages()
    {
        QFETCH(bool, freshwater);
        QFETCH(QList<StepTimerDefinition>, timers);
        QVERIFY(StepTimer::predefinedTimers(freshwater) == timers);
        QStringList names;
        for (const auto& t : timers)
            names.append(t.name);
        names.append("Eigener Test");
        QCOMPARE(StepTimer::timerNames(freshwater), names);
        QVERIFY(!StepTimer::predefinedTimer(freshwater, "Eigener Test"));
    }

    void phosphatCalciumAdvancesByItself_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::newRow("Süßwasser") << true;
        QTest::newRow("Meerwasser") << false;
    }
    void phosphatCalciumAdvancesByItself()
    {
        QFETCH(bool, freshwater);
        StepTimer timer = predefined(freshwater, "Phosphat/Calcium");
        QCOMPARE(timer.remainingText(), QString("00:30"));
        QVERIFY(!timer.isRunning());
        QVERIFY(timer.start());

        // Ticks 1 to 29 take 00:30 down to 00:01 in silence; the alarm belongs to the tick that
        // reaches 00:00, not to the hand-over after it.
        for (int i = 0; i < 29; ++i)
            QVERIFY(!timer.tick().alarm);
        QCOMPARE(timer.remainingText(), QString("00:01"));
        auto events = timer.tick(); // tick 30
        QVERIFY(events.alarm);
        QVERIFY(!events.stepChanged);
        QCOMPARE(timer.remainingText(), QString("00:00"));
        // In automatic mode the hand-over tick already counts for the new step, so 30 seconds show
        // as 00:29 at once. Two 30-second steps therefore end at tick 31 + 30 = 61, not 62.
        events = timer.tick(); // tick 31: hand-over, already running
        QVERIFY(events.stepChanged && !events.alarm && !events.finished);
        QCOMPARE(timer.stepIndex(), 1);
        QVERIFY(timer.isRunning());
        QCOMPARE(timer.remainingText(), QString("00:29"));

        const Trace rest = runToEnd(timer);
        // Relative to tick 31: 00:29 reaches 00:00 after 29 ticks, with the alarm; one tick later it ends.
        QCOMPARE(rest.alarms, QList<int>({ 29 }));
        QVERIFY(rest.stepChanges.isEmpty());
        QCOMPARE(rest.finishedAt, 30);
        QVERIFY(!timer.isRunning());
        QCOMPARE(timer.name(), QString("Phosphat/Calcium"));
    }

    void eisenKomplettWaitsBetweenSteps()
    {
        StepTimer timer = predefined(true, "Eisen komplett");
        QCOMPARE(timer.stepCount(), 3);
        QVERIFY(timer.start());
        // These ticks bring the first step to 00:00; tick 121 hands over. A manual timer stops
        // there with the second step still at its full 00:30, unlike the 00:29 of an automatic
        // one.
        for (int i = 0; i < 120; ++i)
            timer.tick();
        const auto events = timer.tick();
        QVERIFY(events.stepChanged);
        QCOMPARE(timer.stepIndex(), 1);
        QVERIFY(!timer.isRunning());
        QCOMPARE(timer.remainingText(), QString("00:30"));

        // Waiting for "Starten": ticks change nothing.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!timer.tick().alarm);
        QCOMPARE(timer.remaining(), qint64(30));

        QVERIFY(timer.start());
        const Trace rest = runToEnd(timer);
        QCOMPARE(rest.alarms, QList<int>({ 30, 30 + 1 + 180 }));
        QCOMPARE(rest.stepChanges, QList<int>({ 31 }));
        QCOMPARE(rest.shownAfterStepChange, QStringList({ "03:00" }));
        QCOMPARE(rest.finishedAt, 30 + 1 + 180 + 1);
        QVERIFY(!rest.startRefused);
    }

    void remainingTime_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three minutes") << qint64(180) << "03:00";
        // Minutes are not folded into hours and may take more than two digits: 6000 / 60 = 100.
        QTest::newRow("100 minutes") << qint64(6000) << "100:00";
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("under a minute") << qint64(59) << "00:59";
        QTest::newRow("minute and second") << qint64(61) << "01:01";
    }
    void remainingTime()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, shown);
        QCOMPARE(StepTimer::formatRemaining(seconds), shown);
    }

    void customStepCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("corrected"); // null: the field keeps its text
        QTest::newRow("seven becomes five") << "7" << 5 << "5";
        QTest::newRow("five stays") << "5" << 5 << QString();
        QTest::newRow("three") << "3" << 3 << QString();
        QTest::newRow("blanks around") << " 2 " << 2 << QString();
        // Text that gives no usable number counts as 0 and stays as typed. That includes a value
        // beyond 64 bits, which must not pass as a large count and be cut to five like the 7
        // above.
        QTest::newRow("empty") << "" << 0 << QString();
        QTest::newRow("zero") << "0" << 0 << QString();
        QTest::newRow("not a number") << "drei" << 0 << QString();
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << 0 << QString();
    }
    void customStepCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, corrected);
        const auto result = StepTimer::customStepCount(text);
        QCOMPARE(result.count, count);
        QCOMPARE(result.correctedText.value_or(QString()), corrected);
        // QString treats null and empty as equal, so the comparison above cannot tell a missing
        // correction from an empty one; has_value() can.
        QCOMPARE(result.correctedText.has_value(), !corrected.isNull());
    }

    void customTimerValidation_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("durations");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<qint64>>("steps");
        // A duration of 0 is valid and blanks around a number are ignored, but one empty,
        // negative, non-numeric or too large entry rejects the whole timer.
        QTest::newRow("three steps") << "3" << QStringList { "10", " 20 ", "0" } << true << QList<qint64> { 10, 20, 0 };
        QTest::newRow("one empty of three") << "3" << QStringList { "10", "", "20" } << false << QList<qint64> {};
        QTest::newRow("no count") << "" << QStringList {} << false << QList<qint64> {};
        QTest::newRow("count zero") << "0" << QStringList {} << false << QList<qint64> {};
        QTest::newRow("letters") << "1" << QStringList { "zehn" } << false << QList<qint64> {};
        QTest::newRow("beyond 64 bits") << "1" << QStringList { "99999999999999999999" } << false << QList<qint64> {};
        QTest::newRow("negative") << "1" << QStringList { "-5" } << false << QList<qint64> {};
        // The count cut to five also decides how many durations are needed, so five entries are
        // enough for a typed 7.
        QTest::newRow("seven read as five")
            << "7" << QStringList { "1", "2", "3", "4", "5" } << true << QList<qint64> { 1, 2, 3, 4, 5 };
    }
    void customTimerValidation()
    {
        QFETCH(QString, count);
        QFETCH(QStringList, durations);
        QFETCH(bool, accepted);
        QFETCH(QList<qint64>, steps);
        for (bool automatic : { false, true }) {
            const auto result = StepTimer::customTimer(count, durations, automatic);
            QCOMPARE(result.ok(), accepted);
            if (!accepted) {
                QCOMPARE(result.error(), QString("Bitte gültige Schritt-Dauern angeben."));
                continue;
            }
            QCOMPARE(result->name, QString("Eigener Test"));
            QCOMPARE(result->steps, steps);
            QCOMPARE(result->automaticAdvance, automatic);
        }
    }

    // The alarm marks a count that drops to 00:00. A step that begins there has no such drop, so
    // its first tick goes straight to finished.
    void zeroSecondStepEndsWithoutAlarm()
    {
        StepTimer timer(StepTimerDefinition { "Eigener Test", { 0 }, false });
        QCOMPARE(timer.remainingText(), QString("00:00"));
        QVERIFY(timer.start());
        const auto events = timer.tick();
        QVERIFY(events.finished);
        QVERIFY(!events.alarm);
        QVERIFY(timer.isFinished());
    }

    void automaticAdvanceIntoShortSteps()
    {
        // A 0-second step after automatic advance stays at 00:00 instead of going below zero.
        StepTimer timer(StepTimerDefinition { "Eigener Test", { 2, 0, 1, 3 }, true });
        QVERIFY(timer.start());
        const Trace trace = runToEnd(timer);
        // Tick 2 empties the first step with an alarm. Tick 3 enters the 0-second step; tick 4
        // enters the 1-second step and uses it up at once, both without an alarm. Tick 5 enters
        // the last step at 00:02, tick 7 empties it with an alarm and tick 8 ends the timer.
        QCOMPARE(trace.alarms, QList<int>({ 2, 7 }));
        QCOMPARE(trace.stepChanges, QList<int>({ 3, 4, 5 }));
        QCOMPARE(trace.shownAfterStepChange, QStringList({ "00:00", "00:00", "00:02" }));
        QCOMPARE(trace.finishedAt, 8);
    }

    void startingTwiceRunsOneCountdown()
    {
        StepTimer timer = predefined(true, "Nitrat/Nitrit");
        QCOMPARE(timer.remainingText(), QString("02:00"));
        QVERIFY(timer.start());
        // A refused start leaves the count alone: it neither resets the step nor makes ticks count
        // twice, so one tick takes 120 to 119.
        QVERIFY(!timer.start());
        timer.tick();
        QCOMPARE(timer.remaining(), qint64(119));
        QVERIFY(!timer.start());
        const Trace trace = runToEnd(timer);
        QCOMPARE(trace.alarms, QList<int>({ 119 }));
        QCOMPARE(trace.finishedAt, 120);
        // A finished timer cannot be started again, and a tick after the end does not report
        // finished a second time.
        QVERIFY(!timer.start());
        QVERIFY(!timer.tick().finished);
    }

    void notStartedTimerDoesNotCount()
    {
        // Kalium has a timer of its own only on the seawater page; freshwater has Kalium/Chlorid,
        // so the flag must be false here.
        StepTimer timer = predefined(false, "Kalium");
        for (int i = 0; i < 3; ++i) {
            const auto events = timer.tick();
            QVERIFY(!events.alarm && !events.stepChanged && !events.finished);
        }
        QCOMPARE(timer.remaining(), qint64(60));
    }
};

// Supplies main() with a QCoreApplication, so the tests need no display. The .moc include follows
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStepTimer)
#include "tst_step_timer.moc"
