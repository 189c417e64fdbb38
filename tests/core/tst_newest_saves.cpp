// The lazily decoded newest-first view of a history list reads it as the table does.
#include "core/measurement_entry.h"
#include "core/newest_saves.h"

#include <QTest>

using namespace qm;

class TestNewestSaves : public QObject {
    Q_OBJECT

private slots:
    // Duplicate stamps (first place, later values), equal times (reverse stored order),
    // unreadable stamps (last), elements without or with two "|" (skipped).
    void agreesWithTheDecodedHistory()
    {
        const QStringList list { "02.03.2025-10:00:00|Nitrat=1;kommentar=a", "kaputt",
            "01.03.2025-10:00:00|Nitrat=2;kommentar=b", "7.3.2025-9:05:00|Nitrat=3",
            "02.03.2025-10:00:00|Nitrat=4;kommentar=c", "03.03.2025-10:00:00|Nitrat=5|x", "1.03.2025-10:00:00|Nitrat=6",
            "05.03.2025-08:00:00|Nitrat=7", "|Nitrat=8" };
        const MeasurementHistory history = MeasurementEntry::decodeList(list);
        const QStringList expected = history.stampsNewestFirst();
        NewestSaves saves(list);
        QStringList order;
        for (qsizetype i = 0; i < saves.size(); ++i) {
            order << saves.stamp(i).toString();
            QCOMPARE(saves.values(i), *history.find(saves.stamp(i).toString()));
        }
        QCOMPARE(order, expected);
        QCOMPARE(order.first(), QStringLiteral("05.03.2025-08:00:00"));
        QCOMPARE(saves.values(1).value(QStringLiteral("Nitrat")), QStringLiteral("4"));
    }
};

QTEST_APPLESS_MAIN(TestNewestSaves)
#include "tst_newest_saves.moc"
