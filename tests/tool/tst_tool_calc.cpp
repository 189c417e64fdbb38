// quellmolch-tool calc: result texts from the settings and tables of a data folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    // Kept when calc() times out or the tool cannot start, so the checks for 0 or 2 fail.
    int exitCode = -1;
    QString out;
    QString err;
};

// The checks in here return from this helper only: a failed write marks the test as failed, but
// the test function goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // Tables lie several folders deep, and QFile does not create missing folders.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestToolCalc : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString appData() const { return m_dir.filePath(QStringLiteral("appdata")); }

    // relativePath runs from the series through R513 and the photometer identifier to the key, as
    // in Serie19/R513/245/Kalium.txt. A test picks the folder the settings should lead to.
    void writeTable(const QString& relativePath, const QByteArray& text)
    {
        writeFile(appData() + QStringLiteral("/tables/") + relativePath, text);
    }

    Run calc(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(QM_TOOL_PATH), QStringList { QStringLiteral("calc") } + args);
        if (!p.waitForFinished(30000))
            return {};
        return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()) };
    }

    QStringList listing() const
    {
        QStringList files;
        QDirIterator it(appData(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        // QDirIterator promises no order, so the list is sorted to make two listings comparable.
        files.sort();
        return files;
    }

private slots:
    // Runs before each test function and each data row. They share m_dir, so the data folder is
    // emptied here; a table or preference file left by an earlier test would change the results.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(appData()).removeRecursively();
        QVERIFY(QDir().mkpath(appData()));
    }

    void resultsInArgumentOrderWithTheFolderSettings()
    {
        // Identifier 245 for all keys, series 18 for Nitrat alone, and a factor F of 1.0 in place
        // of the default.
        writeFile(appData() + QStringLiteral("/preferences.json"),
            R"({"qm.fotometer":"245","qm.serie_Nitrat":"18","qm.faktor_F":"1.0"})");
        writeTable(QStringLiteral("Serie18/R513/245/Nitrat.txt"), "300 3.0\n");
        // The first row is there to catch a wrong factor: with 1.0 the reading 500 stays 500 and
        // finds 5.0, while the default 0.79 would make it 395 and find 9.0.
        writeTable(QStringLiteral("Serie19/R513/245/Kalium.txt"), "395 9.0\n500 5.0\n");
        writeTable(QStringLiteral("Serie19/R513/245/Neu.txt"), "300 1234.5\n");
        // The number after the colon multiplies: Nitrat finds 3.0 and gives 3.0 x 10 = 30.00, and
        // KH gives 7 x 2 = 14.00 without a table here. An empty reading gives an empty result, and
        // an empty multiplier is accepted.
        const Run run = calc(
            { "--appdata", appData(), "Nitrat=300:10", "KH=7:2", "Kalium=500", "Neu=300", "Nitrit=", "Nitrat_M=300:" });
        // Nitrat_M has no table, but that shows only in its result text and on stderr; the exit
        // code stays 0.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
            QStringLiteral("Nitrat=30.00\nKH=14.00\nKalium=5.00\nNeu=1234.50\nNitrit=\n"
                           "Nitrat_M=Fotometerkennung falsch!\n"));
        // The series set for Nitrat does not carry over to Nitrat_M, which is looked for in
        // Serie19.
        QVERIFY(run.err.contains(QStringLiteral("Fehler beim Laden der Datei: assets/Serie19/R513/245/Nitrat_M.txt")));
    }

    void defaultsWithoutPreferenceFile()
    {
        // Identifier 112, series 19, factor F 0.79: 500 is looked up as 395.
        writeTable(QStringLiteral("Serie19/R513/112/Kalium.txt"), "395 10\n500 20\n");
        // 500 x 0.79 = 395, so the first row answers with 10; an unscaled reading would find the
        // second and give 20.00.
        const Run run = calc({ "--appdata", appData(), "Kalium=500" });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Kalium=10.00\n"));
    }

    void manganesePair()
    {
        // The two readings are worked out together, whichever comes first: this call names B
        // first, the next one A, and the output keeps the order of the arguments.
        Run run = calc({ "--appdata", appData(), "Mangan_B=250", "Mangan_A=500" });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Mangan_B=0.02\nMangan_A=0.50\n"));
        run = calc({ "--appdata", appData(), "Mangan_A=1000", "Mangan_B=170" });
        QCOMPARE(run.out, QStringLiteral("Mangan_A=0.17\nMangan_B=Q zu niedrig\n"));
        // Alone, Mangan A has no partner reading.
        run = calc({ "--appdata", appData(), "Mangan_A=500" });
        QCOMPARE(run.out, QStringLiteral("Mangan_A=\n"));
    }

    void seawaterTextKeepsItsLineBreak()
    {
        writeFile(appData() + QStringLiteral("/preferences.json"), R"({"qm.fotometer":"245"})");
        const Run run = calc({ "--sea", "--appdata", appData(), "Kalium_M=500", "KH=3" });
        QCOMPARE(run.exitCode, 0);
        // The line break inside the text is printed as it is, so this one result fills two output
        // lines. KH without a multiplier is left as 3.00.
        QCOMPARE(run.out, QStringLiteral("Kalium_M=Fotometer-\nkennung falsch!\nKH=3.00\n"));
    }

    void storesNothing()
    {
        // Not even the damaged preference file is moved aside.
        const QByteArray damaged = R"({"qm.fotometer":"245",)";
        writeFile(appData() + QStringLiteral("/preferences.json"), damaged);
        // The table lies under 112, not under the 245 that the damaged file names: settings that
        // cannot be read give way to the defaults. The reading 300 finds 4.0, and 4.0 x 2 = 8.00.
        writeTable(QStringLiteral("Serie19/R513/112/Nitrat.txt"), "300 4.0\n");
        const QStringList before = listing();
        const Run run = calc({ "--appdata", appData(), "Nitrat=300:2" });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Nitrat=8.00\n"));
        // The listing shows files added, removed or renamed; a file rewritten in place would only
        // show in the byte comparison below.
        QCOMPARE(listing(), before);
        QFile file(appData() + QStringLiteral("/preferences.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList {};
        QTest::newRow("options only") << QStringList { "--sea" };
        QTest::newRow("--appdata without folder") << QStringList { "Nitrat=300", "--appdata" };
        QTest::newRow("unknown option") << QStringList { "--meer", "Nitrat=300" };
        QTest::newRow("no =") << QStringList { "Nitrat" };
        QTest::newRow("empty key") << QStringList { "=300" };
        // The key becomes the file name of a table, so one with path parts would lead out of the
        // tables folder.
        QTest::newRow("key climbs out") << QStringList { "../../x=300" };
        QTest::newRow("key with dash") << QStringList { "Ni-trat=300" };
        QTest::newRow("key with umlaut") << QStringList { QString::fromUtf8("S\xC3\xA4ure=300") };
        // Refused although the readings differ; neither of the two is picked.
        QTest::newRow("key twice") << QStringList { "Nitrat=300", "Nitrat=310" };
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run run = calc(args);
        QCOMPARE(run.exitCode, 2);
        // Nothing may reach stdout, even where a good argument such as Nitrat=300 comes before the
        // bad one.
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains(QStringLiteral("usage:")));
    }
};

QTEST_GUILESS_MAIN(TestToolCalc)
#include "tst_tool_calc.moc"
