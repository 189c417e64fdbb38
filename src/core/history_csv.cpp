/*
 * Writes a measurement history as CSV text and derives file names from an aquarium's name. Each
 * cell passes through the quoting step, and measured values have their decimal point changed
 * before that. Every line takes its columns from the same row list as the header, so the two stay
 * aligned.
 */
#include "core/history_csv.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm {

namespace {
const QChar kSeparator = u';';
const QString kLineEnd = QStringLiteral("\r\n");
} // namespace

// Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
// doubled too: a;"b" becomes "a;""b""".
QString HistoryCsv::quoted(const QString& field)
{
    const bool needsQuotes
        = field.contains(kSeparator) || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r');
    if (!needsQuotes)
        return field;
    QString out = field;
    out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// "5.50" becomes "5,50", and blanks around a number are dropped. "<0.5" or "1.234,5" does not
// match the pattern and comes back untouched, blanks included.
QString HistoryCsv::spreadsheetValue(const QString& value)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d+([.,]\\d+)?$"));
    const QString trimmed = value.trimmed();
    if (!number.match(trimmed).hasMatch())
        return value;
    QString out = trimmed;
    out.replace(u'.', u',');
    return out;
}

QByteArray HistoryCsv::build(const MeasurementHistory& history, const QList<PageRow>& rows)
{
    const QString commentKey = WaterTestCatalogue::commentKey();
    QString text;
    QStringList header { QStringLiteral("Datum"), QStringLiteral("Uhrzeit") };
    for (const PageRow& row : rows)
        header.append(row.label);
    for (QString& field : header)
        field = quoted(field);
    text += header.join(kSeparator) + kLineEnd;

    QStringList stamps = history.stampsNewestFirst();
    std::reverse(stamps.begin(), stamps.end());
    for (const QString& stamp : std::as_const(stamps)) {
        const MeasurementValues* values = history.find(stamp);
        // "07.03.2025-09:05:00" is cut at the first "-" into date and time. A stamp without one
        // goes whole into the date column and leaves the time empty.
        const qsizetype dash = stamp.indexOf(u'-');
        QStringList fields;
        fields.append(quoted(dash < 0 ? stamp : stamp.left(dash)));
        fields.append(quoted(dash < 0 ? QString() : stamp.mid(dash + 1)));
        for (const PageRow& row : rows) {
            // A test missing from this save still adds an empty field, which keeps the later
            // columns in place.
            const QString value = values ? values->value(row.key) : QString();
            // The comment is free text, so one that reads just "7.5" keeps its point.
            fields.append(quoted(row.key == commentKey ? value : spreadsheetValue(value)));
        }
        text += fields.join(kSeparator) + kLineEnd;
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString HistoryCsv::fileNameStem(const QString& shownName)
{
    QString name = shownName;
    name.replace(u'/', u'_');
    name.replace(u'\\', u'_');
    return name;
}

QString HistoryCsv::suggestedFileName(const QString& shownName)
{
    return fileNameStem(shownName) + QStringLiteral("_Messwerte.csv");
}

} // namespace qm
