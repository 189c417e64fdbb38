// The decoded history that "Messwerte" and the chart page share: kept while the stored list is
// the one it was decoded from, and never shown once any change has replaced that list.
#include "core/backup_document.h"
#include "core/preference_keys.h"
#include "future_wait.h"
#include "injected_faults.h"
#include "storage/aquarium_store.h"
#include "storage/backup_import.h"
#include "storage/data_reset.h"
#include "storage/measurement_log.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/history_chart.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

// Puts the history that AppContext::historyOf() hands out against changes of the stored list.
// init() builds a new TestContext and stores two Nitrat saves under kId. Both tests ask for the
// history once before they change anything, so that a decoded one exists which could wrongly be
// shown again. One test then compares addresses of entries to tell a kept history from one decoded
// anew; the other sends the list through a save, edit, delete, undo, recalculation, import, reset
// or refused write and compares the chart's values and the history's size with what should be
// stored.
const QString kId = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000b");
const QString kFirst = QStringLiteral("01.03.2025-10:00:00|Nitrat=10.00");
const QString kSecond = QStringLiteral("02.03.2025-10:00:00|Nitrat=12.00");

} // namespace

class TestDecodedHistories : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestContext> m_ctx;

    // The Nitrat values the chart page shows when it is opened now.
    QList<double> chartValues()
    {
        // The page is built for this call and destroyed on return, so each call is an opening of
        // its own and asks the context for the history again.
        ChartPage page(m_ctx->context(), kId, QStringLiteral("Becken"), true);
        QList<double> values;
        for (const ChartPoint& point : page.chart()->points())
            values.append(point.y);
        return values;
    }

private slots:
    void init()
    {
        m_ctx = std::make_unique<TestContext>();
        // Waits for the answer to the write, so that no test starts while the two saves are still
        // under way.
        QVERIFY(test::waitForStatus(m_ctx->prefs().writeStringList(prefkeys::historyListKey(kId), { kFirst, kSecond }))
                    .ok());
    }
    void cleanup() { m_ctx.reset(); }

    // Opened twice without a change, the second opening gets the history the first decoded;
    // a write elsewhere in the preferences leaves it so. Another aquarium's history in between
    // takes its place.
    void keptWhileTheListStays()
    {
        AppContext& context = m_ctx->context();
        const MeasurementHistory first = context.historyOf(kId);
        QCOMPARE(first.size(), 2);
        // A write under a different key. If any preference write dropped the history, the address
        // check below would fail.
        QVERIFY(test::waitForStatus(m_ctx->prefs().writeString(QStringLiteral("letzterKommentar"), "x")).ok());
        const MeasurementHistory again = context.historyOf(kId);
        // Compares addresses, not values: two separate decodings of the same list would hold equal
        // values but lie in different memory.
        QCOMPARE(&again.at(0), &first.at(0));

        const QString other = QStringLiteral("0b7f6a3c-0000-4000-8000-00000000000c");
        QVERIFY(test::waitForStatus(
            m_ctx->prefs().writeStringList(prefkeys::historyListKey(other), { "05.03.2025-10:00:00|KH=7" }))
                    .ok());
        // Asking for the second aquarium is what displaces the first one's history; storing its
        // list alone would not show that.
        QCOMPARE(context.historyOf(other).stamps(), QStringList("05.03.2025-10:00:00"));
        const MeasurementHistory back = context.historyOf(kId);
        QCOMPARE(back.stamps(), first.stamps());
        // `first` is still alive here, so its memory cannot have been reused. A different address
        // therefore proves that the list was decoded again.
        QVERIFY(&back.at(0) != &first.at(0));
    }

    // Whatever replaced the list (of the same length or not, landed or taken back after the
    // disk refused it), the next opening shows what is stored.
    void everyChangeIsSeenByTheNextOpening_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<double>>("after");
        QTest::newRow("save") << "save" << QList<double> { 10, 12, 14 };
        QTest::newRow("edit") << "edit" << QList<double> { 10, 13 };
        QTest::newRow("delete") << "delete" << QList<double> { 12 };
        QTest::newRow("undone delete") << "undo" << QList<double> { 10, 12 };
        QTest::newRow("recalculation") << "recalculate" << QList<double> { 11, 12 };
        QTest::newRow("import") << "import" << QList<double> { 10, 12, 15 };
        QTest::newRow("reset") << "reset" << QList<double> {};
        // The values match the undone delete, but the way there differs: the chart shows 10, 12,
        // 14 until the disk's refusal takes the save back.
        QTest::newRow("save refused by the disk") << "refused" << QList<double> { 10, 12 };
    }
    void everyChangeIsSeenByTheNextOpening()
    {
        QFETCH(QString, change);
        QFETCH(QList<double>, after);
        AppContext& context = m_ctx->context();
        // This first opening decodes the list. Without it the later openings would have nothing
        // outdated to show, and the test would pass for the wrong reason.
        QCOMPARE(chartValues(), (QList<double> { 10, 12 }));
        MeasurementLog& log = context.measurementLog();
        if (change == "save" || change == "refused") {
            std::unique_ptr<test::InjectedFaults> faults;
            if (change == "refused") {
                // Held by the outer block, so that the fault is still in place when the write is
                // waited for further down.
                faults = std::make_unique<test::InjectedFaults>();
                faults->fail(filecalls::Call::DataSync, QStringLiteral("preferences.json"));
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nicht gespeichert")));
            }
            const MeasurementLog::Change saved
                = log.appendSave(kId, QDateTime(QDate(2025, 3, 3), QTime(10, 0)), { { "Nitrat", "14.00" } }, "");
            // Memory holds the save at once, before the disk has answered.
            QCOMPARE(chartValues(), (QList<double> { 10, 12, 14 }));
            // The answer must be a success for "save" and a failure for "refused"; one comparison
            // covers both.
            QCOMPARE(test::waitForStatus(saved.written).ok(), change == "save");
        } else if (change == "edit") {
            const MeasurementLog::Change edited
                = log.editSave(kId, "02.03.2025-10:00:00", WaterType::Freshwater, { { "Nitrat", "12.00", "13.00" } });
            QVERIFY(test::waitForStatus(edited.written).ok());
        } else if (change == "delete" || change == "undo") {
            const MeasurementLog::RemovalChange removed = log.removeSave(kId, "01.03.2025-10:00:00");
            QVERIFY(test::waitForStatus(removed.written).ok());
            if (change == "undo") {
                // Opening the chart between delete and undo decodes the one remaining save, so the
                // undo has to displace that history too.
                QCOMPARE(chartValues(), (QList<double> { 12 }));
                QVERIFY(test::waitForStatus(log.undoRemoval(removed.removal)).ok());
            }
        } else if (change == "recalculate") {
            const QStringList readings = prefkeys::readingsList(m_ctx->prefs(), kId);
            // The list has two elements before and after, only 10.00 becomes 11.00. A check that
            // compared lengths would miss this change.
            QVERIFY(test::waitForStatus(log.replaceLists(kId, { kFirst, kSecond }, readings,
                                            { "01.03.2025-10:00:00|Nitrat=11.00", kSecond }, readings))
                        .ok());
        } else if (change == "import") {
            BackupDocument document;
            // The document carries just the save of 03.03.; the expected 10, 12, 15 show that the
            // import adds it to the stored two instead of replacing them.
            document.preferences.append(
                { prefkeys::historyListKey(kId), PrefValue(QStringList { "03.03.2025-10:00:00|Nitrat=15.00" }) });
            QVERIFY(BackupImport::apply(
                document, m_ctx->prefs(), m_ctx->folders.documentsDir(), context.tablesDir(), &context.drafts));
        } else if (change == "reset") {
            QVERIFY(
                test::waitForStatus(DataReset::resetAll(m_ctx->prefs(), &m_ctx->aquarien(), context.tablesDir())).ok());
        }
        QCOMPARE(chartValues(), after);
        QCOMPARE(context.historyOf(kId).size(), after.size());
    }
};

QTEST_MAIN(TestDecodedHistories)
#include "tst_decoded_histories.moc"
