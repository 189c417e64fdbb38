#pragma once
// From a row's dilution factor and reading to its result text: the rule behind the entry
// pages' recalculation. It reads the settings and a table, and hands back what the page shows
// and stores; it writes nothing itself.

#include "core/calibration_table.h"
#include "core/water_test_catalogue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace qm {

class PreferenceReader;
class TableSource;

// The two texts of one row of an entry page, as typed.
struct RowInput {
    QString factor = QStringLiteral("1"); // "1" when the page has no factor text for the row
    QString reading;
};

// Every row of the page by TestKey; a row that is not in the map has factor "1" and no reading.
using PageInputs = QHash<QString, RowInput>;

struct CalculationOutcome {
    // Result texts to set, together: the row itself, or both manganese rows. An empty text
    // means the row shows nothing.
    QList<std::pair<QString, QString>> results;
    // Preference writes (key, text) in this order; empty when the page must store nothing.
    QList<std::pair<QString, QString>> inputsToStore;
    // The numeric result (the ratio Q for Mangan A); nothing without a reading or a table.
    std::optional<double> value;

    // The text set for `key`, or nothing when this outcome does not touch that row.
    std::optional<QString> resultFor(const QString& key) const;
};

// Tables already parsed, by location, for a run of calculations over many saves; a table whose
// text has changed since is parsed again.
class ParsedTables {
public:
    const CalibrationTable& parsed(const QString& path, const QString& text);

private:
    QHash<QString, std::pair<QString, CalibrationTable>> m_tables;
};

class ResultCalculator {
public:
    // `prefs`, `tables` and `parsed` must outlive the calculator; without `parsed` every
    // calculation parses its table.
    ResultCalculator(
        WaterType page, const PreferenceReader& prefs, TableSource& tables, ParsedTables* parsed = nullptr);

    // Recalculates the row `key` of the page from `inputs`. When a table cannot be loaded, the
    // debug log gets "Fehler beim Laden der Datei: " with the path and the error.
    CalculationOutcome calculate(const QString& key, const PageInputs& inputs) const;

    // The text of a numeric result: two decimals, or "Fehler" when the value is not finite.
    static QString resultText(double value);

private:
    CalculationOutcome manganesePair(const QString& key, const PageInputs& inputs) const;
    QList<std::pair<QString, QString>> inputsOf(const QString& key, const RowInput& row) const;

    WaterType m_page;
    const PreferenceReader& m_prefs;
    TableSource& m_tables;
    ParsedTables* m_parsed = nullptr;
};

} // namespace qm
