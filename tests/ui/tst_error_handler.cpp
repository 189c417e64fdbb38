// Errors of the user interface are logged twice (as Qt writes them, then as one "Error: " line)
// and an exception from an event handler does not end the program.
#include "ui/error_handler.h"
#include "ui/quellmolch_application.h"

#include <QTest>

#include <stdexcept>

using namespace qm;

namespace {

struct Logged {
    QtMsgType type;
    QString text;
};
QList<Logged> g_logged;

void capture(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    g_logged.append({ type, text });
}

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

}  // namespace

class TestErrorHandler : public QObject {
    Q_OBJECT

    QtMessageHandler m_testHandler = nullptr;

private slots:
    void init()
    {
        g_logged.clear();
        m_testHandler = qInstallMessageHandler(&capture);
        installErrorHandler();
    }

    void cleanup() { qInstallMessageHandler(m_testHandler); }

    void warningsGetTheErrorLine()
    {
        qWarning("Layout kaputt");
        qDebug("nur eine Notiz");
        QCOMPARE(g_logged.size(), 3);
        QCOMPARE(g_logged[0].type, QtWarningMsg);
        QCOMPARE(g_logged[0].text, QStringLiteral("Layout kaputt"));
        QCOMPARE(g_logged[1].type, QtDebugMsg);
        QVERIFY(g_logged[1].text.endsWith(QStringLiteral("Error: Layout kaputt")));
        QCOMPARE(g_logged[2].text, QStringLiteral("nur eine Notiz"));
    }

    void exceptionInAnEventHandlerIsLoggedAndSurvived()
    {
        Throwing object;
        QEvent event(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
        QCOMPARE(g_logged.size(), 2);
        QCOMPARE(g_logged[0].type, QtCriticalMsg);
        QVERIFY(g_logged[0].text.contains(QStringLiteral("kaputt")));
        QVERIFY(g_logged[1].text.contains(QStringLiteral("Error: ")));
        QVERIFY(g_logged[1].text.endsWith(g_logged[0].text));
    }
};

int main(int argc, char** argv)
{
    QuellmolchApplication app(argc, argv);
    TestErrorHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_handler.moc"
