/*
 * Checks how calibration text is turned into entries, how the entry closest to a reading is
 * picked, and how a table's file path is built and its parts vetted. Qt Test runs each function
 * ending in _data first, then calls the function of the same name once per row, where QFETCH reads
 * the columns back by name. Rows share no state, so they can be added or reordered freely. The
 * order of entries within a row does matter, because parsing keeps it and the nearest lookup
 * breaks ties by it.
 */
#include "core/calibration_table.h"
#include "core/table_location.h"

#include <QTest>

using namespace qm;

using Entries = QList<CalibrationEntry>;
// QTest columns store values through Qt's meta-type system, so the list type has to be known
// there. The alias also keeps the comma-free name that the macros need.
Q_DECLARE_METATYPE(Entries)

class TestCalibrationTable : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Entries>("entries");
        // One of four lines survives: the header and the empty line give no entry, "300\t1.5
        // extra" gives {300, 1.5} with the third field ignored, and "310 x" is dropped because its
        // second field is no number.
        QTest::newRow("header, empty line, tab and extra field, unit word") << "mV mg/l\n\n   300\t1.5 extra\n310 x\n"
                                                                            << Entries { { 300, 1.5 } };
        QTest::newRow("carriage returns") << "300 1.5\r\n310 2.5\r\n" << Entries { { 300, 1.5 }, { 310, 2.5 } };
        QTest::newRow("no final line feed") << "300 1.5" << Entries { { 300, 1.5 } };
        QTest::newRow("runs of blanks and tabs") << "300 \t  1.5" << Entries { { 300, 1.5 } };
        // -1e2 is -100 and +2.5E-1 is 0.25, both exact in binary.
        QTest::newRow("signs and exponents") << "-1e2 +2.5E-1" << Entries { { -100, 0.25 } };
        QTest::newRow("one field") << "300\n" << Entries {};
        // The whole line is dropped; "1,5" must be read neither as 1.5 nor as 1.
        QTest::newRow("comma decimal") << "300 1,5\n" << Entries {};
        QTest::newRow("comment") << "# 300 1.5\n" << Entries {};
        // Many number parsers accept inf and nan, so a non-finite value is tried in each column.
        QTest::newRow("not numbers") << "inf 1\n300 nan\n" << Entries {};
        // Parsing neither sorts nor merges: three lines give three entries in text order.
        QTest::newRow("unsorted, duplicates kept") << "310 2\n300 1\n310 3\n"
                                                   << Entries { { 310, 2 }, { 300, 1 }, { 310, 3 } };
        QTest::newRow("empty") << "" << Entries {};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(Entries, entries);
        QCOMPARE(CalibrationTable::parse(text).entries(), entries);
    }

    void nearest_data()
    {
        QTest::addColumn<Entries>("entries");
        // Values streamed into a row must match the column types in order, hence 250.0 and not
        // 250, which would be an int.
        QTest::addColumn<double>("reading");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("value");
        const Entries pair = { { 240, 1.0 }, { 260, 2.0 } };
        QTest::newRow("tie: the earlier line") << pair << 250.0 << true << 1.0;
        // Both entries are 10 away from 250. Swapping them changes the answer from 1.0 to 2.0, so
        // position in the list decides, not the smaller reading.
        QTest::newRow("tie with the later line first")
            << Entries { { 260, 2.0 }, { 240, 1.0 } } << 250.0 << true << 2.0;
        QTest::newRow("exact") << pair << 260.0 << true << 2.0;
        QTest::newRow("below all") << pair << 0.0 << true << 1.0;
        QTest::newRow("above all") << pair << 9999.0 << true << 2.0;
        QTest::newRow("same reading twice") << Entries { { 250, 5.0 }, { 250, 6.0 } } << 250.0 << true << 5.0;
        // The distances from 190 are 110, 90 and 10, so the last entry wins. A search relying on
        // sorted input could miss it.
        QTest::newRow("unsorted") << Entries { { 300, 3.0 }, { 100, 1.0 }, { 200, 2.0 } } << 190.0 << true << 2.0;
        QTest::newRow("empty") << Entries {} << 250.0 << false << 0.0;
        // Every finite entry is infinitely far away, so none counts as nearest. The 0.0 merely
        // fills the column, as it is not compared when found is false.
        QTest::newRow("infinite reading") << pair << std::numeric_limits<double>::infinity() << false << 0.0;
    }

    void nearest()
    {
        QFETCH(Entries, entries);
        QFETCH(double, reading);
        QFETCH(bool, found);
        QFETCH(double, value);
        const auto entry = CalibrationTable(entries).nearest(reading);
        // A failed QCOMPARE leaves the function, so the dereference below is reached only when an
        // entry exists.
        QCOMPARE(entry.has_value(), found);
        if (found)
            QCOMPARE(entry->value, value);
    }

    void locationPath()
    {
        // The fields are series, identifier and key, in that order; R513 is a fixed part of the
        // path.
        const TableLocation where { QStringLiteral("19"), QStringLiteral("112"), QStringLiteral("Nitrat") };
        QCOMPARE(where.assetPath(), QStringLiteral("assets/Serie19/R513/112/Nitrat.txt"));
        QCOMPARE(where.relativePath(), QStringLiteral("Serie19/R513/112/Nitrat.txt"));
    }

    void locationSafety_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("safe");
        QTest::newRow("defaults") << "19"
                                  << "112"
                                  << "Nitrat" << true;
        QTest::newRow("one digit each") << "1"
                                        << "5"
                                        << "KH" << true;
        // Takes series and identifier at their longest accepted lengths, three and four digits,
        // with a leading zero allowed.
        QTest::newRow("four-digit identifier") << "999"
                                               << "0112"
                                               << "pH_7_96_M" << true;
        QTest::newRow("identifier climbs out") << "19"
                                               << "../../x"
                                               << "Nitrat" << false;
        QTest::newRow("identifier with letters") << "19"
                                                 << "11a"
                                                 << "Nitrat" << false;
        QTest::newRow("five-digit identifier") << "19"
                                               << "12345"
                                               << "Nitrat" << false;
        QTest::newRow("empty identifier") << "19"
                                          << ""
                                          << "Nitrat" << false;
        QTest::newRow("identifier with blank") << "19"
                                               << "112 "
                                               << "Nitrat" << false;
        // Unicode-aware digit tests such as QChar::isDigit accept these characters, so the check
        // has to be limited to ASCII 0 to 9.
        QTest::newRow("other script's digits") << "19" << QString::fromUtf8("\xD9\xA1\xD9\xA2") << "Nitrat" << false;
        QTest::newRow("series climbs out") << ".."
                                           << "112"
                                           << "Nitrat" << false;
        QTest::newRow("four-digit series") << "1919"
                                           << "112"
                                           << "Nitrat" << false;
        QTest::newRow("series with slash") << "1/9"
                                           << "112"
                                           << "Nitrat" << false;
        QTest::newRow("key with slash") << "19"
                                        << "112"
                                        << "a/b" << false;
        // The path adds .txt itself, so a key carries no extension.
        QTest::newRow("key with dot") << "19"
                                      << "112"
                                      << "Nitrat.txt" << false;
        QTest::newRow("key with umlaut") << "19"
                                         << "112" << QString::fromUtf8("S\xC3\xA4ure") << false;
        QTest::newRow("empty key") << "19"
                                   << "112"
                                   << "" << false;
    }

    void locationSafety()
    {
        QFETCH(QString, series);
        QFETCH(QString, identifier);
        QFETCH(QString, key);
        QFETCH(bool, safe);
        // The outer parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((TableLocation { series, identifier, key }.isSafe()), safe);
    }
};

// Runs without a GUI application object. The .moc include has to follow the class, since Q_OBJECT
// is used in a .cpp file.
QTEST_GUILESS_MAIN(TestCalibrationTable)
#include "tst_calibration_table.moc"
