#pragma once
// A calibration table as users copy it from a spreadsheet or type it: two columns, reading in
// mV and value, with blanks, tabs, ";" or "," between them and "," or "." as the decimal point.
// Read into the one form the calculation reads ("412 3.75", a line each).

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

class PastedTable {
public:
    struct Row {
        int line = 0; // 1-based line of the pasted text
        QString text; // the line as it stood, trimmed
        QString reading; // normalised: "." as the decimal point
        QString value;
        double readingNumber = 0;
        double valueNumber = 0;
    };
    struct Skipped {
        int line = 0;
        QString text; // the line as it stood, trimmed
    };
    // Where the values stop falling or rising with the reading: between line `before` and
    // line `line` (both 1-based, in the order of the readings).
    struct Break {
        int before = 0;
        int line = 0;
        QString beforeText; // both lines as they stood, trimmed
        QString lineText;
    };

    static PastedTable parse(QStringView text);

    // At most this many skipped lines are kept to be named; the others are only counted, so that
    // a paste of a million junk lines neither holds them all nor lists them all.
    static constexpr int kNamedSkipped = 5;

    const QList<Row>& rows() const { return m_rows; }
    // The first skipped lines (up to kNamedSkipped), and how many there were in all.
    const QList<Skipped>& skipped() const { return m_skipped; }
    qsizetype skippedCount() const { return m_skippedCount; }
    // Nothing when the values fall or rise throughout (equal neighbours allowed).
    const std::optional<Break>& monotonyBreak() const { return m_break; }

    // The file the calculation reads: "<reading> <value>\n" per row, in the pasted order.
    QString fileText() const;

    // "12 Zeilen gelesen, 2 übersprungen: Zeile 1 „mV mg/l“, Zeile 5 „-“"; beyond the first five
    // skipped lines one more line "… und 7 weitere Zeilen übersprungen".
    QString summary() const;

private:
    static std::optional<Row> parseLine(QStringView line);
    void findBreak();

    QList<Row> m_rows;
    QList<Skipped> m_skipped;
    qsizetype m_skippedCount = 0;
    std::optional<Break> m_break;
};

} // namespace qm
