// Calculating a history again from its kept readings.
#include "core/kept_readings.h"
#include "core/recalculation.h"
#include "map_preferences.h"
#include "map_tables.h"

#include <QTest>

using namespace qm;

namespace {

const QString kStamp = QStringLiteral("07.03.2025-09:05:00");
const QString kSave = kStamp + QStringLiteral("|Nitrit=0.10;Nitrat=3.75;Phosphat=0.50;KH=14.00;kommentar=a, b");
const QString kKept
    = kStamp + QStringLiteral("|fotometer=112;F=0.80;K=1.00;Nitrit=200:1:19;Nitrat=412:1:19;Phosphat=300:1:19;KH=7:2");
const QString kOlder = QStringLiteral("01.03.2025-09:00:00|Nitrat=9.00;kommentar=");

} // namespace

class TestRecalculation : public QObject {
    Q_OBJECT

    test::MapPreferences m_prefs;
    test::MapTables m_tables;

private slots:
    void init()
    {
        m_prefs.texts.clear();
        m_tables.texts.clear();
        m_tables.texts.insert("Serie19/R513/112/Nitrit.txt", "200 0.10");
        m_tables.texts.insert("Serie19/R513/112/Nitrat.txt", "412 4.10");
        // Phosphat's table is missing: its value stays and is counted apart.
    }

    // A changed table changes what follows from it; a value whose table is gone stays, and a
    // recalculation never writes an error text; the rest of the save stays byte for byte.
    void changedTableChangesItsValues()
    {
        const RecalculationPlan plan
            = Recalculation::plan({ kOlder, kSave }, { kKept }, WaterType::Freshwater, m_prefs, m_tables, false);
        QCOMPARE(plan.changes, (QList<RecalculatedValue> { { kStamp, "Nitrat", "3.75", "4.10" } }));
        QCOMPARE(Recalculation::describe(plan.changes.constFirst(), WaterType::Freshwater),
            QStringLiteral("07.03.2025 09:05 Nitrat: 3.75 → 4.10"));
        QCOMPARE(plan.savesWithoutReadings, 1);
        QCOMPARE(plan.valuesWithoutTable, 1);
        QCOMPARE(plan.history,
            QStringList({ kOlder, kStamp + "|Nitrit=0.10;Nitrat=4.10;Phosphat=0.50;KH=14.00;kommentar=a, b" }));
        QCOMPARE(plan.readings, QStringList { kKept });
    }

    // With the settings set now: another identifier's and series' tables, and the readings
    // element says what was used, so that the next recalculation agrees.
    void currentSettings()
    {
        m_prefs.texts.insert("fotometer", "245");
        m_prefs.texts.insert("serie_Nitrat", "18");
        m_tables.texts.insert("Serie18/R513/245/Nitrat.txt", "412 5.00");
        m_tables.texts.insert("Serie19/R513/245/Nitrit.txt", "200 0.10");
        m_tables.texts.insert("Serie19/R513/245/Phosphat.txt", "300 0.50");
        const RecalculationPlan plan
            = Recalculation::plan({ kSave }, { kKept }, WaterType::Freshwater, m_prefs, m_tables, true);
        QCOMPARE(plan.changes, (QList<RecalculatedValue> { { kStamp, "Nitrat", "3.75", "5.00" } }));
        QCOMPARE(plan.valuesWithoutTable, 0);
        QCOMPARE(plan.readings,
            QStringList {
                kStamp + "|fotometer=245;F=0.79;K=0.79;Nitrit=200:1:19;Nitrat=412:1:18;Phosphat=300:1:19;KH=7:2" });
        const RecalculationPlan again
            = Recalculation::plan(plan.history, plan.readings, WaterType::Freshwater, m_prefs, m_tables, false);
        QVERIFY(again.isEmpty());
    }

    // Nothing to do: saves without readings, readings of a save that is gone.
    void nothingChanges()
    {
        m_tables.texts.insert("Serie19/R513/112/Nitrat.txt", "412 3.75");
        m_tables.texts.insert("Serie19/R513/112/Phosphat.txt", "300 0.50");
        const QString gone = QStringLiteral("02.03.2025-09:00:00|fotometer=112;F=0.80;K=1.00;Nitrat=500:1:19");
        const RecalculationPlan plan
            = Recalculation::plan({ kOlder, kSave }, { gone, kKept }, WaterType::Freshwater, m_prefs, m_tables, false);
        QVERIFY(plan.isEmpty());
        QCOMPARE(plan.savesWithoutReadings, 1);
        QCOMPARE(plan.history, QStringList({ kOlder, kSave }));
    }

    void storableResults_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("storable");
        QTest::newRow("number") << "4.10" << true;
        QTest::newRow("zu hoch") << "zu hoch" << true;
        QTest::newRow("Q zu niedrig") << "Q zu niedrig" << true;
        QTest::newRow("Fehler") << "Fehler" << false;
        QTest::newRow("identifier") << "Fotometer-\nkennung falsch!" << false;
        QTest::newRow("empty") << "" << false;
    }
    void storableResults()
    {
        QFETCH(QString, result);
        QFETCH(bool, storable);
        QCOMPARE(Recalculation::isStorable(result), storable);
    }
};

QTEST_APPLESS_MAIN(TestRecalculation)
#include "tst_recalculation.moc"
