/*
 * Turns a test's slope over time, its target and a product's strength into doses in millilitres,
 * and those into German text lines. Strengths travel as text through encode and decode. compute
 * leaves a figure empty when its inputs do not yield it, and texts reads those gaps from the
 * outcome to choose or omit lines, so compute comes first.
 */
#include "core/dosing.h"

#include "core/decimal_text.h"

#include <QLocale>
#include <QStringList>

namespace qm {

namespace {

constexpr QChar kBar = u'|';

// Absent, zero, negative and NaN all fail. compute relies on this before it divides by the raise.
bool above0(const std::optional<double>& value)
{
    return value && *value > 0;
}

QString withUnit(double value, const QString& unit)
{
    return formatDecimalComma(value, 2) + (unit.isEmpty() ? QString() : u' ' + unit);
}

QString millilitres(double value)
{
    return formatDecimalComma(value, 1) + QStringLiteral(" ml");
}

} // namespace

bool Dosing::isDosed(QStringView testKey)
{
    static const QStringList keys { QStringLiteral("KH"), QStringLiteral("Calcium"), QStringLiteral("Calcium_25_M"),
        QStringLiteral("Magnesium"), QStringLiteral("Magnesium_1_11"), QStringLiteral("Magnesium_M"),
        QStringLiteral("Kalium"), QStringLiteral("Kalium_M") };
    return keys.contains(testKey);
}

QString Dosing::encode(const Strength& strength)
{
    // The shortest text that reads back as the same number, never with an exponent.
    const auto number = [](double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); };
    // Nothing is checked here: a zero is written, but decode refuses it.
    return number(strength.millilitres) + kBar + number(strength.raise);
}

std::optional<Dosing::Strength> Dosing::decode(QStringView stored)
{
    // Empty parts are kept, so "5|" splits in two and then fails as a number, while "5|1|2" fails
    // on the count.
    const QList<QStringView> parts = stored.split(kBar);
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<double> a = parseDecimal(parts.at(0));
    const std::optional<double> b = parseDecimal(parts.at(1));
    if (!above0(a) || !above0(b))
        return std::nullopt;
    return Strength { *a, *b };
}

std::optional<double> Dosing::targetValue(const TargetRange* range)
{
    if (!range)
        return std::nullopt;
    // Bounds 7 and 9 give 8; a single bound is itself the target, and without either the result is
    // empty.
    if (range->low && range->high)
        return (*range->low + *range->high) / 2;
    return range->low ? range->low : range->high;
}

Dosing::Outcome Dosing::compute(const Input& input)
{
    Outcome outcome;
    // Only a falling value counts as consumption: a slope of -0.2 gives 0.2, a flat or rising one
    // nothing.
    if (input.slopePerDay && -*input.slopePerDay > 0)
        outcome.consumption = -*input.slopePerDay;
    // With 10 ml, a raise of 0.5 and a volume of 200, perUnit is 10 * 200 / (100 * 0.5) = 40, so a
    // gap of 0.3 needs 12 ml.
    outcome.strengthKnown = above0(input.volume) && above0(input.millilitres) && above0(input.raise);
    // Millilitres for one unit of the test in the whole tank.
    const double perUnit = outcome.strengthKnown ? *input.millilitres * *input.volume / (100 * *input.raise) : 0;
    if (outcome.consumption && outcome.strengthKnown)
        outcome.dailyMl = *outcome.consumption * perUnit;
    // Kept even when zero or negative, because texts then says that no single dose is needed.
    if (input.target && input.newest)
        outcome.gap = *input.target - *input.newest;
    if (outcome.gap && *outcome.gap > 0 && outcome.strengthKnown)
        outcome.onceMl = *outcome.gap * perUnit;
    return outcome;
}

Dosing::Texts Dosing::texts(const Outcome& outcome, const QString& unit)
{
    Texts texts;
    texts.consumption = outcome.consumption
        ? QStringLiteral("Verbrauch: ") + withUnit(*outcome.consumption, unit) + QStringLiteral(" pro Tag")
        : QStringLiteral("kein Verbrauch messbar");
    if (outcome.dailyMl)
        texts.daily = QStringLiteral("Tagesdosis: ") + millilitres(*outcome.dailyMl) + QStringLiteral(" pro Tag");
    if (outcome.gap) {
        texts.gap = QStringLiteral("Abstand zum Zielwert: ") + withUnit(*outcome.gap, unit);
        if (*outcome.gap <= 0)
            texts.once = QStringLiteral("keine einmalige Dosis nötig");
        else if (outcome.onceMl)
            texts.once = QStringLiteral("einmalig ") + millilitres(*outcome.onceMl);
    }
    if (!outcome.strengthKnown)
        texts.missing = QStringLiteral("Bitte Volumen und Wirkung angeben.");
    return texts;
}

} // namespace qm
