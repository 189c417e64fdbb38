// The changes to a history list: each lands whole when the disk takes it, and when the disk
// refuses it the list is back as it was, in memory and in the file read anew, so that a change
// the user was told failed does not turn up later.
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "future_wait.h"
#include "injected_faults.h"
#include "storage/measurement_log.h"
#include "storage/preference_store.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

const QString kId = QStringLiteral("a1");
const QString kFirst = QStringLiteral("01.03.2025-09:00:00|Nitrat=5;kommentar=alt, mit Komma");
const QString kSecond = QStringLiteral("02.03.2025-09:00:00|Nitrat=10;kommentar=");
// What the two saves were calculated from.
const QString kFirstReadings = QStringLiteral("01.03.2025-09:00:00|fotometer=112;F=0.80;K=1.00;Nitrat=412:1:19;KH=7:2");
const QString kSecondReadings = QStringLiteral("02.03.2025-09:00:00|fotometer=112;F=0.80;K=1.00;Nitrat=500:1:19");

} // namespace

class TestMeasurementLog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferenceStore> m_prefs;

    QString prefsPath() const { return m_dir->filePath(QStringLiteral("preferences.json")); }
    QStringList stored() const { return prefkeys::historyList(*m_prefs, kId); }
    QStringList storedReadings() const { return prefkeys::readingsList(*m_prefs, kId); }
    // What a restart would find: the history and the readings.
    std::pair<QStringList, QStringList> onDisk()
    {
        // Faults gone, whatever the store still holds for the file gets there.
        (void)m_prefs->flush();
        PreferenceStore reread(prefsPath());
        return { prefkeys::historyList(reread, kId), prefkeys::readingsList(reread, kId) };
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = std::make_unique<PreferenceStore>(prefsPath());
        QVERIFY(test::waitForStatus(m_prefs->writeStringList(prefkeys::historyListKey(kId), { kFirst, kSecond })).ok());
        QVERIFY(test::waitForStatus(
            m_prefs->writeStringList(prefkeys::readingsListKey(kId), { kFirstReadings, kSecondReadings }))
                    .ok());
    }
    void cleanup()
    {
        m_prefs.reset();
        m_dir.reset();
    }

    // Every kind of change, once landed and once refused by the disk: the history and the
    // readings behind it change together or not at all.
    void changesLandWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("diskFails");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("readingsAfter");
        const QString appended = QStringLiteral("02.03.2025-09:00:01|Nitrat=7;kommentar=neu");
        const QString appendedReadings
            = QStringLiteral("02.03.2025-09:00:01|fotometer=112;F=0.79;K=1.00;Nitrat=398:2:18;GH=5:1");
        const QString edited = QStringLiteral("01.03.2025-09:00:00|Nitrat=6;kommentar=alt, mit Komma");
        const QString thinned = QStringLiteral("01.03.2025-09:00:00|fotometer=112;F=0.80;K=1.00;KH=7:2");
        const QStringList before { kFirst, kSecond };
        const QStringList readingsBefore { kFirstReadings, kSecondReadings };
        for (const bool fails : { false, true }) {
            const char* how = fails ? "refused" : "landed";
            // Saved in the second of the second save: the next second is taken.
            QTest::addRow("append %s", how)
                << "append" << fails << (fails ? before : QStringList { kFirst, kSecond, appended })
                << (fails ? readingsBefore : QStringList { kFirstReadings, kSecondReadings, appendedReadings });
            QTest::addRow("edit %s", how) << "edit" << fails << (fails ? before : QStringList { edited, kSecond })
                                          << (fails ? readingsBefore : QStringList { thinned, kSecondReadings });
            QTest::addRow("remove %s", how) << "remove" << fails << (fails ? before : QStringList { kSecond })
                                            << (fails ? readingsBefore : QStringList { kSecondReadings });
        }
    }
    void changesLandWholeOrNotAtAll()
    {
        QFETCH(QString, change);
        QFETCH(bool, diskFails);
        QFETCH(QStringList, after);
        QFETCH(QStringList, readingsAfter);
        MeasurementLog log(*m_prefs);
        std::unique_ptr<test::InjectedFaults> faults;
        if (diskFails) {
            faults = std::make_unique<test::InjectedFaults>();
            faults->fail(filecalls::Call::DataSync, QStringLiteral("preferences.json"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nicht gespeichert")));
        }
        QFuture<Status> written;
        if (change == QLatin1String("append")) {
            const QDateTime at(QDate(2025, 3, 2), QTime(9, 0, 0));
            // A row without reading and one whose reading gave nothing keep nothing.
            SaveInputs inputs { "112", 0.79, 1.0,
                { { "Nitrat", "398", "2", "18", "7" }, { "GH", "5", "", "", "5.00" }, { "KH", "", "1", "", "" },
                    { "Nitrit", "30", "1", "19", "" } } };
            const MeasurementLog::Change appended
                = log.appendSave(kId, at, { { "Nitrat", "7" } }, QStringLiteral("neu"), inputs);
            QCOMPARE(appended.stamp, QStringLiteral("02.03.2025-09:00:01"));
            written = appended.written;
        } else if (change == QLatin1String("edit")) {
            const MeasurementLog::Change edit = log.editSave(kId, QStringLiteral("01.03.2025-09:00:00"),
                WaterType::Freshwater, { { "Nitrat", "5", "6" }, { "kommentar", "alt, mit Komma", "alt, mit Komma" } });
            QCOMPARE(edit.element, QStringLiteral("01.03.2025-09:00:00|Nitrat=6;kommentar=alt, mit Komma"));
            written = edit.written;
        } else {
            const MeasurementLog::RemovalChange removal = log.removeSave(kId, QStringLiteral("01.03.2025-09:00:00"));
            QCOMPARE(removal.removal.elements.size(), 1);
            QCOMPARE(removal.removal.readings.size(), 1);
            written = removal.written;
        }
        const Status status = test::waitForStatus(written);
        QCOMPARE(status.ok(), !diskFails);
        QCOMPARE(stored(), after);
        QCOMPARE(storedReadings(), readingsAfter);
        faults.reset();
        QCOMPARE(onDisk(), std::make_pair(after, readingsAfter));
    }

    // The page's cleared readings go with the save: landed, both are in the file; refused, the
    // reading typed before is back and one that was never stored is absent again.
    void valuesAlongsideASaveLandAndGoBackWithIt_data()
    {
        QTest::addColumn<bool>("diskFails");
        QTest::newRow("landed") << false;
        QTest::newRow("refused") << true;
    }
    void valuesAlongsideASaveLandAndGoBackWithIt()
    {
        QFETCH(bool, diskFails);
        const QString typed = prefkeys::readingKey(QStringLiteral("Nitrat"));
        const QString neverStored = prefkeys::readingKey(QStringLiteral("GH"));
        QVERIFY(test::waitForStatus(m_prefs->writeString(typed, QStringLiteral("412"))).ok());
        MeasurementLog log(*m_prefs);
        std::unique_ptr<test::InjectedFaults> faults;
        if (diskFails) {
            faults = std::make_unique<test::InjectedFaults>();
            faults->fail(filecalls::Call::DataSync, QStringLiteral("preferences.json"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nicht gespeichert")));
        }
        const MeasurementLog::Change appended = log.appendSave(kId, QDateTime(QDate(2025, 3, 3), QTime(9, 0, 0)),
            { { "Nitrat", "7" } }, QString(), std::nullopt, { { typed, QString() }, { neverStored, QString() } });
        // Memory holds them at once, as it holds the history.
        QCOMPARE(m_prefs->readString(typed), QString());
        QCOMPARE(test::waitForStatus(appended.written).ok(), !diskFails);
        const auto expectOn = [&](PreferenceStore& prefs) {
            QCOMPARE(prefkeys::historyList(prefs, kId).size(), diskFails ? 2 : 3);
            QCOMPARE(prefs.readString(typed), diskFails ? QStringLiteral("412") : QString());
            QCOMPARE(prefs.readString(neverStored), diskFails ? std::nullopt : std::optional<QString>(QString()));
        };
        expectOn(*m_prefs);
        faults.reset();
        (void)m_prefs->flush();
        PreferenceStore reread(prefsPath());
        expectOn(reread);
    }

    // A removed column comes back to its place; refused, the list stays without it.
    void undoPutsTheColumnBack_data()
    {
        QTest::addColumn<bool>("diskFails");
        QTest::newRow("landed") << false;
        QTest::newRow("refused") << true;
    }
    void undoPutsTheColumnBack()
    {
        QFETCH(bool, diskFails);
        MeasurementLog log(*m_prefs);
        const MeasurementLog::RemovalChange removal = log.removeSave(kId, QStringLiteral("01.03.2025-09:00:00"));
        QVERIFY(test::waitForStatus(removal.written).ok());
        std::unique_ptr<test::InjectedFaults> faults;
        if (diskFails) {
            faults = std::make_unique<test::InjectedFaults>();
            faults->fail(filecalls::Call::DataSync, QStringLiteral("preferences.json"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nicht gespeichert")));
        }
        QCOMPARE(test::waitForStatus(log.undoRemoval(removal.removal)).ok(), !diskFails);
        const QStringList expected = diskFails ? QStringList { kSecond } : QStringList { kFirst, kSecond };
        const QStringList readings
            = diskFails ? QStringList { kSecondReadings } : QStringList { kFirstReadings, kSecondReadings };
        QCOMPARE(stored(), expected);
        QCOMPARE(storedReadings(), readings);
        faults.reset();
        QCOMPARE(onDisk(), std::make_pair(expected, readings));
    }
};

QTEST_GUILESS_MAIN(TestMeasurementLog)
#include "tst_measurement_log.moc"
