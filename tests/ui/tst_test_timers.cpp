// The timer dialogs of the entry pages: choice, countdown driven by tick(), custom timer.
#include "core/step_timer.h"
#include "page_window.h"
#include "test_context.h"
#include "ui/screens/freshwater_page.h"
#include "ui/screens/seawater_page.h"
#include "ui/widgets/choice_dialog.h"
#include "ui/widgets/custom_timer_dialog.h"
#include "ui/widgets/digit_field.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/step_timer_dialog.h"
#include "widget_lookup.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace qm;

namespace {

// Answers the next modal dialog once the event loop runs.
void whenDialogOpens(QObject* context, std::function<void(ModalDialog*)> answer)
{
    // The zero timer only queues the answer, so this must be called before the click that opens
    // the dialog. The answer then runs once events are processed with the dialog up. If the
    // context object dies first, Qt drops the call.
    QTimer::singleShot(0, context, [answer = std::move(answer)] {
        ModalDialog* dialog = activeDialog();
        // A failed check here leaves only this lambda. The test is marked as failed, but the code
        // after the click still runs.
        QVERIFY(dialog);
        answer(dialog);
    });
}

// The countdown just opened. The tests give its seconds through tick(); its own ticker is moved
// out of reach so that it cannot add one on a slow machine.
StepTimerDialog* openCountdown()
{
    // The cast gives null both when no dialog is open and when another kind is, so callers check
    // the result before using it.
    auto* dialog = qobject_cast<StepTimerDialog*>(activeDialog());
    if (dialog) {
        dialog->setTickInterval(std::chrono::hours(1));
    }
    return dialog;
}

// Calls tick() directly, so a count of minutes passes without waiting. The tests keep the tick
// that closes a dialog out of this loop, because the pointer is used again on each round.
void tickTimes(StepTimerDialog* dialog, int n)
{
    for (int i = 0; i < n; ++i) {
        dialog->tick();
    }
}

} // namespace

// Each test gets its own context and opens the page it needs. It then reaches a countdown through
// the choice dialog or the custom timer dialog and drives it by hand with tick().
class TestTimers : public QObject {
    Q_OBJECT

private:
    // Declared before the window, so that it is also destroyed after it: the pages in the window
    // are built on this context.
    std::unique_ptr<TestContext> m_ctx;
    std::unique_ptr<QWidget> m_window;

    // The qualified call is needed, since the member of the same name hides the free function.
    // That function fills m_window, which keeps the page's window alive until cleanup().
    template <class Page> Page* openPage() { return qm::openPage<Page>(m_window, m_ctx->context()); }

    // "Mess-Timer starten", then the option of that name.
    StepTimerDialog* startFromPage(MeasurementPage* page, const QString& name, QStringList* offered = nullptr)
    {
        // The name is copied into the answer, but the list is written through the caller's
        // pointer, so it must still exist when the answer runs.
        whenDialogOpens(this, [name, offered](ModalDialog* dialog) {
            auto* choice = qobject_cast<ChoiceDialog*>(dialog);
            QVERIFY(choice);
            QCOMPARE(choice->title(), QStringLiteral("Welchen Timer starten?"));
            if (offered) {
                *offered = choice->options();
            }
            // The position in options() selects the button, so both must keep the same order.
            clickOn(choice->optionButton(choice->options().indexOf(name)));
        });
        // The choice has to be answered while this click is handled, because the next line already
        // looks for the countdown as the active dialog.
        clickOn(page->timerButton());
        return openCountdown();
    }

private slots:
    void init() { m_ctx = std::make_unique<TestContext>(); }

    void cleanup()
    {
        // A test that failed halfway may leave dialogs open, even one above another. Deleting the
        // active one makes the next one active, until none is left.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            delete modal;
        }
        // The window goes before the context that its pages were given.
        m_window.reset();
        m_ctx.reset();
    }

    void choiceOffersThePageTimers_data()
    {
        // The names are compared as a whole list, so a changed order fails as well as a missing
        // entry. Both pages end with the custom test.
        QTest::addColumn<bool>("freshwater");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Süß") << true
                             << QStringList { "Nitrat/Nitrit", "Phosphat/Calcium", "Eisen sensitiv", "Eisen komplett",
                                    "Kalium/Chlorid", "Silikat", "Ammoniak", "Sauerstoff", "Mangan", "Eigener Test" };
        QTest::newRow("Meer") << false
                              << QStringList { "Nitrat/Nitrit", "Phosphat/Calcium", "Eisen sensitiv", "Kalium",
                                     "Silikat", "Eigener Test" };
    }

    void choiceOffersThePageTimers()
    {
        QFETCH(bool, freshwater);
        QFETCH(QStringList, names);
        // Pointers to two different page classes have no common type for the conditional operator,
        // so both are cast to their base.
        MeasurementPage* page = freshwater ? static_cast<MeasurementPage*>(openPage<FreshwaterPage>())
                                           : static_cast<MeasurementPage*>(openPage<SeawaterPage>());
        QStringList offered;
        StepTimerDialog* countdown = startFromPage(page, QStringLiteral("Nitrat/Nitrit"), &offered);
        QCOMPARE(offered, names);
        QVERIFY(countdown);
        QCOMPARE(countdown->title(), QStringLiteral("Mess-Timer Nitrat/Nitrit – Schritt 1 von 1"));
        // 120 seconds, shown as minutes and seconds before anything has been started.
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("02:00"));
    }

    void dismissingTheChoiceStartsNothing()
    {
        auto* page = openPage<FreshwaterPage>();
        // Escape closes the choice without picking an option. The check below then finds neither
        // the choice nor a countdown.
        whenDialogOpens(this, [](ModalDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        clickOn(page->timerButton());
        QVERIFY(!activeDialog());
    }

    // Step 1 counts 00:30 down to 00:00 with the alarm on its last tick, step 2 starts by itself
    // one tick later at 00:29, and one tick after its 00:00 the dialog closes with the notice.
    void phosphatCalciumAdvancesByItself_data()
    {
        QTest::addColumn<bool>("freshwater");
        QTest::newRow("Süß") << true;
        QTest::newRow("Meer") << false;
    }

    void phosphatCalciumAdvancesByItself()
    {
        QFETCH(bool, freshwater);
        MeasurementPage* page = freshwater ? static_cast<MeasurementPage*>(openPage<FreshwaterPage>())
                                           : static_cast<MeasurementPage*>(openPage<SeawaterPage>());
        // QPointer turns null when the dialog is deleted, which is how the end of this test sees
        // that the countdown has closed.
        QPointer<StepTimerDialog> countdown = startFromPage(page, QStringLiteral("Phosphat/Calcium"));
        QVERIFY(countdown);
        QCOMPARE(countdown->title(), QStringLiteral("Mess-Timer Phosphat/Calcium – Schritt 1 von 2"));
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("00:30"));
        QVERIFY(countdown->startButton()->isVisible());
        QVERIFY(!countdown->isTicking());

        clickOn(countdown->startButton());
        QVERIFY(!countdown->startButton()->isVisible());
        QVERIFY(countdown->isTicking());

        // 30 - 29 leaves one second, the last moment at which no alarm may have been played.
        tickTimes(countdown, 29);
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("00:01"));
        // Gives an alarm queued too early the chance to arrive, so that the empty list below means
        // something.
        QCoreApplication::processEvents();
        QVERIFY(m_ctx->alarmPlayer.played.isEmpty());
        countdown->tick();
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("00:00"));
        // The wait allows for an alarm that is played through the event loop and not within tick()
        // itself.
        QTRY_COMPARE(m_ctx->alarmPlayer.played, QStringList { QStringLiteral(":/assets/sounds/alarm.wav") });

        // This is tick 31. It changes the step and already counts for the new one: 30 - 1 = 29.
        countdown->tick();
        QCOMPARE(countdown->title(), QStringLiteral("Mess-Timer Phosphat/Calcium – Schritt 2 von 2"));
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("00:29"));
        QVERIFY(!countdown->startButton()->isVisible());
        QVERIFY(countdown->isTicking());

        // The second step has 29 seconds left after the changing tick, so 29 ticks and not 30
        // bring it to zero.
        tickTimes(countdown, 29);
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("00:00"));
        QTRY_COMPARE(m_ctx->alarmPlayer.played.size(), 2);
        // Reaching zero does not close the dialog; that takes one more tick, so 00:00 stays on
        // show for a second.
        QVERIFY(countdown->isVisible());

        countdown->tick();
        // The deletion may come through the event loop, hence the wait. The notice is then looked
        // up on the page, which outlives the dialog.
        QTRY_VERIFY(!countdown);
        Notice* notice = Notice::current(page);
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("Alle Timer für Phosphat/Calcium beendet!"));
        QCOMPARE(notice->durationMs(), 4000);
    }

    void eisenKomplettWaitsBeforeTheNextStep()
    {
        auto* page = openPage<FreshwaterPage>();
        StepTimerDialog* countdown = startFromPage(page, QStringLiteral("Eisen komplett"));
        QVERIFY(countdown);
        countdown->startCountdown();
        // Enough for a first step of up to 120 seconds and the tick that moves on. The new step
        // waits, so this tick takes nothing from its 30 seconds, unlike with automatic advance.
        tickTimes(countdown, 121);
        QCOMPARE(countdown->title(), QStringLiteral("Mess-Timer Eisen komplett – Schritt 2 von 3"));
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("00:30"));
        QVERIFY(countdown->startButton()->isVisible());
        QVERIFY(!countdown->isTicking());
        // Waiting: further seconds change nothing until "Starten".
        tickTimes(countdown, 5);
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("00:30"));
        // Only after this click do ticks count again: 30 - 1 = 29.
        clickOn(countdown->startButton());
        countdown->tick();
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("00:29"));
    }

    // Keyboard alone: Enter starts a waiting step wherever it waits, and never cancels the timer.
    void enterStartsEveryWaitingStep()
    {
        auto* page = openPage<FreshwaterPage>();
        QPointer<StepTimerDialog> countdown = startFromPage(page, QStringLiteral("Eisen komplett"));
        QVERIFY(countdown);
        // Focus can arrive a little after the dialog opens. The key goes to whatever has the
        // focus, so the test must wait until that is the start button.
        QTRY_COMPARE(QApplication::focusWidget(), countdown->startButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(countdown->isTicking());

        for (int step = 2; step <= 3; ++step) {
            // The remaining seconds are read once, before the ticks begin. They bring the step to
            // zero, and the extra one moves on to the next step, whatever its length.
            tickTimes(countdown, int(countdown->timer().remaining()) + 1);
            QCOMPARE(countdown->title(), QStringLiteral("Mess-Timer Eisen komplett – Schritt %1 von 3").arg(step));
            QVERIFY(!countdown->isTicking());
            QTRY_COMPARE(QApplication::focusWidget(), countdown->startButton());
            // Key_Enter is the key of the number pad, Key_Return above the one of the main block;
            // both must start a step.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
            // Null here would mean that the key had hit the cancel button and closed the timer.
            QVERIFY(countdown);
            QVERIFY2(countdown->isTicking(), "Enter must start the next step");
        }
    }

    void startingTwiceStartsOneCountdown()
    {
        auto* page = openPage<FreshwaterPage>();
        StepTimerDialog* countdown = startFromPage(page, QStringLiteral("Silikat"));
        QVERIFY(countdown);
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("03:00"));
        countdown->startCountdown();
        // A second start of a running step changes nothing: 180 seconds less one tick are 179,
        // shown as 02:59.
        countdown->startCountdown();
        countdown->tick();
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("02:59"));
    }

    void clickBesideTheCountdownDoesNotCloseIt()
    {
        auto* page = openPage<FreshwaterPage>();
        QPointer<StepTimerDialog> countdown = startFromPage(page, QStringLiteral("Ammoniak"));
        QVERIFY(countdown);
        countdown->startCountdown();
        // The dialog widget is larger than its panel, so a point this near its corner lies beside
        // the panel but still reaches the dialog.
        QTest::mouseClick(countdown, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::keyClick(countdown, Qt::Key_Escape);
        QVERIFY(countdown->isVisible());

        // Cancelling is the way out of a running countdown. It ends without the closing notice and
        // without an alarm.
        clickOn(countdown->button(QStringLiteral("Abbrechen")));
        QTRY_VERIFY(!countdown);
        QVERIFY(!Notice::current(page));
        QVERIFY(m_ctx->alarmPlayer.played.isEmpty());
    }

    void customStepCountIsAtMostFive()
    {
        auto* page = openPage<FreshwaterPage>();
        CustomTimerDialog* dialog = page->showCustomTimerDialog();
        QCOMPARE(dialog->title(), QStringLiteral("Eigenen Test konfigurieren"));
        QVERIFY(!dialog->automaticAdvanceBox()->isChecked());
        QCOMPARE(dialog->automaticAdvanceBox()->text(), QStringLiteral("Automatisch weiterschalten"));
        QTest::keyClicks(dialog->countField(), QStringLiteral("2"));
        QCOMPARE(dialog->durationFields().size(), 2);
        // The first field is filled so that the check for empty fields below would notice a value
        // carried over from the old ones.
        QTest::keyClicks(dialog->durationFields().at(0), QStringLiteral("30"));
        // A new count makes new, empty fields.
        dialog->countField()->clear();
        // The digit 7 is above the limit and is turned into 5 in the field itself, so the text and
        // the number of duration fields agree.
        QTest::keyClicks(dialog->countField(), QStringLiteral("7"));
        QCOMPARE(dialog->countField()->text(), QStringLiteral("5"));
        QCOMPARE(dialog->durationFields().size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(dialog->durationFields().at(i)->accessibleName(),
                QStringLiteral("Dauer Schritt %1 (Sekunden)").arg(i + 1));
            QVERIFY(dialog->durationFields().at(i)->text().isEmpty());
        }
    }

    // Five steps are taller than the smallest window: the steps scroll, the buttons stay in it.
    void fiveStepsFitTheSmallestWindow()
    {
        auto* page = openPage<FreshwaterPage>();
        m_window->resize(640, 560);
        // The page is given the new window size by hand, so that the test does not depend on when
        // a layout would do it.
        page->resize(m_window->size());
        CustomTimerDialog* dialog = page->showCustomTimerDialog();
        QTest::keyClicks(dialog->countField(), QStringLiteral("5"));
        QCOMPARE(dialog->durationFields().size(), 5);
        // The dialog covers the whole window. Its own rectangle can therefore stand for the window
        // in the checks that follow.
        QTRY_COMPARE(dialog->geometry(), m_window->geometry());
        const QRect shown = dialog->rect();
        QTRY_VERIFY(shown.contains(dialog->panel()->geometry()));
        for (const QString& label : { QStringLiteral("Okay"), QStringLiteral("Abbrechen") }) {
            QPushButton* button = dialog->button(label);
            // The button's position is relative to its parent, so it is mapped to the dialog
            // before the rectangles are compared.
            const QRect place(button->mapTo(dialog, QPoint(0, 0)), button->size());
            QVERIFY2(shown.contains(place), qPrintable(label));
        }
        // Tab reaches the last step, which scrolls into sight.
        DigitField* last = dialog->durationFields().last();
        // Starting from the fourth field, a single Tab must lead to the fifth.
        DigitField* fourth = dialog->durationFields().at(3);
        fourth->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(fourth->hasFocus());
        QTest::keyClick(fourth, Qt::Key_Tab);
        QTRY_VERIFY(last->hasFocus());
        // Mapped to the panel, the field lies inside its rectangle only once the steps have
        // scrolled. Focus alone would not show that.
        QTRY_VERIFY(dialog->panel()->rect().contains(QRect(last->mapTo(dialog->panel(), QPoint(0, 0)), last->size())));
    }

    void invalidCustomTimerIsRefused_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("durations");
        QTest::newRow("one of three empty") << "3" << QStringList { "10", "", "20" };
        // Without a count there are no duration fields, so the empty list fits and the typing loop
        // does nothing.
        QTest::newRow("no count") << "" << QStringList {};
        QTest::newRow("count 0") << "0" << QStringList {};
        // Twenty nines exceed even the unsigned 64-bit maximum of about 1.8e19, so the text
        // consists of digits only and still cannot become a number.
        QTest::newRow("too large for 64 bits") << "1" << QStringList { "99999999999999999999" };
    }

    void invalidCustomTimerIsRefused()
    {
        QFETCH(QString, count);
        QFETCH(QStringList, durations);
        auto* page = openPage<FreshwaterPage>();
        QPointer<CustomTimerDialog> dialog = page->showCustomTimerDialog();
        // The count comes first, because typing it creates the duration fields that the loop
        // fills.
        QTest::keyClicks(dialog->countField(), count);
        for (int i = 0; i < durations.size(); ++i) {
            QTest::keyClicks(dialog->durationFields().at(i), durations.at(i));
        }
        clickOn(dialog->button(QStringLiteral("Okay")));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(activeDialog(), dialog.data());
        // The notice is looked up on the dialog and not on the page, since the dialog stays open
        // for the correction.
        Notice* notice = Notice::current(dialog);
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("Bitte gültige Schritt-Dauern angeben."));
        QVERIFY(notice->isVisible());
    }

    void customTimerRuns_data()
    {
        QTest::addColumn<QStringList>("durations");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("firstShown");
        // 6000 / 60 = 100 minutes: the minutes may grow to three digits and do not turn into
        // hours.
        QTest::newRow("6000 s") << QStringList { "6000" } << false << "100:00";
        QTest::newRow("two steps, automatic") << QStringList { "5", "61" } << true << "00:05";
    }

    void customTimerRuns()
    {
        QFETCH(QStringList, durations);
        QFETCH(bool, automatic);
        QFETCH(QString, firstShown);
        auto* page = openPage<FreshwaterPage>();
        QPointer<CustomTimerDialog> dialog = page->showCustomTimerDialog();
        QTest::keyClicks(dialog->countField(), QString::number(durations.size()));
        for (int i = 0; i < durations.size(); ++i) {
            QTest::keyClicks(dialog->durationFields().at(i), durations.at(i));
        }
        dialog->automaticAdvanceBox()->setChecked(automatic);
        clickOn(dialog->button(QStringLiteral("Okay")));
        // The configuration dialog must be gone before the countdown is looked up as the active
        // dialog.
        QTRY_VERIFY(!dialog);
        StepTimerDialog* countdown = openCountdown();
        QVERIFY(countdown);
        QCOMPARE(
            countdown->title(), QStringLiteral("Mess-Timer Eigener Test – Schritt 1 von %1").arg(durations.size()));
        QCOMPARE(countdown->shownRemaining(), firstShown);
        QCOMPARE(countdown->timer().automaticAdvance(), automatic);
        if (durations.size() == 2) {
            countdown->startCountdown();
            // Five ticks bring the first step from 5 to 0. The sixth changes to the second step
            // and counts there at once.
            tickTimes(countdown, 6);
            QCOMPARE(countdown->shownRemaining(), QStringLiteral("01:00")); // 61 - 1
            QVERIFY(countdown->isTicking());
        }
    }

    void zeroSecondStepEndsAtTheFirstTickWithoutAlarm()
    {
        auto* page = openPage<SeawaterPage>();
        QPointer<CustomTimerDialog> dialog = page->showCustomTimerDialog();
        QTest::keyClicks(dialog->countField(), QStringLiteral("1"));
        QTest::keyClicks(dialog->durationFields().at(0), QStringLiteral("0"));
        clickOn(dialog->button(QStringLiteral("Okay")));
        QTRY_VERIFY(!dialog);
        QPointer<StepTimerDialog> countdown = openCountdown();
        QVERIFY(countdown);
        QCOMPARE(countdown->shownRemaining(), QStringLiteral("00:00"));
        clickOn(countdown->startButton());
        // The count already stands at zero, so this tick ends the timer instead of reaching zero.
        // The alarm belongs to reaching zero and stays silent.
        countdown->tick();
        QTRY_VERIFY(!countdown);
        QCoreApplication::processEvents();
        QVERIFY(m_ctx->alarmPlayer.played.isEmpty());
        QCOMPARE(Notice::current(page)->text(), QStringLiteral("Alle Timer für Eigener Test beendet!"));
    }

    void customDialogIsDismissedByAClickBesideIt()
    {
        auto* page = openPage<FreshwaterPage>();
        QPointer<CustomTimerDialog> dialog = page->showCustomTimerDialog();
        // The same click that a running countdown ignores closes this dialog, where no measurement
        // is under way yet.
        QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTRY_VERIFY(!dialog);
        QVERIFY(!activeDialog());
    }

    void enterInAFieldOnlyEndsTyping()
    {
        auto* page = openPage<FreshwaterPage>();
        QPointer<CustomTimerDialog> dialog = page->showCustomTimerDialog();
        QTest::keyClicks(dialog->countField(), QStringLiteral("1"));
        dialog->durationFields().at(0)->setFocus();
        QTest::keyClicks(dialog->durationFields().at(0), QStringLiteral("9"));
        // Return takes the focus from the field but must not press "Okay": the entry is valid, so
        // that would close the dialog and start a countdown.
        QTest::keyClick(dialog->durationFields().at(0), Qt::Key_Return);
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!dialog->durationFields().at(0)->hasFocus());
        QVERIFY(!Notice::current(dialog));
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(TestTimers)
#include "tst_test_timers.moc"
