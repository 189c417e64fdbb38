/*
 * Computes the result of one row of an entry page and hands it back as a CalculationOutcome.
 * calculate() parses the row, scales the reading for the two factor kinds and then takes one of
 * three paths: a formula over both manganese rows, reading times factor for drop tests, or the
 * nearest line of a calibration table. On the last two paths the entry range of the test can still
 * replace the number by a notice. Between calls nothing is kept here except the parsed tables, if
 * the caller passed a ParsedTables.
 */
#include "core/result_calculator.h"

#include "core/calibration_table.h"
#include "core/decimal_text.h"
#include "core/preference_keys.h"
#include "core/preference_reader.h"
#include "core/table_source.h"

#include <QDebug>

#include <cmath>

namespace qm {

namespace {

const QString kManganA = QStringLiteral("Mangan_A");
const QString kManganB = QStringLiteral("Mangan_B");

// Stand-ins that every test with a table reports as "zu niedrig".
constexpr double kEmptyTableValue = -8888.0;
// Multiplied by the row's factor like a real table value, so factor 2 makes it -19998;
// kEmptyTableValue becomes the result without the factor.
constexpr double kNoUsableLineValue = -9999.0;
// Above this reading the calcium reagent of series 18 and 19 shows no calcium at all.
constexpr double kCalciumBlankReading = 770.0;

QString tableFailureText(WaterType page)
{
    return page == WaterType::Freshwater ? QStringLiteral("Fotometerkennung falsch!")
                                         : QStringLiteral("Fotometer-\nkennung falsch!");
}

// Rounded as the result cell shows it, and read back.
double roundedToShown(double value)
{
    // Going through the text lets later steps work with the two decimals the user sees; a text
    // that does not read back becomes NaN, which resultText() shows as "Fehler".
    return parseDecimal(formatTwoDecimals(value)).value_or(std::nan(""));
}

} // namespace

std::optional<QString> CalculationOutcome::resultFor(const QString& key) const
{
    for (const auto& [rowKey, text] : results) {
        if (rowKey == key)
            return text;
    }
    return std::nullopt;
}

// The path finds the entry and the stored text decides whether it still holds, so a changed table
// replaces its predecessor. The reference points into the hash: a later call that inserts can
// invalidate it, so use it before calling again.
const CalibrationTable& ParsedTables::parsed(const QString& path, const QString& text)
{
    auto it = m_tables.find(path);
    if (it == m_tables.end() || it->first != text)
        it = m_tables.insert(path, { text, CalibrationTable::parse(text) });
    return it->second;
}

ResultCalculator::ResultCalculator(
    WaterType page, const PreferenceReader& prefs, TableSource& tables, ParsedTables* parsed)
    : m_page(page)
    , m_prefs(prefs)
    , m_tables(tables)
    , m_parsed(parsed)
{ }

QString ResultCalculator::resultText(double value)
{
    // An infinite value is no more a result than NaN is.
    if (!std::isfinite(value))
        return QStringLiteral("Fehler");
    return formatTwoDecimals(value);
}

QList<std::pair<QString, QString>> ResultCalculator::inputsOf(const QString& key, const RowInput& row) const
{
    // The texts go out as typed, not as parsed, so a factor that could not be read is still stored
    // unchanged.
    return { { prefkeys::faktorKey(key), row.factor }, { prefkeys::readingKey(key), row.reading } };
}

CalculationOutcome ResultCalculator::calculate(const QString& key, const PageInputs& inputs) const
{
    const RowInput row = inputs.value(key);
    const CalculationKind kind = WaterTestCatalogue::calculationOn(key, m_page);
    // The freshwater page stores a row's inputs after every calculation, the seawater page only
    // after one that produced a result (it stores all of them when it closes anyway).
    const bool storeWhateverHappens = m_page == WaterType::Freshwater;

    // An unreadable factor counts as 1, whereas an unreadable reading ends the calculation below.
    const double d = parseDecimalInput(row.factor).value_or(1.0);
    std::optional<double> r = parseDecimalInput(row.reading);
    // This factor acts on the reading and so decides which table line is nearest; the row's own
    // factor d is applied to the value found there.
    if (r && kind == CalculationKind::TableFactorF)
        *r *= prefkeys::calculationFactor(m_prefs, prefkeys::kFaktorF);
    if (r && kind == CalculationKind::TableFactorK)
        *r *= prefkeys::calculationFactor(m_prefs, prefkeys::kFaktorK);

    CalculationOutcome out;
    if (!r) {
        out.results = { { key, QString() } };
        if (storeWhateverHappens)
            out.inputsToStore = inputsOf(key, row);
        return out;
    }

    if (kind == CalculationKind::ManganesePair)
        return manganesePair(key, inputs);

    double f = 0;
    if (kind == CalculationKind::Drops) {
        f = *r * d;
    } else {
        // The parts are checked before anything is loaded. A refused location becomes a failure,
        // so it takes the same way out as a table that could not be loaded.
        const TableLocation where { prefkeys::series(m_prefs, key), prefkeys::photometerId(m_prefs), key };
        const Result<QString> text = where.isSafe()
            ? m_tables.loadTable(where)
            : Result<QString>::failure(QStringLiteral("Fotometerkennung, Serie oder Test enthält unzulässige Zeichen"));
        if (!text) {
            qDebug().noquote() << QStringLiteral("Fehler beim Laden der Datei: ") + where.assetPath()
                    + QLatin1Char('\n') + text.error();
            out.results = { { key, tableFailureText(m_page) } };
            if (storeWhateverHappens)
                out.inputsToStore = inputsOf(key, row);
            return out;
        }
        // An empty text goes on as a number and reaches the range check, unlike a failed load,
        // which has already returned without a value.
        if (text->isEmpty()) {
            f = kEmptyTableValue;
        } else {
            const auto nearest = m_parsed ? m_parsed->parsed(where.relativePath(), *text).nearest(*r)
                                          : CalibrationTable::parse(*text).nearest(*r);
            const double v = nearest ? nearest->value : kNoUsableLineValue;
            // For calcium in these two series a reading of 771 gives 0 whatever the nearest line
            // says, while exactly 770 still uses the table.
            const bool newCalciumSeries = where.series == QLatin1String("18") || where.series == QLatin1String("19");
            if (kind == CalculationKind::Calcium && newCalciumSeries && *r > kCalciumBlankReading)
                f = 0;
            else
                f = v * d;
        }
    }

    QString result = resultText(f);
    const auto range = WaterTestCatalogue::entryRange(key);
    // A value that is not finite skips the check and keeps its "Fehler". With factor 2 and a table
    // value of 30, f is 60: 60 is compared with the lower bound, 30 with the upper one. A factor
    // of 0 is replaced by 1 to avoid dividing by it.
    if (range && std::isfinite(f)) {
        // The lower bound holds for the diluted result, the upper one for the undiluted sample.
        const double undiluted = f / (d == 0 ? 1.0 : d);
        if (f < range->low)
            result = QStringLiteral("zu niedrig");
        else if (undiluted > range->high)
            result = QStringLiteral("zu hoch");
    }
    out.results = { { key, result } };
    // The number is kept even where the text is a range notice; for an empty table that is -8888,
    // so look at the text before using it.
    out.value = f;
    out.inputsToStore = inputsOf(key, row);
    return out;
}

// Sets both rows whichever one was edited: A shows the ratio q = b / a, B the formula over q.
// Readings of 2 and 1 give q = 0.5 and m = 0.02. If either reading is missing, both texts are
// empty and value stays unset.
CalculationOutcome ResultCalculator::manganesePair(const QString& key, const PageInputs& inputs) const
{
    const auto a = parseDecimalInput(inputs.value(kManganA).reading);
    const auto b = parseDecimalInput(inputs.value(kManganB).reading);
    QString textA;
    QString textB;
    CalculationOutcome out;
    if (!a || !b) {
        // both stay empty
    } else if (*a == 0) {
        textA = QStringLiteral("Division durch 0");
    } else {
        // q is rounded before it enters the formula, so m follows from the ratio on display: 1 / 3
        // goes in as 0.33.
        const double q = roundedToShown(*b / *a);
        const double m = roundedToShown(0.08984 * std::pow(q, 2.201) + 1.775 * std::pow(q, 28.9));
        textA = resultText(q);
        // The formula only holds for ratios within 0.18 to 0.87.
        if (q < 0.18)
            textB = QStringLiteral("Q zu niedrig");
        else if (q > 0.87)
            textB = QStringLiteral("Q zu hoch");
        else
            textB = resultText(m);
        out.value = key == kManganA ? q : m;
    }
    out.results = { { kManganA, textA }, { kManganB, textB } };
    // Both rows get a text, but just the inputs of the row being calculated are stored.
    out.inputsToStore = inputsOf(key, inputs.value(key));
    return out;
}

} // namespace qm
