/*
 * Writes one aquarium's measures and newest saves as German plain text, and finds type and file
 * name for a copy of its picture. buildReport checks selection, history, record and printable
 * values in that order; the first check that fails sets stop and returns with text and picture
 * still empty, so callers look at stop first. The value blocks are built before the header because
 * having none ends the report.
 */
#include "core/measurement_report.h"

#include "core/aquarium_record.h"
#include "core/decimal_text.h"
#include "core/net_volume.h"
#include "core/water_test_catalogue.h"

#include <QLocale>

namespace qm {

namespace {

double numberField(const Value& record, QLatin1String field)
{
    const Value* v = record.find(field);
    return v ? v->toDouble(0.0) : 0.0;
}

// The pointer leads into the list passed in and holds only while that list lives unchanged.
const Value* findRecord(const QList<Value>& values, const QString& id)
{
    const std::optional<qsizetype> at = MeasurementReport::recordPosition(values, id);
    return at ? &values.at(*at) : nullptr;
}

// Prints a save in the order of the table's rows, not of its stored pieces; a key without a row is
// left out. When no row yields a line, even the stamp is dropped, which lets buildReport recognise
// NoValues.
QString block(const QString& stamp, const MeasurementValues& values, const QList<PageRow>& rows)
{
    QString lines;
    for (const PageRow& row : rows) {
        const auto value = values.find(row.key);
        if (!value)
            continue;
        const QStringView shown = value->trimmed();
        if (shown.isEmpty() || shown == u"-")
            continue;
        lines += QStringLiteral("  ") + row.label + QStringLiteral(": ") + shown.toString() + u'\n';
    }
    if (lines.isEmpty())
        return {};
    return stamp + u'\n' + lines + u'\n';
}

} // namespace

MeasurementReport::Outcome MeasurementReport::buildReport(const Input& input)
{
    Outcome outcome;
    if (!input.selectedId) {
        outcome.stop = Stop::NoAquariumSelected;
        return outcome;
    }
    if (!input.history || input.history->isEmpty()) {
        outcome.stop = Stop::NoHistory;
        return outcome;
    }
    const Value* record = findRecord(input.storeValues, *input.selectedId);
    if (!record) {
        outcome.stop = Stop::AquariumNotFound;
        return outcome;
    }

    const QList<PageRow> rows = WaterTestCatalogue::pageRows(
        CataloguePage::MeasurementTable, input.freshwater ? WaterType::Freshwater : WaterType::Seawater);
    QString blocks;
    const QStringList stamps = input.history->stampsNewestFirst();
    // find is dereferenced unchecked because the stamps come from this same history. With seven
    // saves the loop takes places 0 to 4; if place 1 prints nothing, the report holds four blocks.
    for (qsizetype i = 0; i < stamps.size() && i < kSavesInReport; ++i) {
        // A save without values leaves its place empty; no older save moves up.
        blocks += block(stamps.at(i), *input.history->find(stamps.at(i)), rows);
    }
    if (blocks.isEmpty()) {
        outcome.stop = Stop::NoValues;
        return outcome;
    }

    const Value* name = record->find(AquariumRecord::kName);
    const QString shownName
        = name && name->isText() ? AquariumRecord::shownName(name->toText()) : QStringLiteral("Unbekannt");
    NetVolume::Measures measures;
    measures.breite = numberField(*record, AquariumRecord::kWidth);
    measures.hoehe = numberField(*record, AquariumRecord::kHeight);
    measures.tiefe = numberField(*record, AquariumRecord::kDepth);
    measures.glasstaerke = numberField(*record, AquariumRecord::kGlassThickness);
    measures.wasserkante = numberField(*record, AquariumRecord::kWaterlineGap);
    measures.hardscape = numberField(*record, AquariumRecord::kHardscape);

    QString text;
    text += QStringLiteral("Aquarium: ") + shownName + u'\n';
    text += QStringLiteral("Maße (B x H x T): ") + measureText(measures.breite) + QStringLiteral(" cm x ")
        + measureText(measures.hoehe) + QStringLiteral(" cm x ") + measureText(measures.tiefe)
        + QStringLiteral(" cm\n");
    text += QStringLiteral("Nettovolumen: ") + formatTwoDecimals(NetVolume::netVolume(measures))
        + QStringLiteral(" Liter\n");
    text += input.freshwater ? QStringLiteral("Wassertyp: Süßwasser\n") : QStringLiteral("Wassertyp: Meerwasser\n");
    text += QStringLiteral("\nMesswerte:\n\n");
    text += blocks;
    text += QStringLiteral("\n\nAppversion: ") + input.storedVersion.value_or(input.programVersion) + u'\n';
    outcome.text = text;

    // A missing picture, or a value that is not bytes, does not stop the report.
    const Value* picture = record->find(AquariumRecord::kImageBytes);
    if (picture && picture->isBytes())
        outcome.picture = picture->toBytes();
    return outcome;
}

std::optional<qsizetype> MeasurementReport::recordPosition(const QList<Value>& values, const QString& id)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        const Value& value = values.at(i);
        // Other values are passed over but still count in the returned position, which indexes the
        // whole list.
        if (AquariumRecord::isRecord(value)) {
            const Value* stored = value.find(AquariumRecord::kId);
            if (stored && AquariumRecord::fieldText(stored) == id)
                return i;
        }
    }
    return std::nullopt;
}

QString MeasurementReport::detectPictureType(const QByteArray& bytes)
{
    const QString jpeg = QStringLiteral("image/jpeg");
    // The WEBP test reads bytes 8 to 11, so anything shorter than 12 is called JPEG, even if it
    // starts like a PNG.
    if (bytes.size() < 12)
        return jpeg;
    // Where char is signed, 0xFF would read as -1 and the comparisons below would fail without the
    // cast.
    const auto at = [&bytes](int i) { return static_cast<unsigned char>(bytes.at(i)); };
    if (at(0) == 0xFF && at(1) == 0xD8)
        return jpeg;
    if (at(0) == 0x89 && bytes.mid(1, 3) == "PNG")
        return QStringLiteral("image/png");
    if (bytes.startsWith("GIF"))
        return QStringLiteral("image/gif");
    // RIFF also wraps other formats such as WAV; the tag after the four size bytes decides.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return jpeg;
}

QString MeasurementReport::pictureFileName(
    const QString& prefix, qint64 microsecondsSinceEpoch, const QString& mediaType)
{
    // "image/jpeg" has its slash at 5, so the extension is "jpeg", not "jpg". Without a slash
    // indexOf gives -1 and the whole text is used.
    const QString extension = mediaType.mid(mediaType.indexOf(u'/') + 1);
    return prefix + u'_' + QString::number(microsecondsSinceEpoch) + u'.' + extension;
}

QString MeasurementReport::measureText(double value)
{
    // 'f' avoids exponents, and QString::number ignores the user's locale, so the decimal sign
    // tested for below is a point.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace qm
