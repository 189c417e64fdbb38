// Backup files made to do harm, through both ways in: the program's import (read the file on a
// worker, then apply it to the open stores, as the settings page does) and
// `quellmolch-tool import`. Each must be refused with a reason the user can act on, and leave
// every file of both stores byte for byte as it was.
#include "depot_bytes.h"
#include "storage/aquarium_store.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

QByteArray backup(const QByteArray& storedValues, const QByteArray& boxes, const QByteArray& prologue = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prologue + "<AppBackup><StoredValues>" + storedValues
        + "</StoredValues><DepotBoxes>" + boxes + "</DepotBoxes></AppBackup>";
}

// A preference and a record that a refused file must not bring in: they show a file that was
// applied in part.
const QByteArray kGoodPreference = "<entry key=\"fotometer\" type=\"String\">245</entry>";
const QByteArray kGoodBox = "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">{\"name\":\"neu\"}</Entry></Box>";

QByteArray recordEntry(const QByteArray& json)
{
    return "<Box name=\"aquarien\"><Entry key=\"0\" type=\"json\">" + json + "</Entry></Box>";
}

// Every file under root with its bytes: what "changes nothing" is measured by. An empty lock
// file holds no data; opening a store to try it makes one.
QMap<QString, QByteArray> filesUnder(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".lock")) && QFileInfo(path).size() == 0)
            continue;
        QFile file(path);
        files.insert(
            QDir(root).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
    }
    return files;
}

} // namespace

class TestHostileBackups : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString docs() const { return m_dir->filePath(QStringLiteral("docs")); }
    QString appData() const { return m_dir->filePath(QStringLiteral("app")); }
    QString prefsPath() const { return appData() + QStringLiteral("/preferences.json"); }

    // The error the user is shown, or empty when the import went through.
    QString importInProgram(const QString& file)
    {
        auto box = AquariumStore::open(docs(), QStringLiteral("aquarien"));
        if (!box)
            return QStringLiteral("store: ") + box.error();
        PreferenceStore prefs(prefsPath());
        prefs.ensureLoaded();
        const Result<BackupDocument> read = BackupImport::readFile(file);
        if (!read)
            return read.error();
        const Result<ImportOutcome> applied
            = BackupImport::apply(*read, prefs, docs(), appData() + QStringLiteral("/tables"));
        return applied.ok() ? QString() : applied.error();
    }

    QString importWithTool(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral(QM_TOOL_PATH),
            { QStringLiteral("import"), QStringLiteral("--documents"), docs(), QStringLiteral("--appdata"), appData(),
                file });
        if (!p.waitForFinished(120000))
            return QStringLiteral("<tool did not finish>");
        if (p.exitCode() == 0)
            return {};
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return p.exitCode() == 1 && err.startsWith(QStringLiteral("import: "))
            ? err.mid(8)
            : QStringLiteral("<exit %1> %2").arg(p.exitCode()).arg(err);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // What the user has: a setting, an aquarium, and a second record store that an earlier
        // import made and that holds a frame of a kind this program does not write.
        {
            PreferenceStore prefs(prefsPath());
            auto written = prefs.writeString(QStringLiteral("fotometer"), QStringLiteral("112"));
            written.waitForFinished();
            QVERIFY(written.result().ok());
        }
        {
            auto box = AquariumStore::open(docs(), QStringLiteral("aquarien"));
            QVERIFY(box.ok());
            QVERIFY((*box)
                        ->append(Value::fromMap({ { Value::fromText(QStringLiteral("name")),
                            Value::fromText(QStringLiteral("Wohnzimmer")) } }))
                        .ok());
        }
        // Key 0, then type byte 7 (a typed list this program never writes) with an empty count.
        test::writeFile(docs() + QStringLiteral("/fremd.depot"), test::frame("12000000 00 00000000 07 00000000"));
    }

    void refusedWithAReasonAndNothingChanges_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");

        const QByteArray escaping
            = backup(kGoodPreference, kGoodBox + "<Box name=\"../../.config/autostart/x\"></Box>");
        const QByteArray laughs
            = backup(kGoodPreference, "<Box name=\"aquarien\"><Entry key=\"0\" type=\"String\">&l9;</Entry></Box>",
                "<!DOCTYPE AppBackup [<!ENTITY l0 \"hahahahahahahahahaha\">"
                "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
                "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
                "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">"
                "<!ENTITY l4 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">"
                "<!ENTITY l5 \"&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;\">"
                "<!ENTITY l6 \"&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;\">"
                "<!ENTITY l7 \"&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;\">"
                "<!ENTITY l8 \"&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;\">"
                "<!ENTITY l9 \"&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;\">]>\n");
        // Each reference stays below a per-entity limit, yet a megabyte of them would fill gigabytes.
        const QByteArray amplified = backup(kGoodPreference,
            "<Box name=\"aquarien\"><Entry key=\"0\" type=\"String\">" + QByteArray(300000, 'x').replace("xxx", "&a;")
                + "</Entry></Box>",
            "<!DOCTYPE AppBackup [<!ENTITY a \"" + QByteArray(4000, 'a') + "\">]>\n");
        const QByteArray nested = backup(kGoodPreference,
            kGoodBox + recordEntry("{\"name\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"));
        const QByteArray base64 = backup(
            kGoodPreference, kGoodBox + recordEntry("{\"name\":\"A\",\"imageBytes_base64\":\"iVBORw0KGgo*AAAA\"}"));
        const QByteArray typeByte
            = backup(kGoodPreference, kGoodBox + "<Box name=\"fremd\"><Entry key=\"0\" type=\"int\">1</Entry></Box>");
        QByteArray longLine
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppBackup><StoredValues><entry key=\"x\" type=\"String\">";
        longLine += QByteArray(50 << 20, 'z');
        QByteArray invalidUtf8
            = backup(kGoodPreference + "<entry key=\"name\" type=\"String\">Gr\xC3\xBC\xC3 n</entry>", kGoodBox);
        // The export itself writes control characters as references (a comment may hold one), so
        // they are refused only where no text of ours can hold them, and where XML forbids them.
        const QByteArray controlInBoxName = backup(kGoodPreference, kGoodBox + "<Box name=\"aqua&#x1B;rien\"></Box>");
        const QByteArray surrogate
            = backup(kGoodPreference + "<entry key=\"name\" type=\"String\">a&#xD800;b</entry>", kGoodBox);

        struct Case {
            const char* name;
            QByteArray content;
            QString reason;
        };
        const QList<Case> cases {
            { "box name leaving its folder", escaping,
                QStringLiteral("Der Name „../../.config/autostart/x“ eines Box-Elements ist nicht erlaubt") },
            { "entity expansion", laughs, QStringLiteral("Die Datei enthält eine Dokumenttyp-Deklaration (DTD)") },
            { "entity amplification below the per-entity limit", amplified,
                QStringLiteral("Die Datei enthält eine Dokumenttyp-Deklaration (DTD)") },
            { "deeply nested JSON in a record", nested,
                QStringLiteral("Der Eintrag „0“ ist kein gültiges JSON: Der JSON-Text ist zu tief verschachtelt") },
            { "invalid Base64 picture", base64,
                QStringLiteral("Das Bild des Eintrags „0“ ist kein gültiger Base64-Text.") },
            { "unknown type byte in the target store", typeByte, QStringLiteral("unbekanntes Typbyte 7") },
            { "50 MB line without a line break", longLine,
                QStringLiteral("Die Datei ist kein gültiges Backup (Zeile 2") },
            { "invalid UTF-8", invalidUtf8, QStringLiteral("Die Datei ist kein UTF-8-Text.") },
            { "control-character reference in a box name", controlInBoxName,
                QStringLiteral("eines Box-Elements ist nicht erlaubt: nur 1 bis 64 Buchstaben") },
            { "reference to half a surrogate pair", surrogate,
                QStringLiteral("Die Datei ist kein gültiges Backup (Zeile 2") },
        };
        for (const Case& c : cases) {
            QTest::addRow("%s, program", c.name) << c.content << c.reason;
            QTest::addRow("%s, tool", c.name) << c.content << c.reason;
        }
    }
    void refusedWithAReasonAndNothingChanges()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString file = m_dir->filePath(QStringLiteral("backup.xml"));
        test::writeFile(file, content);
        const QMap<QString, QByteArray> docsBefore = filesUnder(docs());
        const QMap<QString, QByteArray> appBefore = filesUnder(appData());

        const bool viaTool = QByteArray(QTest::currentDataTag()).endsWith(", tool");
        const QString error = viaTool ? importWithTool(file) : importInProgram(file);

        QVERIFY2(error.contains(reason), qPrintable(QStringLiteral("shown: %1").arg(error.left(300))));
        QCOMPARE(filesUnder(docs()).keys(), docsBefore.keys());
        QVERIFY(filesUnder(docs()) == docsBefore);
        QVERIFY(filesUnder(appData()) == appBefore);
    }
};

QTEST_GUILESS_MAIN(TestHostileBackups)
#include "tst_hostile_backups.moc"
