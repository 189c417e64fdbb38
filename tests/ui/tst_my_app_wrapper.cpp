/*
 * Starts the program's gate widget and its application object against temporary stores and checks
 * which page comes up. The gate begins in a loading state, reads the preferences and then moves on
 * to the tour or the home page, depending on a stored flag. A restart is imitated by a second
 * preference store on the same files, so whatever the next start should see must be on disk by
 * then. The reminder tests go through the application object and compare stored capsule dates with
 * the context's fixed clock.
 */
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/home_screen.h"
#include "ui/my_app.h"
#include "ui/my_app_wrapper.h"
#include "ui/screens/onboarding_screen.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/progress_indicator.h"
#include "widget_lookup.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace qm;

namespace {

Value aquarium(const QString& id, const QString& name)
{
    Value record;
    record.set(QStringLiteral("id"), Value::fromText(id));
    record.set(QStringLiteral("name"), Value::fromText(name));
    record.set(QStringLiteral("suesswasser"), Value::fromBool(true));
    return record;
}

// A context for the next start of the program: the same files, a new preference store.
struct NextStart {
    // Everything except the preference store is borrowed from `first`, aquarium box and clock
    // included, so `first` has to outlive this object.
    explicit NextStart(TestContext& first)
        : prefs(first.prefsPath())
        , context { prefs, first.context().aquarienBox, first.folders, first.urlOpener, first.screenAwake,
            first.fileDialogs, first.alarmPlayer, first.clipboard, first.clock }
    { }
    // Must stay declared before `context`: members are initialised in this order, and the context
    // is built from the store.
    PreferenceStore prefs;
    AppContext context;
};

// Lists only the changes. The initial Loading is missing from it, because the gate is already in
// that state when a spy can be attached.
QList<MyAppWrapper::State> statesOf(const QSignalSpy& spy)
{
    QList<MyAppWrapper::State> states;
    for (const QList<QVariant>& args : spy) {
        states << args.at(0).value<MyAppWrapper::State>();
    }
    return states;
}

}  // namespace

class TestMyAppWrapper : public QObject {
    Q_OBJECT

private slots:
    void firstRunLoadsThenTourThenHomeAndHomeFromThenOn()
    {
        TestContext first;
        {
            MyAppWrapper gate(first.context());
            QSignalSpy states(&gate, &MyAppWrapper::stateChanged);
            gate.resize(900, 700);
            gate.show();
            // Compared without waiting: loading cannot have finished yet, as it ends only once the
            // QTRY below lets events run.
            QCOMPARE(gate.state(), MyAppWrapper::State::Loading);
            QVERIFY(gate.findChild<ProgressIndicator*>());
            QVERIFY(shownTexts(&gate).isEmpty()); // nothing but the indicator

            QTRY_COMPARE(gate.state(), MyAppWrapper::State::Tour);
            auto* tour = qobject_cast<OnboardingScreen*>(gate.shownPage());
            QVERIFY(tour);
            clickOn(findByName<QPushButton>(tour, QStringLiteral("Überspringen")));
            QTRY_COMPARE(gate.state(), MyAppWrapper::State::Home);
            QVERIFY(qobject_cast<HomeScreen*>(gate.shownPage()));
            QCOMPARE(statesOf(states),
                (QList<MyAppWrapper::State> { MyAppWrapper::State::Tour, MyAppWrapper::State::Home }));
        }
        NextStart next(first);
        MyAppWrapper gate(next.context);
        QSignalSpy states(&gate, &MyAppWrapper::stateChanged);
        QTRY_COMPARE(gate.state(), MyAppWrapper::State::Home);
        // Exactly one change, so the tour does not appear even briefly before the home page. This
        // gate is never shown, so loading does not depend on show().
        QCOMPARE(statesOf(states), QList<MyAppWrapper::State> { MyAppWrapper::State::Home });
    }

    void storedFlagDecides_data()
    {
        QTest::addColumn<int>("seen"); // -1 absent, 0 false, 1 true
        QTest::addColumn<MyAppWrapper::State>("expected");
        QTest::newRow("absent") << -1 << MyAppWrapper::State::Tour;
        QTest::newRow("false (from a backup)") << 0 << MyAppWrapper::State::Tour;
        QTest::newRow("true") << 1 << MyAppWrapper::State::Home;
    }

    void storedFlagDecides()
    {
        QFETCH(int, seen);
        QFETCH(MyAppWrapper::State, expected);
        TestContext first;
        // With -1 nothing is written and the key stays absent. Otherwise the flush is needed,
        // because the next start has its own store and sees only what is in the file.
        if (seen >= 0) {
            (void)first.prefs().writeBool(QStringLiteral("seenOnboarding"), seen == 1);
            QVERIFY(first.prefs().flush().ok());
        }
        NextStart next(first);
        QVERIFY(!next.prefs.isLoaded()); // the gate is what reads the file
        MyAppWrapper gate(next.context);
        QCOMPARE(gate.state(), MyAppWrapper::State::Loading);
        // Waits only for the end of loading and then compares once, so a wrong page that is
        // corrected a moment later still fails.
        QTRY_VERIFY(gate.state() != MyAppWrapper::State::Loading);
        QCOMPARE(gate.state(), expected);
    }

    void unreadablePreferenceFileDoesNotLockTheUserOut()
    {
        TestContext first;
        // Reading the file fails, and the gate then behaves as if the flag were absent: it shows
        // the tour instead of staying in Loading.
        QVERIFY(QDir().mkpath(first.prefsPath())); // a folder where the file should be
        NextStart next(first);
        MyAppWrapper gate(next.context);
        QTRY_COMPARE(gate.state(), MyAppWrapper::State::Tour);
    }

    void dueCapsulesAreShownOnceOverWhateverIsShown()
    {
        TestContext context; // 5 March 2025, 10:00
        QVERIFY(context.aquarien().append(aquarium(QStringLiteral("a"), QStringLiteral("Wohn_zimmer"))).ok());
        QVERIFY(context.aquarien().append(aquarium(QStringLiteral("b"), QStringLiteral("Riff"))).ok());
        QVERIFY(context.aquarien().append(aquarium(QStringLiteral("c"), QStringLiteral("Ohne Datum"))).ok());
        (void)context.prefs().writeString(QStringLiteral("duengekapseln_datum_a"), QStringLiteral("1.1.2025"));
        (void)context.prefs().writeString(QStringLiteral("duengekapseln_datum_b"), QStringLiteral("24.12.2024"));

        MyApp app(context.context());
        QSignalSpy done(app.gate(), &MyAppWrapper::reminderDone);
        app.show();
        QTRY_VERIFY(activeDialog());
        ModalDialog* dialog = activeDialog();
        QCOMPARE(dialog->title(), QStringLiteral("Erinnerung"));
        // New capsules are due after 70 days. From 1 January to 5 March are 63 days, which leaves
        // 7; from 24 December they are 71, which is 1 too many. The third aquarium has no date and
        // is left out.
        QCOMPARE(dialog->text(),
            QStringLiteral("Aquarium \"Wohn zimmer\": Neue Düngekapseln fällig in 7 Tagen.\n\n"
                           "Aquarium \"Riff\": Neue Düngekapseln seit 1 Tagen fällig."));
        // The signal has already come while the dialog is still open, so it does not wait for OK.
        QCOMPARE(done.size(), 1);
        clickOn(dialog->button(QStringLiteral("OK")));
        QTRY_VERIFY(!activeDialog());

        // finishing the tour and changing pages do not bring it back
        QTRY_COMPARE(app.gate()->state(), MyAppWrapper::State::Tour);
        clickOn(findByName<QPushButton>(app.gate()->shownPage(), QStringLiteral("Überspringen")));
        QTRY_COMPARE(app.gate()->state(), MyAppWrapper::State::Home);
        auto* home = qobject_cast<HomeScreen*>(app.gate()->shownPage());
        home->_onItemTapped(2);
        home->_onItemTapped(0);
        // Gives a reminder that might have been queued by the page changes the chance to appear
        // before the check.
        QCoreApplication::processEvents();
        QVERIFY(!activeDialog());
        QCOMPARE(done.size(), 1);
    }

    void nothingDueShowsNoDialog()
    {
        TestContext context;
        // 2 January is 62 days back, which leaves 8 of the 70. That is one day outside the 7 days
        // at which the test above still gets its reminder.
        QVERIFY(context.aquarien().append(aquarium(QStringLiteral("a"), QStringLiteral("Becken"))).ok());
        (void)context.prefs().writeString(QStringLiteral("duengekapseln_datum_a"), QStringLiteral("2.1.2025"));
        MyApp app(context.context());
        QSignalSpy done(app.gate(), &MyAppWrapper::reminderDone);
        app.show();
        // Waiting for the signal proves that the dates have been checked; without it, a missing
        // dialog could just mean that the test looked too early.
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.at(0).at(0).toBool(), false);
        QVERIFY(!activeDialog());
    }

    void windowIsGermanAndTitled()
    {
        TestContext context;
        MyApp app(context.context());
        QCOMPARE(app.windowTitle(), QStringLiteral("Quellmolch"));
        // A default-constructed QLocale is the process-wide default, so this holds only after
        // MyApp has been constructed. The same goes for the translation below: without a matching
        // translator, translate() returns the English source text.
        QCOMPARE(QLocale().language(), QLocale::German);
        QCOMPARE(QLocale().territory(), QLocale::Germany);
        // Qt's own texts (here a line edit's context menu) come in German
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopieren"));
    }
};

QTEST_MAIN(TestMyAppWrapper)
#include "tst_my_app_wrapper.moc"
