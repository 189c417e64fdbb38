#include "core/pasted_table.h"

#include "core/decimal_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm {

namespace {

// A number with "," or "." as the decimal point; refused when both occur or either twice,
// since "1.234,5" or "1,234,5" could mean more than one number.
std::optional<std::pair<QString, double>> number(QStringView field)
{
    const qsizetype commas = field.count(u',');
    const qsizetype points = field.count(u'.');
    if (commas + points > 1)
        return std::nullopt;
    QString text = field.toString();
    text.replace(u',', u'.');
    const std::optional<double> parsed = parseDecimal(text);
    if (!parsed)
        return std::nullopt;
    return std::pair { text, *parsed };
}

// A skipped line is named to be recognised, not read: a line of a megabyte would make a label
// that takes seconds to lay out.
QString shortened(QStringView line)
{
    constexpr qsizetype kShown = 60;
    if (line.size() <= kShown)
        return line.toString();
    return line.left(kShown).toString() + QChar(0x2026);
}

} // namespace

std::optional<PastedTable::Row> PastedTable::parseLine(QStringView line)
{
    // A "," with blanks beside it separates; one without may be a decimal comma.
    static const QRegularExpression separator(QStringLiteral("\\s*;\\s*|\\s*,\\s+|\\s+,\\s*|\\s+"));
    QStringList fields = line.toString().split(separator, Qt::SkipEmptyParts);
    if (fields.size() == 1) {
        // Only commas between the columns: "412,3.75". With a decimal comma as well
        // ("412,3,75") the columns cannot be told apart.
        fields = fields.first().split(u',');
        if (fields.size() != 2)
            return std::nullopt;
    } else if (fields.size() > 2) {
        // Spreadsheets may bring further columns; like the calculation, only the first two count.
        fields = fields.mid(0, 2);
    }
    if (fields.size() != 2)
        return std::nullopt;
    const auto reading = number(fields.at(0));
    const auto value = number(fields.at(1));
    if (!reading || !value)
        return std::nullopt;
    Row row;
    row.reading = reading->first;
    row.readingNumber = reading->second;
    row.value = value->first;
    row.valueNumber = value->second;
    return row;
}

PastedTable PastedTable::parse(QStringView text)
{
    PastedTable table;
    // A byte order mark, as spreadsheets put before a saved CSV, is not part of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    int lineNumber = 0;
    for (QStringView raw : text.split(u'\n')) {
        ++lineNumber;
        const QStringView line = raw.trimmed(); // also drops the "\r" of "\r\n"
        if (line.isEmpty())
            continue;
        if (std::optional<Row> row = parseLine(line)) {
            row->line = lineNumber;
            row->text = line.toString();
            table.m_rows.append(*row);
        } else {
            if (table.m_skipped.size() < kNamedSkipped)
                table.m_skipped.append({ lineNumber, shortened(line) });
            ++table.m_skippedCount;
        }
    }
    table.findBreak();
    return table;
}

void PastedTable::findBreak()
{
    QList<Row> byReading = m_rows;
    std::stable_sort(byReading.begin(), byReading.end(),
        [](const Row& a, const Row& b) { return a.readingNumber < b.readingNumber; });
    if (byReading.size() < 3)
        return;
    // The direction of the table as a whole; a single typing error does not turn it.
    int direction = 0;
    const double span = byReading.last().valueNumber - byReading.first().valueNumber;
    if (span > 0)
        direction = 1;
    else if (span < 0)
        direction = -1;
    for (qsizetype i = 1; i < byReading.size(); ++i) {
        const double step = byReading.at(i).valueNumber - byReading.at(i - 1).valueNumber;
        if (step == 0)
            continue;
        const int stepDirection = step > 0 ? 1 : -1;
        if (direction == 0)
            direction = stepDirection;
        else if (stepDirection != direction) {
            const Row& before = byReading.at(i - 1);
            const Row& after = byReading.at(i);
            m_break = Break { before.line, after.line, before.text, after.text };
            return;
        }
    }
}

QString PastedTable::fileText() const
{
    QString text;
    for (const Row& row : m_rows)
        text += row.reading + u' ' + row.value + u'\n';
    return text;
}

QString PastedTable::summary() const
{
    QString text = m_rows.size() == 1 ? QStringLiteral("1 Zeile gelesen")
                                      : QStringLiteral("%1 Zeilen gelesen").arg(m_rows.size());
    if (m_skippedCount == 0)
        return text + u'.';
    QStringList names;
    for (const Skipped& s : m_skipped)
        names.append(QStringLiteral("Zeile %1 „%2“").arg(s.line).arg(s.text));
    text += QStringLiteral(", %1 übersprungen: ").arg(m_skippedCount) + names.join(QStringLiteral(", "));
    const qsizetype unnamed = m_skippedCount - m_skipped.size();
    if (unnamed == 1)
        text += QStringLiteral("\n… und 1 weitere Zeile übersprungen");
    else if (unnamed > 1)
        text += QStringLiteral("\n… und %1 weitere Zeilen übersprungen").arg(unnamed);
    return text;
}

} // namespace qm
