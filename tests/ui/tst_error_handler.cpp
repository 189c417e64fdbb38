// Errors of the user interface are logged twice (as Qt writes them, then as one "Error: " line)
// and an exception from an event handler does not end the program.
#include "message_log.h"
#include "ui/error_handler.h"
#include "ui/quellmolch_application.h"

#include <QTest>

#include <optional>
#include <stdexcept>

using namespace qm;

namespace {

// Feeds log messages and a throwing event handler through the installed error handler and reads
// the result from a MessageLog. init() sets up the log before it installs the handler, and both
// tests count the messages as well as read them, so an extra line fails too.
class Throwing final : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            throw std::runtime_error("kaputt");
        }
        return QObject::event(e);
    }
};

} // namespace

class TestErrorHandler : public QObject {
    Q_OBJECT

    std::optional<MessageLog> m_log;

private slots:
    void init()
    {
        m_log.emplace();
        installErrorHandler();
    }

    void cleanup() { m_log.reset(); }

    void warningsGetTheErrorLine()
    {
        qWarning("Layout kaputt");
        qDebug("nur eine Notiz");
        // Two calls give three messages: the warning is followed by its "Error: " line, the debug
        // note stays single.
        QCOMPARE(m_log->messages().size(), 3);
        QCOMPARE(m_log->messages()[0].type, QtWarningMsg);
        QCOMPARE(m_log->messages()[0].text, QStringLiteral("Layout kaputt"));
        QCOMPARE(m_log->messages()[1].type, QtDebugMsg);
        QVERIFY(m_log->messages()[1].text.endsWith(QStringLiteral("Error: Layout kaputt")));
        QCOMPARE(m_log->messages()[2].text, QStringLiteral("nur eine Notiz"));
    }

    void exceptionInAnEventHandlerIsLoggedAndSurvived()
    {
        Throwing object;
        QEvent event(QEvent::User);
        // The handler threw and returned nothing; false is what the caller gets instead.
        QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
        QCOMPARE(m_log->messages().size(), 2);
        QCOMPARE(m_log->messages()[0].type, QtCriticalMsg);
        QVERIFY(m_log->messages()[0].text.contains(QStringLiteral("kaputt")));
        QVERIFY(m_log->messages()[1].text.contains(QStringLiteral("Error: ")));
        QVERIFY(m_log->messages()[1].text.endsWith(m_log->messages()[0].text));
    }
};

int main(int argc, char** argv)
{
    // QTEST_MAIN would build a plain QApplication, whose sendEvent() lets the exception through to
    // the test.
    QuellmolchApplication app(argc, argv);
    TestErrorHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_handler.moc"
