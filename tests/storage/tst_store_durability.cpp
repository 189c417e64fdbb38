// What a failing disk must not cost: failed syncs, truncates, opens and folder syncs made to
// happen on purpose, and what each store then reports, keeps in memory and leaves on disk.
#include "depot_bytes.h"
#include "injected_faults.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "storage/record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace qm;
using qm::test::InjectedFaults;
using qm::test::readFile;
using qm::test::writeFile;
using Call = qm::filecalls::Call;

Q_DECLARE_METATYPE(qm::filecalls::Call)

namespace {

const QString kName = QStringLiteral("aquarien");

Value record(const QString& name, const QByteArray& picture = {})
{
    ValueMap map { { Value::fromText(QStringLiteral("name")), Value::fromText(name) } };
    if (!picture.isEmpty())
        map.append({ Value::fromText(QStringLiteral("imageBytes")), Value::fromBytes(picture) });
    return Value::fromMap(map);
}

QStringList names(const AquariumStore& store)
{
    QStringList all;
    for (const Value& v : store.values())
        all << (v.find(QStringLiteral("name")) ? v.find(QStringLiteral("name"))->toText() : QStringLiteral("<null>"));
    return all;
}

Status waitFor(QFuture<Status> future)
{
    future.waitForFinished();
    return future.result();
}

int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestStoreDurability : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->path(); }
    QString depotPath() const { return m_dir->filePath(QStringLiteral("aquarien.depot")); }

    std::shared_ptr<AquariumStore> openStore()
    {
        auto store = AquariumStore::open(folder(), kName);
        if (!store)
            qWarning() << store.error();
        return store ? store.value() : nullptr;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // A write whose sync fails is taken back out of the file; when that cannot be made sure of,
    // nothing more is written in this run, so that file and memory cannot drift apart unseen.
    void failedSyncIsTakenBackOrFurtherWritesAreRefused_data()
    {
        QTest::addColumn<int>("failingDataSyncs");
        QTest::addColumn<bool>("truncateFails");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the cut is synced") << 1 << false << false;
        QTest::newRow("the cut cannot be synced") << 2 << false << true;
        QTest::newRow("the cut fails") << 1 << true << true;
    }

    void failedSyncIsTakenBackOrFurtherWritesAreRefused()
    {
        QFETCH(int, failingDataSyncs);
        QFETCH(bool, truncateFails);
        QFETCH(bool, refused);
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->append(record(QStringLiteral("A"))));
        const QByteArray before = readFile(depotPath());
        {
            InjectedFaults faults;
            faults.fail(Call::DataSync, QStringLiteral("aquarien.depot"), EIO, 0, failingDataSyncs);
            if (truncateFails)
                faults.fail(Call::Truncate, QStringLiteral("aquarien.depot"), EIO);
            const Result<StoreKey> failed = store->append(record(QStringLiteral("B")));
            QVERIFY(!failed);
            QVERIFY2(failed.error().contains(QStringLiteral("kann nicht auf die Festplatte geschrieben werden")),
                qPrintable(failed.error()));
            QCOMPARE(failed.error().contains(QStringLiteral("bis zum nächsten Start nicht mehr gespeichert")), refused);
        }
        QCOMPARE(names(*store), QStringList { "A" });

        const Result<StoreKey> next = store->append(record(QStringLiteral("C")));
        QCOMPARE(next.ok(), !refused);
        if (refused) {
            QVERIFY2(next.error().contains(QStringLiteral("bis zum nächsten Start nicht mehr gespeichert")),
                qPrintable(next.error()));
            QVERIFY(!store->rewrite({ record(QStringLiteral("C")) }));
            QVERIFY(!store->clear());
            QCOMPARE(names(*store), QStringList { "A" });
        } else {
            QCOMPARE(readFile(depotPath()).left(before.size()), before);
        }
        store.reset();
        store = openStore();
        QVERIFY(store);
        // The frame whose cut failed is still in the file: what the user was told may come back.
        const QStringList expected
            = truncateFails ? QStringList { "A", "B" } : (refused ? QStringList { "A" } : QStringList { "A", "C" });
        QCOMPARE(names(*store), expected);
    }

    // Once the new file has its name, the compaction or rewrite has happened: the store keeps
    // the handle it wrote through instead of opening the file again.
    void renamedFileNeedsNoReopen_data()
    {
        QTest::addColumn<bool>("rewrite");
        QTest::newRow("compaction") << false;
        QTest::newRow("rewrite") << true;
    }

    void renamedFileNeedsNoReopen()
    {
        QFETCH(bool, rewrite);
        const QByteArray picture(200 * 1024, 'p'); // read from the file on first use, not at open
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->append(record(QStringLiteral("A"), picture)));
        QVERIFY(store->append(record(QStringLiteral("B"))));
        QVERIFY(store->replaceAt(1, record(QStringLiteral("B2"))));
        {
            InjectedFaults faults;
            faults.fail(Call::Open, QStringLiteral("/aquarien.depot"));
            const Status s = rewrite
                ? store->rewrite({ record(QStringLiteral("B2")), record(QStringLiteral("A"), picture) })
                : store->compact();
            QVERIFY2(s.ok(), qPrintable(s.error()));
        }
        const QStringList expected = rewrite ? QStringList { "B2", "A" } : QStringList { "A", "B2" };
        QCOMPARE(names(*store), expected);
        QCOMPARE(store->valueAt(rewrite ? 1 : 0).find(QStringLiteral("imageBytes"))->toBytes(), picture);
        QVERIFY(store->append(record(QStringLiteral("C"))));
        store.reset();
        store = openStore();
        QVERIFY(store);
        QCOMPARE(names(*store), expected + QStringList { "C" });
    }

    // A rename whose folder cannot be synced is not durable, and says so.
    void replaceFileReportsAFolderThatCannotBeSynced_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("folder cannot be opened") << Call::Open;
        QTest::newRow("folder cannot be synced") << Call::Sync;
    }

    void replaceFileReportsAFolderThatCannotBeSynced()
    {
        QFETCH(Call, call);
        const QString from = m_dir->filePath(QStringLiteral("neu"));
        const QString to = m_dir->filePath(QStringLiteral("alt"));
        writeFile(from, "neu");
        writeFile(to, "alt");
        bool renamed = false;
        Status s;
        {
            InjectedFaults faults;
            faults.fail(call, folder());
            s = replaceFile(from, to, &renamed);
        }
        QVERIFY(!s);
        QVERIFY2(s.error().contains(QDir::toNativeSeparators(folder())), qPrintable(s.error()));
        QVERIFY(renamed);
        QCOMPARE(readFile(to), QByteArray("neu"));

        // In the store, the new content is in place: memory follows the file, and the caller
        // learns that it may not survive a power cut.
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->append(record(QStringLiteral("A"))));
        {
            InjectedFaults faults;
            faults.fail(call, folder());
            QVERIFY(!store->rewrite({ record(QStringLiteral("B")), record(QStringLiteral("A")) }));
        }
        QCOMPARE(names(*store), (QStringList { "B", "A" }));
        QVERIFY(store->append(record(QStringLiteral("C"))));
        store.reset();
        QCOMPARE(names(*openStore()), (QStringList { "B", "A", "C" }));
    }

    // The copy of a damaged tail must keep its name through a power cut before the tail is cut
    // off: if its folder cannot be synced, the open fails and the file stays as it was.
    void copyOfATornTailIsSyncedBeforeTheCut()
    {
        const QByteArray content = qm::test::frame("0F000000 00 00000000 03 01") + QByteArray("\x20\x00", 2);
        writeFile(depotPath(), content);
        {
            InjectedFaults faults;
            faults.fail(Call::Sync, folder());
            const auto opened = AquariumStore::open(folder(), kName);
            QVERIFY(!opened);
            QVERIFY2(opened.error().contains(QStringLiteral("kann nicht auf die Festplatte geschrieben werden")),
                qPrintable(opened.error()));
        }
        QCOMPARE(readFile(depotPath()), content); // not cut while its copy may still vanish
        auto store = openStore();
        QVERIFY(store);
        QCOMPARE(store->count(), 1);
    }

    // A new record file must keep its name through a power cut before anything is written into
    // it. Its folder is synced before the first write, not at the open (the first start would
    // wait for the disk before its first frame): when that sync fails, the write fails and
    // nothing is in memory or in the file; the next write tries again.
    void newRecordFileIsSyncedBeforeItsFirstWrite()
    {
        auto store = openStore();
        QVERIFY(store);
        {
            InjectedFaults faults;
            faults.fail(Call::Sync, folder());
            const Result<StoreKey> added = store->append(record(QStringLiteral("A")));
            QVERIFY(!added);
            QVERIFY2(added.error().contains(QStringLiteral("kann nicht auf die Festplatte geschrieben werden")),
                qPrintable(added.error()));
        }
        QCOMPARE(store->count(), 0);
        QCOMPARE(QFileInfo(depotPath()).size(), 0);
        {
            InjectedFaults faults;
            QVERIFY(store->append(record(QStringLiteral("B"))));
            QVERIFY(store->append(record(QStringLiteral("C"))));
            const QStringList calls = faults.calls();
            const qsizetype folderSync = calls.indexOf(QStringLiteral("Sync ") + folder());
            const qsizetype firstDataSync
                = calls.indexOf(QRegularExpression(QStringLiteral("^DataSync .*aquarien.depot$")));
            QVERIFY2(folderSync >= 0 && firstDataSync > folderSync, qPrintable(calls.join(u'\n')));
            QCOMPARE(calls.count(QStringLiteral("Sync ") + folder()), 1);
        }
        store.reset();
        QCOMPARE(names(*openStore()), (QStringList { "B", "C" }));
    }

    void wholeNumbersBeyondDoublePrecisionAreRefused_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<bool>("stored");
        const qint64 limit = qint64(1) << 53;
        QTest::newRow("2^53") << limit << false << true;
        QTest::newRow("-2^53") << -limit << false << true;
        QTest::newRow("2^53 + 1") << limit + 1 << false << false;
        QTest::newRow("-2^53 - 1") << -limit - 1 << false << false;
        QTest::newRow("largest 64-bit number") << std::numeric_limits<qint64>::max() << false << false;
        // Beyond 2^53, a number a double holds exactly comes back the same and is kept.
        QTest::newRow("2^60") << (qint64(1) << 60) << false << true;
        QTest::newRow("-2^63") << std::numeric_limits<qint64>::min() << false << true;
        QTest::newRow("largest a double holds") << qint64(9223372036854774784LL) << false << true;
        QTest::newRow("2^53 + 1 in a record") << limit + 1 << true << false;
    }

    void wholeNumbersBeyondDoublePrecisionAreRefused()
    {
        QFETCH(qint64, number);
        QFETCH(bool, nested);
        QFETCH(bool, stored);
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->append(record(QStringLiteral("A"))));
        const QByteArray before = readFile(depotPath());
        const Value value = nested
            ? Value::fromMap({ { Value::fromText(QStringLiteral("breite")), Value::fromInt(number) } })
            : Value::fromInt(number);
        const Status s = store->put(StoreKey(QStringLiteral("import")), value);
        QCOMPARE(s.ok(), stored);
        if (!stored) {
            QVERIFY2(s.error().contains(QStringLiteral("kann nicht genau gespeichert werden")), qPrintable(s.error()));
            QCOMPARE(readFile(depotPath()), before);
            QCOMPARE(store->count(), 1);
            return;
        }
        store.reset();
        store = openStore();
        QCOMPARE(store->value(StoreKey(QStringLiteral("import")))->toInt(), number);
    }

    // The folder entry of a replaced or first-written preference file must be on disk before
    // the write counts as done.
    void preferenceWriteWaitsForItsFolder_data()
    {
        // Either way the temporary folder gains a name: the file, or the first folder made for it.
        QTest::addColumn<QString>("file");
        QTest::newRow("existing folder") << "preferences.json";
        QTest::newRow("folders made for it") << "Quellmolch/Quellmolch/preferences.json";
    }

    void preferenceWriteWaitsForItsFolder()
    {
        QFETCH(QString, file);
        const QString path = m_dir->filePath(file);
        PreferenceStore store(path);
        const QString failing = folder();
        {
            InjectedFaults faults;
            faults.fail(Call::Sync, failing);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen nicht gespeichert")));
            const Status s = waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("1")));
            QVERIFY(!s.ok());
            QVERIFY2(s.error().contains(QDir::toNativeSeparators(failing)), qPrintable(s.error()));
        }
        QVERIFY(waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("2"))).ok());
        QCOMPARE(readFile(path), QByteArray(R"({"qm.a":"2"})"));
    }

    // The file's own sync decides: an error that shows only then fails the write, and the old
    // file stays as it was, permissions included.
    void preferenceWriteFailsWhenItsSyncFails()
    {
        const QString path = m_dir->filePath(QStringLiteral("preferences.json"));
        {
            PreferenceStore store(path);
            QVERIFY(waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("alt"))).ok());
        }
        const int newFileMode = modeOf(path);
        const mode_t mask = umask(0);
        umask(mask);
        QCOMPARE(newFileMode, 0666 & ~int(mask));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

        PreferenceStore store(path);
        {
            InjectedFaults faults;
            faults.fail(Call::DataSync, QStringLiteral("preferences.json"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Einstellungen nicht gespeichert")));
            const Status s = waitFor(store.writeString(QStringLiteral("a"), QStringLiteral("neu")));
            QVERIFY(!s.ok());
            QVERIFY2(s.error().contains(qt_error_string(EIO)), qPrintable(s.error()));
        }
        QCOMPARE(readFile(path), QByteArray(R"({"qm.a":"alt"})"));
        QCOMPARE(modeOf(path), 0640);
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList { "preferences.json" });

        QVERIFY(waitFor(store.writeString(QStringLiteral("b"), QStringLiteral("2"))).ok());
        QCOMPARE(readFile(path), QByteArray(R"({"qm.a":"neu","qm.b":"2"})"));
        QCOMPARE(modeOf(path), 0640);
    }
};

QTEST_GUILESS_MAIN(TestStoreDurability)
#include "tst_store_durability.moc"
