/*
 * Checks a preference store that keeps typed values in one JSON file, and the reader and writer
 * behind it, mostly by comparing the exact bytes on disk. A test either puts bytes at the path and
 * opens a store on them, or writes through a store and reads the file afterwards. Writes return
 * futures, so a test waits for one, calls flush() or lets the store go out of scope before it
 * looks at the file. Inner blocks therefore stand for a program run, and the next store on the
 * same path for a restart. Disk failures are provoked with a file size limit, folder rights or a
 * file in the folder's place, and the expected warning is announced before the call that causes
 * it.
 */
#include "storage/preference_json.h"
#include "storage/preference_store.h"

#include "file_size_limit.h"
#include "runs_as_root.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

namespace QTest {
// So that a failed comparison of a read shows the value rather than "<null>".
template <typename T> char* toString(const std::optional<T>& value)
{
    // Dereferencing hands the value to the overload for its own type. The literal is duplicated
    // because QTest frees the returned text with delete[].
    return value ? toString(*value) : qstrdup("nullopt");
}
} // namespace QTest

using namespace qm;

namespace {

// The folder comes from a macro that must expand to a string literal, as it is joined to the
// literal after it. A missing fixture ends the whole run, since an empty result could be taken for
// an empty preference file.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(QM_TEST_DATA_DIR "/preferences/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The marker text keeps a missing file apart from an empty one, so a comparison that fails shows
// which of the two it met.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Creates the parent folder if needed and replaces what the file held, as WriteOnly truncates. The
// file is closed when the helper returns, so a store opened afterwards sees the complete bytes.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Blocks the calling thread without running an event loop. A store that needed this thread's
// events to finish a write would hang here.
Status waitFor(QFuture<Status> future)
{
    future.waitForFinished();
    return future.result();
}

} // namespace

// QTest calls init() before each test function and again before each data row, so rows share no
// file. A function ending in _data only fills the table for the function of the same name.
class TestPreferenceStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Lies inside m_dir and changes with each init(). The stores are local to the test functions,
    // so they are gone before the folder under them is replaced.
    QString m_path;

    // Returns bare file names, not paths, so callers pass them through m_dir->filePath() before
    // reading. An empty list means that nothing was set aside.
    QStringList damagedCopies() const
    {
        return QDir(m_dir->path()).entryList({ QStringLiteral("preferences.json.damaged-*") }, QDir::Files);
    }

private slots:
    // Assigning the new folder deletes the previous one with its contents, which is why there is
    // no cleanup(). The path is only composed here: at the start of a test no preference file
    // exists.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("preferences.json"));
    }

    void defaultFileLivesInTheApplicationDataFolder()
    {
        // The two names are global to the process and stay set for the tests that follow. Those
        // pass an explicit path to the store and so do not depend on them. Organisation and
        // application each give a folder, hence the same word twice in the expected ending.
        QCoreApplication::setOrganizationName(QStringLiteral("Quellmolch"));
        QCoreApplication::setApplicationName(QStringLiteral("Quellmolch"));
        QVERIFY2(PreferenceStore::defaultFilePath().endsWith(QStringLiteral("/Quellmolch/Quellmolch/preferences.json")),
            qPrintable(PreferenceStore::defaultFilePath()));
    }

    // The values are picked for their written form: 5.0 must keep its point to stay a decimal, and
    // 1e21 and 1.5e-7 are of a size where an exponent comes into play.
    void writesEveryKindCompactly()
    {
        {
            PreferenceStore store(m_path);
            (void)store.writeString(QStringLiteral("text"), QStringLiteral("Nitrat 3,75 mg/l"));
            (void)store.writeBool(QStringLiteral("flag"), true);
            (void)store.writeBool(QStringLiteral("off"), false);
            (void)store.writeStringList(QStringLiteral("list"), { QStringLiteral("a"), QStringLiteral("b") });
            (void)store.writeStringList(QStringLiteral("empty"), {});
            (void)store.writeInt(QStringLiteral("whole"), 42);
            (void)store.writeInt(QStringLiteral("negative"), -7);
            (void)store.writeDouble(QStringLiteral("decimal"), 5.0);
            (void)store.writeDouble(QStringLiteral("fraction"), 0.1);
            (void)store.writeDouble(QStringLiteral("big"), 1e21);
            // Only the last future is checked. A value lost from one of the earlier writes would
            // still show in the byte comparison below.
            QVERIFY(waitFor(store.writeDouble(QStringLiteral("tiny"), 1.5e-7)).ok());
        }
        QCOMPARE(readBytes(m_path), fixture(QStringLiteral("each_kind.json")));
    }

    // Starts from the same fixture the previous test must produce, so the two together cover the
    // way out and the way back without relying on each other.
    void eachKindReadsBackAsItsOwnKind()
    {
        writeBytes(m_path, fixture(QStringLiteral("each_kind.json")));
        PreferenceStore store(m_path);
        QCOMPARE(store.readString(QStringLiteral("text")), QStringLiteral("Nitrat 3,75 mg/l"));
        QCOMPARE(store.readBool(QStringLiteral("flag")), true);
        QCOMPARE(store.readBool(QStringLiteral("off")), false);
        // The extra parentheses are needed because QCOMPARE is a macro and would split its
        // arguments at the comma inside the braces.
        QCOMPARE(
            store.readStringList(QStringLiteral("list")), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(store.readStringList(QStringLiteral("empty")), QStringList());
        QCOMPARE(store.readInt(QStringLiteral("whole")), 42);
        QCOMPARE(store.readInt(QStringLiteral("negative")), -7);
        QCOMPARE(store.readDouble(QStringLiteral("decimal")), 5.0);
        QCOMPARE(store.readDouble(QStringLiteral("fraction")), 0.1);
        QCOMPARE(store.readDouble(QStringLiteral("big")), 1e21);
        QCOMPARE(store.readDouble(QStringLiteral("tiny")), 1.5e-7);

        // A value of another kind than asked for reads as absent.
        QCOMPARE(store.readInt(QStringLiteral("decimal")), std::nullopt);
        // There is no conversion even where it would lose nothing: 42 is not handed out as 42.0.
        // Callers must ask for the kind that was written.
        QCOMPARE(store.readDouble(QStringLiteral("whole")), std::nullopt);
        QCOMPARE(store.readString(QStringLiteral("flag")), std::nullopt);
        QCOMPARE(store.readBool(QStringLiteral("text")), std::nullopt);
        QCOMPARE(store.readStringList(QStringLiteral("text")), std::nullopt);
        QCOMPARE(store.readString(QStringLiteral("list")), std::nullopt);
        QCOMPARE(store.readString(QStringLiteral("absent")), std::nullopt);
        QVERIFY(store.contains(QStringLiteral("whole")));
        QVERIFY(!store.contains(QStringLiteral("absent")));

        // Nothing was changed, so nothing is rewritten.
        QVERIFY(store.flush().ok());
        // Guards against a load that marks the file as changed, which would cost a rewrite at each
        // start.
        QCOMPARE(readBytes(m_path), fixture(QStringLiteral("each_kind.json")));
    }

    // A point or an exponent makes a number a decimal, otherwise it is whole. The third column is
    // what a later rewrite puts in the file, which may be spelled differently: 25E-1 comes back as
    // 2.5.
    void numberFormsDecideTheKind_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("expected"); // qint64, double, or invalid for unreadable
        QTest::addColumn<QByteArray>("writtenBack");

        QTest::newRow("whole") << QByteArray("5") << QVariant(qint64(5)) << QByteArray("5");
        QTest::newRow("point") << QByteArray("5.0") << QVariant(5.0) << QByteArray("5.0");
        QTest::newRow("exponent") << QByteArray("5e0") << QVariant(5.0) << QByteArray("5.0");
        QTest::newRow("capital exponent") << QByteArray("25E-1") << QVariant(2.5) << QByteArray("2.5");
        // A whole number has no negative zero, so the sign is dropped here, while the decimal in
        // the next row keeps it.
        QTest::newRow("minus zero") << QByteArray("-0") << QVariant(qint64(0)) << QByteArray("0");
        QTest::newRow("decimal minus zero") << QByteArray("-0.0") << QVariant(-0.0) << QByteArray("-0.0");
        QTest::newRow("largest whole") << QByteArray("9223372036854775807")
                                       << QVariant(std::numeric_limits<qint64>::max())
                                       << QByteArray("9223372036854775807");
        QTest::newRow("smallest whole") << QByteArray("-9223372036854775808")
                                        << QVariant(std::numeric_limits<qint64>::min())
                                        << QByteArray("-9223372036854775808");
        // One above the largest qint64. It falls back to a decimal, which holds 2 to the power of
        // 63 exactly, and is written with .0 so that the next start reads the same kind again.
        QTest::newRow("beyond 64 bits") << QByteArray("9223372036854775808") << QVariant(9223372036854775808.0)
                                        << QByteArray("9223372036854775808.0");
        // Strict JSON wants a digit before the point. The reader takes the number anyway, and the
        // rewrite puts it in the regular form.
        QTest::newRow("lenient forms") << QByteArray("-.5") << QVariant(-0.5) << QByteArray("-0.5");
        // Would become infinity as a double, and the next row would become zero. Both are treated
        // as unreadable and keep their original text through a rewrite instead of turning into
        // another number.
        QTest::newRow("beyond double") << QByteArray("1e400") << QVariant() << QByteArray("1e400");
        QTest::newRow("below double") << QByteArray("-1e-400") << QVariant() << QByteArray("-1e-400");
    }

    void numberFormsDecideTheKind()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, expected);
        QFETCH(QByteArray, writtenBack);
        writeBytes(m_path, "{\"qm.n\":" + json + "}");
        {
            PreferenceStore store(m_path);
            if (expected.typeId() == QMetaType::LongLong) {
                QCOMPARE(store.readInt(QStringLiteral("n")), expected.toLongLong());
                QCOMPARE(store.readDouble(QStringLiteral("n")), std::nullopt);
            } else if (expected.isValid()) {
                const std::optional<double> d = store.readDouble(QStringLiteral("n"));
                QVERIFY(d.has_value());
                QCOMPARE(*d, expected.toDouble());
                // QCOMPARE takes -0.0 and 0.0 as equal, so the sign needs a check of its own.
                QCOMPARE(std::signbit(*d), std::signbit(expected.toDouble()));
                QCOMPARE(store.readInt(QStringLiteral("n")), std::nullopt);
            } else {
                QCOMPARE(store.value(QStringLiteral("n")), std::nullopt);
                // An unreadable number is also left out of the key list, not just read as absent.
                QVERIFY(store.keys().isEmpty());
            }
            // Changing another key forces the rewrite. Without it the file would stay untouched,
            // and the comparison below would only see the bytes the test itself put there.
            QVERIFY(waitFor(store.writeString(QStringLiteral("other"), QStringLiteral("x"))).ok());
        }
        QCOMPARE(readBytes(m_path), "{\"qm.n\":" + writtenBack + ",\"qm.other\":\"x\"}");
    }

    // The library's own reader, for comparison: it cannot tell 5.0 from 5, which is why the file
    // is read by hand.
    void libraryReaderLosesTheDecimalKind()
    {
        // Pins the behaviour of Qt that the hand-written reader is there to avoid. If this fails,
        // the library has begun to tell the two apart.
        const QJsonDocument doc = QJsonDocument::fromJson(R"({"qm.a":5.0,"qm.b":5})");
        QCOMPARE(doc.object().value(QStringLiteral("qm.a")).toVariant().typeId(), QMetaType::LongLong);
        QCOMPARE(doc.object().value(QStringLiteral("qm.b")).toVariant().typeId(), QMetaType::LongLong);
    }

    void kindsSurviveARestart()
    {
        {
            // The extremes catch a detour through the wrong type or too few digits.
            // 9007199254740993 is 2 to the power of 53 plus 1, which a double cannot hold: passed
            // through one it would come back ending in 992.
            PreferenceStore store(m_path);
            (void)store.writeDouble(QStringLiteral("d"), 5.0);
            (void)store.writeInt(QStringLiteral("i"), 5);
            (void)store.writeDouble(QStringLiteral("third"), 1.0 / 3.0);
            (void)store.writeInt(QStringLiteral("exact"), 9007199254740993);
            (void)store.writeInt(QStringLiteral("min"), std::numeric_limits<qint64>::min());
            (void)store.writeDouble(QStringLiteral("max"), std::numeric_limits<double>::max());
            (void)store.writeDouble(QStringLiteral("denormal"), std::numeric_limits<double>::denorm_min());
        }
        // The store above is destroyed without waiting for its futures, so these reads also rely
        // on its destructor having written everything.
        PreferenceStore store(m_path);
        QCOMPARE(store.readDouble(QStringLiteral("d")), 5.0);
        QCOMPARE(store.readInt(QStringLiteral("d")), std::nullopt);
        QCOMPARE(store.readInt(QStringLiteral("i")), 5);
        QCOMPARE(store.readDouble(QStringLiteral("i")), std::nullopt);
        QCOMPARE(store.readDouble(QStringLiteral("third")), 1.0 / 3.0);
        QCOMPARE(store.readInt(QStringLiteral("exact")), 9007199254740993);
        QCOMPARE(store.readInt(QStringLiteral("min")), std::numeric_limits<qint64>::min());
        QCOMPARE(store.readDouble(QStringLiteral("max")), std::numeric_limits<double>::max());
        QCOMPARE(store.readDouble(QStringLiteral("denormal")), std::numeric_limits<double>::denorm_min());
    }

    // JSON has no form for these three values, so they must be stopped before they reach the file.
    void nonFiniteDecimalsAreRefused_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    }

    void nonFiniteDecimalsAreRefused()
    {
        QFETCH(double, value);
        PreferenceStore store(m_path);
        // Gives the key a good value first, so that the test can tell a refused write from one
        // that cleared or replaced it.
        QVERIFY(waitFor(store.writeDouble(QStringLiteral("x"), 1.5)).ok());
        const QByteArray before = readBytes(m_path);

        // Has to stand before the call that warns. It also works as a check, since QTest fails the
        // test when an announced message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("x.*nicht gespeichert")));
        const Status refused = waitFor(store.write(QStringLiteral("x"), PrefValue(value)));
        QVERIFY(!refused.ok());
        QVERIFY(refused.error().contains(QStringLiteral("„x“")));
        // A refused value leaves memory as it was. That differs from a disk failure, after which
        // memory keeps the new value and the file lags behind.
        QCOMPARE(store.readDouble(QStringLiteral("x")), 1.5);
        // The refusal leaves nothing pending: flush() succeeds, and the file is the same byte for
        // byte.
        QVERIFY(store.flush().ok());
        QCOMPARE(readBytes(m_path), before);
    }

    // The expected bytes include the surrounding quotes, because the test uses them for both the
    // key and the value.
    void textsAreEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("json");

        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("slash stays") << QStringLiteral("1/2") << QByteArray(R"("1/2")");
        QTest::newRow("short forms") << QStringLiteral("\b\f\n\r\t") << QByteArray("\"\\b\\f\\n\\r\\t\"");
        // Only characters below 0x20 are escaped, so 0x7f goes out raw. The first character is a
        // real NUL inside the text, which a writer that stops at a terminator would cut off.
        QTest::newRow("other controls") << QString(QChar(0)) + QChar(1) + QChar(0x1f) + QChar(0x7f)
                                        << QByteArray("\"\\u0000\\u0001\\u001f\x7f\"");
        QTest::newRow("umlauts raw") << QStringLiteral("Süßwasser – Öl")
                                     << QByteArray("\"S\xC3\xBC\xC3\x9Fwasser \xE2\x80\x93 \xC3\x96l\"");
        QTest::newRow("astral raw") << QString::fromUtf8("\xF0\x9F\x90\x9F") << QByteArray("\"\xF0\x9F\x90\x9F\"");
        // U+FEFF looks like a byte order mark to a UTF-8 decoder, but inside a text it is a character.
        QTest::newRow("zero width no-break space first") << QString(QChar(0xFEFF)) + QStringLiteral("a")
                                                         << QByteArray("\"\xEF\xBB\xBF"
                                                                       "a\"");
        QTest::newRow("zero width no-break space after an escape")
            << QStringLiteral("\n") + QChar(0xFEFF) << QByteArray("\"\\n\xEF\xBB\xBF\"");
        // Alternates raw stretches with escapes, several in a row and one right before the euro
        // sign, to catch a stretch that is copied with a wrong start or end.
        QTest::newRow("escapes before and after an umlaut")
            << QStringLiteral("a\"\tä\"\\\x01€") << QByteArray("\"a\\\"\\t\xC3\xA4\\\"\\\\\\u0001\xE2\x82\xAC\"");
    }

    void textsAreEscaped()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, json);
        {
            PreferenceStore store(m_path);
            (void)store.writeString(text, text); // the key is escaped the same way
        }
        QByteArray name = json;
        // The store puts qm. before its keys in the file. Position 1 is just behind the opening
        // quote, so "1/2" becomes "qm.1/2" here, while keys() below returns the name without the
        // prefix.
        name.insert(1, "qm.");
        QCOMPARE(readBytes(m_path), "{" + name + ":" + json + "}");
        PreferenceStore store(m_path);
        QCOMPARE(store.keys(), QStringList { text });
        QCOMPARE(store.readString(text), text);
    }

    // The file is written in pieces as it is serialised: megabytes of history must arrive whole
    // and in order, across the pieces' ends, and a failed piece stops the writing.
    void aFileOfMegabytesIsWrittenWhole()
    {
        QStringList history;
        QByteArray expected = "{\"qm.messungen_a\":[";
        for (int i = 0; i < 12000; ++i) {
            // The run of x grows from 0 to 299 characters and starts over, so the elements differ
            // in length and the ends of the pieces fall at changing places, also near umlauts and
            // escaped quotes.
            const QString item = QStringLiteral("%1|Nitrat=%2;kommentar=trüb \"%3\"")
                                     .arg(i, 6, 10, QLatin1Char('0'))
                                     .arg(i % 50)
                                     .arg(QString(i % 300, QLatin1Char('x')));
            history.append(item);
            // Builds the expected text by hand rather than with the serialiser, so a fault there
            // cannot hide on both sides. The quote is the only character in these elements that
            // needs an escape.
            expected += (i > 0 ? ",\"" : "\"") + item.toUtf8().replace("\"", "\\\"") + '"';
        }
        expected += "],\"qm.danach\":true}";
        // Secures the premise of the test: with a shorter history the text might fit into a single
        // piece.
        QVERIFY(expected.size() > 2 * 1024 * 1024);
        {
            PreferenceStore store(m_path);
            (void)store.writeStringList(QStringLiteral("messungen_a"), history);
            QVERIFY(waitFor(store.writeBool(QStringLiteral("danach"), true)).ok());
        }
        QCOMPARE(readBytes(m_path), expected);

        PreferenceMembers members;
        PreferenceMember member;
        member.key = QStringLiteral("messungen_a");
        member.value = history;
        members.append(member);
        QList<QByteArray> pieces;
        // The callback gets the pieces in order and returns whether to go on. They are copied here
        // because a view need not stay valid after the call.
        QVERIFY(PreferenceJson::serialize(members, [&pieces](QByteArrayView piece) {
            pieces.append(piece.toByteArray());
            return true;
        }));
        QVERIFY(pieces.size() >= 3);
        // The variant that returns one byte array must give the same text as the pieces joined.
        QCOMPARE(pieces.join(), PreferenceJson::serialize(members));
        int calls = 0;
        // Accepts the first piece and refuses the second. The serialiser then has to report
        // failure, and the count of 2 shows that no third piece was offered.
        QVERIFY(!PreferenceJson::serialize(members, [&calls](QByteArrayView) { return ++calls < 2; }));
        QCOMPARE(calls, 2);
    }

    void escapesInTheFileAreDecoded()
    {
        writeBytes(m_path, fixture(QStringLiteral("escapes.json")));
        PreferenceStore store(m_path);
        QCOMPARE(store.keys(), (QStringList { QStringLiteral("ä"), QStringLiteral("list") }));
        QCOMPARE(store.readString(QStringLiteral("ä")), QString::fromUtf8("\xF0\x9F\x90\x9F / \"q\" €"));
        // QString compares a null and an empty text as equal, so the second element only has to be
        // empty.
        QCOMPARE(store.readStringList(QStringLiteral("list")), (QStringList { QStringLiteral("\n"), QString() }));
    }

    void keyOrderOfFirstWriteSurvivesRestarts()
    {
        {
            PreferenceStore store(m_path);
            (void)store.writeString(QStringLiteral("a"), QStringLiteral("1"));
            (void)store.writeString(QStringLiteral("b"), QStringLiteral("2"));
            (void)store.writeString(QStringLiteral("c"), QStringLiteral("3"));
        }
        {
            PreferenceStore store(m_path);
            QVERIFY(waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("4"))).ok());
            // Overwriting a changes its value but not its place, so the file does not get
            // reshuffled by everyday changes.
            QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.a":"4","qm.b":"2","qm.c":"3"})"));
            (void)store.writeBool(QStringLiteral("0"), true);
        }
        PreferenceStore store(m_path);
        // The key 0 would come first in a sorted container. Its place at the end shows that the
        // order is that of the first write.
        QCOMPARE(store.keys(),
            (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("0") }));
        QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.a":"4","qm.b":"2","qm.c":"3","qm.0":true})"));
    }

    // The last value wins, as a becomes 3, but it takes the place of the first occurrence. The
    // next rewrite leaves only one member of that name.
    void aKeyWrittenTwiceInTheFileKeepsItsFirstPlace()
    {
        writeBytes(m_path, R"({"qm.a":"1","qm.b":"2","qm.a":"3"})");
        PreferenceStore store(m_path);
        QCOMPARE(store.keys(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(store.readString(QStringLiteral("a")), QStringLiteral("3"));
        QVERIFY(waitFor(store.writeString(QStringLiteral("c"), QString())).ok());
        QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.a":"3","qm.b":"2","qm.c":""})"));
    }

    // Members without the qm. prefix belong to someone else: they do not show among the keys,
    // cannot be read through the store and must survive both a rewrite and a reset.
    void foreignMembersStayAsTheyAre()
    {
        writeBytes(m_path, fixture(QStringLiteral("foreign_members.json")));
        PreferenceStore store(m_path);
        QCOMPARE(store.keys(), (QStringList { QStringLiteral("fotometer"), QStringLiteral("suesswasser") }));
        QCOMPARE(store.readString(QStringLiteral("kescher.theme")), std::nullopt);

        (void)store.writeString(QStringLiteral("fotometer"), QStringLiteral("012"));
        QVERIFY(waitFor(store.writeString(QStringLiteral("neu"), QStringLiteral("x"))).ok());
        // The blank after the colon and the zero in 2.50 are still there, so foreign values are
        // carried over as raw text and not parsed and written anew.
        QCOMPARE(readBytes(m_path),
            QByteArray(R"({"kescher.theme":"dark","qm.fotometer":"012","other":{"deep": [1, 2.50, null]},)"
                       R"("qm.suesswasser":false,"qm.neu":"x"})"));

        // A reset takes only the prefixed members. The foreign ones move together and keep their
        // order.
        QVERIFY(waitFor(store.clear()).ok());
        QVERIFY(store.keys().isEmpty());
        QCOMPARE(readBytes(m_path), QByteArray(R"({"kescher.theme":"dark","other":{"deep": [1, 2.50, null]}})"));
    }

    void removeTakesOutOneKeyAndKeepsTheRestInPlace()
    {
        writeBytes(m_path, fixture(QStringLiteral("foreign_members.json")));
        {
            PreferenceStore store(m_path);
            (void)store.writeString(QStringLiteral("duengekapseln_datum_a"), QStringLiteral("05.03.2025"));
            (void)store.writeString(QStringLiteral("letzte"), QStringLiteral("x"));
            // The removed member stands before several others, so those behind it move up by one.
            // Lookups that still used the old positions would hit a neighbour in the steps that
            // follow.
            QVERIFY(waitFor(store.remove(QStringLiteral("fotometer"))).ok());
            QCOMPARE(store.value(QStringLiteral("fotometer")), std::nullopt);
            QCOMPARE(readBytes(m_path),
                QByteArray(R"({"kescher.theme":"dark","other":{"deep": [1, 2.50, null]},"qm.suesswasser":false,)"
                           R"("qm.duengekapseln_datum_a":"05.03.2025","qm.letzte":"x"})"));

            // The keys behind the removed one are still found, written and removed in place.
            (void)store.writeString(QStringLiteral("letzte"), QStringLiteral("y"));
            QVERIFY(waitFor(store.remove(QStringLiteral("duengekapseln_datum_a"))).ok());
            // An absent key changes nothing and still completes in its turn.
            QVERIFY(waitFor(store.remove(QStringLiteral("fehlt"))).ok());
            // Written again, a removed key goes to the end.
            QVERIFY(waitFor(store.writeString(QStringLiteral("fotometer"), QStringLiteral("012"))).ok());
        }
        PreferenceStore reread(m_path);
        // Read by a second store, so the order comes from the file: fotometer stood first among
        // these keys and is now last, because it was removed and then written again.
        QCOMPARE(reread.keys(),
            (QStringList { QStringLiteral("suesswasser"), QStringLiteral("letzte"), QStringLiteral("fotometer") }));
        QCOMPARE(reread.readString(QStringLiteral("letzte")), QStringLiteral("y"));
        QCOMPARE(readBytes(m_path),
            QByteArray(R"({"kescher.theme":"dark","other":{"deep": [1, 2.50, null]},"qm.suesswasser":false,)"
                       R"("qm.letzte":"y","qm.fotometer":"012"})"));
    }

    void removeAlsoTakesAMemberThatCannotBeRead()
    {
        writeBytes(m_path, fixture(QStringLiteral("unreadable_shapes.json")));
        PreferenceStore store(m_path);
        // The value of this member has a shape the store cannot read, yet the key can be removed.
        // The other unreadable members keep their bytes, 1e400 included.
        QVERIFY(waitFor(store.remove(QStringLiteral("object"))).ok());
        QCOMPARE(readBytes(m_path),
            QByteArray(R"({"qm.fotometer":"112","qm.null":null,"qm.mixed":["a",1],"qm.huge":1e400,)"
                       R"("qm.suesswasser":true})"));
    }

    void unknownShapesOfOurMembersReadAsAbsentAndStay()
    {
        writeBytes(m_path, fixture(QStringLiteral("unreadable_shapes.json")));
        PreferenceStore store(m_path);
        QCOMPARE(store.keys(), (QStringList { QStringLiteral("fotometer"), QStringLiteral("suesswasser") }));
        for (const QString& key :
            { QStringLiteral("null"), QStringLiteral("object"), QStringLiteral("mixed"), QStringLiteral("huge") }) {
            // Unreadable means absent for each way of asking, the untyped value() as well as
            // contains(), so callers fall back to their defaults as they would for a key that was
            // never set.
            QCOMPARE(store.value(key), std::nullopt);
            QCOMPARE(store.readStringList(key), std::nullopt);
            QVERIFY(!store.contains(key));
        }
        (void)store.writeString(QStringLiteral("mixed"), QStringLiteral("ersetzt"));
        QVERIFY(waitFor(store.writeBool(QStringLiteral("suesswasser"), false)).ok());
        // The new text stands where the unreadable list stood. A member appended at the end
        // instead would leave two of the same name in the file.
        QCOMPARE(readBytes(m_path),
            QByteArray(R"({"qm.fotometer":"112","qm.null":null,"qm.object":{"a":1},)"
                       R"("qm.mixed":"ersetzt","qm.huge":1e400,"qm.suesswasser":false})"));

        // Ours by their prefix, so a reset removes them too.
        QVERIFY(waitFor(store.clear()).ok());
        QCOMPARE(readBytes(m_path), QByteArray("{}"));
    }

    // None of these contents counts as damage: loading succeeds with no keys, and nothing is set
    // aside. White space alone and a lone byte order mark before the object are accepted too.
    void startsEmptyWithoutAUsableFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<none>": no file at all
        QTest::newRow("missing") << QByteArray("<none>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("white space") << QByteArray(" \n\t\r\n");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{ }\n");
    }

    void startsEmptyWithoutAUsableFile()
    {
        QFETCH(QByteArray, content);
        if (content != "<none>")
            writeBytes(m_path, content);
        PreferenceStore store(m_path);
        // Constructing a store does not load the file yet. That takes load() or a first read or
        // write.
        QVERIFY(!store.isLoaded());
        QFuture<Status> loaded = store.load();
        QVERIFY(waitFor(loaded).ok());
        QVERIFY(store.isLoaded());
        QVERIFY(store.keys().isEmpty());
        QVERIFY(damagedCopies().isEmpty());
        QVERIFY(waitFor(store.writeBool(QStringLiteral("seenOnboarding"), true)).ok());
        // The rewrite gives the plain compact form whatever the file held before, so the byte
        // order mark of the last row is gone.
        QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.seenOnboarding":true})"));
    }

    // There are two sorts of unusable file, told apart in the message: text that is not valid
    // JSON, and valid JSON whose top level is not an object.
    void unusableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("cut off") << fixture(QStringLiteral("cut_off.json")) << QStringLiteral("beschädigt");
        QTest::newRow("trailing garbage") << QByteArray(R"({"qm.a":"1"}x)") << QStringLiteral("beschädigt");
        QTest::newRow("missing comma") << QByteArray(R"({"qm.a":"1" "qm.b":"2"})") << QStringLiteral("beschädigt");
        // 0xC3 opens a two-byte character, but 0x28 is an ordinary bracket and cannot continue it.
        QTest::newRow("bad utf-8") << QByteArray("{\"qm.a\":\"\xC3\x28\"}") << QStringLiteral("beschädigt");
        QTest::newRow("array") << QByteArray(R"(["qm.a"])") << QStringLiteral("kein JSON-Objekt");
        QTest::newRow("text") << QByteArray(R"("qm.a")") << QStringLiteral("kein JSON-Objekt");
    }

    void unusableFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        writeBytes(m_path, content);
        PreferenceStore store(m_path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(problem + QStringLiteral(".*beiseitegelegt")));
        const Status loaded = waitFor(store.load());
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.error().contains(problem), qPrintable(loaded.error()));
        QVERIFY(store.keys().isEmpty());

        const QStringList copies = damagedCopies();
        QCOMPARE(copies.size(), 1);
        // The copy's name ends in eight digits, a hyphen and six digits. The pattern is anchored
        // at both ends, so a further suffix would fail here.
        QVERIFY2(QRegularExpression(QStringLiteral("^preferences\\.json\\.damaged-\\d{8}-\\d{6}$"))
                     .match(copies[0])
                     .hasMatch(),
            qPrintable(copies[0]));
        QCOMPARE(readBytes(m_dir->filePath(copies[0])), content);
        // The damaged file is moved rather than copied, which leaves the path free for the next
        // write.
        QVERIFY(!QFile::exists(m_path));

        // The store works on, and its first write no longer endangers the old bytes.
        QVERIFY(waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("neu"))).ok());
        QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.a":"neu"})"));
        QCOMPARE(readBytes(m_dir->filePath(copies[0])), content);
    }

    // Both files are damaged within moments of each other, so the copies may well ask for the same
    // name. The second must then get a different one and not replace the first.
    void twoDamagedFilesKeepSeparateCopies()
    {
        for (const QByteArray& bytes : { QByteArray("{"), QByteArray("[") }) {
            writeBytes(m_path, bytes);
            PreferenceStore store(m_path);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("beiseitegelegt")));
            QVERIFY(!waitFor(store.load()).ok());
        }
        QStringList copies = damagedCopies();
        QCOMPARE(copies.size(), 2);
        QStringList contents;
        for (const QString& copy : copies)
            contents << QString::fromLatin1(readBytes(m_dir->filePath(copy)));
        // Sorted because the order of the file names need not match the order in which the copies
        // were made. The square bracket sorts before the brace.
        contents.sort();
        QCOMPARE(contents, (QStringList { QStringLiteral("["), QStringLiteral("{") }));
    }

    // Our reader must call exactly those objects damaged that the library's reader rejects, or a
    // file that other tools accept would be set aside (or a broken one overwritten). A lone
    // number or text at the top is set aside by both, as damage there and as no object here.
    void readerAgreesWithTheLibraryOnValidity_data()
    {
        // The rows sit on the edges of the grammar: stray commas, odd number forms, unknown
        // escapes, a lone surrogate, and byte sequences that are cut short, overlong or beyond the
        // last Unicode character. No verdict is listed, since the library gives it at run time.
        QTest::addColumn<QByteArray>("json");
        const char* cases[] = {
            R"({"a":1})",
            R"({"a":[1,{"b":[[],{}]},"x",true,false,null,-0.5e+3]})",
            R"( { "a" : "b" } )",
            R"({"a":1,})",
            R"({"a":[1,]})",
            R"({"a":01})",
            R"({"a":1.})",
            R"({"a":.5})",
            R"({"a":-.5e2})",
            R"({"a":.})",
            R"({"a":00})",
            R"({"a":1E+})",
            R"({"a":1.5.2})",
            "{\"a\":\"\\x\\'\"}",
            R"({"a":-})",
            R"({"a":1e})",
            R"({"a":+1})",
            R"({"a":tru})",
            "{\"a\":\"\\x\"}",
            "{\"a\":\"\\u12G4\"}",
            "{\"a\":\"\\ud800\"}",
            R"({a:1})",
            R"({"a" 1})",
            R"({"a":1}})",
            R"([1,2])",
            "{\"a\":\"tab\there\"}",
            "{\"a\":\"\xE2\x82\"}",
            "{\"a\":\"\xED\xA0\x80\"}",
            "{\"a\":\"\xF4\x90\x80\x80\"}",
            "{\"a\":\"\xC0\xAF\"}",
            "{\"a\":\"\xF0\x9F\x90\x9F\"}",
            "{\"a\":1}\n\n",
        };
        // The JSON text doubles as the row name, so a failure names the input that caused it.
        for (const char* json : cases)
            QTest::newRow(json) << QByteArray(json);
    }

    void readerAgreesWithTheLibraryOnValidity()
    {
        QFETCH(QByteArray, json);
        QJsonParseError error;
        QJsonDocument::fromJson(json, &error);
        const bool libraryAccepts = error.error == QJsonParseError::NoError;
        const PreferenceJson::Parsed ours = PreferenceJson::parse(json);
        // Only Invalid counts as a rejection. The row [1,2] is valid JSON with an outcome other
        // than Object, and must not be reported as broken.
        QCOMPARE(ours.outcome != PreferenceJson::Outcome::Invalid, libraryAccepts);
        // The error text goes with invalid input alone: a valid document that is no object leaves
        // it empty.
        QCOMPARE(ours.error.isEmpty(), libraryAccepts);
    }

    // A long list is only checked at load and decoded when first read. It may stay undecoded
    // only when it stands exactly as it would be written, for the rewrite copies its bytes.
    void undecodedListsReadAndWriteAsDecodedOnes_data()
    {
        QTest::addColumn<QByteArray>("list");
        // The length from which a list may stay undecoded. With 1 the length does not matter, so
        // the content alone decides.
        QTest::addColumn<int>("undecodedFrom");
        QTest::addColumn<bool>("undecoded");
        QTest::newRow("as written") << QByteArray("[\"a\",\"b c\"]") << 1 << true;
        QTest::newRow("empty") << QByteArray("[]") << 1 << true;
        QTest::newRow("umlauts and emoji") << QByteArray("[\"\xC3\xA4\xF0\x9F\x90\x9F\",\"\"]") << 1 << true;
        // Nine bytes against a limit of 100: the content would qualify, but the list is decoded at
        // once because it is short.
        QTest::newRow("shorter than the limit") << QByteArray("[\"a\",\"b\"]") << 100 << false;
        // This one would be written back just as it stands, yet it is decoded: a backslash is
        // enough to rule a list out, so the check need not judge single escapes.
        QTest::newRow("escaped quote") << QByteArray("[\"a\\\"b\"]") << 1 << false;
        // Both escapes are valid but would be written as a plain slash and a raw umlaut. Copying
        // the bytes would keep a form the writer does not produce.
        QTest::newRow("escape written otherwise") << QByteArray("[\"a\\/b\",\"\\u00e4\"]") << 1 << false;
        QTest::newRow("blank after comma") << QByteArray("[\"a\", \"b\"]") << 1 << false;
        QTest::newRow("blank before end") << QByteArray("[\"a\" ]") << 1 << false;
        QTest::newRow("raw tab") << QByteArray("[\"a\tb\"]") << 1 << false;
        QTest::newRow("not only texts") << QByteArray("[\"a\",1]") << 1 << false;
        // For this row and the two after it the parse itself fails, so the test ends before it
        // looks at the flag.
        QTest::newRow("broken UTF-8") << QByteArray("[\"\xC3\"]") << 1 << false;
        QTest::newRow("no end") << QByteArray("[\"a\",\"b\"") << 1 << false;
        QTest::newRow("no end of text") << QByteArray("[\"a") << 1 << false;
        // Long enough for the sixteen-byte steps, with the special byte in each position.
        for (int at = 0; at < 18; at += 5) {
            // The byte under test lands at offsets 0, 5, 10 and 15 of a 40-byte text.
            QByteArray text(40, 'x');
            text[at] = '\t';
            QTest::addRow("control character at %d", at) << "[\"" + text + "\"]" << 1 << false;
            // Overwrites the tab with the first byte of the euro sign, and the next line inserts
            // the other two, giving 42 bytes of valid UTF-8. Bytes above 0x7f must not be mistaken
            // for control characters.
            text[at] = '\xE2';
            text.insert(at + 1, "\x82\xAC");
            QTest::addRow("euro sign at %d", at) << "[\"" + text + "\"]" << 1 << true;
        }
    }

    void undecodedListsReadAndWriteAsDecodedOnes()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, undecodedFrom);
        QFETCH(bool, undecoded);
        // The number behind the list shows that the reader found the right end of the list and
        // went on from there.
        const QByteArray file = "{\"qm.l\":" + list + ",\"qm.n\":1}";
        // Parsed without a limit, this is the reference. The lazy result must match it in outcome,
        // error, bytes and decoded values.
        const PreferenceJson::Parsed eager = PreferenceJson::parse(file);
        PreferenceJson::Parsed lazy = PreferenceJson::parse(file, undecodedFrom);
        QCOMPARE(lazy.outcome, eager.outcome);
        QCOMPARE(lazy.error, eager.error);
        QCOMPARE(lazy.members.size(), eager.members.size());
        if (eager.outcome != PreferenceJson::Outcome::Object)
            return;
        QCOMPARE(lazy.members[0].isUndecoded(), undecoded);
        // Has to come before the decoding below, as this is the comparison in which the list's own
        // bytes are copied out.
        QCOMPARE(PreferenceJson::serialize(lazy.members), PreferenceJson::serialize(eager.members));
        // decode() works in place and is called for the number as well. The last comparison shows
        // that it leaves members alone that have nothing to decode.
        for (PreferenceMember& member : lazy.members)
            PreferenceJson::decode(member);
        QVERIFY(!lazy.members[0].isUndecoded());
        QCOMPARE(lazy.members[0].kind, eager.members[0].kind);
        QVERIFY(lazy.members[0].value == eager.members[0].value);
        QCOMPARE(PreferenceJson::serialize(lazy.members), PreferenceJson::serialize(eager.members));
    }

    // Ten years of saves: the store keeps such a list undecoded until it is read, and a rewrite
    // for another key carries it over unchanged.
    void longListsSurviveRewritesAndReadBack()
    {
        QStringList history;
        for (int i = 0; i < 5000; ++i)
            history << QStringLiteral("%1.03.2025-09:05:00|Nitrat=%2;kommentar=Wasserwechsel ä").arg(i).arg(i % 50);
        {
            PreferenceStore store(m_path);
            QVERIFY(waitFor(store.writeStringList(QStringLiteral("messungen_1"), history)).ok());
        }
        const QByteArray written = readBytes(m_path);
        // Secures the premise that the list is a long one.
        QVERIFY(written.size() > 64 * 1024);
        {
            PreferenceStore store(m_path);
            QVERIFY(waitFor(store.writeBool(QStringLiteral("b"), true)).ok());
            // The expected file is the old one without its closing brace, followed by the new
            // member: the history in front must not change by a byte.
            QCOMPARE(readBytes(m_path), written.chopped(1) + ",\"qm.b\":true}");
            // The same store reads the list after the rewrite, so copying the bytes must not use
            // them up or leave them pointing at a replaced file.
            QCOMPARE(store.readStringList(QStringLiteral("messungen_1")), history);
        }
        PreferenceStore store(m_path);
        QCOMPARE(store.readStringList(QStringLiteral("messungen_1")), history);
    }

    // Writing what the file already holds leaves it alone (at every start the version is written
    // again, and the file may hold years of saves), unless the file lags behind memory.
    void valueTheFileHoldsIsNotWrittenAgain()
    {
        QM_SKIP_WITHOUT_FILE_SIZE_LIMIT();
        PreferenceStore store(m_path);
        QVERIFY(waitFor(store.writeString(QStringLiteral("Version"), QStringLiteral("1.0.1"))).ok());
        QVERIFY(waitFor(store.writeDouble(QStringLiteral("d"), 0.0)).ok());
        const QByteArray before = readBytes(m_path);
        {
            // The file is already longer than 8 bytes, so an ok status inside this block proves
            // that the disk was left alone. The limit ends with the block.
            FileSizeLimit limit(8); // any rewrite would fail
            QVERIFY(waitFor(store.writeString(QStringLiteral("Version"), QStringLiteral("1.0.1"))).ok());
            // A group of values is skipped as a whole when each of them already stands in the
            // file.
            QVERIFY(waitFor(store.writeAll({ { QStringLiteral("Version"), QStringLiteral("1.0.1") },
                                { QStringLiteral("d"), 0.0 } }))
                        .ok());
            QCOMPARE(readBytes(m_path), before);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen nicht gespeichert")));
            // The disk refuses this write, but memory takes the new value, which sets up the case
            // below.
            QVERIFY(!waitFor(store.writeString(QStringLiteral("Version"), QStringLiteral("1.0.2"))).ok());
            // Memory holds 1.0.2 and the file 1.0.1: the same write again must try the disk.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen nicht gespeichert")));
            QVERIFY(!waitFor(store.writeString(QStringLiteral("Version"), QStringLiteral("1.0.2"))).ok());
        }
        QVERIFY(waitFor(store.writeString(QStringLiteral("Version"), QStringLiteral("1.0.2"))).ok());
        // -0.0 equals 0.0 but is another value in the file.
        QVERIFY(waitFor(store.writeDouble(QStringLiteral("d"), -0.0)).ok());
        QCOMPARE(readBytes(m_path), QByteArray("{\"qm.Version\":\"1.0.2\",\"qm.d\":-0.0}"));
    }

    void deepNestingIsDamageNotACrash()
    {
        // A reader that calls itself for each bracket without a limit would run out of stack on
        // 100000 levels and end the program. The limit has to leave room for the 500 arrays of the
        // second case.
        const QByteArray deep = "{\"x\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
        QCOMPARE(PreferenceJson::parse(deep).outcome, PreferenceJson::Outcome::Invalid);
        const QByteArray fine = "{\"x\":" + QByteArray(500, '[') + QByteArray(500, ']') + "}";
        QCOMPARE(PreferenceJson::parse(fine).outcome, PreferenceJson::Outcome::Object);
    }

    void readsAndWritesLoadTheFileFirst()
    {
        writeBytes(m_path, R"({"qm.a":"1"})");
        {
            // A write before any load must not replace what the file holds.
            PreferenceStore store(m_path);
            QVERIFY(waitFor(store.writeString(QStringLiteral("b"), QStringLiteral("2"))).ok());
            QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.a":"1","qm.b":"2"})"));
            QFuture<Status> first = store.load();
            QFuture<Status> second = store.load();
            // The write had already loaded the file, so further calls to load() return finished
            // futures instead of reading it again.
            QVERIFY(first.isFinished() && second.isFinished());
            QVERIFY(first.result().ok());
        }
        PreferenceStore store(m_path);
        // The future is deliberately not waited for: the read on the next line has to do that
        // itself.
        QFuture<Status> first = store.load();
        QCOMPARE(store.readString(QStringLiteral("a")), QStringLiteral("1")); // waits for the load
        QVERIFY(first.isFinished());
        QFuture<Status> second = store.load();
        QVERIFY(second.isFinished());
        QVERIFY(second.result().ok());
    }

    // Qt lists share their data until one side changes. The store must therefore hold a list of
    // its own: neither appending to the list passed in nor clearing the one handed out may reach
    // it.
    void writtenValueIsVisibleAtOnceAndListsAreCopies()
    {
        PreferenceStore store(m_path);
        QStringList history { QStringLiteral("05.03.2025-18:30:00|Nitrat=3.75;kommentar=") };
        QFuture<Status> written = store.writeStringList(QStringLiteral("messungen_1"), history);
        QCOMPARE(store.readStringList(QStringLiteral("messungen_1")), history);
        history.append(QStringLiteral("later"));
        QCOMPARE(store.readStringList(QStringLiteral("messungen_1"))->size(), 1);
        QStringList read = *store.readStringList(QStringLiteral("messungen_1"));
        read.clear();
        QCOMPARE(store.readStringList(QStringLiteral("messungen_1"))->size(), 1);
        // Waited for only at the end, so the reads above cannot depend on the write having reached
        // the disk.
        QVERIFY(waitFor(written).ok());
    }

    void createsTheFolderWhenMissing()
    {
        // Two folder levels are missing, so creating just the last one would not do.
        const QString nested = m_dir->filePath(QStringLiteral("Quellmolch/Quellmolch/preferences.json"));
        {
            PreferenceStore store(nested);
            QVERIFY(waitFor(store.writeString(QStringLiteral("Version"), QStringLiteral("1.0.1"))).ok());
        }
        QCOMPARE(readBytes(nested), QByteArray(R"({"qm.Version":"1.0.1"})"));
    }

    // Fifty writes go to five keys and none is waited for. The last round, i from 45 to 49, sets
    // k0 to 45 and so on up to k4 with 49, and these are the values the destructor must leave in
    // the file.
    void destructorWritesWhatIsPending()
    {
        {
            PreferenceStore store(m_path);
            for (int i = 0; i < 50; ++i)
                (void)store.writeString(QStringLiteral("k%1").arg(i % 5), QString::number(i));
        }
        QCOMPARE(
            readBytes(m_path), QByteArray(R"({"qm.k0":"45","qm.k1":"46","qm.k2":"47","qm.k3":"48","qm.k4":"49"})"));
    }

    void manyWritesCompleteInCallOrderAndFlushWaitsForAll()
    {
        PreferenceStore store(m_path);
        QMutex mutex;
        QList<int> completed;
        QList<QFuture<void>> observed;
        QStringList history;
        for (int i = 0; i < 300; ++i) {
            history.append(QStringLiteral("%1.03.2025-18:30:00|Nitrat=3.75;kommentar=%1").arg(i));
            QFuture<Status> written = i % 3 == 0 ? store.writeStringList(QStringLiteral("messungen_a"), history)
                                                 : store.writeString(QStringLiteral("n"), QString::number(i));
            // With a synchronous launch the continuation runs in whichever thread finishes the
            // write, or in this one if it is already done, hence the mutex around the list.
            observed.append(written.then(QtFuture::Launch::Sync, [&mutex, &completed, i](Status status) {
                QMutexLocker lock(&mutex);
                // A failure is recorded as a negative number. The extra -1 keeps write 0
                // distinguishable, as -0 would look like success.
                completed.append(status.ok() ? i : -1 - i);
            }));
        }
        QVERIFY(store.flush().ok());
        // flush() waits for the writes, but their continuations may still be running, so these are
        // waited for before the list is read without the lock.
        for (QFuture<void>& f : observed)
            f.waitForFinished();
        QList<int> expected(300);
        std::iota(expected.begin(), expected.end(), 0);
        QCOMPARE(completed, expected);

        PreferenceStore reread(m_path);
        // Lists are written when i is divisible by 3, the last time at i = 297, when the history
        // has 298 elements. The two later elements were added to the local list only, and the text
        // n ends at 299.
        QCOMPARE(reread.readStringList(QStringLiteral("messungen_a")), history.mid(0, 298));
        QCOMPARE(reread.readString(QStringLiteral("n")), QStringLiteral("299"));
    }

    // A full disk: the old file stays whole, memory keeps the new value, the failure reaches the
    // caller, and the next successful rewrite carries the value to disk.
    void failedRewriteKeepsTheOldFileAndRetriesLater()
    {
        QM_SKIP_WITHOUT_FILE_SIZE_LIMIT();
        PreferenceStore store(m_path);
        QVERIFY(waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("alt"))).ok());
        const QByteArray before = readBytes(m_path);

        Status failed;
        {
            // The first file fits into 64 bytes, the 200 characters of the new value do not. The
            // block ends before the checks, so the limit affects only this one write.
            FileSizeLimit limit(64);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen nicht gespeichert")));
            failed = waitFor(store.writeString(QStringLiteral("a"), QString(200, QLatin1Char('n'))));
        }
        QVERIFY(!failed.ok());
        QVERIFY2(failed.error().startsWith(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden: ")),
            qPrintable(failed.error()));
        QCOMPARE(readBytes(m_path), before);
        // Hidden files are listed as well, so a half-written temporary file left behind by the
        // failed rewrite would show up.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("preferences.json") });
        QCOMPARE(store.readString(QStringLiteral("a")), QString(200, QLatin1Char('n')));

        // flush() tries the lagging file once more.
        QVERIFY(store.flush().ok());
        QCOMPARE(readBytes(m_path), "{\"qm.a\":\"" + QByteArray(200, 'n') + "\"}");
    }

    void failedRewriteIsWrittenWithTheNextChange()
    {
        QM_SKIP_WITHOUT_FILE_SIZE_LIMIT();
        PreferenceStore store(m_path);
        {
            FileSizeLimit limit(8);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen nicht gespeichert")));
            QVERIFY(!waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("1234567890"))).ok());
            // With no earlier file to keep, a failed first write must leave none at all, not one
            // cut off after 8 bytes.
            QVERIFY(!QFile::exists(m_path));
        }
        QVERIFY(waitFor(store.writeBool(QStringLiteral("b"), true)).ok());
        // The write of b brings the earlier a along, because a rewrite covers what memory holds
        // and not just the latest change. The order is still that of the calls.
        QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.a":"1234567890","qm.b":true})"));
    }

    void folderThatCannotBeCreatedFails()
    {
        // Where the folder should be there is a file: no rights help against that, not even root's.
        writeBytes(m_dir->filePath(QStringLiteral("blocked")), "x");
        PreferenceStore store(m_dir->filePath(QStringLiteral("blocked/preferences.json")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen nicht gespeichert")));
        const Status status = waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("1")));
        QVERIFY(!status.ok());
        QCOMPARE(store.readString(QStringLiteral("a")), QStringLiteral("1"));
        // An announcement covers a single message. flush() tries the disk again and warns a second
        // time, so it needs its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen nicht gespeichert")));
        QVERIFY(!store.flush().ok());
    }

    void readOnlyFolderFailsUntilWritableAgain()
    {
        if (test::runsAsRoot())
            QSKIP("folder permissions do not stop root; the full-disk tests cover the same path");
        PreferenceStore store(m_path);
        QVERIFY(waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("alt"))).ok());
        // Without the write right on the folder no file can be created or renamed in it, even
        // though the preference file itself stays writable.
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen nicht gespeichert")));
        const Status failed = waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("neu")));
        // The rights are given back before the checks, because a failing check leaves the
        // function, and the temporary folder could then not be emptied.
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!failed.ok());
        QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.a":"alt"})"));
        QCOMPARE(store.readString(QStringLiteral("a")), QStringLiteral("neu"));
        QVERIFY(waitFor(store.writeString(QStringLiteral("b"), QStringLiteral("2"))).ok());
        QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.a":"neu","qm.b":"2"})"));
    }

    // The damaged bytes are the only copy of the user's settings, so while they cannot be moved,
    // the store must not write over them.
    void damagedFileThatCannotBeSetAsideIsNotOverwritten()
    {
        if (test::runsAsRoot())
            QSKIP("folder permissions do not stop root");
        writeBytes(m_path, "{\"qm.a\":");
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        PreferenceStore store(m_path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nicht beiseitegelegt")));
        // The load fails and the damaged file stays where it is, still to be moved.
        QVERIFY(!waitFor(store.load()).ok());
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Writable again: the next rewrite first moves the old bytes aside.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("beiseitegelegt als")));
        QVERIFY(waitFor(store.writeString(QStringLiteral("b"), QStringLiteral("2"))).ok());
        // The order inside the rewrite matters: first the old bytes get their copy, then the new
        // file takes the path. The other way round there would be nothing left to set aside.
        QCOMPARE(damagedCopies().size(), 1);
        QCOMPARE(readBytes(m_dir->filePath(damagedCopies()[0])), QByteArray("{\"qm.a\":"));
        QCOMPARE(readBytes(m_path), QByteArray(R"({"qm.b":"2"})"));
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preference_store.moc"
