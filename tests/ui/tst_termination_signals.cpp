// A termination signal ends the program through its event loop, so that the entry pages run
// their quit step (the stored readings are emptied) as when the window is closed.
#include "core/preference_keys.h"
#include "platform/termination_signals.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/screens/freshwater_page.h"
#include "ui/widgets/digit_field.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace qm;

class TestTerminationSignals : public QObject {
    Q_OBJECT

private slots:
    void signalQuitsThroughTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void signalQuitsThroughTheEventLoop()
    {
        QFETCH(int, signalNumber);
        TestContext ctx;
        QVERIFY(ctx.prefs().writeString(prefkeys::faktorKey(QStringLiteral("KH")), QStringLiteral("2")).result().ok());
        auto page = std::make_unique<FreshwaterPage>(ctx.context());
        page->resize(420, 800);
        page->show();
        QTest::keyClicks(page->readingField(QStringLiteral("KH")), "7");
        QCOMPARE(
            ctx.prefs().readString(prefkeys::readingKey(QStringLiteral("KH"))).value_or("<none>"), QStringLiteral("7"));

        TerminationSignals handler;
        QVERIFY(handler.isInstalled());
        QSignalSpy received(&handler, &TerminationSignals::received);
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        QTimer::singleShot(0, [signalNumber] { ::raise(signalNumber); });
        // Only a safety net, should the signal be lost: the test then fails instead of hanging.
        QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
        const QString logged
            = QStringLiteral("%1 empfangen; Quellmolch wird beendet").arg(QString::fromLatin1(QTest::currentDataTag()));
        QTest::ignoreMessage(QtInfoMsg, qPrintable(logged));
        QCOMPARE(QCoreApplication::exec(), 0);

        QCOMPARE(received.size(), 1);
        QCOMPARE(received.constFirst().constFirst().toInt(), signalNumber);
        QCOMPARE(quitting.size(), 1);
        // The quit step of the entry page: the reading is emptied, the factor stays.
        std::unique_ptr<PreferenceStore> next = ctx.reopenPrefs();
        QCOMPARE(next->readString(prefkeys::readingKey(QStringLiteral("KH"))).value_or("<none>"), QString());
        QCOMPARE(next->readString(prefkeys::faktorKey(QStringLiteral("KH"))).value_or("<none>"), QStringLiteral("2"));
    }

    // Without the handler the signals take their usual course again.
    void handlersAreGivenBack()
    {
        struct sigaction before { };
        ::sigaction(SIGTERM, nullptr, &before);
        {
            TerminationSignals handler;
            struct sigaction during { };
            ::sigaction(SIGTERM, nullptr, &during);
            QVERIFY(during.sa_handler != before.sa_handler);
        }
        struct sigaction after { };
        ::sigaction(SIGTERM, nullptr, &after);
        QVERIFY(after.sa_handler == before.sa_handler);
    }
};

QTEST_MAIN(TestTerminationSignals)
#include "tst_termination_signals.moc"
