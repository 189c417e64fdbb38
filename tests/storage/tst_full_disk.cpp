// Every store operation and the import against a file system that is really full: a small
// memory file system, mounted in a mount namespace of this process alone (so nothing is left
// mounted if the test dies), filled to the last block. Each operation must report the failure,
// leave memory and files as they were (a preference write keeps its value in memory, to be
// written with the next change), and work once space is free again.
#include "storage/aquarium_store.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace qm;

namespace {

// Each enumerator has one row in the data function and one case in perform(). A new one without a
// case would run into the "?" failure at the end of perform(), which passes the first check but
// not the repeat on the freed disk.
enum class Op { Append, Replace, PutText, Delete, Remove, Rewrite, Compact, Preference, Import };

// At 3000 bytes the picture fills most of a 4096-byte block, so two such records do not fit into
// one block.
Value record(const QString& name, int pictureSize)
{
    return Value::fromMap({ { Value::fromText(QStringLiteral("name")), Value::fromText(name) },
        { Value::fromText(QStringLiteral("imageBytes")), Value::fromBytes(QByteArray(pictureSize, 'p')) } });
}

// Maps relative path to content, so two snapshots can be compared with ==. Hidden files are asked
// for explicitly, because QDirIterator would otherwise pass over a temporary file whose name
// starts with a dot. A file that cannot be opened still gets an entry, with a marker as content.
QMap<QString, QByteArray> filesUnder(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(
            QDir(root).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
    }
    return files;
}

// Blocks until the write behind the future has finished, so the status returned is its final
// outcome and the files can be looked at afterwards.
Status wait(QFuture<Status> f)
{
    f.waitForFinished();
    return f.result();
}

// Why a full file system cannot be had here, or empty when the mount namespace is ready.
QString enterPrivateMountNamespace()
{
    // The steps below need root privileges. Missing ones are returned as a reason for init() to
    // skip with, not as a test failure.
    if (::geteuid() != 0)
        return QStringLiteral("needs root to mount a small file system");
    // Must come before any mount: from here on this process has its own copy of the mount table.
    if (::unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // The copied table keeps the propagation settings of the original, so on a system with shared
    // mounts a new mount would still show up outside. MS_REC applies the private setting to the
    // mounts below "/" as well.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts cannot be made private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

} // namespace

// Lets QTest carry an Op through QVariant, which addColumn and QFETCH rely on. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)

class TestFullDisk : public QObject {
    Q_OBJECT

    QString m_unavailable;
    QTemporaryDir m_outside; // the backup file to import lies on a disk with space
    // Null until init() gets past its first skip. The path helpers below dereference it, so they
    // may be called only after that.
    std::unique_ptr<QTemporaryDir> m_mountPoint;
    QString docs() const { return m_mountPoint->filePath(QStringLiteral("docs")); }
    QString prefsPath() const { return m_mountPoint->filePath(QStringLiteral("app/preferences.json")); }
    QString filler() const { return m_mountPoint->filePath(QStringLiteral("filler")); }

    // Writes until the file system refuses another byte.
    bool fill()
    {
        QFile file(filler());
        // Unbuffered matters: with Qt's own buffer, write() would accept bytes the file system has
        // not yet taken, and the loops below would miss the point where the disk is full.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        // Whole blocks go first for speed and end at the first short or failed write; single bytes
        // then use up whatever room is left in a partly filled block.
        while (file.write(block) == block.size()) { }
        while (file.write("f", 1) == 1) { }
        return true;
    }

private slots:
    void initTestCase()
    {
        // Runs once, ahead of all rows. The reason is only stored here; init() turns it into a
        // skip.
        m_unavailable = enterPrivateMountNamespace();
        QVERIFY(m_outside.isValid());
    }

    void init()
    {
        if (!m_unavailable.isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1; the size-limit variants in tst_aquarium_store and tst_backup_stores "
                                            "cover the failing write")
                                 .arg(m_unavailable)));
        m_mountPoint = std::make_unique<QTemporaryDir>();
        QVERIFY(m_mountPoint->isValid());
        const QByteArray where = QFile::encodeName(m_mountPoint->path());
        // With size=1m the disk holds 256 blocks of 4096 bytes: enough for the few records of a
        // row, and quickly filled. The mount covers the temporary directory, so docs(),
        // prefsPath() and filler() all lie on the small disk.
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=1m,mode=0700") != 0)
            QSKIP(qPrintable(QStringLiteral("a memory file system cannot be mounted: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    }

    void cleanup()
    {
        // MNT_DETACH takes the mount out of the tree even if a file on it is still open.
        if (m_mountPoint) {
            ::umount2(QFile::encodeName(m_mountPoint->path()).constData(), MNT_DETACH);
            // Only after the unmount, since a directory that is still a mount point cannot be
            // removed.
            m_mountPoint.reset();
        }
    }

    void failsCleanlyAndWorksAgainOnceSpaceIsFree_data()
    {
        QTest::addColumn<Op>("op");
        // Every row gets a newly mounted file system from init() and runs the whole body below on
        // it.
        QTest::newRow("append a record with a picture") << Op::Append;
        QTest::newRow("replace a record") << Op::Replace;
        QTest::newRow("put under a text key") << Op::PutText;
        QTest::newRow("delete a record") << Op::Delete;
        QTest::newRow("remove several keys") << Op::Remove;
        QTest::newRow("rewrite in a new order") << Op::Rewrite;
        QTest::newRow("compact") << Op::Compact;
        QTest::newRow("preference write") << Op::Preference;
        QTest::newRow("import a backup") << Op::Import;
    }
    void failsCleanlyAndWorksAgainOnceSpaceIsFree()
    {
        QFETCH(Op, op);
        const QString backupFile = m_outside.filePath(QStringLiteral("backup.xml"));
        QFile xml(backupFile);
        QVERIFY(xml.open(QIODevice::WriteOnly));
        // Holds one preference, which changes "fotometer" from 112 to 245, and one record. Its key
        // "0" must not overwrite the record already in the store: the count at the end expects one
        // more.
        xml.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup><StoredValues>"
            "<entry key=\"fotometer\" type=\"String\">245</entry></StoredValues><DepotBoxes><Box name=\"aquarien\">"
            "<Entry key=\"0\" type=\"json\">{\"name\":\"Importiert\"}</Entry></Box></DepotBoxes></AppBackup>");
        xml.close();

        auto opened = AquariumStore::open(docs(), QStringLiteral("aquarien"));
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        std::shared_ptr<AquariumStore> store = *opened;
        auto prefs = std::make_unique<PreferenceStore>(prefsPath());
        QVERIFY(wait(prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("112"))).ok());
        QVERIFY(wait(prefs->writeStringList(QStringLiteral("messungen_a"),
                         { QStringLiteral("01.03.2025-10:00:00|Nitrat=3.75;kommentar=") }))
                    .ok());
        for (const char* name : { "A", "B", "C" })
            QVERIFY(store->append(record(QString::fromLatin1(name), 3000)).ok());
        QVERIFY(store->replaceAt(1, record(QStringLiteral("B2"), 3000)).ok()); // one dead entry to compact
        // A last value that ends the file on a page boundary: no append fits into the slack of
        // the file's last page, so every append needs a block the full disk does not have.
        const qint64 slack = 4096 - QFileInfo(store->filePath()).size() % 4096;
        // The sum assumes that a value of n bytes lengthens the file by n + 18. With 1000 bytes in
        // the last page the slack is 3096 and the payload 3078. With a slack of 10 the payload
        // would be negative, so a page is added: 4088 + 18 = 4106, which is the 10 bytes and one
        // full page.
        QVERIFY(
            store->append(Value::fromBytes(QByteArray(int(slack < 18 ? slack + 4096 - 18 : slack - 18), 'x'))).ok());
        // Guards the 18 above: if the stored form of a value changes its size, the test stops here
        // and not with a puzzling success on the full disk.
        QCOMPARE(QFileInfo(store->filePath()).size() % 4096, 0);

        const QList<Value> valuesBefore = store->values();
        const QList<StoreKey> keysBefore = store->keys();
        // Taken before fill(), so the filler is not in it and has to be dropped from the later
        // snapshot.
        const QMap<QString, QByteArray> filesBefore = filesUnder(m_mountPoint->path());
        QVERIFY(fill());

        // Called twice, on the full disk and again once space is free. The positions used in the
        // cases mean the same records both times only because the failed call must change nothing.
        // It captures by reference, so it must not run after store and prefs are reset.
        const auto perform = [&]() -> Status {
            switch (op) {
            case Op::Append: {
                const Result<StoreKey> key = store->append(record(QStringLiteral("D"), 3000));
                return key ? Status::success() : Status::failure(key.error());
            }
            case Op::Replace:
                return store->replaceAt(0, record(QStringLiteral("A2"), 3000));
            case Op::PutText:
                return store->put(QStringLiteral("notiz"), Value::fromText(QStringLiteral("Wasserwechsel")));
            case Op::Delete:
                return store->deleteAt(0);
            case Op::Remove:
                return store->remove({ StoreKey(0), StoreKey(2) });
            case Op::Rewrite:
                // The list names C, A and B2 and leaves out the padding value.
                return store->rewrite({ store->valueAt(2), store->valueAt(0), store->valueAt(1) });
            case Op::Compact:
                return store->compact();
            case Op::Preference:
                return wait(prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("245")));
            case Op::Import: {
                const Result<BackupDocument> read = BackupImport::readFile(backupFile);
                return read ? BackupImport::apply(*read, *prefs, docs(), QString()).status() : read.status();
            }
            }
            // Reached only by an Op without a case. There is no default label, so compilers can
            // warn about a forgotten enumerator.
            return Status::failure(QStringLiteral("?"));
        };

        const Status failed = perform();
        QVERIFY2(!failed.ok(), "the operation claims success on a full disk");
        QVERIFY(!failed.error().isEmpty());
        QCOMPARE(store->keys(), keysBefore);
        QVERIFY(store->values() == valuesBefore);
        // Preference is the one operation whose new value stays in memory although the write
        // failed.
        QCOMPARE(prefs->readString(QStringLiteral("fotometer")),
            op == Op::Preference ? QStringLiteral("245") : QStringLiteral("112"));
        QMap<QString, QByteArray> filesAfter = filesUnder(m_mountPoint->path());
        filesAfter.remove(QStringLiteral("filler"));
        QCOMPARE(filesAfter.keys(), filesBefore.keys()); // no half-written temporary file stays
        // Holds for Preference too: the file must still have the old 112 while memory already
        // answers 245.
        QVERIFY(filesAfter == filesBefore);

        QVERIFY(QFile::remove(filler()));
        if (op == Op::Preference) {
            // The value that did not reach the disk goes with the next change.
            QVERIFY(wait(prefs->writeBool(QStringLiteral("suesswasser"), true)).ok());
        } else {
            const Status again = perform();
            QVERIFY2(again.ok(), qPrintable(again.error()));
        }
        // Taken after the successful repeat, so it includes what the operation changed.
        const QList<Value> expected = store->values();
        QVERIFY(prefs->flush().ok());
        store.reset();
        prefs.reset();

        auto reopened = AquariumStore::open(docs(), QStringLiteral("aquarien"));
        QVERIFY2(reopened.ok(), qPrintable(reopened.error()));
        QVERIFY((*reopened)->values() == expected);
        // From the four values before (A, B2, C and the padding) an append or import makes five
        // and a delete three. The other operations are covered by the comparison with expected.
        if (op == Op::Append || op == Op::Import)
            QCOMPARE((*reopened)->count(), int(valuesBefore.size()) + 1);
        else if (op == Op::Delete)
            QCOMPARE((*reopened)->count(), int(valuesBefore.size()) - 1);
        // A new object on the same path shows what reached the file. For Preference the 245 was
        // never written again by name; it must have come along with the "suesswasser" write.
        PreferenceStore reread(prefsPath());
        QCOMPARE(reread.readString(QStringLiteral("fotometer")),
            op == Op::Preference || op == Op::Import ? QStringLiteral("245") : QStringLiteral("112"));
        if (op == Op::Preference)
            QCOMPARE(reread.readBool(QStringLiteral("suesswasser")), true);
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_full_disk.moc"
