// The care log's stored form, its list operations and its CSV.
#include "core/care_log.h"

#include <QTest>

using namespace qm;

// The cases call CareLog's static functions on plain strings and lists and share no state, so they
// can run in any order. Slots ending in _data fill the table for the slot of the same name without
// that ending, which then runs once per row.
class TestCareLog : public QObject {
    Q_OBJECT

private slots:
    // The marks ";", "=" and "|" give a stored element its structure, so typed ones have to be
    // swapped for harmless neighbours: "a;b=c|d" is stored as "a,b-c/d".
    void typedTextNeverBreaksTheElement_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "30 %"
                               << "30 %";
        QTest::newRow("separators") << "a;b=c|d"
                                    << "a,b-c/d";
        // A "\r\n" pair counts as one break and leaves one blank, not two; a lone "\n" or "\r"
        // leaves one each.
        QTest::newRow("line breaks") << "erste\nzweite\r\ndritte\rvierte"
                                     << "erste zweite dritte vierte";
    }
    void typedTextNeverBreaksTheElement()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const CareEvent event { "08.03.2025-09:05:00", "Sonstiges", typed, typed };
        const QString element = CareLog::encode(event);
        QCOMPARE(element, "08.03.2025-09:05:00|art=Sonstiges;menge=" + stored + ";notiz=" + stored);
        // One bar must remain, the one after the stamp, because decode refuses an element with
        // two.
        QCOMPARE(element.count(u'|'), 1);
        const std::optional<CareEvent> read = CareLog::decode(element);
        QVERIFY(read);
        QCOMPARE(read->amount, stored);
        QCOMPARE(read->note, stored);
    }

    // The single bar decides whether an element is read at all. Behind it the parts may stand in
    // any order, a missing part reads as empty text and an unknown one is skipped.
    void elementsAreRead_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("note");
        QTest::newRow("whole") << "08.03.2025-09:05:00|art=Wasserwechsel;menge=30 %;notiz=mit Mulm" << true
                               << "Wasserwechsel"
                               << "30 %"
                               << "mit Mulm";
        QTest::newRow("note missing") << "08.03.2025-09:05:00|art=Dünger;menge=5 ml" << true << "Dünger"
                                      << "5 ml"
                                      << "";
        QTest::newRow("other order, unknown part")
            << "08.03.2025-09:05:00|notiz=n;x=1;art=Sonstiges" << true << "Sonstiges"
            << ""
            << "n";
        // Nothing after the bar is still an event: it keeps its stamp and has three empty fields.
        QTest::newRow("empty body") << "08.03.2025-09:05:00|" << true << ""
                                    << ""
                                    << "";
        QTest::newRow("no bar") << "08.03.2025-09:05:00 art=Dünger" << false << ""
                                << ""
                                << "";
        QTest::newRow("two bars") << "08.03.2025-09:05:00|art=Dünger|menge=1" << false << ""
                                  << ""
                                  << "";
    }
    void elementsAreRead()
    {
        QFETCH(QString, element);
        QFETCH(bool, read);
        const std::optional<CareEvent> event = CareLog::decode(element);
        QCOMPARE(event.has_value(), read);
        // A refused element yields no event, so the checks below must not dereference it.
        if (!read)
            return;
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, note);
        QCOMPARE(event->stamp, QStringLiteral("08.03.2025-09:05:00"));
        QCOMPARE(event->kind, kind);
        QCOMPARE(event->amount, amount);
        QCOMPARE(event->note, note);
    }

    // The list reads each element as decode does, also where years of care repeat a few kinds
    // and amounts among many others.
    void listReadsEveryElementAsDecode()
    {
        QStringList list;
        // Forty days give forty different stamps. With i % 4 and i % 20 each kind comes ten times
        // and each amount twice, while the notes all differ. CareLog::kinds() needs at least four
        // entries for this.
        for (int i = 0; i < 40; ++i) {
            const QString stamp = QDateTime(QDate(2025, 1, 1).addDays(i), QTime(9, 0)).toString("dd.MM.yyyy-HH:mm:ss");
            list << stamp + "|art=" + CareLog::kinds().at(i % 4) + ";menge=" + QString::number(i % 20) + " ml;notiz=n"
                    + QString::number(i);
        }
        // The first of these has no bar and is left out of the result; the second has its parts
        // swapped and empty and is still an event. So 42 elements give 41 events.
        list << "kaputt"
             << "01.03.2025-09:00:00|menge=;art=";
        const QList<CareEvent> events = CareLog::decodeList(list);
        QCOMPARE(events.size(), 41);
        // Up to event 39 both lists share the index. Event 40 belongs to element 41, because
        // "kaputt" at 40 gave no event.
        for (qsizetype i = 0; i < events.size(); ++i)
            QCOMPARE(events.at(i), *CareLog::decode(list.at(i < 40 ? i : i + 1)));
    }

    // A second event at the same second takes the next free one; a changed event keeps its
    // place, and its own stamp does not count as taken.
    void stampsAreUniqueAndChangesStayInPlace()
    {
        const QDateTime at(QDate(2025, 3, 8), QTime(9, 5, 0));
        const QStringList stored { "08.03.2025-09:05:00|art=Dünger;menge=;notiz=", "kaputt" };
        // An empty stamp as second argument asks for a new event, stamped from the given time.
        // 09:05:00 is taken, so it becomes 09:05:01 and goes to the end; the unreadable element
        // stays where it is.
        const CareLog::Written added = CareLog::withEvent(stored, QString(), { {}, "Wasserwechsel", "30 %", "" }, at);
        QCOMPARE(added.event.stamp, QStringLiteral("08.03.2025-09:05:01"));
        QCOMPARE(added.list,
            QStringList({ stored[0], stored[1], "08.03.2025-09:05:01|art=Wasserwechsel;menge=30 %;notiz=" }));

        // A stamp as second argument names the element to replace. The event handed back carries
        // the cleaned note "a,b", the same text as in the list.
        const CareLog::Written changed
            = CareLog::withEvent(added.list, "08.03.2025-09:05:00", { {}, "Dünger", "10 ml", "a;b" }, at);
        QCOMPARE(changed.event.stamp, QStringLiteral("08.03.2025-09:05:00"));
        QCOMPARE(changed.event.note, QStringLiteral("a,b"));
        QCOMPARE(changed.list.at(0), QStringLiteral("08.03.2025-09:05:00|art=Dünger;menge=10 ml;notiz=a,b"));
        QCOMPARE(changed.list.size(), 3);

        // Each removed element is reported with its index in the list handed in, here 2, and its
        // text.
        QList<std::pair<qsizetype, QString>> removed;
        QCOMPARE(CareLog::withoutEvent(changed.list, "08.03.2025-09:05:01", &removed),
            QStringList({ changed.list[0], "kaputt" }));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.constFirst().first, 2);
    }

    void newestFirstByTime()
    {
        const QList<CareEvent> events { { "02.03.2025-08:00:00", "a", "", "" }, { "kaputt", "b", "", "" },
            { "10.03.2025-08:00:00", "c", "", "" }, { "01.03.2025-08:00:00", "d", "", "" } };
        QStringList kinds;
        for (const CareEvent& e : CareLog::newestFirst(events))
            kinds << e.kind;
        // Dates decide, from 10 March down to 1 March; the event whose stamp names no time goes
        // last.
        QCOMPARE(kinds, QStringList({ "c", "a", "d", "b" }));
    }

    // Byte for byte: BOM, ";", RFC 4180 quotes, CRLF, oldest first, and no cell a spreadsheet
    // would run as a formula.
    void csvBytes()
    {
        // The note with "=" first gets an apostrophe, then its quotes are doubled and the cell is
        // quoted. "-2" and "@home" need the apostrophe alone, and the comma in "trüb, grün" needs
        // no quotes because ";" separates the cells.
        const QList<CareEvent> events { { "10.03.2025-18:30:00", "Dünger", "5 ml", "=HYPERLINK(\"x\")" },
            { "08.03.2025-09:05:00", "Wasserwechsel", "30 %", "trüb, grün" },
            { "09.03.2025-07:00:00", "Sonstiges", "-2", "@home\tx" } };
        const QByteArray expected = QByteArray("\xEF\xBB\xBF")
            + QStringLiteral("Datum;Uhrzeit;Art;Menge;Notiz\r\n"
                             "08.03.2025;09:05:00;Wasserwechsel;30 %;trüb, grün\r\n"
                             "09.03.2025;07:00:00;Sonstiges;'-2;'@home\tx\r\n"
                             "10.03.2025;18:30:00;Dünger;5 ml;\"'=HYPERLINK(\"\"x\"\")\"\r\n")
                  .toUtf8();
        QCOMPARE(CareLog::csv(events), expected);
        // The slash has to go, since in a file name it would start a new folder.
        QCOMPARE(CareLog::suggestedCsvName("Mein/Becken"), QStringLiteral("Mein_Becken_Pflegebuch.csv"));
    }
};

QTEST_APPLESS_MAIN(TestCareLog)
#include "tst_care_log.moc"
