// The automatic backup's files: written atomically into its folder, old ones pruned by the keep
// rule, and what counts as a backup worth sparing.
#include "core/auto_backup_rule.h"
#include "storage/auto_backup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// Unlike a helper that builds folders, this one needs the parent folder to exist. The file is
// closed on return, so its content is on disk for the next step.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Both arguments are inserted as they are, so callers must pass text that is already escaped for
// XML.
QByteArray backupXml(const QByteArray& storedValues, const QByteArray& box)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup>\n  <StoredValues>" + storedValues
        + "</StoredValues>\n  <DepotBoxes>\n    <Box name=\"aquarien\">" + box
        + "</Box>\n  </DepotBoxes>\n</AppBackup>";
}

// The aquarium box is present but empty, and the one preference is a mere setting. A backup made
// from this does not count as holding data.
BackupDocument settingsOnly()
{
    BackupDocument document;
    document.preferences.append({ QStringLiteral("fotometer"), PrefValue(QStringLiteral("112")) });
    document.boxes.append({ QStringLiteral("aquarien"), {} });
    return document;
}

} // namespace

class TestAutoBackup : public QObject {
    Q_OBJECT

private slots:
    // Data means a history list with at least one element, or an entry in a box. Settings and an
    // empty list do not count, and a file that cannot be read as XML gives false instead of an
    // error.
    void holdsData_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("holds");
        QTest::newRow("settings only") << backupXml("<entry key=\"fotometer\" type=\"String\">112</entry>", "")
                                       << false;
        // Inside an attribute value the opening angle bracket of the type must be escaped; the
        // closing one may stand as it is.
        QTest::newRow("empty history") << backupXml("<entry key=\"messungen_a\" type=\"List&lt;String>\">[]</entry>",
            "") << false;
        QTest::newRow("a history") << backupXml(
            "<entry key=\"messungen_a\" type=\"List&lt;String>\">[01.03.2025-09:00:00|KH=7.00;kommentar=]</entry>", "")
                                   << true;
        QTest::newRow("an aquarium") << backupXml(
            "", "<Entry key=\"0\" type=\"json\">{\"id\":\"a\",\"name\":\"A\"}</Entry>")
                                     << true;
        QTest::newRow("not XML") << QByteArray("kaputt") << false;
    }
    void holdsData()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, holds);
        QTemporaryDir dir;
        const QString path = dir.filePath("b.xml");
        writeFile(path, xml);
        QCOMPARE(AutoBackup::holdsData(path), holds);
        QVERIFY(!AutoBackup::holdsData(dir.filePath("fehlt.xml")));
    }

    void writesTodayAndKeepsTenAndTheLastGoodOne()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("Quellmolch-Sicherungen");
        QVERIFY(QDir().mkpath(folder));
        const QDir dir(folder);
        // One good backup long ago, then eleven after a reset that hold only settings.
        writeFile(dir.filePath("qm_auto_2025-01-10.xml"),
            backupXml("", "<Entry key=\"0\" type=\"json\">{\"id\":\"a\",\"name\":\"A\"}</Entry>"));
        for (int day = 1; day <= 11; ++day)
            writeFile(dir.filePath(AutoBackupRule::fileName(QDate(2025, 2, day))), backupXml("", ""));
        // These two names do not follow the pattern of the automatic backups. Pruning must leave
        // them alone, although one of them looks similar and carries an older date than all the
        // rest.
        writeFile(dir.filePath("meine_notiz.txt"), "bleibt");
        writeFile(dir.filePath("qm_export_2024-01-01.xml"), "bleibt");

        const Status status = AutoBackup::writeAndPrune(settingsOnly(), folder, QDate(2025, 3, 1));
        QVERIFY2(status.ok(), qPrintable(status.error()));

        // With today's file there are 13 automatic backups. The ten newest are 1 March and 3 to 11
        // February, so 1 and 2 February go. 10 January would go too, but it is the last backup
        // that holds data and is therefore kept as an eleventh.
        QStringList expected { "meine_notiz.txt", "qm_export_2024-01-01.xml", "qm_auto_2025-01-10.xml" };
        for (int day = 3; day <= 11; ++day)
            expected << AutoBackupRule::fileName(QDate(2025, 2, day));
        expected << "qm_auto_2025-03-01.xml";
        // The list was put together by group and is sorted to match the order by name of the
        // directory listing. All names are in lower case, so upper and lower case cannot make the
        // two orders differ.
        expected.sort();
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name), expected);
        QFile today(dir.filePath("qm_auto_2025-03-01.xml"));
        QVERIFY(today.open(QIODevice::ReadOnly));
        QVERIFY(today.readAll().contains("<entry key=\"fotometer\" type=\"String\">112</entry>"));
    }

    void folderThatCannotBeMadeFails()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("Quellmolch-Sicherungen");
        // A plain file occupies the folder's name, so the folder can neither be found nor created.
        // This works without changing any permissions.
        writeFile(folder, "eine Datei, kein Ordner");
        const Status status = AutoBackup::writeAndPrune(settingsOnly(), folder, QDate(2025, 3, 1));
        QVERIFY(!status.ok());
        QVERIFY2(status.error().contains(folder), qPrintable(status.error()));
    }
};

// The tests only touch files and need no graphical application.
QTEST_GUILESS_MAIN(TestAutoBackup)
#include "tst_auto_backup.moc"
