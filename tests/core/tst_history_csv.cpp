// The CSV of "Als CSV exportieren": checked byte for byte, as a spreadsheet would read it.
#include "core/history_csv.h"
#include "core/measurement_entry.h"
#include "core/water_test_catalogue.h"

#include <QTest>

using namespace qm;

class TestHistoryCsv : public QObject {
    Q_OBJECT

private slots:
    // A reading swaps its point for a comma (12.50 becomes 12,50), while words and a stored - pass
    // through as they are. A key the entry lacks gives an empty cell, so the last row has nothing
    // under Nitrit. The comment is text and keeps the point in 1.5 ml.
    void seawaterHistoryByteForByte()
    {
        // Stored newest first on purpose: the file runs by time, not by stored order.
        MeasurementHistory history = MeasurementEntry::decodeList({
            QStringLiteral("02.03.2025-18:30:00|Nitrit_M=0.02;Nitrat_M=zu hoch;Phosphat_M=-;Magnesium_M=1250.00;"
                           "Kalium_M=Fehler;Silikat_M=0.10;Calcium_25_M=420.00;pH_7_96_M=8.20;Kupfer_M=-;"
                           "Eisen_sensitiv_M=-;KH=8.00;kommentar=sagte \"gut\""),
            QStringLiteral("01.03.2025-09:05:00|Nitrit_M=-;Nitrat_M=12.50;Phosphat_M=-;Magnesium_M=-;Kalium_M=-;"
                           "Silikat_M=-;Calcium_25_M=-;pH_7_96_M=Fotometer-\nkennung falsch!;Kupfer_M=-;"
                           "Eisen_sensitiv_M=-;KH=7,5;kommentar="),
        });
        // A comment cannot hold ";" once stored; one that came from elsewhere still must not split a row.
        history.insert(QStringLiteral("30.03.2025-07:00:00"),
            MeasurementValues { { "Nitrat_M", "3.00" }, { "kommentar", "1.5 ml; danach 2" } });

        // The catalogue rows decide which value columns appear and in what order, so a change to
        // them has to be matched in the header and the cells below.
        const QByteArray csv = HistoryCsv::build(
            history, WaterTestCatalogue::pageRows(CataloguePage::MeasurementTable, WaterType::Seawater));

        // The byte order mark is joined as raw bytes because toUtf8 adds none. Cells with a
        // semicolon, a quote or a line break are quoted and inner quotes doubled; the break inside
        // a cell stays \n while rows end in \r\n.
        const QByteArray expected = QByteArray("\xEF\xBB\xBF")
            + QStringLiteral(
                "Datum;Uhrzeit;Nitrit;Nitrat;Phosphat;Magnesium 1:100;Kalium 1:30;Silikat;Calcium 25°C;"
                "pH 7 – 9,6;Kupfer;Eisen sensitiv;KH;Kommentar\r\n"
                "01.03.2025;09:05:00;-;12,50;-;-;-;-;-;\"Fotometer-\nkennung falsch!\";-;-;7,5;\r\n"
                "02.03.2025;18:30:00;0,02;zu hoch;-;1250,00;Fehler;0,10;420,00;8,20;-;-;8,00;\"sagte \"\"gut\"\"\"\r\n"
                "30.03.2025;07:00:00;;3,00;;;;;;;;;;\"1.5 ml; danach 2\"\r\n")
                  .toUtf8();
        QCOMPARE(csv, expected);
    }

    void emptyHistoryHasOnlyTheHeader()
    {
        const QByteArray csv = HistoryCsv::build(
            MeasurementHistory(), WaterTestCatalogue::pageRows(CataloguePage::MeasurementTable, WaterType::Freshwater));
        // The literal is split after the mark because a hex escape takes all hex digits that
        // follow: in one piece, the D and a of Datum would join \xBF.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                               "Datum;Uhrzeit;Nitrit;Nitrat;"));
        QVERIFY(csv.endsWith(";Mangan;KH;GH;Kommentar\r\n"));
        QCOMPARE(csv.count("\r\n"), 1);
    }

    void values_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("two decimals") << "12.35"
                                      << "12,35";
        QTest::newRow("negative") << "-0.50"
                                  << "-0,50";
        QTest::newRow("whole") << "7"
                               << "7";
        QTest::newRow("comma already") << "7,5"
                                       << "7,5";
        QTest::newRow("word result") << "zu niedrig"
                                     << "zu niedrig";
        QTest::newRow("no result") << "-"
                                   << "-";
        QTest::newRow("Q word") << "Q zu hoch"
                                << "Q zu hoch";
        // Two points make no number, so the text must not turn into 1,2,3.
        QTest::newRow("two points is text") << "1.2.3"
                                            << "1.2.3";
    }
    void values()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        QCOMPARE(HistoryCsv::spreadsheetValue(stored), written);
    }

    void suggestedName()
    {
        QCOMPARE(
            HistoryCsv::suggestedFileName(QStringLiteral("Mein Becken")), QStringLiteral("Mein Becken_Messwerte.csv"));
        // The slash becomes an underscore, since in a file name it would separate folders; the
        // blank stays.
        QCOMPARE(
            HistoryCsv::suggestedFileName(QStringLiteral("Becken 1/2")), QStringLiteral("Becken 1_2_Messwerte.csv"));
    }
};

// No application object is created. The moc file is included below because the Q_OBJECT class
// lives in a source file.
QTEST_APPLESS_MAIN(TestHistoryCsv)
#include "tst_history_csv.moc"
