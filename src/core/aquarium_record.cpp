/*
 * Turns loosely shaped stored maps into dependable data: a list to pick from, a complete copy for
 * the form and a usable net volume. Reading is tolerant, so a missing or odd field leads to a
 * default, an empty result or a skipped entry. Names pass through two conversions, typed to stored
 * and stored to shown. The functions keep no state between calls apart from two constant field
 * lists.
 */
#include "core/aquarium_record.h"

#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace qm {

const QList<QLatin1String>& AquariumRecord::fieldOrder()
{
    static const QList<QLatin1String> order = { kId, kName, kWidth, kHeight, kDepth, kGlassThickness, kWaterlineGap,
        kHardscape, kNetVolume, kImageBytes, kFreshwater };
    return order;
}

const QList<QLatin1String>& AquariumRecord::numberFields()
{
    // The order matters too: normalisedForEditing walks this list, so it has to follow the
    // sequence in fieldOrder.
    static const QList<QLatin1String> fields
        = { kWidth, kHeight, kDepth, kGlassThickness, kWaterlineGap, kHardscape, kNetVolume };
    return fields;
}

bool AquariumRecord::isRecord(const Value& value)
{
    return value.isMap();
}

std::optional<double> AquariumRecord::netVolumeOf(const Value& record)
{
    const Value* stored = isRecord(record) ? record.find(kNetVolume) : nullptr;
    if (!stored || !stored->isNumber())
        return std::nullopt;
    const double litres = stored->toDouble();
    // Infinity would pass the comparison with 0, so it is ruled out separately.
    return std::isfinite(litres) && litres > 0 ? std::optional<double>(litres) : std::nullopt;
}

QString AquariumRecord::shownName(const QString& storedName)
{
    QString shown = storedName;
    return shown.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString AquariumRecord::storedName(const QString& typedName)
{
    // A pasted tab or line break shows as nothing in the one-line field, but would split the name
    // over two lines on every page that shows it.
    QString kept;
    kept.reserve(typedName.size());
    for (const QChar c : typedName) {
        const QChar::Category category = c.category();
        if (category != QChar::Other_Control && category != QChar::Separator_Line
            && category != QChar::Separator_Paragraph) {
            kept.append(c);
        }
    }
    // Trimming comes first, since outer blanks turned into "_" would no longer be trimmed: "
    // Becken 2 " gives "Becken_2". A typed "_" is kept and later shows as a blank.
    return kept.trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString AquariumRecord::newAquariumId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

namespace {

// A field holding the null value counts as missing, as it does for every reader of records.
const Value* present(const Value& record, QLatin1String field)
{
    const Value* v = record.find(field);
    return v && !v->isNull() ? v : nullptr;
}

QString asText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Text:
        return v.toText();
    case Value::Type::Int:
        return QString::number(v.toInt());
    case Value::Type::Double:
        // The shortest form that reads back as the same number; the default of six digits would
        // turn 1234567.5 into 1.23457e+06.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case Value::Type::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

} // namespace

Value AquariumRecord::normalisedForEditing(const Value& stored, const std::function<QString()>& makeId)
{
    // Starts empty instead of from the stored map, so fields outside the eleven are dropped and
    // the set calls alone decide the order.
    Value copy = Value::fromMap({});
    const Value* id = present(stored, kId);
    // An existing id keeps its stored type, and makeId runs only when the id is missing or null.
    copy.set(kId, id ? *id : Value::fromText(makeId()));
    const Value* name = present(stored, kName);
    copy.set(kName, Value::fromText(name ? asText(*name) : QString()));
    for (const QLatin1String field : numberFields()) {
        const Value* number = present(stored, field);
        copy.set(field, Value::fromDouble(number ? number->toDouble(0.0) : 0.0));
    }
    const Value* image = stored.find(kImageBytes);
    copy.set(kImageBytes, image ? *image : Value());
    const Value* fresh = present(stored, kFreshwater);
    copy.set(kFreshwater, fresh ? *fresh : Value::fromBool(true));
    return copy;
}

QList<ListedAquarium> AquariumRecord::listed(
    const QList<Value>& values, const std::function<void(const Value&)>& notRecord)
{
    QList<ListedAquarium> listed;
    for (const Value& value : values) {
        if (!isRecord(value)) {
            if (notRecord)
                notRecord(value);
            continue;
        }
        const Value* id = value.find(kId);
        const Value* name = value.find(kName);
        if (!id || !name)
            continue;
        const QString shown = shownName(name->toText());
        if (shown.isEmpty())
            continue;
        const Value* freshwater = value.find(kFreshwater);
        // Only a stored boolean false makes seawater; a missing field or another type counts as
        // freshwater.
        ListedAquarium aquarium { fieldText(id), shown, !freshwater || !freshwater->isBool() || freshwater->toBool() };
        // Ids are compared as text, so a whole number 7 and the text "7" are the same aquarium.
        // Records with ids A, B, A yield two entries, the later A in first place. A later record
        // skipped above replaces nothing.
        auto same = std::find_if(
            listed.begin(), listed.end(), [&aquarium](const ListedAquarium& other) { return other.id == aquarium.id; });
        if (same != listed.end())
            *same = std::move(aquarium);
        else
            listed.append(std::move(aquarium));
    }
    return listed;
}

QString AquariumRecord::fieldText(const Value* field)
{
    if (!field)
        return {};
    return field->isInt() ? QString::number(field->toInt()) : field->toText();
}

} // namespace qm
