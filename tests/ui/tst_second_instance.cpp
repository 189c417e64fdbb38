// Starting the real program: a second start against the same files is refused, and a record
// store that cannot be opened stops the start without touching the file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSecondInstance : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = m_root.path();
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    void start(QProcess& process) const
    {
        process.setProcessEnvironment(environment());
        process.setProgram(QStringLiteral(QM_APP_PATH));
        process.start();
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    }

    QString documents() const { return m_root.path() + QStringLiteral("/home/Documents"); }

private slots:
    void init()
    {
        QDir root(m_root.path());
        for (const char* sub : { "home", "runtime", "cache", "config", "data" }) {
            root.mkpath(QString::fromLatin1(sub));
        }
        QFile::setPermissions(
            root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(documents()).removeRecursively();
    }

    void secondStartIsRefusedAndTheFirstRunsOn()
    {
        QVERIFY(!QDir(documents()).exists());
        QProcess first;
        first.setProcessChannelMode(QProcess::MergedChannels);
        start(first);
        // the documents folder is made, and the store is open once this line is out
        QByteArray firstOutput;
        QTRY_VERIFY_WITH_TIMEOUT((firstOutput += first.readAll()).contains("Aquarienspeicher geöffnet"), 20000);
        QVERIFY(QFile::exists(documents() + QStringLiteral("/aquarien.depot")));

        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY(second.exitCode() != 0);
        QVERIFY2(second.readAllStandardError().contains("Quellmolch läuft bereits."), "message missing");

        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }

    void storeThatCannotBeOpenedStopsTheStart()
    {
        // a folder where the record file belongs cannot be read as one
        QVERIFY(QDir().mkpath(documents() + QStringLiteral("/aquarien.depot")));
        QProcess process;
        start(process);
        QVERIFY(process.waitForFinished(20000));
        QVERIFY(process.exitCode() != 0);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(
            errors.contains(QStringLiteral("Die Aquariendaten können nicht geöffnet werden.")), qPrintable(errors));
        QVERIFY2(errors.contains(QDir::toNativeSeparators(documents() + QStringLiteral("/aquarien.depot"))),
            qPrintable(errors));
        QVERIFY(QFileInfo(documents() + QStringLiteral("/aquarien.depot")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestSecondInstance)
#include "tst_second_instance.moc"
