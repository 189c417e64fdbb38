/*
 * Reads, writes and applies target ranges, each kept as one text of four parts divided by "|":
 * test key, lower bound, upper bound and days. decode() turns a stored list into ranges, while
 * withRange() exchanges one test's element and leaves the others as they are. placeOf() sorts a
 * result text into below, inside or above, and the mark and note functions turn that place into
 * text. Numbers are stored with a point, shown with a comma and read with either.
 */
#include "core/target_range.h"

#include "core/decimal_text.h"

#include <QRegularExpression>

#include <cmath>

namespace qm {

namespace {

constexpr QChar kSeparator = u'|';

// An open part stays empty; a set one must read, or the element is not ours to trust.
bool readNumberPart(QStringView part, std::optional<double>& into)
{
    // Success without touching `into`: the bound stays unset, which means open on that side.
    if (part.isEmpty())
        return true;
    QString text = part.toString();
    text.replace(u',', u'.');
    const std::optional<double> value = parseDecimal(text);
    if (!value || !std::isfinite(*value))
        return false;
    into = *value;
    return true;
}

bool readDaysPart(QStringView part, std::optional<int>& into)
{
    if (part.isEmpty())
        return true;
    bool ok = false;
    const int days = part.toInt(&ok);
    if (!ok || days < TargetRanges::kMinInterval || days > TargetRanges::kMaxInterval)
        return false;
    // toInt() alone would accept "+7", so the characters are checked as well.
    for (QChar c : part) {
        if (!c.isDigit())
            return false; // no sign, no blanks
    }
    into = days;
    return true;
}

// "7", "7.5", "0.25": two decimals at most, without the zeros that say nothing.
QString storedNumber(double value)
{
    QString text = formatTwoDecimals(value);
    // Cutting zeros stops at the point, so 10.00 becomes "10." and then "10", not "1".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative number such as -0.001 rounds to "-0.00" and would otherwise be stored as
    // "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Takes the key without decoding the rest, so an element that decodeElement() refuses can still be
// matched to its test and replaced. Without a bar the whole element is the key.
QStringView identityOf(QStringView element)
{
    const qsizetype bar = element.indexOf(kSeparator);
    return bar < 0 ? element : element.left(bar);
}

} // namespace

TargetRanges TargetRanges::decode(const QStringList& list)
{
    TargetRanges ranges;
    for (const QString& element : list) {
        std::optional<TargetRange> range = decodeElement(element);
        // The first readable element of a test wins; later ones and unreadable ones are dropped
        // from the ranges, not from the caller's list.
        if (range && !ranges.find(range->testKey))
            ranges.m_ranges.append(std::move(*range));
    }
    return ranges;
}

std::optional<TargetRange> TargetRanges::decodeElement(QStringView element)
{
    const QList<QStringView> parts = element.split(kSeparator);
    // Blanks are trimmed for this test only. The key itself is kept as it stands, and find()
    // compares it exactly.
    if (parts.size() != 4 || parts.at(0).trimmed().isEmpty())
        return std::nullopt;
    TargetRange range;
    range.testKey = parts.at(0).toString();
    if (!readNumberPart(parts.at(1), range.low) || !readNumberPart(parts.at(2), range.high)
        || !readDaysPart(parts.at(3), range.intervalDays) || range.isEmpty())
        return std::nullopt;
    return range;
}

// An unset part still gets its bar, since decodeElement() insists on four parts: key Nitrat with
// lower bound 5, no upper bound and 7 days gives "Nitrat|5||7". Bounds are rounded to two decimals
// here.
QString TargetRanges::encode(const TargetRange& range)
{
    return range.testKey + kSeparator + (range.low ? storedNumber(*range.low) : QString()) + kSeparator
        + (range.high ? storedNumber(*range.high) : QString()) + kSeparator
        + (range.intervalDays ? QString::number(*range.intervalDays) : QString());
}

// The new element takes the place of the test's first one, or the end of the list if there was
// none; an empty range removes the test. Elements of other tests are copied unread, even those
// that do not decode.
QStringList TargetRanges::withRange(const QStringList& list, const TargetRange& range)
{
    QStringList result;
    result.reserve(list.size() + 1);
    bool placed = false;
    for (const QString& element : list) {
        if (identityOf(element) != range.testKey) {
            result.append(element);
            continue;
        }
        // Every element of the test goes: a second one would be read instead of the new one.
        if (!placed && !range.isEmpty())
            result.append(encode(range));
        placed = true;
    }
    if (!placed && !range.isEmpty())
        result.append(encode(range));
    return result;
}

// The pointer leads into m_ranges, so it holds only as long as this object lives and its list is
// unchanged. Null means the test has no range.
const TargetRange* TargetRanges::find(QStringView testKey) const
{
    for (const TargetRange& range : m_ranges) {
        if (range.testKey == testKey)
            return &range;
    }
    return nullptr;
}

std::optional<double> TargetRanges::numberOf(QStringView value)
{
    QString text = value.trimmed().toString();
    if (text.isEmpty())
        return std::nullopt;
    text.replace(u',', u'.');
    const std::optional<double> number = parseDecimal(text);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

// The notices "zu hoch" and "zu niedrig" carry no number but still name a side, which counts only
// if the range has a bound there. Any other text without a number is Inside and so gets no mark.
// The bounds belong to the range: with a lower bound of 5, "5" is Inside and "4,99" is Below.
TargetPlace TargetRanges::placeOf(const TargetRange& range, QStringView value)
{
    const QStringView trimmed = value.trimmed();
    if (trimmed.compare(QStringLiteral("zu hoch"), Qt::CaseInsensitive) == 0)
        return range.high ? TargetPlace::Above : TargetPlace::Inside;
    if (trimmed.compare(QStringLiteral("zu niedrig"), Qt::CaseInsensitive) == 0)
        return range.low ? TargetPlace::Below : TargetPlace::Inside;
    const std::optional<double> number = numberOf(trimmed);
    if (!number)
        return TargetPlace::Inside;
    if (range.low && *number < *range.low)
        return TargetPlace::Below;
    if (range.high && *number > *range.high)
        return TargetPlace::Above;
    return TargetPlace::Inside;
}

QString TargetRanges::mark(TargetPlace place)
{
    switch (place) {
    case TargetPlace::Below:
        return QStringLiteral("▼");
    case TargetPlace::Above:
        return QStringLiteral("▲");
    case TargetPlace::Inside:
        break;
    }
    return {};
}

QString TargetRanges::shownNumber(double value)
{
    QString text = formatTwoDecimals(value);
    text.replace(u'.', u',');
    return text;
}

QString TargetRanges::boundNote(const TargetRange& range, TargetPlace place)
{
    // The bound is tested again because the place comes from the caller and need not fit this
    // range; without the bound the note is empty.
    if (place == TargetPlace::Below && range.low)
        return QStringLiteral("(ab ") + shownNumber(*range.low) + u')';
    if (place == TargetPlace::Above && range.high)
        return QStringLiteral("(bis ") + shownNumber(*range.high) + u')';
    return {};
}

// For a lower bound of 5 and Below this gives "unter dem Zielbereich (ab 5,00)"; Inside gives an
// empty text.
QString TargetRanges::placeText(const TargetRange& range, TargetPlace place)
{
    switch (place) {
    case TargetPlace::Below:
        return QStringLiteral("unter dem Zielbereich ") + boundNote(range, place);
    case TargetPlace::Above:
        return QStringLiteral("über dem Zielbereich ") + boundNote(range, place);
    case TargetPlace::Inside:
        break;
    }
    return {};
}

QString TargetRanges::rangeText(const TargetRange& range)
{
    if (range.low && range.high)
        return QStringLiteral("Zielbereich ") + shownNumber(*range.low) + QStringLiteral(" bis ")
            + shownNumber(*range.high);
    if (range.low)
        return QStringLiteral("Zielbereich ab ") + shownNumber(*range.low);
    if (range.high)
        return QStringLiteral("Zielbereich bis ") + shownNumber(*range.high);
    return {};
}

// The form for an input field, without the closing zeros shownNumber() keeps: 7.5 is "7,5" here
// and "7,50" there. readTypedBound() reads it back if it is not negative.
QString TargetRanges::typedNumber(double value)
{
    QString text = storedNumber(value);
    text.replace(u'.', u',');
    return text;
}

// Two outcomes carry no number and must be kept apart: an empty field gives a TypedBound without a
// value, an open bound, while nullopt means the text was refused.
std::optional<TargetRanges::TypedBound> TargetRanges::readTypedBound(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return TypedBound {};
    // Refuses signs, exponents and a third decimal, so storedNumber() has nothing to round off a
    // typed bound.
    static const QRegularExpression form(QStringLiteral("^(\\d+([.,]\\d{0,2})?|[.,]\\d{1,2})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // Completes the short forms the pattern lets through before parsing: ",5" becomes "0,5" and
    // "7," becomes "7".
    QString number = text;
    if (number.startsWith(u'.') || number.startsWith(u','))
        number.prepend(u'0');
    if (number.endsWith(u'.') || number.endsWith(u','))
        number.chop(1);
    const std::optional<double> value = parseDecimalInput(number);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return TypedBound { *value };
}

// Empty and refused input differ as in readTypedBound(). Trimming happens here because
// readDaysPart() accepts no blanks; sharing it holds typed and stored intervals to the same
// limits.
std::optional<TargetRanges::TypedInterval> TargetRanges::readTypedInterval(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return TypedInterval {};
    std::optional<int> days;
    if (!readDaysPart(text, days))
        return std::nullopt;
    return TypedInterval { days };
}

} // namespace qm
