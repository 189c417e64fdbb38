// Export from and import into the real stores: what comes back, under which keys, and that a
// failing file or store changes nothing.
#include "core/backup_reader.h"
#include "core/backup_writer.h"
#include "file_size_limit.h"
#include "storage/aquarium_store.h"
#include "storage/asset_store.h"
#include "storage/backup_export.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"
#include "storage/user_tables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// The id is "id-" followed by the name, so the list key messungen_id-A used below belongs to
// record("A"). Without a picture the field is stored as an explicit null instead of being left
// out.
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

// Preference writes are asynchronous. This blocks until the write is finished and returns its
// status, so tests can check it in one expression.
Status wait(QFuture<Status> f)
{
    f.waitForFinished();
    return f.result();
}

// A missing file yields a marker instead of an empty array, so comparisons before and after can
// tell the two apart.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Wraps the two sections in a complete document without adding or escaping anything: the arguments
// must be finished XML, and DepotBoxes needs the Box elements around its entries.
QByteArray backup(const QByteArray& storedValues, const QByteArray& boxes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup><StoredValues>" + storedValues
        + "</StoredValues><DepotBoxes>" + boxes + "</DepotBoxes></AppBackup>";
}

// Lists the keys in the order of the store. Whole-number keys get a leading #, because the number
// 9 and the text "9" are different keys and would otherwise look alike.
QStringList keyTexts(const AquariumStore& store)
{
    QStringList out;
    for (const StoreKey& k : store.keys())
        out << (k.isInt() ? QStringLiteral("#") : QString()) + k.toDisplayString();
    return out;
}

} // namespace

// Each test and each data row gets new stores in a new directory. Imports receive only the folder
// of the boxes and not m_box, yet the tests read the result from m_box, so an import has to work
// on the store that is already open.
class TestBackupStores : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferenceStore> m_prefs;
    std::shared_ptr<AquariumStore> m_box;

    QString docs() const { return m_dir->filePath(QStringLiteral("docs")); }
    // The tables lie beside the preferences file and apart from the boxes in docs. The folder is
    // not created in advance, which lets a test check that a refused import did not create it
    // either.
    QString tablesDir() const { return m_dir->filePath(QStringLiteral("app/tables")); }

    Status importBytes(const QByteArray& xml) { return importDocument(xml).status(); }

    // Reading and applying are separate steps: a document that cannot be read returns here, before
    // any store is involved.
    Result<ImportOutcome> importDocument(const QByteArray& xml) const
    {
        const Result<BackupDocument> doc = BackupReader::read(xml);
        if (!doc)
            return Result<ImportOutcome>::fromStatus(doc.status());
        return BackupImport::apply(*doc, *m_prefs, docs(), tablesDir());
    }

    // Takes the same way as importDocument, but starts from a file, so that reading a file from
    // disk is covered too.
    Status importFile(const QString& path)
    {
        const Result<BackupDocument> doc = BackupImport::readFile(path);
        if (!doc)
            return doc.status();
        return BackupImport::apply(*doc, *m_prefs, docs(), tablesDir()).status();
    }

    // Overwrites out.xml on every call, and tests import from that same file afterwards. If the
    // write fails there is only a warning, and the bytes returned are those of the older file or
    // the missing marker.
    QByteArray exportBytes()
    {
        const QString path = m_dir->filePath(QStringLiteral("out.xml"));
        const Status s = BackupExport::writeFile(BackupExport::snapshot(*m_prefs, *m_box, tablesDir()).value(), path);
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
    // The stores are released before the directory, because their files lie in it and some systems
    // cannot delete a file that is still open.
    void cleanup()
    {
        m_box.reset();
        m_prefs.reset();
        m_dir.reset();
    }

    void anExportComesBackWholeAfterAReset()
    {
        // The values are chosen to be lost easily: a text with a leading zero, list elements with
        // commas, line breaks and outer spaces, a double without a fraction, and control
        // characters.
        QVERIFY(wait(m_prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("012"))));
        QVERIFY(wait(m_prefs->writeBool(QStringLiteral("suesswasser"), false)));
        QVERIFY(wait(m_prefs->writeStringList(QStringLiteral("messungen_id-A"),
            { QStringLiteral("01.03.2025-10:00:00|Nitrat=3.75;kommentar=trüb, grün"),
                QStringLiteral("02.03.2025-10:00:00|Nitrat=1.00;kommentar=  zwei\n Zeilen ") })));
        QVERIFY(wait(m_prefs->writeInt(QStringLiteral("zahl"), -7)));
        QVERIFY(wait(m_prefs->writeDouble(QStringLiteral("bruch"), 60)));
        QVERIFY(
            wait(m_prefs->writeString(QStringLiteral("steuer"), QStringLiteral("a") + QChar(1) + QChar(0x1B) + "b")));
        QVERIFY(m_box->append(record(QStringLiteral("A"), QByteArray(3000, '\xAB'))).ok());
        QVERIFY(m_box->append(record(QStringLiteral("B"))).ok());
        // Not an aquarium record but a plain text under a text key. Keys and values of this kind
        // have to survive the round trip as well.
        QVERIFY(m_box->put(QStringLiteral("Text"), Value::fromText(QStringLiteral("lose"))).ok());
        const QByteArray before = exportBytes();
        // The list is carried as JSON in an attribute, with its quotes escaped. This keeps the
        // comment "trüb, grün" in one element, which a plain comma-separated text could not do.
        QVERIFY(before.contains("items=\"[&quot;01.03.2025"));
        // XML 1.0 does not allow these control characters in raw form, so they are written as
        // numeric references and turned back when read.
        QVERIFY(before.contains("a&#x1;&#x1B;b"));

        QVERIFY(wait(m_prefs->clear()));
        QVERIFY(m_box->clear().ok());
        QVERIFY(importFile(m_dir->filePath(QStringLiteral("out.xml"))).ok());

        // Comparing the complete bytes covers the order, the types and the values at once. The
        // single checks below then make sure that the stores really hold the typed values.
        QCOMPARE(exportBytes(), before);
        QCOMPARE(keyTexts(*m_box), (QStringList { "#0", "#1", "Text" }));
        QCOMPARE(m_box->valueAt(0).find(QStringLiteral("imageBytes"))->toBytes(), QByteArray(3000, '\xAB'));
        QCOMPARE(m_prefs->readInt(QStringLiteral("zahl")), qint64(-7));
        QCOMPARE(m_prefs->readDouble(QStringLiteral("bruch")), 60.0);
        QCOMPARE(m_prefs->readStringList(QStringLiteral("messungen_id-A"))->at(1),
            QStringLiteral("02.03.2025-10:00:00|Nitrat=1.00;kommentar=  zwei\n Zeilen "));

        // And from the files, as after a restart.
        QVERIFY(m_prefs->flush().ok());
        m_box.reset();
        PreferenceStore reopened(m_prefs->filePath());
        QCOMPARE(reopened.readString(QStringLiteral("steuer")), QStringLiteral("a") + QChar(1) + QChar(0x1B) + "b");
        m_prefs.reset();
        m_box = *AquariumStore::open(docs(), QStringLiteral("aquarien"));
        QCOMPARE(keyTexts(*m_box), (QStringList { "#0", "#1", "Text" }));
    }

    // An aquarium whose id is stored is not added again, however often the backup comes in;
    // records without an id, and text keys that are taken, are added as before.
    void importingTwiceAddsNothingTheSecondTime()
    {
        // The third entry repeats the id of the first within the same file. Only the first of them
        // is added, so the box ends up with vorher, x and y.
        const QByteArray xml = backup("<entry key=\"fotometer\" type=\"String\">245</entry>",
            "<Box name=\"aquarien\">"
            "<Entry key=\"0\" type=\"json\">{\"id\":\"x\",\"name\":\"A\"}</Entry>"
            "<Entry key=\"Becken\" type=\"json\">{\"id\":\"y\",\"name\":\"B\"}</Entry>"
            "<Entry key=\"1\" type=\"json\">{\"id\":\"x\",\"name\":\"A doppelt\"}</Entry>"
            "</Box>");
        QVERIFY(m_box->append(record(QStringLiteral("vorher"))).ok());
        Result<ImportOutcome> first = importDocument(xml);
        QVERIFY2(first.ok(), qPrintable(first.error()));
        // The counter covers aquariums that were stored before the import. The repetition inside
        // the file is dropped without being counted, while on the second import all three entries
        // count.
        QCOMPARE(first->aquariumsAlreadyPresent, 0);
        // The file's key 0 becomes 1 because vorher already holds 0. The text key Becken is still
        // free and is kept.
        QCOMPARE(keyTexts(*m_box), (QStringList { "#0", "#1", "Becken" }));
        QCOMPARE(m_box->valueAt(1).find(QStringLiteral("name"))->toText(), QStringLiteral("A"));

        const QByteArray fileBefore = readBytes(m_box->filePath());
        Result<ImportOutcome> second = importDocument(xml);
        QVERIFY2(second.ok(), qPrintable(second.error()));
        QCOMPARE(second->aquariumsAlreadyPresent, 3);
        QCOMPARE(keyTexts(*m_box), (QStringList { "#0", "#1", "Becken" }));
        // The store's file must be identical to the byte, so the second import may not even append
        // something and take it back.
        QCOMPARE(readBytes(m_box->filePath()), fileBefore);

        // A taken text key of a new aquarium gets a fresh version 4 UUID.
        QVERIFY(importBytes(backup({},
                                "<Box name=\"aquarien\"><Entry key=\"Becken\" type=\"json\">"
                                "{\"id\":\"z\",\"name\":\"C\"}</Entry></Box>"))
                    .ok());
        const QStringList keys = keyTexts(*m_box);
        QCOMPARE(keys.size(), 4);
        // Where the new key stands relative to Becken depends on its random digits, so both
        // positions are possible.
        const QString fresh = keys[2] == QLatin1String("Becken") ? keys[3] : keys[2];
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                .match(fresh)
                .hasMatch(),
            qPrintable(fresh));
        QCOMPARE(m_box->value(fresh)->find(QStringLiteral("id"))->toText(), QStringLiteral("z"));
        QCOMPARE(m_box->value(QStringLiteral("Becken"))->find(QStringLiteral("id"))->toText(), QStringLiteral("y"));
        // Three imports leave just the one preference that the file contained; nothing about the
        // import itself is recorded there.
        QCOMPARE(m_prefs->keys(), QStringList { "fotometer" });
        QCOMPARE(m_prefs->readString(QStringLiteral("fotometer")), QStringLiteral("245"));
    }

    // The lists kept per aquarium are merged: nothing stored is lost or doubled, a stored
    // element wins over the file's of the same identity, and what the file adds comes last in
    // its own order. Every other value of the file replaces the stored one.
    void listsKeptPerAquariumAreMerged_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("stored"); // empty: the key is not stored
        QTest::addColumn<QByteArray>("fileText"); // the entry's text, as a backup carries it
        QTest::addColumn<QStringList>("expected");

        const QString a = QStringLiteral("01.03.2025-10:00:00|Nitrat=3.75;kommentar=a");
        const QString b = QStringLiteral("02.03.2025-10:00:00|Nitrat=4.00;kommentar=b");
        const QString c = QStringLiteral("03.03.2025-10:00:00|Nitrat=5.00;kommentar=c");
        const QString bEdited = QStringLiteral("02.03.2025-10:00:00|Nitrat=9.99;kommentar=korrigiert");
        // The three kinds of list follow the same rule, so each runs through the same rows. An
        // element is identified by the time stamp before its first "|".
        for (const char* prefix : { "messungen_", "pflege_", "messrohwerte_" }) {
            const QString key = QString::fromLatin1(prefix) + QStringLiteral("id-A");
            QTest::addRow("%s older backup", prefix)
                << key << QStringList { a, b, c } << QByteArray("[" + a.toUtf8() + ", " + b.toUtf8() + "]")
                << QStringList { a, b, c };
            QTest::addRow("%s newer backup", prefix)
                << key << QStringList { a }
                << QByteArray("[" + a.toUtf8() + ", " + b.toUtf8() + ", " + c.toUtf8() + "]")
                << QStringList { a, b, c };
            // The stored list is not in order of time. It stays b, a as it is, and c is appended;
            // the merge does not sort.
            QTest::addRow("%s older backup after a new save", prefix)
                << key << QStringList { b, a } << QByteArray("[" + a.toUtf8() + ", " + c.toUtf8() + "]")
                << QStringList { b, a, c };
            // Both versions of the second element carry the same time stamp. The stored one wins,
            // so a correction made after the export is not undone.
            QTest::addRow("%s edited since the export", prefix)
                << key << QStringList { a, bEdited } << QByteArray("[" + a.toUtf8() + ", " + b.toUtf8() + "]")
                << QStringList { a, bEdited };
            // This entry has only text and no items attribute, so the list is split at the commas
            // and "grün" becomes an element of its own. It has no time stamp to identify it, and
            // in a merge with a stored list it is dropped.
            QTest::addRow("%s comma-split comment", prefix)
                << key << QStringList { a }
                << QByteArray("[04.03.2025-10:00:00|Nitrat=1.00;kommentar=trüb, grün, " + c.toUtf8() + "]")
                << QStringList { a, QStringLiteral("04.03.2025-10:00:00|Nitrat=1.00;kommentar=trüb"), c };
            // With nothing stored there is nothing to merge: the list is taken over as split,
            // fragment included.
            QTest::addRow("%s not stored", prefix) << key << QStringList() << QByteArray("[" + b.toUtf8() + ", grün]")
                                                   << QStringList { b, QStringLiteral("grün") };
        }
        const QString nitrat = QStringLiteral("Nitrat||25|7");
        const QString nitratNew = QStringLiteral("Nitrat|1|10|3");
        const QString kh = QStringLiteral("KH|6.5|8|");
        // In target ranges the name before the first "|" is the identity. Both Nitrat entries are
        // the same element despite their different limits, so the stored one stays and only KH is
        // added.
        QTest::newRow("zielbereiche_ stored wins, new test added")
            << QStringLiteral("zielbereiche_id-A") << QStringList { nitrat }
            << QByteArray("[" + nitratNew.toUtf8() + ", " + kh.toUtf8() + "]") << QStringList { nitrat, kh };
        QTest::newRow("zielbereiche_ same backup twice")
            << QStringLiteral("zielbereiche_id-A") << QStringList { nitrat, kh }
            << QByteArray("[" + nitrat.toUtf8() + ", " + kh.toUtf8() + "]") << QStringList { nitrat, kh };
        const QString water = QStringLiteral("08.03.2025-09:05:00|art=Wasserwechsel;menge=30 %;notiz=");
        const QString waterEdited = QStringLiteral("08.03.2025-09:05:00|art=Wasserwechsel;menge=50 %;notiz=");
        const QString filter = QStringLiteral("09.03.2025-10:00:00|art=Filter gereinigt;menge=;notiz=");
        QTest::newRow("pflege_ care events, stored change wins")
            << QStringLiteral("pflege_id-A") << QStringList { waterEdited }
            << QByteArray("[" + water.toUtf8() + ", " + filter.toUtf8() + "]") << QStringList { waterEdited, filter };
        // The key has none of the per-aquarium prefixes, so x is not kept: the list becomes
        // exactly y, z.
        QTest::newRow("other list replaced")
            << QStringLiteral("liste") << QStringList { QStringLiteral("x") } << QByteArray("[y, z]")
            << QStringList { QStringLiteral("y"), QStringLiteral("z") };
    }
    void listsKeptPerAquariumAreMerged()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, stored);
        QFETCH(QByteArray, fileText);
        QFETCH(QStringList, expected);
        // An empty column must leave the key absent. Writing an empty list instead would test a
        // different case.
        if (!stored.isEmpty())
            QVERIFY(wait(m_prefs->writeStringList(key, stored)));
        const QByteArray xml
            = backup("<entry key=\"" + key.toUtf8() + "\" type=\"List&lt;String>\">" + fileText + "</entry>", {});
        QVERIFY(importBytes(xml).ok());
        QCOMPARE(m_prefs->readStringList(key), std::optional<QStringList>(expected));
        // The same file again changes nothing more.
        QVERIFY(importBytes(xml).ok());
        QCOMPARE(m_prefs->readStringList(key), std::optional<QStringList>(expected));
        QVERIFY(m_prefs->flush().ok());
        // A second store built from the file shows that the merged list was really saved and is
        // not just held in memory.
        QCOMPARE(PreferenceStore(m_prefs->filePath()).readStringList(key), std::optional<QStringList>(expected));
    }

    // An export taken, a save made, the export imported: the save stays, nothing is doubled,
    // and the aquarium is listed once.
    void anOlderBackupLosesNoNewerSave()
    {
        // The key ends in the id that record gives the aquarium A, so this is the history of the
        // aquarium appended next.
        const QString key = QStringLiteral("messungen_id-A");
        QVERIFY(m_box->append(record(QStringLiteral("A"))).ok());
        QVERIFY(wait(
            m_prefs->writeStringList(key, { QStringLiteral("01.03.2025-10:00:00|Nitrat=3.75;kommentar=trüb, grün") })));
        QVERIFY(wait(m_prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("245"))));
        // The export holds the first measurement and photometer 245. After it a second measurement
        // is added and the photometer becomes 112, so the file is older than the stores in both.
        const QByteArray older = exportBytes();
        const QStringList withNewSave { QStringLiteral("01.03.2025-10:00:00|Nitrat=3.75;kommentar=trüb, grün"),
            QStringLiteral("05.03.2025-10:00:00|Nitrat=2.00;kommentar=neu") };
        QVERIFY(wait(m_prefs->writeStringList(key, withNewSave)));
        QVERIFY(wait(m_prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("112"))));

        const Result<ImportOutcome> outcome = importDocument(older);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        QCOMPARE(outcome->aquariumsAlreadyPresent, 1);
        QCOMPARE(m_prefs->readStringList(key), std::optional<QStringList>(withNewSave));
        // A single setting is not merged. The older file brings back 245, although 112 was chosen
        // later.
        QCOMPARE(m_prefs->readString(QStringLiteral("fotometer")), QStringLiteral("245"));
        QCOMPARE(m_box->count(), 1);
    }

    // The user's own tables travel with the backup, byte for byte, after the two sections.
    void ownTablesComeBackAfterAReset()
    {
        const TableLocation nitrat { QStringLiteral("19"), QStringLiteral("245"), QStringLiteral("Nitrat") };
        // The identifier has four digits with a leading zero, which must be kept as text in the
        // path and not be read as the number 245.
        const TableLocation kalium { QStringLiteral("16"), QStringLiteral("0245"), QStringLiteral("Kalium") };
        // The text mixes what a round trip tends to change: Windows line ends, outer spaces,
        // markup characters, the end mark of a CDATA section, a tab and a control character.
        const QString nitratText = QStringLiteral("mV;mg/l\r\n412;15,08\r\n  500 ; 3 <&]]> \t\x01\r\n");
        const QString kaliumText = QStringLiteral("mV;mg/l\n300;2\n");
        QVERIFY(UserTables::write(tablesDir(), nitrat, nitratText).ok());
        QVERIFY(UserTables::write(tablesDir(), kalium, kaliumText).ok());
        QVERIFY(QFile::exists(tablesDir() + QStringLiteral("/Serie16/R513/0245/Kalium.txt")));
        const QByteArray file = exportBytes();
        const QByteArray tail = file.mid(file.indexOf("</DepotBoxes>"));
        // The tables are sorted by path: Kalium in Serie16 comes first, though it was written
        // second. Carriage returns stand raw in the file. Ordinary XML processing would turn each
        // pair into a single line feed, so reading has to preserve them for the byte comparison
        // below to hold.
        QVERIFY2(tail.startsWith("</DepotBoxes>\n  <CalibrationTables>\n    <Table "
                                 "path=\"Serie16/R513/0245/Kalium.txt\">mV;mg/l\n300;2\n</Table>\n"
                                 "    <Table path=\"Serie19/R513/245/Nitrat.txt\">mV;mg/l\r\n412;15,08\r\n  500 ; 3 "
                                 "&lt;&amp;]]&gt; \t&#x1;\r\n"
                                 "</Table>\n  </CalibrationTables>\n</AppBackup>"),
            tail.constData());

        // The whole folder goes, so the import must create the directories again and not only the
        // files.
        QVERIFY(QDir(tablesDir()).removeRecursively());
        QVERIFY(importFile(m_dir->filePath(QStringLiteral("out.xml"))).ok());
        QCOMPARE(readBytes(tablesDir() + QStringLiteral("/Serie19/R513/245/Nitrat.txt")), nitratText.toUtf8());
        QCOMPARE(readBytes(tablesDir() + QStringLiteral("/Serie16/R513/0245/Kalium.txt")), kaliumText.toUtf8());
        // The calculation reads it again instead of the bundled sample.
        AssetStore assets(tablesDir());
        QCOMPARE(assets.loadTable(nitrat).value(), nitratText);

        // A table in the file replaces the one of the same path, and leaves the others.
        QVERIFY(UserTables::write(tablesDir(), nitrat, QStringLiteral("geändert")).ok());
        QVERIFY(importFile(m_dir->filePath(QStringLiteral("out.xml"))).ok());
        QCOMPARE(readBytes(tablesDir() + QStringLiteral("/Serie19/R513/245/Nitrat.txt")), nitratText.toUtf8());
    }

    // A path is accepted only in the exact form of a table location with a known test. Some of
    // these rows would leave the folder, others would stay inside and are refused for their form.
    void aTablePathOutsideTheTablesIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent folder") << QStringLiteral("../Serie19/R513/245/Nitrat.txt");
        // The beginning looks like a valid location, but four steps up from 245 leave the tables
        // folder, and the path ends at x/Nitrat.txt beside it.
        QTest::newRow("climbing out inside") << QStringLiteral("Serie19/R513/245/../../../../x/Nitrat.txt");
        QTest::newRow("absolute") << QStringLiteral("/tmp/Serie19/R513/245/Nitrat.txt");
        QTest::newRow("unknown test") << QStringLiteral("Serie19/R513/245/Unbekannt.txt");
        QTest::newRow("other photometer type") << QStringLiteral("Serie19/R512/245/Nitrat.txt");
        QTest::newRow("series not digits") << QStringLiteral("Seriex/R513/245/Nitrat.txt");
        QTest::newRow("another extension") << QStringLiteral("Serie19/R513/245/Nitrat.txt.bak");
        // On Windows these separate folders, elsewhere they are ordinary characters of a file
        // name. The path is refused on both.
        QTest::newRow("backslashes") << QStringLiteral("Serie19\\R513\\245\\Nitrat.txt");
        QTest::newRow("empty") << QString();
    }
    void aTablePathOutsideTheTablesIsRefused()
    {
        QFETCH(QString, path);
        QVERIFY(wait(m_prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("112"))));
        const QByteArray prefsBefore = readBytes(m_prefs->filePath());
        QByteArray escaped;
        // The path goes into an attribute, so it is escaped first. Otherwise a special character
        // could break the document and the import would fail for the wrong reason.
        BackupWriter::appendAttributeEscaped(escaped, path.toUtf8());
        // The preference and the box entry ahead of the table are valid. If sections were applied
        // while they are read, these two would already be stored when the bad path turns up.
        const QByteArray xml
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup><StoredValues>"
              "<entry key=\"fotometer\" type=\"String\">245</entry></StoredValues>"
              "<DepotBoxes><Box name=\"aquarien\"><Entry key=\"0\" type=\"int\">1</Entry></Box></DepotBoxes>"
              "<CalibrationTables><Table path=\""
            + escaped + "\">böse</Table></CalibrationTables></AppBackup>";
        const Status status = importBytes(xml);
        QVERIFY(!status.ok());
        QVERIFY2(status.error().contains(QStringLiteral("Tabellenpfad")), qPrintable(status.error()));
        // The checks go through the places an import writes to: the box, the preferences and the
        // tables folder, which may not even be created.
        QVERIFY(m_box->isEmpty());
        QCOMPARE(readBytes(m_prefs->filePath()), prefsBefore);
        QVERIFY(!QFileInfo::exists(tablesDir()));
        // Searches the whole temporary directory, because a path that climbed out would leave its
        // table somewhere other than in the tables folder.
        QDirIterator everything(m_dir->path(), QDir::Files, QDirIterator::Subdirectories);
        while (everything.hasNext())
            QVERIFY2(!everything.next().endsWith(QStringLiteral("Nitrat.txt")), qPrintable(everything.filePath()));
    }

    void wholeNumberKeysKeepTheFileOrder()
    {
        QVERIFY(m_box->append(record(QStringLiteral("a"))).ok());
        QVERIFY(m_box->append(record(QStringLiteral("b"))).ok());
        // The text "9" is not the number 9. It neither blocks a number nor takes part in the
        // numbering, and it is listed after the whole-number keys.
        QVERIFY(m_box->put(QStringLiteral("9"), Value::fromInt(9)).ok());
        QByteArray entries;
        // The keys run backwards from 11 to 0 while the values count up from 0 to 11, so the order
        // of the file and the order of the keys are opposites.
        for (int i = 0; i < 12; ++i)
            entries += "<Entry key=\"" + QByteArray::number(11 - i) + "\" type=\"int\">" + QByteArray::number(i)
                + "</Entry>";
        QVERIFY(importBytes(backup({}, "<Box name=\"aquarien\">" + entries + "</Box>")).ok());
        QCOMPARE(m_box->count(), 15);
        for (int i = 0; i < 12; ++i) {
            // The box already holds 0 and 1, so the entries are numbered on from 2 in file order:
            // key 11 with value 0 becomes 2, and key 0 with value 11 becomes 13.
            QCOMPARE(m_box->keyAt(2 + i)->toInt(), quint32(2 + i));
            QCOMPARE(m_box->valueAt(2 + i), Value::fromInt(i));
        }
        QCOMPARE(m_box->keyAt(14)->toText(), QStringLiteral("9"));
    }

    void anotherBoxGetsItsOwnStoreBesideAquarien()
    {
        QVERIFY(importBytes(backup({}, "<Box name=\"Pflanzen\"><Entry key=\"Moos\" type=\"bool\">true</Entry></Box>"))
                    .ok());
        // The box name is turned into lower case for the file. The store did not exist before, so
        // the import has to create it.
        QVERIFY(QFile::exists(docs() + QStringLiteral("/pflanzen.depot")));
        auto other = *AquariumStore::open(docs(), QStringLiteral("pflanzen"));
        QCOMPARE(other->value(QStringLiteral("Moos")), Value::fromBool(true));
        QVERIFY(m_box->isEmpty());
    }

    // The rows carry valid content together with one fault, mostly after it. An import that wrote
    // as it read would have stored the good part before it met the bad one.
    void refusedFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const QByteArray good = "<entry key=\"fotometer\" type=\"String\">245</entry>";
        const QByteArray goodBox
            = "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">{\"name\":\"neu\"}</Entry></Box>";
        QTest::newRow("bad JSON after good entries")
            << backup(good, goodBox + "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{</Entry></Box>");
        QTest::newRow("bad Base64 after good entries") << backup(good,
            goodBox + "<Box name=\"b\"><Entry key=\"0\" type=\"json\">{\"imageBytes_base64\":\"%%\"}</Entry></Box>");
        // The number has 17 digits and would fit into 64 bits, but for an entry of type int it is
        // too large and must not be cut down silently.
        QTest::newRow("number too large in the last preference")
            << backup(good + "<entry key=\"z\" type=\"int\">99999999999999999</entry>", goodBox);
        // Used as a file name this would create x.depot one level above the docs folder; the last
        // check of the test looks for it there.
        QTest::newRow("box name leaving the folder") << backup(good, goodBox + "<Box name=\"../x\"/>");
        // Windows reserves con as a device name. It is refused on every system, so a backup does
        // not depend on where it is read.
        QTest::newRow("box name the system reserves") << backup(good, goodBox + "<Box name=\"con\"/>");
        // The two closing tags at the end have 25 bytes together, so 5 of them remain. All entries
        // are complete and only the end is missing, which is still reason to refuse the file.
        QTest::newRow("cut off") << backup(good, goodBox).chopped(20);
        QTest::newRow("text key too long") << backup(
            good, "<Box name=\"aquarien\"><Entry key=\"" + QByteArray(256, 'k') + "\" type=\"int\">1</Entry></Box>");
    }
    void refusedFilesChangeNothing()
    {
        QFETCH(QByteArray, xml);
        QVERIFY(wait(m_prefs->writeString(QStringLiteral("fotometer"), QStringLiteral("112"))));
        QVERIFY(m_box->append(record(QStringLiteral("alt"))).ok());
        const QByteArray prefsBefore = readBytes(m_prefs->filePath());
        // The bytes are kept and not just the count: adding an entry and removing it again would
        // restore the count but change the file. Everything has to be checked before the first
        // write.
        const QByteArray boxBefore = readBytes(m_box->filePath());
        const QStringList filesBefore = QDir(docs()).entryList(QDir::Files);
        QVERIFY(!importBytes(xml).ok());
        QCOMPARE(m_prefs->readString(QStringLiteral("fotometer")), QStringLiteral("112"));
        QCOMPARE(m_box->count(), 1);
        QCOMPARE(readBytes(m_prefs->filePath()), prefsBefore);
        QCOMPARE(readBytes(m_box->filePath()), boxBefore);
        QCOMPARE(QDir(docs()).entryList(QDir::Files), filesBefore);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.depot"))));
    }

    void aFailingStoreTakesBackTheBoxesBefore()
    {
        QM_SKIP_WITHOUT_FILE_SIZE_LIMIT();
        // This handle stays open during the import, so its count afterwards shows directly whether
        // the entry reached the large store.
        auto big = *AquariumStore::open(docs(), QStringLiteral("gross"));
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
        // The preference comes first in the file but must not be changed when a box fails.
        QCOMPARE(m_prefs->readString(QStringLiteral("fotometer")), QStringLiteral("112"));
        // Reopened from the file, the taken-back entry stays gone.
        m_box.reset();
        m_box = *AquariumStore::open(docs(), QStringLiteral("aquarien"));
        QVERIFY(m_box->isEmpty());
        // Only the beginning is compared. The file may have grown by the entry and its removal,
        // but what stood there before must be untouched.
        QVERIFY(readBytes(m_box->filePath()).startsWith(boxBefore));
    }

    // A record whose bytes the disk no longer gives back is not left out of a backup quietly:
    // the export fails, names the aquarium, and an older file stays.
    void anUnreadableAquariumFailsTheExport()
    {
        QVERIFY(m_box->append(record(QStringLiteral("Wohnzimmer"), QByteArray(200000, 'P'))).ok());
        QVERIFY(m_box->append(record(QStringLiteral("Keller"))).ok());
        const QString path = m_dir->filePath(QStringLiteral("out.xml"));
        // A good export is made first, to show that the stores were readable and to have an older
        // file that must survive.
        QVERIFY(BackupExport::writeFile(BackupExport::snapshot(*m_prefs, *m_box, tablesDir()).value(), path).ok());
        const QByteArray older = readBytes(path);
        {
            // Damage from outside, inside the picture, which is read from the file each time.
            QFile depot(m_box->filePath());
            QVERIFY(depot.open(QIODevice::ReadWrite));
            const QByteArray bytes = depot.readAll();
            // A run of 1000 equal letters can only be the picture. Writing 5000 bytes further in
            // stays well inside its 200000 bytes, so the name and the other fields remain intact.
            const qsizetype at = bytes.indexOf(QByteArray(1000, 'P'));
            QVERIFY(at > 0);
            QVERIFY(depot.seek(at + 5000));
            // Six bytes replace six, so the file keeps its length and all positions in it; only
            // the content of the picture is wrong.
            QCOMPARE(depot.write("kaputt"), qint64(6));
        }
        // The damage is noticed while the snapshot is taken, before an output file is involved.
        // The message can still give the aquarium's name because only the picture is damaged.
        const Result<BackupDocument> snapshot = BackupExport::snapshot(*m_prefs, *m_box, tablesDir());
        QVERIFY(!snapshot.ok());
        QVERIFY2(snapshot.error().startsWith(QStringLiteral("Das Aquarium „Wohnzimmer“ kann nicht gelesen werden: ")),
            qPrintable(snapshot.error()));
        QCOMPARE(readBytes(path), older);
    }

    void aFailedExportLeavesTheOlderFile()
    {
        QM_SKIP_WITHOUT_FILE_SIZE_LIMIT();
        const QString path = m_dir->filePath(QStringLiteral("backup.xml"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("altes Backup");
        // Closing flushes the text to disk, so the older file is complete before the export tries
        // to replace it.
        old.close();
        QVERIFY(m_box->append(record(QStringLiteral("A"), QByteArray(200000, 'p'))).ok());
        Status status;
        {
            // The picture alone has 200000 bytes, twice the limit, so the export is bound to fail
            // partway through.
            const FileSizeLimit limit(100000);
            status = BackupExport::writeFile(BackupExport::snapshot(*m_prefs, *m_box, {}).value(), path);
        }
        QVERIFY(!status.ok());
        QCOMPARE(readBytes(path), QByteArray("altes Backup"));
        // The pattern also matches names that continue after backup.xml, which would reveal a
        // temporary file left beside it.
        QCOMPARE(QDir(m_dir->path()).entryList({ QStringLiteral("backup.xml*") }, QDir::Files),
            QStringList { "backup.xml" });

        BackupDocument nan;
        // This failure has another cause: no limit is active any more, but a preference that is
        // not a number cannot be written. It too must leave the older file in place.
        nan.preferences = { { QStringLiteral("x"), std::numeric_limits<double>::quiet_NaN() } };
        QVERIFY(!BackupExport::writeFile(nan, path).ok());
        QCOMPARE(readBytes(path), QByteArray("altes Backup"));
    }

    void suggestsTheDateInTheName()
    {
        // Month and day are padded to two digits, 7 March giving 03-07, so sorting the names also
        // sorts the exports by date.
        QCOMPARE(BackupExport::suggestedFileName(QDate(2025, 3, 7)), QStringLiteral("qm_export_2025-03-07.xml"));
    }
};

// No window system is needed, since all stores work on plain files in the temporary directory.
QTEST_GUILESS_MAIN(TestBackupStores)
#include "tst_backup_stores.moc"
