// quellmolch-tool export and import: the program's backup on the stores of given folders.
#include "storage/aquarium_store.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// The exit code stays -1 until a process has finished, a value that none of the tests expects.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool to its end and keeps both output channels apart, so that a test can look for the
// reason on the error channel alone. A tool that does not start or takes longer than 120 seconds
// gives a default Run.
Run tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(QM_TOOL_PATH), args);
    if (!p.waitForFinished(120000))
        return {};
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

// A file that cannot be opened reads as "<missing>", which keeps it distinct from an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The tests share one temporary folder that is not cleared between them, so each works under tags
// of its own: a and b, c, d. They rely on the exit codes 0 for done, 1 for a failure with a reason
// and 2 for wrong usage.
class TestToolBackup : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList folders(const QString& tag) const
    {
        return { QStringLiteral("--documents"), path(tag + QStringLiteral("/docs")), QStringLiteral("--appdata"),
            path(tag + QStringLiteral("/app")) };
    }

private slots:
    void anExportImportedElsewhereExportsTheSameFile()
    {
        QCOMPARE(tool(QStringList { "make-dataset" } + folders("a") + QStringList { "small" }).exitCode, 0);
        const Run exported = tool(QStringList { "export" } + folders("a") + QStringList { path("a.xml") });
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        const QByteArray a = readBytes(path("a.xml"));
        QVERIFY(a.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup>\n  <StoredValues>\n"));
        QVERIFY(a.contains("<Box name=\"aquarien\">"));

        const Run imported = tool(QStringList { "import" } + folders("b") + QStringList { path("a.xml") });
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QCOMPARE(tool(QStringList { "export" } + folders("b") + QStringList { path("b.xml") }).exitCode, 0);
        // Equal bytes need more than equal data: the order of entries and the layout must survive
        // the import too, and nothing in the export may depend on the time or the folder.
        QCOMPARE(readBytes(path("b.xml")), a);
    }

    void aBrokenFileFailsAndChangesNothing()
    {
        QFile broken(path("broken.xml"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The preference is valid and stands before the record with the cut-off JSON. An import
        // that applied values while still reading would therefore leave a preference file behind.
        broken.write(
            "<AppBackup><StoredValues><entry key=\"a\" type=\"String\">x</entry></StoredValues><DepotBoxes>"
            "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">{\"x\":</Entry></Box></DepotBoxes></AppBackup>");
        broken.close();
        const Run run = tool(QStringList { "import" } + folders("c") + QStringList { path("broken.xml") });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.startsWith(QStringLiteral("import: Der Eintrag „0“ ist kein gültiges JSON")), qPrintable(run.err));
        QVERIFY(!QFile::exists(path("c/app/preferences.json")));
        // The store file is there but holds no bytes; a file that was never made would read as
        // "<missing>" and fail here.
        QCOMPARE(readBytes(path("c/docs/aquarien.depot")), QByteArray());
    }

    void aStoreInUseIsAReason()
    {
        // This store must stay open until the tool has ended, as it holds the lock the export runs
        // into.
        auto held = AquariumStore::open(path("d/docs"), QStringLiteral("aquarien"));
        QVERIFY(held.ok());
        // The lock is per open file description, so a second process sees it as held.
        const Run run = tool(QStringList { "export" } + folders("d") + QStringList { path("d.xml") });
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(QStringLiteral("export: ")));
        // A failed export must not leave a file that could be taken for a backup.
        QVERIFY(!QFile::exists(path("d.xml")));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("export without a file") << QStringList { "export" };
        QTest::newRow("import without a file") << QStringList { "import", "--documents", "x" };
        QTest::newRow("two files") << QStringList { "export", "a.xml", "b.xml" };
        QTest::newRow("unknown option") << QStringList { "import", "--name", "x", "a.xml" };
        QTest::newRow("option without value") << QStringList { "export", "a.xml", "--appdata" };
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run run = tool(args);
        // Code 2 sets a wrong command line apart from a failed run, which gives 1.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("usage: quellmolch-tool")));
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestToolBackup)
#include "tst_tool_backup.moc"
