// Tables pasted or read from a file: which lines count, how numbers are read, the warning on
// values that do not follow the readings, and the file the calculation then reads.
#include "core/calibration_table.h"
#include "core/pasted_table.h"

#include <QTest>

#include <algorithm>

using namespace qm;

// Covers the way from raw text to rows and skipped lines, and on to the file text. That text is
// the hand-over point: CalibrationTable parses it again, so its format has to suit both classes.
class TestPastedTable : public QObject {
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("written"); // "" when the line is skipped
        QTest::newRow("blank") << "412 3.75"
                               << "412 3.75";
        QTest::newRow("tab, decimal comma") << "412\t3,75"
                                            << "412 3.75";
        QTest::newRow("semicolon, decimal comma") << "412;3,75"
                                                  << "412 3.75";
        QTest::newRow("semicolon with blanks") << " 412 ; 3,75 ;"
                                               << "412 3.75";
        // A comma can separate columns or mark decimals. Here the value has a point of its own, so
        // the comma must be the separator.
        QTest::newRow("comma, decimal point") << "412,3.75"
                                              << "412 3.75";
        // The blank after the first comma marks it as the separator, which leaves the second as
        // the decimal comma.
        QTest::newRow("comma and blank") << "412, 3,75"
                                         << "412 3.75";
        QTest::newRow("more columns") << "412\t3,75\tnotiz"
                                      << "412 3.75";
        QTest::newRow("decimal reading") << "412,5;3"
                                         << "412.5 3";
        // This could be 412 and 3,75 or 412,3 and 75. The line is skipped because a wrong guess
        // would put a false value into the calibration.
        QTest::newRow("comma twice is ambiguous") << "412,3,75"
                                                  << "";
        // A number with both a point and a comma is refused rather than read with one of them as a
        // thousands mark.
        QTest::newRow("both points") << "412 1.234,5"
                                     << "";
        QTest::newRow("header") << "mV;mg/l"
                                << "";
        QTest::newRow("one column") << "412"
                                    << "";
    }
    void lines()
    {
        QFETCH(QString, line);
        QFETCH(QString, written);
        const PastedTable table = PastedTable::parse(line);
        if (written.isEmpty()) {
            QCOMPARE(table.rows().size(), 0);
            QCOMPARE(table.skipped().size(), 1);
            // The skipped text is kept trimmed, since it is quoted in the summary.
            QCOMPARE(table.skipped().first().text, line.trimmed());
        } else {
            QCOMPARE(table.fileText(), written + "\n");
            QVERIFY(table.skipped().isEmpty());
        }
    }

    void pastedSpreadsheetIsReadBackByTheCalculation()
    {
        const PastedTable table = PastedTable::parse(
            u"Messwert (mV)\tNitrat (mg/l)\r\n400\t5,00\r\n\r\n410\t4,10\r\n420;3,75\r\n-\r\n430 3.2\r\n");
        QCOMPARE(table.rows().size(), 4);
        QCOMPARE(table.summary(),
            QString("4 Zeilen gelesen, 2 übersprungen: Zeile 1 „Messwert (mV)\tNitrat (mg/l)“, Zeile 6 „-“"));
        QVERIFY(!table.monotonyBreak());
        // Digits are kept as typed and only the decimal mark changes: "5,00" becomes "5.00", and
        // "3.2" is not padded.
        QCOMPARE(table.fileText(), QString("400 5.00\n410 4.10\n420 3.75\n430 3.2\n"));

        const CalibrationTable read = CalibrationTable::parse(table.fileText());
        QCOMPARE(read.entries().size(), 4);
        // 418 lies 2 away from 420 and 8 from 410, so the value at 420 is taken.
        QCOMPARE(read.nearest(418)->value, 3.75);
    }

    // Five skipped lines are named, the rest counted; a long line is named by its start.
    void summaryNamesTheFirstSkippedLines_data()
    {
        QTest::addColumn<int>("junk");
        QTest::addColumn<QString>("tail");
        QTest::newRow("five") << 5 << "Zeile 6 „x“";
        // One further line needs the singular wording; the next row checks the plural.
        QTest::newRow("six") << 6 << "Zeile 6 „x“\n… und 1 weitere Zeile übersprungen";
        QTest::newRow("a million") << 1000000 << "Zeile 6 „x“\n… und 999995 weitere Zeilen übersprungen";
    }
    void summaryNamesTheFirstSkippedLines()
    {
        QFETCH(int, junk);
        QFETCH(QString, tail);
        const QString text = "400 5\n" + QString("x\n").repeated(junk) + "410 4\n";
        const PastedTable table = PastedTable::parse(text);
        QCOMPARE(table.rows().size(), 2);
        QCOMPARE(table.rows().last().line, junk + 2);
        QCOMPARE(table.skippedCount(), qsizetype(junk));
        // The list stops growing at kNamedSkipped while skippedCount() goes on, so a huge
        // unsuitable file does not fill memory with its lines.
        QCOMPARE(table.skipped().size(), qsizetype(std::min(junk, PastedTable::kNamedSkipped)));
        QCOMPARE(table.summary(),
            QString("2 Zeilen gelesen, %1 übersprungen: Zeile 2 „x“, Zeile 3 „x“, Zeile 4 „x“, Zeile 5 „x“, ").arg(junk)
                + tail);
    }
    void aLongSkippedLineIsNamedByItsStart()
    {
        const QString line = "Kopfzeile " + QString("y").repeated(100000);
        const PastedTable table = PastedTable::parse(line + "\n400 5");
        // The first 60 characters stay: the 10 of "Kopfzeile " and 50 times "y", then the
        // ellipsis.
        QCOMPARE(table.skipped().first().text, line.left(60) + QChar(0x2026));
        QCOMPARE(table.summary(), "1 Zeile gelesen, 1 übersprungen: Zeile 1 „" + line.left(60) + "…“");
    }

    void notMonotonicNamesTheLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("line");
        // A digit dropped in line 3 of a falling table.
        QTest::newRow("falling") << "400 5.0\n410 4.5\n420 0.4\n430 3.5\n440 3.0" << 3 << 4;
        QTest::newRow("rising, readings out of order") << "100 0.5\n130 0.8\n110 0.6\n120 0.4" << 3 << 4;
        QTest::newRow("flat start then a turn") << "1 2\n2 2\n3 3\n4 2.5" << 3 << 4;
    }
    void notMonotonicNamesTheLine()
    {
        QFETCH(QString, text);
        QFETCH(int, before);
        QFETCH(int, line);
        const PastedTable table = PastedTable::parse(text);
        QVERIFY(table.monotonyBreak());
        QCOMPARE(table.monotonyBreak()->before, before);
        QCOMPARE(table.monotonyBreak()->line, line);
    }

    // Flat stretches at either end are allowed; only a step against the direction counts as a
    // break.
    void plateausAreNoBreak() { QVERIFY(!PastedTable::parse(u"100 0\n110 0\n120 0.5\n130 1\n140 1").monotonyBreak()); }
};

QTEST_APPLESS_MAIN(TestPastedTable)
#include "tst_pasted_table.moc"
