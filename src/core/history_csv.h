#pragma once
// An aquarium's history as a CSV file that a German spreadsheet opens as columns: UTF-8 with a
// byte order mark, ";" between fields, numbers with a decimal comma.

#include "core/measurement_history.h"
#include "core/water_test_catalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qm {

class HistoryCsv {
public:
    // One row per save, oldest first (by the time the stamp names; unreadable stamps first),
    // columns "Datum", "Uhrzeit" and then one per row of the table, labelled as the table does.
    static QByteArray build(const MeasurementHistory& history, const QList<PageRow>& rows);
    // The field as RFC 4180 wants it, with ";" as the separator.
    static QString quoted(const QString& field);
    // A value that reads as a number gets a decimal comma; anything else stays as stored.
    static QString spreadsheetValue(const QString& value);
    // "<name>_Messwerte.csv"; path separators in the name would send the dialog elsewhere.
    static QString suggestedFileName(const QString& shownName);
    // An aquarium's shown name as the start of a suggested file name: path separators as "_".
    static QString fileNameStem(const QString& shownName);
};

} // namespace qm
