// Export from and import into the real stores: what comes back, under which keys, and that a
// failing file or store changes nothing.
#include "core/backup_reader.h"
#include "core/backup_writer.h"
#include "file_size_limit.h"
#include "storage/aquarium_store.h"
#include "storage/backup_export.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// Builds one record of mixed value kinds. The id is derived from the name, so record("A") has the
// id "id-A". Without a picture the imageBytes member is still set, to null, so an export has to
// carry an explicit null as well as an absent one.
Value record(const QString& name, std::optional<QByteArray> picture = std::nullopt)
{
    Value r;
    r.set(QStringLiteral("id"), Value::fromText(QStringLiteral("id-") + name));
    r.set(QStringLiteral("name"), Value::fromText(name));
    r.set(QStringLiteral("breite"), Value::fromDouble(60));
    r.set(QStringLiteral("nettovolumen"), Value::fromDouble(55.35));
    r.set(QStringLiteral("imageBytes"), picture ? Value::fromBytes(*picture) : Value::null());
    r.set(QStringLiteral("suesswasser"), Value::fromBool(true));
    return r;
}

// Blocks until the queued write or import is through. The checks that follow read files and
// memory, so they would race with the work if the future were dropped.
Status wait(QFuture<Status> f)
{
    f.waitForFinished();
    return f.result();
}

// A file that cannot be opened gives the marker "<missing>" and not an empty array. Comparing the
// bytes from before and after therefore tells a vanished file from an emptied one.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Puts both fragments into the frame as they are, without escaping. Callers must pass finished
// XML, and an empty argument gives an empty section.
QByteArray backup(const QByteArray& storedValues, const QByteArray& boxes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup><StoredValues>" + storedValues
        + "</StoredValues><DepotBoxes>" + boxes + "</DepotBoxes></AppBackup>";
}

// Writes integer keys with a leading "#", so the integer 9 shows as "#9" and the text "9" as "9".
// The order is that of store.keys(), which lets the tests check kind and position in one
// comparison.
QStringList keyTexts(const AquariumStore& store)
{
    QStringList out;
    for (const StoreKey& k : store.keys())
        out << (k.isInt() ? QStringLiteral("#") : QString()) + k.toDisplayString();
    return out;
}

} // namespace

// An import gets the preference store and a folder, not m_box. What it writes to the box
// "aquarien" must nevertheless show in m_box, which init() opened earlier on the same folder and
// name; the tests below rest on that.
class TestBackupStores : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferenceStore> m_prefs;
    std::shared_ptr<AquariumStore> m_box;

    QString docs() const { return m_dir->filePath(QStringLiteral("docs")); }

    // Takes the path of a real import without the file: read the whole document first, then apply
    // it. A document that cannot be read returns here, before a store is touched.
    Status importBytes(const QByteArray& xml)
    {
        const Result<BackupDocument> doc = BackupReader::read(xml);
        if (!doc)
            return doc.status();
        // The document is a local variable, so waiting before the return also keeps it alive until
        // the import has finished.
        return wait(BackupImport::apply(*doc, *m_prefs, docs()));
    }

    // Same as importBytes(), but through BackupImport::readFile(), which is where the limit on the
    // file size applies.
    Status importFile(const QString& path)
    {
        const Result<BackupDocument> doc = BackupImport::readFile(path);
        if (!doc)
            return doc.status();
        return wait(BackupImport::apply(*doc, *m_prefs, docs()));
    }

    // Goes through a real file and leaves out.xml in the temporary folder.
    // anExportComesBackWholeAfterAReset() imports that file by its name, so the name must stay the
    // same in both places.
    QByteArray exportBytes()
    {
        const QString path = m_dir->filePath(QStringLiteral("out.xml"));
        const Status s = BackupExport::writeFile(BackupExport::snapshot(*m_prefs, *m_box), path);
        if (!s)
            qWarning() << s.error();
        return readBytes(path);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = std::make_unique<PreferenceStore>(m_dir->filePath(QStringLiteral("app/preferences.json")));
        m_box = *AquariumStore::open(docs(), QStringLiteral("aquarien"));
    }
    // The stores go before the folder. PreferenceStore writes pending changes in its destructor
    // and creates a missing folder, so deleting the folder first could bring it back.
    void cleanup()
    {
        m_box.reset();
        m_prefs.reset();
        m_dir.reset();
    }

    // Exports filled stores, empties them, imports the file and exports again. Equal bytes in both
    // exports show that no kind, key or character was lost on the way.
    void anExportComesBackWholeAfterAReset()
    {
        QVERIFY(wait(m_prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("012"))));
        QVERIFY(wait(m_prefs->writeBool(QStringLiteral("suesswasser"), false)));
        QVERIFY(wait(m_prefs->writeStringList(QStringLiteral("messungen_id-A"),
                                              { QStringLiteral("01.03.2025-10:00:00|Nitrat=3.75;kommentar=trüb, grün"),
                                                QStringLiteral("02.03.2025-10:00:00|Nitrat=1.00;kommentar=  zwei\n Zeilen ") })));
        QVERIFY(wait(m_prefs->writeInt(QStringLiteral("zahl"), -7)));
        // A decimal without a fraction. It must not come back as the whole number 60, since
        // readInt() and readDouble() each accept just their own kind.
        QVERIFY(wait(m_prefs->writeDouble(QStringLiteral("bruch"), 60)));
        // U+0001 and U+001B are not permitted characters in XML 1.0. The export writes them as the
        // references &#x1; and &#x1B;, and the import must accept these in return.
        QVERIFY(wait(m_prefs->writeString(QStringLiteral("steuer"), QStringLiteral("a") + QChar(1) + QChar(0x1B) + "b")));
        // Bytes of 0xAB are not valid UTF-8, so the picture survives only if it is carried as
        // binary data and never passes through a text.
        QVERIFY(m_box->append(record(QStringLiteral("A"), QByteArray(3000, '\xAB'))).ok());
        QVERIFY(m_box->append(record(QStringLiteral("B"))).ok());
        QVERIFY(m_box->put(QStringLiteral("Text"), Value::fromText(QStringLiteral("lose"))).ok());
        const QByteArray before = exportBytes();
        QVERIFY(before.contains("items=\"[&quot;01.03.2025"));
        QVERIFY(before.contains("a&#x1;&#x1B;b"));

        // Both stores are emptied, so whatever the checks below find can only come from the file.
        QVERIFY(wait(m_prefs->clear()));
        QVERIFY(m_box->clear().ok());
        QVERIFY(importFile(m_dir->filePath(QStringLiteral("out.xml"))).ok());

        QCOMPARE(exportBytes(), before);
        // Numbering starts again after clear(): the two imported records get #0 and #1, not #2 and
        // #3. The text key keeps its name because nothing clashes with it.
        QCOMPARE(keyTexts(*m_box), (QStringList { "#0", "#1", "Text" }));
        QCOMPARE(m_box->valueAt(0).find(QStringLiteral("imageBytes"))->toBytes(), QByteArray(3000, '\xAB'));
        QCOMPARE(m_prefs->readInt(QStringLiteral("zahl")), qint64(-7));
        QCOMPARE(m_prefs->readDouble(QStringLiteral("bruch")), 60.0);
        QCOMPARE(m_prefs->readStringList(QStringLiteral("messungen_id-A"))->at(1),
                 QStringLiteral("02.03.2025-10:00:00|Nitrat=1.00;kommentar=  zwei\n Zeilen "));

        // And from the files, as after a restart.
        QVERIFY(m_prefs->flush().ok());
        m_box.reset();
        // A second store on the same path sees just what flush() brought to disk. m_prefs must
        // still exist here because it supplies the path.
        PreferenceStore reopened(m_prefs->filePath());
        QCOMPARE(reopened.readString(QStringLiteral("steuer")), QStringLiteral("a") + QChar(1) + QChar(0x1B) + "b");
        m_prefs.reset();
        m_box = *AquariumStore::open(docs(), QStringLiteral("aquarien"));
        QCOMPARE(keyTexts(*m_box), (QStringList { "#0", "#1", "Text" }));
    }

    // An import adds to a box and overwrites preferences. "vorher" holds #0, so the file's key 0
    // becomes #1 and then #2. "Becken" is free the first time and taken the second, which makes
    // five keys in all, while fotometer stays a single preference.
    void importingTwiceAddsTheRecordsAgain()
    {
        const QByteArray xml = backup("<entry key=\"fotometer\" type=\"String\">245</entry>",
                                      "<Box name=\"aquarien\">"
                                      "<Entry key=\"0\" type=\"json\">{\"id\":\"x\",\"name\":\"A\"}</Entry>"
                                      "<Entry key=\"Becken\" type=\"json\">{\"id\":\"y\",\"name\":\"B\"}</Entry>"
                                      "</Box>");
        QVERIFY(m_box->append(record(QStringLiteral("vorher"))).ok());
        QVERIFY(importBytes(xml).ok());
        QVERIFY(importBytes(xml).ok());
        const QStringList keys = keyTexts(*m_box);
        QCOMPARE(keys.size(), 5);
        QCOMPARE(keys.mid(0, 3), (QStringList { "#0", "#1", "#2" }));
        // Which of the two text keys comes first is left open. In code point order a UUID starting
        // with a digit stands before "Becken" and one starting with a to f behind it, so the fresh
        // key is looked up at both places.
        QVERIFY(keys.contains(QStringLiteral("Becken")));
        // The clashing text key gets a fresh version 4 UUID.
        const QString fresh = keys[3] == QLatin1String("Becken") ? keys[4] : keys[3];
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                     .match(fresh)
                     .hasMatch(),
                 qPrintable(fresh));
        QCOMPARE(m_box->valueAt(1).find(QStringLiteral("id"))->toText(), QStringLiteral("x"));
        QCOMPARE(m_box->valueAt(2).find(QStringLiteral("id"))->toText(), QStringLiteral("x"));
        QCOMPARE(m_box->value(fresh)->find(QStringLiteral("id"))->toText(), QStringLiteral("y"));
        QCOMPARE(m_box->value(QStringLiteral("Becken"))->find(QStringLiteral("id"))->toText(), QStringLiteral("y"));
        QCOMPARE(m_prefs->keys(), QStringList { "fotometer" });
        QCOMPARE(m_prefs->readString(QStringLiteral("fotometer")), QStringLiteral("245"));
    }

    // The file lists the keys 11 down to 0 with the values 0 to 11. Two records exist already, so
    // the first entry, key 11 with value 0, must land at key 2 and the last, key 0 with value 11,
    // at key 13. Sorting by the old keys would turn the values round.
    void wholeNumberKeysKeepTheFileOrder()
    {
        QVERIFY(m_box->append(record(QStringLiteral("a"))).ok());
        QVERIFY(m_box->append(record(QStringLiteral("b"))).ok());
        // The text key "9" is not the integer 9. The imported entry with key 9 must not clash with
        // it, and it stays behind the integer keys, at position 14 of 15.
        QVERIFY(m_box->put(QStringLiteral("9"), Value::fromInt(9)).ok());
        QByteArray entries;
        for (int i = 0; i < 12; ++i)
            entries += "<Entry key=\"" + QByteArray::number(11 - i) + "\" type=\"int\">" + QByteArray::number(i) + "</Entry>";
        QVERIFY(importBytes(backup({}, "<Box name=\"aquarien\">" + entries + "</Box>")).ok());
        QCOMPARE(m_box->count(), 15);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(m_box->keyAt(2 + i)->toInt(), quint32(2 + i));
            QCOMPARE(m_box->valueAt(2 + i), Value::fromInt(i));
        }
        QCOMPARE(m_box->keyAt(14)->toText(), QStringLiteral("9"));
    }

    // The box name is folded to lower case for the store, so "Pflanzen" ends up in pflanzen.depot.
    // The open box "aquarien" must not receive the entry.
    void anotherBoxGetsItsOwnStoreBesideAquarien()
    {
        QVERIFY(importBytes(backup({}, "<Box name=\"Pflanzen\"><Entry key=\"Moos\" type=\"bool\">true</Entry></Box>")).ok());
        QVERIFY(QFile::exists(docs() + QStringLiteral("/pflanzen.depot")));
        auto other = *AquariumStore::open(docs(), QStringLiteral("pflanzen"));
        QCOMPARE(other->value(QStringLiteral("Moos")), Value::fromBool(true));
        QVERIFY(m_box->isEmpty());
    }

    // Each row puts valid content in front of the defect. An import that applied entries while
    // still checking would leave a trace of the good ones.
    void refusedFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const QByteArray good = "<entry key=\"fotometer\" type=\"String\">245</entry>";
        const QByteArray goodBox = "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">{\"name\":\"neu\"}</Entry></Box>";
        QTest::newRow("bad JSON after good entries") << backup(good, goodBox + "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{</Entry></Box>");
        QTest::newRow("bad Base64 after good entries")
            << backup(good, goodBox + "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{\"imageBytes_base64\":\"%%\"}</Entry></Box>");
        // 99999999999999999 would still fit into a qint64, so this row rests on a narrower range
        // for whole numbers in the import.
        QTest::newRow("number too large in the last preference")
            << backup(good + "<entry key=\"z\" type=\"int\">99999999999999999</entry>", goodBox);
        // Resolved against the docs folder, "../x" would create x.depot one level up. The last
        // check of the test looks in exactly that place.
        QTest::newRow("box name leaving the folder") << backup(good, goodBox + "<Box name=\"../x\"/>");
        // "con" is a device name on Windows. The name is refused on other systems too, so a backup
        // behaves the same everywhere.
        QTest::newRow("box name the system reserves") << backup(good, goodBox + "<Box name=\"con\"/>");
        // The two closing tags have 25 characters, so cutting 20 leaves "</Dep" at the end. All
        // entries are complete, and only the end of the document tells that it was cut.
        QTest::newRow("cut off") << backup(good, goodBox).chopped(20);
        QTest::newRow("text key too long")
            << backup(good, "<Box name=\"aquarien\"><Entry key=\"" + QByteArray(256, 'k') + "\" type=\"int\">1</Entry></Box>");
    }
    void refusedFilesChangeNothing()
    {
        QFETCH(QByteArray, xml);
        QVERIFY(wait(m_prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("112"))));
        QVERIFY(m_box->append(record(QStringLiteral("alt"))).ok());
        const QByteArray prefsBefore = readBytes(m_prefs->filePath());
        const QByteArray boxBefore = readBytes(m_box->filePath());
        // The list of names catches a store file created for the box "b" before its content was
        // found to be bad. Comparing the bytes of the known files would miss that.
        const QStringList filesBefore = QDir(docs()).entryList(QDir::Files);
        QVERIFY(!importBytes(xml).ok());
        QCOMPARE(m_prefs->readString(QStringLiteral("fotometer")), QStringLiteral("112"));
        QCOMPARE(m_box->count(), 1);
        QCOMPARE(readBytes(m_prefs->filePath()), prefsBefore);
        QCOMPARE(readBytes(m_box->filePath()), boxBefore);
        QCOMPARE(QDir(docs()).entryList(QDir::Files), filesBefore);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.depot"))));
    }

    // The box "aquarien" comes first in the file and is written with success before "gross" fails.
    // Its entry then has to be taken back, in memory and on disk, and the preference must keep its
    // old value.
    void aFailingStoreTakesBackTheBoxesBefore()
    {
        auto big = *AquariumStore::open(docs(), QStringLiteral("gross"));
        // With 20000 bytes this store is already beyond the limit of 16000 set below, so a further
        // append to it must fail, while the nearly empty "aquarien" has room.
        QVERIFY(big->append(Value::fromBytes(QByteArray(20000, 'g'))).ok());
        QVERIFY(wait(m_prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("112"))));
        const QByteArray boxBefore = readBytes(m_box->filePath());
        Status status;
        {
            // Appends to the small store still fit; the large one is past the limit.
            const FileSizeLimit limit(16000);
            status = importBytes(backup("<entry key=\"fotometer\" type=\"String\">245</entry>",
                                        "<Box name=\"aquarien\"><Entry key=\"0\" type=\"int\">1</Entry></Box>"
                                        "<Box name=\"gross\"><Entry key=\"0\" type=\"int\">2</Entry></Box>"));
        }
        QVERIFY(!status.ok());
        QVERIFY(m_box->isEmpty());
        QCOMPARE(big->count(), 1);
        QCOMPARE(m_prefs->readString(QStringLiteral("fotometer")), QStringLiteral("112"));
        // Reopened from the file, the taken-back entry stays gone.
        m_box.reset();
        m_box = *AquariumStore::open(docs(), QStringLiteral("aquarien"));
        QVERIFY(m_box->isEmpty());
        // Compares the start and not the whole file, since taking an entry back may leave more
        // bytes behind the old ones.
        QVERIFY(readBytes(m_box->filePath()).startsWith(boxBefore));
    }

    void aFailedExportLeavesTheOlderFile()
    {
        const QString path = m_dir->filePath(QStringLiteral("backup.xml"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("altes Backup");
        old.close();
        // Appended before the limit is lowered, because the store has to hold the picture. In
        // Base64 the 200000 bytes become 266668 characters, well beyond the 100000 allowed for the
        // export.
        QVERIFY(m_box->append(record(QStringLiteral("A"), QByteArray(200000, 'p'))).ok());
        Status status;
        {
            const FileSizeLimit limit(100000);
            status = BackupExport::writeFile(BackupExport::snapshot(*m_prefs, *m_box), path);
        }
        QVERIFY(!status.ok());
        QCOMPARE(readBytes(path), QByteArray("altes Backup"));
        // The pattern also matches names that merely begin with backup.xml, so a temporary file
        // left beside the target would be noticed.
        QCOMPARE(QDir(m_dir->path()).entryList({ QStringLiteral("backup.xml*") }, QDir::Files), QStringList { "backup.xml" });

        // Built by hand because PreferenceStore refuses NaN. The writer must refuse it on its own
        // account and leave the older file alone.
        BackupDocument nan;
        nan.preferences = { { QStringLiteral("x"), std::numeric_limits<double>::quiet_NaN() } };
        QVERIFY(!BackupExport::writeFile(nan, path).ok());
        QCOMPARE(readBytes(path), QByteArray("altes Backup"));
    }

    // The file is one byte over the limit, which tests the boundary itself. Its content would fail
    // as XML too, so the start of the message is compared to show that the size was the reason.
    void aFileBeyondTheLimitIsRefusedUnread()
    {
        const QString path = m_dir->filePath(QStringLiteral("riesig.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(BackupImport::kMaxFileSize + 1)); // sparse: nothing to read
        file.close();
        const Result<BackupDocument> read = BackupImport::readFile(path);
        QVERIFY(!read.ok());
        QVERIFY2(read.error().startsWith(QStringLiteral("Die Datei ist zu groß")), qPrintable(read.error()));
    }

    // Month and day are padded to two digits: 7 March gives 03-07, so the names sort by date.
    void suggestsTheDateInTheName()
    {
        QCOMPARE(BackupExport::suggestedFileName(QDate(2025, 3, 7)), QStringLiteral("qm_export_2025-03-07.xml"));
    }
};

QTEST_GUILESS_MAIN(TestBackupStores)
#include "tst_backup_stores.moc"
