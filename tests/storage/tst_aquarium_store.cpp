// The record store as the pages use it: opening and sharing, the lock against a second program,
// keys and positions, compaction, failed writes and the atomic rewrite.
#include "depot_bytes.h"
#include "file_size_limit.h"
#include "storage/aquarium_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace qm;
using qm::test::readFile;
using qm::test::writeFile;

namespace {

// Lower case, as in the file names that depotPath() and compactPath() build; the store writes its
// files in lower case whatever the spelling of the name.
const QString kName = QStringLiteral("aquarien");
// Set when the test binary runs again as the second program of the lock test.
const char* const kSecondProcessEnv = "QM_DEPOT_SECOND_PROCESS_FOLDER";

// The second field serves as a mark: tests that write many records with the same name put the loop
// index there and can tell them apart afterwards.
Value record(const QString& name, double breite = 80.0)
{
    return Value::fromMap({ { Value::fromText(QStringLiteral("name")), Value::fromText(name) },
        { Value::fromText(QStringLiteral("breite")), Value::fromDouble(breite) } });
}

// A record without a name gives an empty string, so a wrong record shows up as a failed comparison
// and not as a crash.
QString nameOf(const Value& v)
{
    return v.find(QStringLiteral("name")) ? v.find(QStringLiteral("name"))->toText() : QString();
}

QStringList names(const AquariumStore& store)
{
    QStringList all;
    for (const Value& v : store.values())
        all << nameOf(v);
    return all;
}

// Puts text keys in quotes, so that the number 9 and the text '9' stay distinct in the expected
// lists.
QStringList keyTexts(const AquariumStore& store)
{
    QStringList all;
    for (const StoreKey& k : store.keys())
        all << (k.isText() ? QStringLiteral("'%1'").arg(k.toText()) : k.toDisplayString());
    return all;
}

// The fixed seed gives the same bytes on each run. The generator fills whole 32-bit words, so up
// to three bytes at the end stay zero: for 3 MiB + 7 bytes the last three do. The size should be
// at least four, or nothing is random.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QByteArray b(n, '\0');
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
    return b;
}

// The second program: tries to open the store and reports the outcome.
int runAsSecondProcess(const QString& folder)
{
    // The store is held until the function returns, so the count is read while this process has
    // the lock. The exit code and the printed line are what the first process checks: 1 with the
    // error text, or 0 with "opened" and the count.
    const auto store = AquariumStore::open(folder, kName);
    if (!store) {
        fprintf(stdout, "%s\n", qPrintable(store.error()));
        return 1;
    }
    fprintf(stdout, "opened %d\n", store.value()->count());
    return 0;
}

} // namespace

// The tests work on real files in a temporary folder. While a store is open, opening it again
// hands out the same object, so a test that wants to see what is on the disk must first reset its
// pointer and then call openStore(). Without the reset it would compare the memory of the running
// store with itself. Keys and positions are separate things here: a position is the place in the
// sorted order and shifts on a delete, a key stays with its record until a rewrite or clear.
class TestAquariumStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->path(); }
    QString depotPath() const { return m_dir->filePath(QStringLiteral("aquarien.depot")); }
    // The file a compaction or rewrite builds beside the record file. It must be gone after
    // success and after failure alike, which is why many tests end by looking for it.
    QString compactPath() const { return m_dir->filePath(QStringLiteral("aquarien.depotc")); }

    // Logs the error and returns null on failure, so callers check the pointer before they use it.
    std::shared_ptr<AquariumStore> openStore()
    {
        auto store = AquariumStore::open(folder(), kName);
        if (!store)
            qWarning() << store.error();
        return store ? store.value() : nullptr;
    }

    // Starts this same test binary with the folder in an environment variable; main() sees the
    // variable and runs runAsSecondProcess() instead of the tests. The callers take the process
    // into a unique_ptr, which goes well with the parent set here: a deleted QObject removes
    // itself from its parent.
    QProcess* startSecondProcess()
    {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSecondProcessEnv), folder());
        p->setProcessEnvironment(env);
        // Anything the child prints on either stream lands in readAll(), so a failing comparison
        // shows its warnings too.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {});
        return p;
    }

private slots:
    // Assigning the new folder deletes the one of the previous test or data row. The stores are
    // local to the test functions and are closed by then.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void openCreatesFolderAndFiles()
    {
        const QString nested = m_dir->filePath(QStringLiteral("a/b/Dokumente"));
        auto store = AquariumStore::open(nested, QStringLiteral("Aquarien"));
        QVERIFY2(store, qPrintable(store.error()));
        // The name was given with a capital letter: the files are in lower case, while name()
        // below returns the spelling that was passed in.
        QCOMPARE(QDir(nested).entryList(QDir::Files), (QStringList { "aquarien.depot", "aquarien.lock" }));
        // A new record file has no header; it stays at zero bytes until the first record.
        QCOMPARE(QFileInfo(nested + QStringLiteral("/aquarien.depot")).size(), 0);
        QCOMPARE(store.value()->name(), QStringLiteral("Aquarien"));
        QVERIFY(store.value()->isEmpty());
    }

    void sameStoreWhileOpen()
    {
        QVERIFY(!AquariumStore::isOpen(folder(), kName));
        auto first = openStore();
        QVERIFY(first);
        QVERIFY(AquariumStore::isOpen(folder(), kName));
        // Same file under another spelling of the name or the folder: same store.
        auto second = AquariumStore::open(folder() + QStringLiteral("/./"), QStringLiteral("AQUARIEN"));
        QVERIFY(second);
        // Compares addresses: it must be one object, not two stores with equal content, or the two
        // would write to the same file without knowing of each other.
        QCOMPARE(second.value().get(), first.get());
        QVERIFY(first->append(record(QStringLiteral("A"))));
        QCOMPARE(second.value()->count(), 1);

        // Two owners share the store, so it stays open when the first lets go.
        first.reset();
        QVERIFY(AquariumStore::isOpen(folder(), kName));
        // The Result holds the last shared pointer. Overwriting it with a failure drops that
        // pointer and so closes the store.
        second = Result<std::shared_ptr<AquariumStore>>::failure(QString());
        QVERIFY(!AquariumStore::isOpen(folder(), kName));
        // Closed means unlocked: the store opens again and finds its data.
        auto again = openStore();
        QVERIFY(again);
        QCOMPARE(names(*again), QStringList { "A" });
    }

    void unsafeNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("parent path") << QStringLiteral("../aquarien");
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("drive") << QStringLiteral("c:aquarien");
        QTest::newRow("control character") << QStringLiteral("aqua\nrien");
        QTest::newRow("trailing dot") << QStringLiteral("aquarien.");
        // Windows reserves such names for devices, with an extension as well. The rows have no
        // platform condition, so the refusal is the same everywhere.
        QTest::newRow("device name") << QStringLiteral("NUL");
        QTest::newRow("device name with extension") << QStringLiteral("com1.box");
    }

    void unsafeNamesAreRefused()
    {
        QFETCH(QString, name);
        // The store folder lies one level below the temporary one, so that a file from
        // "../aquarien" would turn up in folder(), where the listing below would catch it.
        const QString inner = m_dir->filePath(QStringLiteral("docs"));
        QVERIFY(QDir().mkpath(inner));
        const auto store = AquariumStore::open(inner, name);
        QVERIFY(!store);
        QVERIFY2(store.error().startsWith(QStringLiteral("Ungültiger Speichername")), qPrintable(store.error()));
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "docs" });
        QVERIFY(QDir(inner).isEmpty());
        // The path lookup refuses the same names, so no caller can get a path for them that way.
        QVERIFY(!AquariumStore::depotFilePath(inner, name));
    }

    void secondProcessCannotOpen()
    {
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->append(record(QStringLiteral("A"))));

        // Runs while this process still holds the store; the lock has to work between processes,
        // which a second open in this one could not show, since it would get the same store.
        std::unique_ptr<QProcess> refused(startSecondProcess());
        QVERIFY(refused->waitForFinished(30000));
        const QString said = QString::fromUtf8(refused->readAll());
        QCOMPARE(refused->exitCode(), 1);
        QVERIFY2(said.contains(QStringLiteral("bereits in einem anderen Programm geöffnet")), qPrintable(said));
        QCOMPARE(names(*store), QStringList { "A" });

        store.reset(); // releases the lock
        std::unique_ptr<QProcess> allowed(startSecondProcess());
        QVERIFY(allowed->waitForFinished(30000));
        // The count of 1 also shows that the record had reached the file, as the other process
        // shares no memory with this one.
        QCOMPARE(QString::fromUtf8(allowed->readAll()).trimmed(), QStringLiteral("opened 1"));
        QCOMPARE(allowed->exitCode(), 0);
    }

    // Adding three aquariums, deleting the middle one, adding one, and a reset.
    void keysOfAddedAndDeletedAquariums()
    {
        auto store = openStore();
        QVERIFY(store);
        for (const char* n : { "A", "B", "C" })
            QVERIFY(store->append(record(QString::fromLatin1(n))));
        QCOMPARE(keyTexts(*store), (QStringList { "0", "1", "2" }));
        QVERIFY(store->deleteAt(1));
        QCOMPARE(keyTexts(*store), (QStringList { "0", "2" }));
        QCOMPARE(names(*store), (QStringList { "A", "C" }));
        QVERIFY(store->append(record(QStringLiteral("D"))));
        // The freed key 1 is not given out again: the new record gets 3, one above the highest
        // number in use.
        QCOMPARE(keyTexts(*store), (QStringList { "0", "2", "3" }));
        QCOMPARE(nameOf(store->valueAt(2)), QStringLiteral("D"));

        // Position 1 now belongs to key 2. Replacing by position keeps the key, so the key list
        // stays as it was.
        QVERIFY(store->replaceAt(1, record(QStringLiteral("C2"))));
        QCOMPARE(keyTexts(*store), (QStringList { "0", "2", "3" }));
        QCOMPARE(names(*store), (QStringList { "A", "C2", "D" }));
        // Three records allow positions 0 to 2. Both 3, one past the end, and -1 are refused and
        // leave the records alone.
        QVERIFY(!store->replaceAt(3, record(QStringLiteral("X"))));
        QVERIFY(!store->deleteAt(-1));

        store.reset();
        store = openStore();
        QCOMPARE(keyTexts(*store), (QStringList { "0", "2", "3" }));
        QCOMPARE(names(*store), (QStringList { "A", "C2", "D" }));
        QVERIFY(store->clear());
        QVERIFY(store->isEmpty());
        // After a clear, numbering starts again at 0.
        QCOMPARE(*store->append(record(QStringLiteral("E"))), StoreKey(0u));
        store.reset();
        store = openStore();
        QCOMPARE(keyTexts(*store), QStringList { "0" });
    }

    // Records that a restore put under text keys, then one added, then a reorder.
    void textKeysAndRewrite()
    {
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->putAll({ { StoreKey(QStringLiteral("9")), record(QStringLiteral("nine")) },
            { StoreKey(QStringLiteral("10")), record(QStringLiteral("ten")) },
            { StoreKey(5u), record(QStringLiteral("five")) } }));
        QVERIFY(store->append(record(QStringLiteral("new"))));
        // Numbers come before texts, and texts are ordered as texts, so '10' stands before '9'.
        // The appended record gets 6, one above the highest number 5; the text keys 9 and 10 do
        // not count, although they look like numbers.
        QCOMPARE(keyTexts(*store), (QStringList { "5", "6", "'10'", "'9'" }));
        QCOMPARE(names(*store), (QStringList { "five", "new", "ten", "nine" }));

        QList<Value> reordered = store->values();
        // Takes nine from the end to the front: five, new, ten, nine becomes nine, five, new, ten.
        reordered.move(3, 0);
        QVERIFY(store->rewrite(reordered));
        // A rewrite gives out new keys from 0 in the order of the list, so the text keys are gone.
        // Nothing may hold on to an old key across this call.
        QCOMPARE(keyTexts(*store), (QStringList { "0", "1", "2", "3" }));
        QCOMPARE(names(*store), (QStringList { "nine", "five", "new", "ten" }));
        QCOMPARE(store->deadCount(), 0);
        QCOMPARE(*store->append(record(QStringLiteral("last"))), StoreKey(4u));
        QVERIFY(!QFile::exists(compactPath()));

        store.reset();
        store = openStore();
        QCOMPARE(names(*store), (QStringList { "nine", "five", "new", "ten", "last" }));
        const auto report = AquariumStore::inspectFile(depotPath());
        // Four frames from the rewrite and one from the append after it.
        QCOMPARE(report->frames, 5); // nothing of the old file is left
        QCOMPARE(report->deadEntries, 0);
    }

    // Compaction needs both more than 60 dead entries and more than 15 % dead, measured against
    // the live ones. For 406 live the share is 60.9, so 61 dead are enough; for 407 it is 61.05,
    // so they are not. The rows sit on both sides of each limit.
    void compactionThreshold_data()
    {
        QTest::addColumn<int>("live");
        QTest::addColumn<int>("dead");
        QTest::addColumn<bool>("compacts");
        QTest::newRow("61 dead over 400 live") << 400 << 61 << true;
        QTest::newRow("60 dead over 400 live") << 400 << 60 << false;
        QTest::newRow("61 dead over 407 live (below 15 %)") << 407 << 61 << false;
        QTest::newRow("61 dead over 406 live") << 406 << 61 << true;
        // Over 15 % but not more than 60 dead: too little to gain.
        QTest::newRow("60 dead over 100 live") << 100 << 60 << false;
        QTest::newRow("61 dead over 100 live") << 100 << 61 << true;
    }

    void compactionThreshold()
    {
        QFETCH(int, live);
        QFETCH(int, dead);
        QFETCH(bool, compacts);
        auto store = openStore();
        QVERIFY(store);
        QList<std::pair<StoreKey, Value>> entries;
        for (int i = 0; i < live; ++i)
            entries.append({ StoreKey(quint32(i)), record(QStringLiteral("old"), i) });
        QVERIFY(store->putAll(entries));
        // The size with no dead entry in the file, the measure for both outcomes below.
        const qint64 sizeOfLive = QFileInfo(depotPath()).size();

        // One put call that replaces `dead` entries with values of the same size.
        entries.clear();
        for (int i = 0; i < dead; ++i)
            entries.append({ StoreKey(quint32(i)), record(QStringLiteral("new"), i) });
        QVERIFY(store->putAll(entries));

        QCOMPARE(store->deadCount(), compacts ? 0 : dead);
        // All frames are equally long, so the size grows with their number: 400 live and 60 dead
        // give 460/400 of the first size. Multiplying before dividing keeps the integer result
        // exact.
        QCOMPARE(QFileInfo(depotPath()).size(), compacts ? sizeOfLive : sizeOfLive * (live + dead) / live);
        QVERIFY(!QFile::exists(compactPath()));
        store.reset();
        store = openStore();
        QCOMPARE(store->count(), live);
        // Checks both sides of the border after reopening: with 61 replaced, position 60 holds the
        // last new value and position 61 the first old one.
        QCOMPARE(nameOf(store->valueAt(dead - 1)), QStringLiteral("new"));
        QCOMPARE(nameOf(store->valueAt(dead)), QStringLiteral("old"));
        // The width was set to the index, so this shows that the last record still has its own
        // content after the frames were moved.
        QCOMPARE(store->valueAt(live - 1).find(QStringLiteral("breite"))->toDouble(), double(live - 1));
    }

    void interruptedCompactionAtOpen_data()
    {
        QTest::addColumn<bool>("depotPresent");
        QTest::newRow("stopped before the rename: .depotc discarded") << true;
        QTest::newRow("stopped after the old file was gone: .depotc taken") << false;
    }

    // The compaction file is there in both rows; whether the record file exists decides which one
    // counts. If both exist, the record file is the valid one, since it is complete until the
    // rename replaces it.
    void interruptedCompactionAtOpen()
    {
        QFETCH(bool, depotPresent);
        // Both frames have the same key and differ in their text, so the value read below tells
        // which file was used.
        const QByteArray oldContent = test::frame("13000000 00 00000000 04 01000000 6F"); // 0: "o"
        const QByteArray compacted = test::frame("13000000 00 00000000 04 01000000 63"); // 0: "c"
        if (depotPresent)
            writeFile(depotPath(), oldContent);
        writeFile(compactPath(), compacted);

        auto store = openStore();
        QVERIFY(store);
        QCOMPARE(store->valueAt(0).toText(), depotPresent ? QStringLiteral("o") : QStringLiteral("c"));
        QVERIFY(!QFile::exists(compactPath()));
        // The bytes are compared too: opening takes over one of the files as it is and does not
        // write it anew.
        QCOMPARE(readFile(depotPath()), depotPresent ? oldContent : compacted);
    }

    void largePicturesSurviveReopenAndCompaction()
    {
        const QByteArray picture = randomBytes(3 * 1024 * 1024 + 7, 42);
        Value withPicture = record(QStringLiteral("Becken"));
        withPicture.set(QStringLiteral("imageBytes"), Value::fromBytes(picture));
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->append(record(QStringLiteral("klein"))));
        QVERIFY(store->append(withPicture));
        store.reset();

        // Reopened, the picture is left in the file until it is asked for; a compaction moves
        // its frame to the front before that.
        store = openStore();
        QVERIFY(store);
        QList<std::pair<StoreKey, Value>> replacements;
        // Replaces key 0 62 times in one call. The record from before and the first 61
        // replacements are then dead, 62 beside two live ones, which is past both limits and sets
        // off the compaction.
        for (int i = 0; i < 62; ++i)
            replacements.append({ StoreKey(0u), record(QStringLiteral("klein"), i) });
        QVERIFY(store->putAll(replacements));
        QCOMPARE(store->deadCount(), 0);
        // This is the first read of the picture since reopening. It must find the frame at its new
        // place; an offset kept from before the compaction would point to the wrong bytes.
        QCOMPARE(store->valueAt(1), withPicture);
        QCOMPARE(store->value(StoreKey(1u))->find(QStringLiteral("imageBytes"))->toBytes(), picture);

        store.reset();
        store = openStore();
        QCOMPARE(store->values().at(1), withPicture);
    }

    // The summaries leave out the large byte strings, whether or not the whole value was read
    // before; small byte strings stay.
    void summariesLeaveOutOnlyLargeBytes_data()
    {
        QTest::addColumn<bool>("readFullFirst");
        QTest::newRow("straight from the file") << false;
        QTest::newRow("after the whole value was read") << true;
    }

    void summariesLeaveOutOnlyLargeBytes()
    {
        QFETCH(bool, readFullFirst);
        // 200 KiB counts as large and 1 KiB as small; the limit lies somewhere between the two.
        const QByteArray picture = randomBytes(200 * 1024, 7);
        const QByteArray thumb = randomBytes(1024, 8);
        Value full = record(QStringLiteral("Becken"));
        full.set(QStringLiteral("imageBytes"), Value::fromBytes(picture));
        full.set(QStringLiteral("klein"), Value::fromBytes(thumb));
        full.set(QStringLiteral("liste"),
            Value::fromList({ Value::fromBytes(picture), Value::fromText(QStringLiteral("Text")) }));
        Value expected = record(QStringLiteral("Becken"));
        // A large byte string becomes a null value in its place. The key stays in the map and the
        // list below keeps its two elements, so code that goes by key or index still works on a
        // summary.
        expected.set(QStringLiteral("imageBytes"), Value());
        expected.set(QStringLiteral("klein"), Value::fromBytes(thumb));
        expected.set(QStringLiteral("liste"), Value::fromList({ Value(), Value::fromText(QStringLiteral("Text")) }));

        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->append(record(QStringLiteral("ohne Bild"))));
        QVERIFY(store->append(full));
        // Closing and reopening drops the values held since the append, so the summaries have to
        // come from the file.
        store.reset();
        store = openStore();
        QVERIFY(store);
        if (readFullFirst)
            QCOMPARE(store->valueAt(1), full);
        QCOMPARE(store->summaries(), (QList<Value> { record(QStringLiteral("ohne Bild")), expected }));
        // Asking for the summary first changes nothing of the whole value.
        QCOMPARE(store->values().at(1), full);

        // A write replaces the summary with that of the new value.
        Value renamed = full;
        renamed.set(QStringLiteral("name"), Value::fromText(QStringLiteral("Neu")));
        QVERIFY(store->replaceAt(1, renamed));
        QCOMPARE(nameOf(store->summaries().at(1)), QStringLiteral("Neu"));
        // The pointer from find is followed directly: the key must be there, with a null value.
        QVERIFY(store->summaries().at(1).find(QStringLiteral("imageBytes"))->isNull());
    }

    void compactionOfAShortenedFileFails()
    {
        auto store = openStore();
        QVERIFY(store);
        for (int i = 0; i < 5; ++i)
            QVERIFY(store->append(record(QStringLiteral("A"))));
        // Leaves one dead entry among five live ones, too few for a compaction to start by itself.
        // It has to be asked for below, after the file was cut.
        QVERIFY(store->put(StoreKey(0u), record(QStringLiteral("B"))));
        // Someone else cuts the file behind the store's back.
        QFile::resize(depotPath(), QFileInfo(depotPath()).size() - 10);
        const QByteArray cut = readFile(depotPath());

        const Status compacted = store->compact();
        QVERIFY(!compacted);
        QVERIFY2(compacted.error().contains(QStringLiteral("kürzer als erwartet")), qPrintable(compacted.error()));
        // The failed compaction leaves even the shortened file byte for byte as it was, so what is
        // still readable in it is not lost.
        QCOMPARE(readFile(depotPath()), cut);
        QVERIFY(!QFile::exists(compactPath()));
        // The count stays at 1 because the dead entry is still in the file; a 0 here would claim a
        // compaction that did not take place.
        QCOMPARE(store->deadCount(), 1);
    }

#ifndef Q_OS_WIN
    void failedWriteChangesNothing_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("append") << "append";
        QTest::newRow("put of several") << "putAll";
        QTest::newRow("replace") << "replaceAt";
        QTest::newRow("delete") << "remove";
    }

    void failedWriteChangesNothing()
    {
        QM_SKIP_WITHOUT_FILE_SIZE_LIMIT();
        QFETCH(QString, call);
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->append(record(QStringLiteral("A"))));
        QVERIFY(store->append(record(QStringLiteral("B"))));
        const QByteArray before = readFile(depotPath());
        // A name of 500 characters makes the frame far longer than the 10 bytes the limit leaves
        // free.
        const Value big = record(QString(500, QLatin1Char('x')));

        Status s;
        {
            // With 10 bytes to spare, a write can start but not finish, so the store has to take
            // back the part already written. A removal needs little space and might fit into 10
            // bytes, so it gets none. The limit ends with the block, before the checks and the
            // later append.
            const FileSizeLimit limit(before.size() + (call == QLatin1String("remove") ? 0 : 10));
            // An append returns the new key or an error, so its status is taken out; the other
            // calls return a Status themselves.
            if (call == QLatin1String("append"))
                s = store->append(big).status();
            else if (call == QLatin1String("putAll"))
                s = store->putAll({ { StoreKey(7u), big }, { StoreKey(QStringLiteral("t")), big } });
            else if (call == QLatin1String("replaceAt"))
                s = store->replaceAt(0, big);
            else
                s = store->remove({ StoreKey(0u), StoreKey(1u) });
        }
        QVERIFY(!s);
        QVERIFY(!s.error().isEmpty());
        // Both the file and the store in memory must be as before. If they differed, later appends
        // would land at a wrong offset or under a wrong key.
        QCOMPARE(readFile(depotPath()), before);
        QCOMPARE(names(*store), (QStringList { "A", "B" }));
        QCOMPARE(keyTexts(*store), (QStringList { "0", "1" }));
        QCOMPARE(store->deadCount(), 0);

        // The store goes on as if the failed call had never been made.
        QCOMPARE(*store->append(record(QStringLiteral("C"))), StoreKey(2u));
        store.reset();
        store = openStore();
        QCOMPARE(names(*store), (QStringList { "A", "B", "C" }));
    }

    void failedRewriteKeepsTheOldFile()
    {
        QM_SKIP_WITHOUT_FILE_SIZE_LIMIT();
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->put(StoreKey(QStringLiteral("t")), record(QStringLiteral("T"))));
        QVERIFY(store->append(record(QStringLiteral("A"))));
        const QByteArray before = readFile(depotPath());
        Status s;
        {
            // 20 bytes do not hold the three records, so the new file fails while it is being
            // written, before it could take the place of the old one.
            const FileSizeLimit limit(20);
            s = store->rewrite(
                { record(QStringLiteral("T")), record(QStringLiteral("A")), record(QStringLiteral("N")) });
        }
        QVERIFY(!s);
        QCOMPARE(readFile(depotPath()), before);
        QVERIFY(!QFile::exists(compactPath()));
        // The old keys are still in force, with the number before the text. The renumbering of a
        // rewrite may take effect only once the new file is in place.
        QCOMPARE(keyTexts(*store), (QStringList { "0", "'t'" }));
        QCOMPARE(*store->append(record(QStringLiteral("B"))), StoreKey(1u));
    }
#endif
};

int main(int argc, char** argv)
{
    // Has to come before the tests are run: otherwise the child process would run the whole suite
    // and start further children from its own lock test.
    if (qEnvironmentVariableIsSet(kSecondProcessEnv)) {
        QCoreApplication app(argc, argv);
        return runAsSecondProcess(qEnvironmentVariable(kSecondProcessEnv));
    }
    QCoreApplication app(argc, argv);
    TestAquariumStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aquarium_store.moc"
