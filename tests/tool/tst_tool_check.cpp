// quellmolch-tool check: reports a record store file and never changes it.
#include "depot_bytes.h"
#include "storage/aquarium_store.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;
using qm::test::frame;
using qm::test::hex;
using qm::test::readFile;
using qm::test::writeFile;

namespace {

// The exit code stays -1 when the tool does not start or finish in time, so such a run matches no
// expected code.
struct Run {
    int exitCode = -1;
    QString output;
};

// int key `key`, one-letter text value: 19 bytes.
QByteArray intKeyText(char key, char letter)
{
    // The length 0x13 is 19 and counts the whole frame: 4 length bytes, 1 zero byte, 4 key bytes,
    // 1 type byte, 4 bytes of text length and 1 letter make 15, and the seal adds a checksum of 4.
    // The offsets expected in the tests below are multiples of this 19.
    return qm::test::sealFrame(
        hex("13000000 00") + QByteArray(1, key) + hex("000000 04 01000000") + QByteArray(1, letter));
}

} // namespace

// The tests write store files byte by byte, run the tool on them as a separate process, then
// compare its report and the bytes left on disk. Most use the default store name aquarien in the
// folder that init() empties.
class TestToolCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString documents() const { return m_dir.filePath(QStringLiteral("docs")); }
    QString depotPath() const { return documents() + QStringLiteral("/aquarien.depot"); }

    Run check(const QStringList& args, const QString& home = QString())
    {
        return tool(QStringLiteral("check"), args, home);
    }

    // Both output channels are merged, so the tests check what is said and not on which channel.
    // An empty home leaves the environment as inherited.
    Run tool(const QString& command, const QStringList& args, const QString& home = QString())
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (!home.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home);
            // On Linux the documents folder can be redirected by a settings file in the config
            // folder, so replacing HOME alone could still lead to the real user's folder.
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
            p.setProcessEnvironment(env);
        }
        p.start(QStringLiteral(QM_TOOL_PATH), QStringList { command } + args);
        if (!p.waitForFinished(30000))
            return {};
        return { p.exitCode(), QString::fromUtf8(p.readAll()) };
    }

private slots:
    // Runs before each test and each data row. The temporary folder lives as long as the test
    // object, so files of the previous row would otherwise still be there, which would break the
    // checks on the exact folder content.
    void init()
    {
        QDir(documents()).removeRecursively();
        QVERIFY(QDir().mkpath(documents()));
    }

    void reportsAnIntactFile()
    {
        // Key 0 is written twice, and the later frame replaces the earlier one: 3 frames give 2
        // live entries and 1 dead one, in 3 * 19 = 57 bytes.
        const QByteArray content = intKeyText(0, 'a') + intKeyText(1, 'b') + intKeyText(0, 'c');
        writeFile(depotPath(), content);
        // The check reads without the lock, so it also works while the program has the store open.
        auto open = AquariumStore::open(documents(), QStringLiteral("aquarien"));
        QVERIFY(open);

        const Run run = check({ QStringLiteral("--documents"), documents() });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.contains(QStringLiteral("frames: 3\n")), qPrintable(run.output));
        QVERIFY(run.output.contains(QStringLiteral("live entries: 2\n")));
        QVERIFY(run.output.contains(QStringLiteral("dead entries: 1\n")));
        QVERIFY(run.output.contains(QStringLiteral("size: 57 bytes\n")));
        QVERIFY(run.output.contains(QStringLiteral("intact")));
        QCOMPARE(readFile(depotPath()), content);
    }

    void reportsDamage_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("expected");
        // After two 19-byte frames; the map value's unknown type byte lies at 38 + 20 = 58.
        QTest::newRow("unknown type byte")
            << frame("19000000 00 02000000 0B 01000000 04 01000000 6B 07")
            << QStringLiteral("damaged at offset 38: unknown value type byte 7 at offset 58");
        // Only 11 of the 19 bytes announced by the length are there, so the frame runs past the
        // end of the file.
        QTest::newRow("torn last frame")
            << intKeyText(2, 'c').left(11)
            << QStringLiteral("damaged at offset 38: frame cut off at offset 38\n"
                              "no intact frame follows: the program cuts this torn tail at its next start");
        // Byte 18 is the last of the frame and part of its checksum. Length and content stay as
        // they were, so the next frame is still found at 38 + 19 = 57.
        QByteArray badChecksum = intKeyText(2, 'c');
        badChecksum[18] = char(badChecksum[18] ^ 0xFF);
        QTest::newRow("checksum, then an intact frame")
            << badChecksum + intKeyText(3, 'd')
            << QStringLiteral("damaged at offset 38: checksum mismatch in the frame at offset 38\n"
                              "intact frames follow at offset 57: the program does not open this file until it "
                              "is repaired (quellmolch-tool repair)");
    }

    void reportsDamage()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QString, expected);
        // The two intact frames fill bytes 0 to 37, so the tail of every row starts at offset 38.
        // A change to them moves all the expected offsets.
        const QByteArray content = intKeyText(0, 'a') + intKeyText(1, 'b') + tail;
        writeFile(depotPath(), content);

        const Run run = check({ QStringLiteral("--documents"), documents() });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(expected), qPrintable(run.output));
        // Counting ends at the first damage: the row with an intact frame behind the bad one
        // reports 2 as well.
        QVERIFY(run.output.contains(QStringLiteral("frames: 2\n")));
        QCOMPARE(readFile(depotPath()), content);
        // The check may leave neither a lock file nor a copy beside the store.
        QCOMPARE(QDir(documents()).entryList(QDir::Files), QStringList { "aquarien.depot" });
    }

    void namedStoreAndDefaultFolder()
    {
        writeFile(documents() + QStringLiteral("/backup.depot"), intKeyText(0, 'a'));
        // The name is given with a capital letter while the file is all lowercase, so on a
        // case-sensitive file system the tool has to lower the name to find it.
        const Run named
            = check({ QStringLiteral("--name"), QStringLiteral("Backup"), QStringLiteral("--documents"), documents() });
        QCOMPARE(named.exitCode, 0);
        QVERIFY2(named.output.contains(QStringLiteral("frames: 1\n")), qPrintable(named.output));

        // Without --documents: the documents folder of the user, here under a made-up home.
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
        // Two frames here against one in the named store, so the count tells which file was read.
        writeFile(home + QStringLiteral("/Documents/aquarien.depot"), intKeyText(0, 'a') + intKeyText(1, 'b'));
        const Run byDefault = check({}, home);
        QCOMPARE(byDefault.exitCode, 0);
        QVERIFY2(byDefault.output.contains(QStringLiteral("frames: 2\n")), qPrintable(byDefault.output));
    }

    void missingFileIsAFailure()
    {
        const Run run = check({ QStringLiteral("--documents"), documents() });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("aquarien.depot")), qPrintable(run.output));
        // Looking for a store must not create one.
        QVERIFY(QDir(documents()).isEmpty());
    }

    void repairKeepsTheIntactFramesAfterTheDamage()
    {
        QByteArray badChecksum = intKeyText(2, 'c');
        badChecksum[18] = char(badChecksum[18] ^ 0xFF);
        // The frames start at 0, 19, 38 and 57, and only the one at 38 is damaged. Repair has to
        // drop its 19 bytes and go on to keep the last frame.
        const QByteArray content = intKeyText(0, 'a') + intKeyText(1, 'b') + badChecksum + intKeyText(3, 'd');
        writeFile(documents() + QStringLiteral("/backup.depot"), content);

        const Run run = tool(QStringLiteral("repair"),
            { QStringLiteral("--documents"), documents(), QStringLiteral("--name"), QStringLiteral("backup") });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.contains(QStringLiteral("damaged at offset 38\n")), qPrintable(run.output));
        QVERIFY(run.output.contains(QStringLiteral("frames kept: 3\nbytes dropped: 19\nrepaired\n")));
        QCOMPARE(readFile(documents() + QStringLiteral("/backup.depot")),
            intKeyText(0, 'a') + intKeyText(1, 'b') + intKeyText(3, 'd'));
        // The end of the copy's name is not fixed here, hence the pattern; exactly one copy may
        // exist.
        const QStringList kept = QDir(documents()).entryList({ QStringLiteral("backup.depot.damaged-*") });
        QCOMPARE(kept.size(), 1);
        QVERIFY(
            run.output.contains(QStringLiteral("kept the whole file as: ") + documents() + QLatin1Char('/') + kept[0]));
        // The copy holds the file from before the repair, damaged frame included, so the dropped
        // bytes can still be recovered.
        QCOMPARE(readFile(documents() + QLatin1Char('/') + kept[0]), content);

        // A second repair finds nothing to do and counts as success, not as an error.
        const Run again = tool(QStringLiteral("repair"),
            { QStringLiteral("--documents"), documents(), QStringLiteral("--name"), QStringLiteral("backup") });
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.output.contains(QStringLiteral("intact, nothing to repair")), qPrintable(again.output));
        const Run checked
            = check({ QStringLiteral("--documents"), documents(), QStringLiteral("--name"), QStringLiteral("backup") });
        QCOMPARE(checked.exitCode, 0);
    }

    void repairRefusesAStoreInUse()
    {
        QByteArray badChecksum = intKeyText(1, 'b');
        badChecksum[18] = char(badChecksum[18] ^ 0xFF);
        // Five bytes of a 19-byte frame make a torn tail, which opening the store cuts off.
        const QByteArray content = intKeyText(0, 'a') + badChecksum.left(5);
        writeFile(depotPath(), content);
        auto open = AquariumStore::open(documents(), QStringLiteral("aquarien"));
        QVERIFY(open);
        // Read only after the store was opened: the cut has already changed the file, so the bytes
        // written above are no measure of what the tool did.
        const QByteArray cut = readFile(depotPath());
        const Run run = tool(QStringLiteral("repair"), { QStringLiteral("--documents"), documents() });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.output.contains(QStringLiteral("bereits in einem anderen Programm geöffnet")), qPrintable(run.output));
        // The refusal must come before the tool writes anything, as the other process still works
        // on this file.
        QCOMPARE(readFile(depotPath()), cut);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown option") << QStringList { "--bogus" };
        QTest::newRow("option without value") << QStringList { "--documents" };
        QTest::newRow("name leaving the folder") << QStringList { "--name", "../aquarien" };
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run run = check(args);
        // A name that leads out of the folder is wrong usage, code 2, and not the code 1 that a
        // missing file gives.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.output.isEmpty());
    }

    void helpIsAnAnswerNotAnError_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("--help") << QStringLiteral("--help") << 0;
        QTest::newRow("-h") << QStringLiteral("-h") << 0;
        QTest::newRow("help") << QStringLiteral("help") << 0;
        QTest::newRow("unknown command") << QStringLiteral("frobnicate") << 2;
    }

    void helpIsAnAnswerNotAnError()
    {
        QFETCH(QString, command);
        QFETCH(int, exitCode);
        const Run run = tool(command, {});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.output.contains(QStringLiteral("usage: quellmolch-tool <command>")), qPrintable(run.output));
        // The complaint must appear exactly when the code is not 0. A request for help prints the
        // same usage text, but without it.
        QCOMPARE(run.output.contains(QStringLiteral("unknown command")), exitCode != 0);
    }
};

// The class is declared in this source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestToolCheck)
#include "tst_tool_check.moc"
