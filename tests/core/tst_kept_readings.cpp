// The readings kept behind a save: the element read back, and what an edit leaves of it.
#include "core/kept_readings.h"

#include <QTest>

using namespace qm;

class TestKeptReadings : public QObject {
    Q_OBJECT

private slots:
    // Faults count at two levels: a bad head, such as an identifier with a letter or a missing K,
    // refuses the whole element, while a bad row costs just that row.
    void elementsAreRead_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("rows"); // key=reading:dilution[:series], joined by " "

        QTest::newRow("whole") << "07.03.2025-09:05:00|fotometer=112;F=0.80;K=1.00;Nitrat=412:1:19;KH=7:2" << true
                               << "Nitrat=412:1:19 KH=7:2";
        QTest::newRow("no rows") << "07.03.2025-09:05:00|fotometer=112;F=0.80;K=1.00" << true << "";
        // Nitrat=412 has no dilution, so this row goes and the KH row after it is still read.
        QTest::newRow("broken row left out")
            << "07.03.2025-09:05:00|fotometer=112;F=0.80;K=1.00;Nitrat=412;KH=7:2" << true << "KH=7:2";
        QTest::newRow("identifier not digits")
            << "07.03.2025-09:05:00|fotometer=11a;F=0.80;K=1.00;KH=7:2" << false << "";
        QTest::newRow("factor missing") << "07.03.2025-09:05:00|fotometer=112;F=0.80;KH=7:2" << false << "";
        QTest::newRow("two bars") << "07.03.2025-09:05:00|fotometer=112;F=0.80;K=1.00|KH=7:2" << false << "";
    }
    void elementsAreRead()
    {
        QFETCH(QString, element);
        QFETCH(bool, read);
        QFETCH(QString, rows);
        const std::optional<KeptReadings> kept = KeptReadings::decode(element);
        QCOMPARE(kept.has_value(), read);
        // A refused element leaves the optional empty, so nothing below may dereference it.
        if (!read)
            return;
        QCOMPARE(kept->photometerId, QStringLiteral("112"));
        QCOMPARE(kept->faktorF, 0.80);
        QStringList shown;
        // Puts each row back into text, with the series only where there is one: 412, 1 and 19
        // give Nitrat=412:1:19, while KH stays at 7:2.
        for (const KeptReading& row : kept->rows)
            shown << row.testKey + u'=' + row.reading + u':' + row.dilution
                    + (row.series ? u':' + *row.series : QString());
        QCOMPARE(shown.join(u' '), rows);
    }

    // An edited value drops its reading; Mangan_B's result needs Mangan_A's reading, so an
    // edited Mangan_A takes both.
    void editsThinTheElement()
    {
        const QStringList list { "a|x",
            "07.03.2025-09:05:00|fotometer=112;F=0.80;K=1.00;Nitrat=412:1:19;"
            "Mangan_A=300:1;Mangan_B=200:1;KH=7:2" };
        // Two keys are named but three rows go, Mangan_B along with Mangan_A. The head, the KH row
        // and the unrelated first element come back unchanged.
        QCOMPARE(KeptReadingsList::withoutReadings(list, u"07.03.2025-09:05:00", { "Nitrat", "Mangan_A" }),
            QStringList({ "a|x", "07.03.2025-09:05:00|fotometer=112;F=0.80;K=1.00;KH=7:2" }));
        QCOMPARE(KeptReadingsList::withoutReadings(list, u"08.03.2025-09:05:00", { "Nitrat" }), list);
        // A stamp has to match in full: without its seconds it finds nothing, although the element
        // begins with that text.
        QCOMPARE(KeptReadingsList::indexOf(list, u"07.03.2025-09:05"), -1);
    }
};

QTEST_APPLESS_MAIN(TestKeptReadings)
#include "tst_kept_readings.moc"
