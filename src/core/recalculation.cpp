#include "core/recalculation.h"

#include "core/decimal_text.h"
#include "core/kept_readings.h"
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "core/preference_reader.h"
#include "core/result_calculator.h"
#include "core/table_source.h"

#include <QHash>
#include <QSet>

namespace qm {

namespace {

const QString kManganA = QStringLiteral("Mangan_A");
const QString kManganB = QStringLiteral("Mangan_B");

// The settings a save was calculated with, in front of everything else the calculation reads.
class KeptSettings final : public PreferenceReader {
public:
    KeptSettings(const PreferenceReader& base, const KeptReadings& kept)
        : m_base(base)
    {
        m_values.insert(prefkeys::kPhotometerId, kept.photometerId);
        m_values.insert(prefkeys::kFaktorF, formatTwoDecimals(kept.faktorF));
        m_values.insert(prefkeys::kFaktorK, formatTwoDecimals(kept.faktorK));
        for (const KeptReading& row : kept.rows) {
            if (row.series)
                m_values.insert(prefkeys::seriesKey(row.testKey), *row.series);
        }
    }
    std::optional<QString> readString(const QString& key) const override
    {
        const auto it = m_values.constFind(key);
        return it != m_values.constEnd() ? std::optional<QString>(*it) : m_base.readString(key);
    }
    std::optional<bool> readBool(const QString& key) const override { return m_base.readBool(key); }
    std::optional<QStringList> readStringList(const QString& key) const override { return m_base.readStringList(key); }

private:
    const PreferenceReader& m_base;
    QHash<QString, QString> m_values;
};

// The tables of one recalculation: each read once, the user's as they were when it began.
class TablesOnce final : public TableSource {
public:
    explicit TablesOnce(TableSource& tables)
        : m_tables(tables)
    { }
    Result<QString> loadTable(const TableLocation& where) override
    {
        const QString path = where.relativePath();
        auto it = m_loaded.constFind(path);
        if (it == m_loaded.constEnd())
            it = m_loaded.insert(path, m_tables.loadTable(where));
        return *it;
    }

private:
    TableSource& m_tables;
    QHash<QString, Result<QString>> m_loaded;
};

// The page whose rule computed a key: the freshwater page's where it lists the key.
WaterType pageOf(const QString& testKey)
{
    return WaterTestCatalogue::entryRow(testKey, WaterType::Freshwater) ? WaterType::Freshwater : WaterType::Seawater;
}

// What a save kept, with the settings set now in place of its own.
KeptReadings withCurrentSettings(KeptReadings kept, const PreferenceReader& prefs)
{
    kept.photometerId = prefkeys::photometerId(prefs);
    kept.faktorF = prefkeys::calculationFactor(prefs, prefkeys::kFaktorF);
    kept.faktorK = prefkeys::calculationFactor(prefs, prefkeys::kFaktorK);
    for (KeptReading& row : kept.rows) {
        if (!WaterTestCatalogue::seriesOptions(row.testKey).isEmpty())
            row.series = prefkeys::series(prefs, row.testKey);
    }
    return kept;
}

} // namespace

bool Recalculation::isStorable(const QString& result)
{
    static const QSet<QString> words { QStringLiteral("zu hoch"), QStringLiteral("zu niedrig"),
        QStringLiteral("Q zu hoch"), QStringLiteral("Q zu niedrig") };
    return words.contains(result) || parseDecimal(result).has_value();
}

RecalculationPlan Recalculation::plan(const QStringList& history, const QStringList& readings, WaterType water,
    const PreferenceReader& prefs, TableSource& tables, bool currentSettings)
{
    RecalculationPlan plan;
    plan.history = history;
    plan.readings = readings;

    // Years of saves repeat the same readings under the same settings: each combination is
    // calculated once, not once per save (a table is read and parsed by every calculation).
    QHash<QString, std::optional<QString>> calculated;
    TablesOnce tablesOnce(tables);
    ParsedTables parsed;
    // Where each save's element lies, as indexForEdit finds it (the last one of the stamp that
    // holds exactly one "|"), for all saves at once instead of a search per save.
    QHash<QString, qsizetype> elementOf;
    elementOf.reserve(history.size());
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QString& element = history.at(i);
        const qsizetype bar = element.indexOf(u'|');
        if (bar >= 0 && element.indexOf(u'|', bar + 1) < 0)
            elementOf.insert(element.left(bar), i);
    }
    QSet<QString> keptStamps;
    for (qsizetype i = 0; i < readings.size(); ++i) {
        std::optional<KeptReadings> kept = KeptReadings::decode(readings.at(i));
        if (!kept)
            continue;
        const auto found = elementOf.constFind(kept->stamp);
        if (found == elementOf.constEnd())
            continue; // readings of a save that is gone
        const qsizetype at = *found;
        keptStamps.insert(kept->stamp);
        if (currentSettings) {
            *kept = withCurrentSettings(*kept, prefs);
            // An identifier of anything but digits gives no result, and the element would no
            // longer read: the element keeps what it had.
            if (KeptReadings::decode(kept->encode()))
                plan.readings[i] = kept->encode();
        }
        const std::optional<MeasurementHistory::Entry> entry = MeasurementEntry::decode(plan.history.at(at));
        if (!entry)
            continue;
        const KeptSettings settings(prefs, *kept);
        PageInputs inputs;
        for (const KeptReading& row : kept->rows)
            inputs.insert(row.testKey, RowInput { row.dilution, row.reading });

        const QString settingsKey
            = kept->photometerId + u'|' + formatTwoDecimals(kept->faktorF) + u'|' + formatTwoDecimals(kept->faktorK);
        const RowInput manganA = inputs.value(kManganA);
        const RowInput manganB = inputs.value(kManganB);
        QList<MeasurementEntry::EditedField> edits;
        for (const KeptReading& row : std::as_const(kept->rows)) {
            // Mangan_A's reading is kept for Mangan_B; its own result is the ratio the pair gives.
            const bool pair = row.testKey == kManganA || row.testKey == kManganB;
            const QString memo = settingsKey + u'|' + row.testKey + u'|' + row.reading + u'|' + row.dilution + u'|'
                + row.series.value_or(QString())
                + (pair ? u'|' + manganA.reading + u':' + manganA.factor + u'|' + manganB.reading + u':'
                            + manganB.factor
                        : QString());
            auto known = calculated.constFind(memo);
            if (known == calculated.constEnd()) {
                const ResultCalculator calculator(pageOf(row.testKey), settings, tablesOnce, &parsed);
                known = calculated.insert(memo, calculator.calculate(row.testKey, inputs).resultFor(row.testKey));
            }
            const std::optional<QString> result = *known;
            const QString stored = MeasurementEntry::editText(entry->values, row.testKey, water);
            if (!result || !isStorable(*result)) {
                ++plan.valuesWithoutTable;
                continue;
            }
            if (*result == stored)
                continue;
            plan.changes.append({ kept->stamp, row.testKey, stored, *result });
            edits.append({ row.testKey, stored, *result });
        }
        if (!edits.isEmpty())
            plan.history[at] = MeasurementEntry::applyEdit(plan.history.at(at), water, edits);
    }
    for (const MeasurementHistory::Entry& entry : MeasurementEntry::decodeList(history)) {
        if (!keptStamps.contains(entry.stamp))
            ++plan.savesWithoutReadings;
    }
    return plan;
}

QString Recalculation::describe(const RecalculatedValue& change, WaterType water)
{
    const QDateTime time = MeasurementEntry::parseStamp(change.stamp);
    const QString when = time.date().year() > 0 ? time.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : change.stamp;
    QString label = change.testKey;
    for (const PageRow& row : WaterTestCatalogue::pageRows(CataloguePage::MeasurementTable, water)) {
        if (row.key == change.testKey)
            label = row.label;
    }
    return when + u' ' + label + QStringLiteral(": ") + change.stored + QStringLiteral(" → ") + change.recalculated;
}

} // namespace qm
