// Starting the real program: a second start against the same files is refused, a record store
// that cannot be opened stops the start without touching the file, and a termination signal
// ends the program in order.
#include "storage/file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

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
    QString preferenceFile() const
    {
        return m_root.path() + QStringLiteral("/data/Quellmolch/Quellmolch/preferences.json");
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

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

    // The start page stores the program's version as it opens; a SIGTERM that arrives while that
    // write is on its way ends the program normally, with the write on disk and the store's lock
    // released. A large preference file keeps the write busy for a while.
    // The tool works on the preferences of the data folder whatever documents folder it is
    // given: while the program runs, it is refused, and says which store is in use.
    void theToolIsRefusedWhileTheProgramRuns()
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        start(program);
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("Aquarienspeicher geöffnet"), 20000);

        const QString appData = QFileInfo(preferenceFile()).absolutePath();
        const QString other = m_root.path() + QStringLiteral("/andere-Dokumente");
        const QString backup = m_root.path() + QStringLiteral("/backup.xml");
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup><StoredValues>"
                   "<entry key=\"fotometer\" type=\"String\">245</entry></StoredValues></AppBackup>");
        file.close();
        const QByteArray prefsBefore = readAll(preferenceFile());

        const auto runTool = [&](const QStringList& args) {
            QProcess tool;
            tool.setProcessEnvironment(environment());
            tool.start(QStringLiteral(QM_TOOL_PATH), args);
            tool.waitForFinished(20000);
            return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()));
        };
        const auto [otherCode, otherError] = runTool({ QStringLiteral("import"), QStringLiteral("--documents"), other,
            QStringLiteral("--appdata"), appData, backup });
        QCOMPARE(otherCode, 1);
        QVERIFY2(otherError.contains(QStringLiteral("Die Einstellungen"))
                && otherError.contains(QStringLiteral("preferences.json"))
                && otherError.contains(QStringLiteral("verwendet")),
            qPrintable(otherError));
        QCOMPARE(readAll(preferenceFile()), prefsBefore);

        const auto [sameCode, sameError] = runTool({ QStringLiteral("export"), QStringLiteral("--documents"),
            documents(), QStringLiteral("--appdata"), appData, m_root.path() + QStringLiteral("/aus.xml") });
        QCOMPARE(sameCode, 1);
        QVERIFY2(sameError.contains(QStringLiteral("„aquarien“")), qPrintable(sameError));
        QVERIFY(!QFile::exists(m_root.path() + QStringLiteral("/aus.xml")));

        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
    }

    // While the tool holds the stores, a program started says who has them.
    void aStartWhileTheToolWorksSaysSo()
    {
        QVERIFY(QDir().mkpath(documents()));
        qm::FileLock marker;
        qm::FileLock store;
        QString error;
        QCOMPARE(marker.acquire(documents() + QStringLiteral("/quellmolch-tool.lock"), &error),
            qm::FileLock::Outcome::Locked);
        QCOMPARE(store.acquire(documents() + QStringLiteral("/aquarien.lock"), &error), qm::FileLock::Outcome::Locked);
        QProcess program;
        start(program);
        QVERIFY(program.waitForFinished(20000));
        QVERIFY(program.exitCode() != 0);
        const QByteArray said = program.readAllStandardError();
        QVERIFY2(said.contains("Die Daten werden gerade von quellmolch-tool verwendet."), said.constData());
    }

    void terminationSignalEndsTheProgramInOrder()
    {
        QVERIFY(QDir().mkpath(QFileInfo(preferenceFile()).path()));
        const QByteArray ballast(8 * 1024 * 1024, 'x');
        QFile prefs(preferenceFile());
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write(R"({"qm.seenOnboarding":true,"qm.ballast":")" + ballast + R"("})");
        prefs.close();

        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        start(program);
        // The home screen logs this line once the preferences are read, right after the start
        // page asked for its write.
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("gespeicherter Wert useFotometer"), 20000);
        ::kill(program.processId(), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        output += program.readAll();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(output.contains("SIGTERM empfangen; Quellmolch wird beendet"), output.right(2000).constData());

        const QByteArray written = readAll(preferenceFile());
        QVERIFY(written.contains(R"("qm.Version":"1.0.1")"));
        QVERIFY(written.contains(ballast));
        qm::FileLock lock;
        QString error;
        QCOMPARE(lock.acquire(documents() + QStringLiteral("/aquarien.lock"), &error), qm::FileLock::Outcome::Locked);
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
