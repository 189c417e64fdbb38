// Keeping the screen awake on a desktop whose session bus has no screen saver service, which is
// normal: one debug line for the run, and nothing that reads like a fault.
#include "message_log.h"
#include "platform/desktop_screen_awake.h"
#include "ui/error_handler.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace qm;

class TestScreenAwake : public QObject {
    Q_OBJECT

    QProcess m_bus;

private slots:
    // A session bus of the test's own, on which nobody owns the screen saver's name.
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            QSKIP("dbus-daemon is not installed");
        }
        m_bus.start(
            daemon, { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        QVERIFY(m_bus.waitForStarted());
        QByteArray address;
        QTRY_VERIFY_WITH_TIMEOUT((address += m_bus.readAllStandardOutput()).contains('\n'), 10000);
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
    }

    void cleanupTestCase()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
    }

    void missingServiceIsOneDebugLine()
    {
        MessageLog log;
        {
            DesktopScreenAwake awake;
            awake.acquire();
            QTRY_VERIFY_WITH_TIMEOUT(!log.messages().isEmpty(), 10000);
            awake.release();
            // A second page that keeps the screen awake: its call fails the same way, silently.
            awake.acquire();
            QTest::qWait(300);
            awake.release();
        }

        QCOMPARE(log.messages().size(), 1);
        QCOMPARE(log.messages().constFirst().type, QtDebugMsg);
        QCOMPARE(log.messages().constFirst().text,
            QStringLiteral("Bildschirm wird nicht wach gehalten: kein Bildschirmschoner-Dienst "
                           "org.freedesktop.ScreenSaver"));
        // A debug line gets no error line of the error handler.
        QCOMPARE(errorLineFor(QtDebugMsg, log.messages().constFirst().text), QString());
    }
};

QTEST_MAIN(TestScreenAwake)
#include "tst_screen_awake.moc"
