/*
 * Checks that writeFileAtomically either puts the whole new content in place or leaves the old
 * file exactly as it was. Each test works in its own temporary directory, writes through the
 * function, then compares the target's bytes and, in most of the checks, the directory listing,
 * which would reveal a leftover temporary file. Failures are produced by a missing folder, a limit
 * on the file size, an injected sync error and a content maker that gives up halfway.
 */
#include "file_size_limit.h"
#include "injected_faults.h"
#include "storage/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

class TestAtomicFile : public QObject {
    Q_OBJECT

    static QByteArray read(const QString& path)
    {
        // The marker keeps a missing file apart from an empty one, which matters for the row that
        // empties the file.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Hidden files are listed too, so a temporary file whose name starts with a dot does not
    // escape the comparison.
    static QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void replacesTheWholeContent_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("bytes");
        // An empty first column means that no file exists beforehand.
        QTest::newRow("new file") << QByteArray() << QByteArray("Nitrat;12,3\n");
        QTest::newRow("longer file made shorter") << QByteArray(5000, 'x') << QByteArray("kurz");
        QTest::newRow("emptied") << QByteArray("alt") << QByteArray();
        // The length is given because the bytes contain zeros: without it the array would end
        // before the first one, after 4 bytes instead of 8.
        QTest::newRow("binary with zero bytes") << QByteArray("alt") << QByteArray("\x89PNG\0\0\r\n", 8);
    }

    void replacesTheWholeContent()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("datei.csv"));
        if (!before.isEmpty()) {
            // The block closes the file and so flushes its buffer before the atomic write starts.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(before);
        }
        const Status written = writeFileAtomically(path, bytes);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QCOMPARE(read(path), bytes);
        QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("datei.csv") });
    }

    void aFailureNamesTheFileAndLeavesItAsItWas()
    {
        // Where this skips, the check of the missing folder is skipped with it, since it stands in
        // the same function.
        QM_SKIP_WITHOUT_FILE_SIZE_LIMIT();
        QTemporaryDir dir;
        // The folder fehlt is not created, and the write must not create it either but fail with
        // the full path in the message.
        const QString missingFolder = dir.filePath(QStringLiteral("fehlt/datei.png"));
        const Status noFolder = writeFileAtomically(missingFolder, "Bild");
        QVERIFY(!noFolder.ok());
        QVERIFY2(noFolder.error().startsWith(
                     QDir::toNativeSeparators(missingFolder) + QStringLiteral(" konnte nicht geschrieben werden: ")),
            qPrintable(noFolder.error()));
        QVERIFY(!QFile::exists(missingFolder));

#ifndef Q_OS_WIN
        // As on a full disk: the new content cannot be written whole.
        const QString path = dir.filePath(QStringLiteral("backup.xml"));
        QVERIFY(writeFileAtomically(path, "altes Backup").ok());
        Status tooBig;
        {
            // 100000 bytes cannot fit under a limit of 4096. The block ends the limit before the
            // results are checked, so it cannot disturb what follows.
            const FileSizeLimit limit(4096);
            tooBig = writeFileAtomically(path, QByteArray(100000, 'b'));
        }
        QVERIFY(!tooBig.ok());
        QVERIFY2(
            tooBig.error().contains(QStringLiteral(" konnte nicht geschrieben werden: ")), qPrintable(tooBig.error()));
        QCOMPARE(read(path), QByteArray("altes Backup"));
        QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("backup.xml") });
#endif
    }

#ifndef Q_OS_WIN
    // A disk that takes the bytes but fails to sync them has not kept them: the write fails and
    // the older file stays, readable, with its permissions.
    void aFailedSyncFailsTheWriteAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("backup.xml"));
        QVERIFY(writeFileAtomically(path, "altes Backup").ok());
        const QFile::Permissions before = QFile::permissions(path);
        // QFile::permissions gives no flags for a file that does not exist. This check makes sure
        // that the later comparison is not between two empty values.
        QVERIFY(before & QFile::ReadOwner);

        Status failed;
        {
            test::InjectedFaults faults;
            // All bytes can be written here and only the sync reports an error, so the function
            // has to check the sync before it replaces the old file.
            faults.fail(filecalls::Call::DataSync, QStringLiteral("backup.xml"));
            failed = writeFileAtomically(path, "neues Backup");
        }
        QVERIFY(!failed.ok());
        QVERIFY2(failed.error().startsWith(
                     QDir::toNativeSeparators(path) + QStringLiteral(" konnte nicht geschrieben werden: ")),
            qPrintable(failed.error()));
        QCOMPARE(read(path), QByteArray("altes Backup"));
        QCOMPARE(QFile::permissions(path), before);
        QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("backup.xml") });

        // A new file that cannot be synced is not left behind at all.
        const QString fresh = dir.filePath(QStringLiteral("neu.csv"));
        {
            test::InjectedFaults faults;
            faults.fail(filecalls::Call::DataSync, QStringLiteral("neu.csv"));
            QVERIFY(!writeFileAtomically(fresh, "Nitrat").ok());
        }
        QVERIFY(!QFile::exists(fresh));
        // With the fault gone, the same path must work at once: the failed attempt may not leave
        // anything behind that blocks the next.
        QVERIFY(writeFileAtomically(fresh, "Nitrat").ok());
        QVERIFY(QFile::permissions(fresh) & QFile::ReadOwner);
        QCOMPARE(read(fresh), QByteArray("Nitrat"));
    }
#endif

    // Content made in pieces: the pieces in order, or, when making them fails, the old file and
    // the maker's reason.
    void contentInPiecesReplacesTheFileOnlyWhenWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("backup.xml"));
        QVERIFY(writeFileAtomically(path, "altes Backup").ok());

        // One piece has already been taken when the maker fails, so pieces must not reach the
        // target as they arrive. The maker's own reason has to stand at the end of the message.
        const Status failed = writeFileAtomically(path, [](const FileSink& sink) {
            sink("<AppBackup>");
            return Status::failure(QStringLiteral("Wert nicht endlich"));
        });
        QVERIFY(!failed.ok());
        QVERIFY2(failed.error().endsWith(QStringLiteral(": Wert nicht endlich")), qPrintable(failed.error()));
        QCOMPARE(read(path), QByteArray("altes Backup"));
        QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("backup.xml") });

        const Status written = writeFileAtomically(path, [](const FileSink& sink) {
            // The sink reports success as a bool, which stops the chain at the first failing
            // piece. An empty piece has to count as success, or the closing tag would not be
            // written and the whole write would fail.
            return sink("<AppBackup>") && sink(QByteArrayView()) && sink("</AppBackup>") ? Status::success()
                                                                                         : Status::failure(QString());
        });
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QCOMPARE(read(path), QByteArray("<AppBackup></AppBackup>"));
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomic_file.moc"
