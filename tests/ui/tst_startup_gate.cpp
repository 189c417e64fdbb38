#include "depot_bytes.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/home_screen.h"
#include "ui/main_window.h"
#include "ui/screens/tour_screen.h"
#include "ui/startup_gate.h"
#include "ui/store_repair_dialog.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/progress_indicator.h"
#include "widget_lookup.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// The id is what ties a record to its capsule date: record "a" belongs to the preference
// "duengekapseln_datum_a". The record is only built here; the caller appends it to the store.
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
    explicit NextStart(TestContext& first)
        : prefs(first.prefsPath())
        , context { prefs, first.context().openedAquariums, first.folders, first.urlOpener, first.screenAwake,
            first.fileDialogs, first.alarmPlayer, first.clipboard, first.clock }
    { }
    PreferenceStore prefs;
    AppContext context;
};

// Each spy entry is the argument list of one emission, with the state as first argument. Comparing
// the whole sequence also catches extra or repeated changes, which a look at the final state would
// miss.
QList<StartupGate::State> statesOf(const QSignalSpy& spy)
{
    QList<StartupGate::State> states;
    for (const QList<QVariant>& args : spy) {
        states << args.at(0).value<StartupGate::State>();
    }
    return states;
}

} // namespace

class TestStartupGate : public QObject {
    Q_OBJECT

private slots:
    void firstRunLoadsThenTourThenHomeAndHomeFromThenOn()
    {
        TestContext first;
        {
            StartupGate gate(first.context());
            QSignalSpy states(&gate, &StartupGate::stateChanged);
            gate.resize(900, 700);
            gate.show();
            QCOMPARE(gate.state(), StartupGate::State::Loading);
            QVERIFY(gate.findChild<ProgressIndicator*>());
            QVERIFY(shownTexts(&gate).isEmpty()); // nothing but the indicator

            QTRY_COMPARE(gate.state(), StartupGate::State::Tour);
            auto* tour = qobject_cast<TourScreen*>(gate.shownPage());
            QVERIFY(tour);
            clickOn(findByName<QPushButton>(tour, QStringLiteral("Überspringen")));
            QTRY_COMPARE(gate.state(), StartupGate::State::Home);
            QVERIFY(qobject_cast<HomeScreen*>(gate.shownPage()));
            QCOMPARE(
                statesOf(states), (QList<StartupGate::State> { StartupGate::State::Tour, StartupGate::State::Home }));
        }
        NextStart next(first);
        StartupGate gate(next.context);
        QSignalSpy states(&gate, &StartupGate::stateChanged);
        QTRY_COMPARE(gate.state(), StartupGate::State::Home);
        QCOMPARE(statesOf(states), QList<StartupGate::State> { StartupGate::State::Home });
    }

    // However quick the preferences are, a window on its way to the screen first shows the light
    // loading page; the home screen is built right after that frame.
    void theFirstFrameShowsTheLoadingPageAndHomeFollows()
    {
        TestContext first;
        (void)first.prefs().writeBool(QStringLiteral("seenOnboarding"), true);
        QVERIFY(first.prefs().flush().ok());
        // The preferences are already in memory, so this is the quickest case: the gate has no
        // file to wait for.
        QVERIFY(first.prefs().isLoaded());
        StartupGate gate(first.context());
        QSignalSpy states(&gate, &StartupGate::stateChanged);
        QList<StartupGate::State> atFirstFrame;
        // Records the state at the moment of the signal, since by the time the test can look the
        // gate may already be in Home. Connected before show() so that the first frame cannot be
        // missed.
        connect(&gate, &StartupGate::firstFrameDrawn, this, [&] { atFirstFrame << gate.state(); });
        gate.resize(900, 700);
        gate.show();
        QTRY_COMPARE(gate.state(), StartupGate::State::Home);
        QCOMPARE(atFirstFrame, QList<StartupGate::State> { StartupGate::State::Loading });
        QCOMPARE(statesOf(states), QList<StartupGate::State> { StartupGate::State::Home });
    }

    void storedFlagDecides_data()
    {
        // An int and not a bool, because a missing flag and a stored false are separate cases even
        // though both lead to the tour.
        QTest::addColumn<int>("seen"); // -1 absent, 0 false, 1 true
        QTest::addColumn<StartupGate::State>("expected");
        QTest::newRow("absent") << -1 << StartupGate::State::Tour;
        QTest::newRow("false (from a backup)") << 0 << StartupGate::State::Tour;
        QTest::newRow("true") << 1 << StartupGate::State::Home;
    }

    void storedFlagDecides()
    {
        QFETCH(int, seen);
        QFETCH(StartupGate::State, expected);
        TestContext first;
        if (seen >= 0) {
            (void)first.prefs().writeBool(QStringLiteral("seenOnboarding"), seen == 1);
            // The next start reads from the file through its own store, so the value has to be
            // written out first.
            QVERIFY(first.prefs().flush().ok());
        }
        NextStart next(first);
        QVERIFY(!next.prefs.isLoaded()); // the gate is what reads the file
        StartupGate gate(next.context);
        QCOMPARE(gate.state(), StartupGate::State::Loading);
        // Waits only for the end of Loading and compares afterwards, so a wrong target shows up as
        // the wrong state rather than as a timeout.
        QTRY_VERIFY(gate.state() != StartupGate::State::Loading);
        QCOMPARE(gate.state(), expected);
    }

    void unreadablePreferenceFileDoesNotLockTheUserOut()
    {
        TestContext first;
        QVERIFY(QDir().mkpath(first.prefsPath())); // a folder where the file should be
        NextStart next(first);
        StartupGate gate(next.context);
        // A failed read ends like a missing flag: the tour is shown and the gate does not stay in
        // Loading.
        QTRY_COMPARE(gate.state(), StartupGate::State::Tour);
    }

    void dueCapsulesAreShownOnceOverWhateverIsShown()
    {
        TestContext context; // 5 March 2025, 10:00
        QVERIFY(context.aquarien().append(aquarium(QStringLiteral("a"), QStringLiteral("Wohn_zimmer"))).ok());
        QVERIFY(context.aquarien().append(aquarium(QStringLiteral("b"), QStringLiteral("Riff"))).ok());
        QVERIFY(context.aquarien().append(aquarium(QStringLiteral("c"), QStringLiteral("Ohne Datum"))).ok());
        (void)context.prefs().writeString(QStringLiteral("duengekapseln_datum_a"), QStringLiteral("1.1.2025"));
        (void)context.prefs().writeString(QStringLiteral("duengekapseln_datum_b"), QStringLiteral("24.12.2024"));

        MainWindow app(context.context());
        // Created before the window is shown, so that no emission is missed.
        QSignalSpy done(app.gate(), &StartupGate::reminderDone);
        app.show();
        QTRY_VERIFY(activeDialog());
        ModalDialog* dialog = activeDialog();
        QCOMPARE(dialog->title(), QStringLiteral("Erinnerung"));
        // Both dates fit a period of 70 days. From 1.1.2025 to 5.3.2025 is 63 days, which leaves
        // 7; from 24.12.2024 it is 71 days, one too many. The third aquarium has no date and is
        // left out, and the underscore in "Wohn_zimmer" is shown as a space.
        QCOMPARE(dialog->text(),
            QStringLiteral("Aquarium \"Wohn zimmer\": Neue Düngekapseln fällig in 7 Tagen.\n\n"
                           "Aquarium \"Riff\": Neue Düngekapseln seit 1 Tagen fällig."));
        // The signal has already been sent while the dialog is still open; it does not wait for
        // OK.
        QCOMPARE(done.size(), 1);
        clickOn(dialog->button(QStringLiteral("OK")));
        QTRY_VERIFY(!activeDialog());

        // finishing the tour and changing pages do not bring it back
        QTRY_COMPARE(app.gate()->state(), StartupGate::State::Tour);
        clickOn(findByName<QPushButton>(app.gate()->shownPage(), QStringLiteral("Überspringen")));
        QTRY_COMPARE(app.gate()->state(), StartupGate::State::Home);
        auto* home = qobject_cast<HomeScreen*>(app.gate()->shownPage());
        home->selectTab(2);
        home->selectTab(0);
        // Lets queued events run, so that a dialog opened late would be there for the next check.
        QCoreApplication::processEvents();
        QVERIFY(!activeDialog());
        QCOMPARE(done.size(), 1);
    }

    void nothingDueShowsNoDialog()
    {
        TestContext context;
        // One day outside the reminder: 2.1.2025 is 62 days back, which leaves 8 of the 70 days,
        // while the test above gets a reminder at 7.
        QVERIFY(context.aquarien().append(aquarium(QStringLiteral("a"), QStringLiteral("Becken"))).ok());
        (void)context.prefs().writeString(QStringLiteral("duengekapseln_datum_a"), QStringLiteral("2.1.2025"));
        MainWindow app(context.context());
        QSignalSpy done(app.gate(), &StartupGate::reminderDone);
        app.show();
        // Waiting for this signal gives a definite point after which a missing dialog means
        // something; its argument is false when nothing was due.
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.at(0).at(0).toBool(), false);
        QVERIFY(!activeDialog());
    }

    // A preference file set aside and a record file cut at start: the user is told once, with
    // the names of the kept files.
    void repairsAtStartAreToldOnce()
    {
        TestContext first;
        // The JSON text stops in the middle of the word true, so it cannot be parsed.
        qm::test::writeFile(first.prefsPath(), "{\"qm.seenOnboarding\":tr");
        QTemporaryDir documents;
        // The length is passed because the data contains zero bytes; without it the array would
        // end before the first of them.
        qm::test::writeFile(documents.filePath(QStringLiteral("aquarien.depot")), QByteArray("\x20\x00\x00", 3));
        OpenReport opened;
        auto torn = AquariumStore::open(documents.path(), QStringLiteral("aquarien"), &opened);
        QVERIFY(torn);
        // Opening succeeds in spite of the damage, and the report names the file that holds the
        // part cut off.
        QVERIFY(!opened.keptCopy.isEmpty());

        NextStart next(first);
        MainWindow app(next.context);
        app.gate()->addStartupNotice(storeRepairNotice(opened, nullptr));
        app.resize(900, 700);
        // Has to be announced before show() sets off the reading. Qt Test also fails the test if
        // the expected warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen konnten nicht gelesen")));
        app.show();
        QTRY_VERIFY(Notice::current(app.gate()));
        const QString text = Notice::current(app.gate())->text();
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Both repairs share one notice, one line each: the record file first, then the
        // preferences.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0],
            QStringLiteral("Das Ende der Aquariendatei war beschädigt und wurde abgeschnitten. Der abgeschnittene Teil "
                           "liegt in „%1“.")
                .arg(QDir::toNativeSeparators(opened.keptCopy)));
        // What follows ".damaged-" in the file name is not compared.
        QVERIFY2(lines[1].contains(QStringLiteral("Sie wurde als ") + first.prefsPath() + QStringLiteral(".damaged-")),
            qPrintable(lines[1]));
        QVERIFY(lines[1].endsWith(QStringLiteral(" aufbewahrt.")));

        clickOn(Notice::current(app.gate())->actionButton());
        QTRY_VERIFY(!Notice::current(app.gate()));
        // Showing the same window a second time must not bring back a notice the user has already
        // closed.
        app.hide();
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QCoreApplication::processEvents();
        QVERIFY(!Notice::current(app.gate()));
    }

    void windowIsGermanAndTitled()
    {
        TestContext context;
        MainWindow app(context.context());
        QCOMPARE(app.windowTitle(), QStringLiteral("Quellmolch"));
        // QLocale() is the default of the whole application and not a property of the window, so
        // number and date formats elsewhere follow it too.
        QCOMPARE(QLocale().language(), QLocale::German);
        QCOMPARE(QLocale().territory(), QLocale::Germany);
        // Qt's own texts (here a line edit's context menu) come in German
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopieren"));
    }
};

// Supplies main() and runs the slots. The .moc file is included after it because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestStartupGate)
#include "tst_startup_gate.moc"
