#pragma once
// What the chart page draws for one test of one aquarium: which tests it offers, under which
// key their values are read, and the points (one per save with a value, equally spaced).

#include "core/care_log.h"
#include "core/measurement_history.h"
#include "core/water_test_catalogue.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

struct ChartPoint {
    double x = 0;
    double y = 0;
    QString stamp; // the save's, shared with the history
    // The date part of the stamp, before its first "-" (all of it without one).
    QString label() const { return stamp.left(stamp.indexOf(u'-')); }
    // The save's wall-clock time in ms since the start of the Julian day count, on either axis;
    // nothing when its stamp names no time.
    std::optional<qint64> timeMs {};
    // The save holds a number, not a word drawn at a bound ("zu hoch"): only those are measured.
    bool measured = false;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// A care event as the chart places it.
struct CarePlace {
    CareEvent event;
    qint64 timeMs = 0; // wall-clock, as ChartPoint::timeMs
    // Where on the horizontal axis, in the points' units; nothing before the first or after the
    // last point with a time.
    std::optional<double> x {};
    friend bool operator==(const CarePlace&, const CarePlace&) = default;
};

// How the horizontal axis is laid out: one step per save, or the time the saves were made.
enum class ChartAxis { Saves, Time };

class ChartData {
public:
    // The tests the page lists for a water type, with the selector's labels.
    static QList<PageRow> chartLabels(WaterType water);
    // The label of a key, or the key itself when the list has none.
    static QString labelOf(const QString& key, WaterType water);

    struct Available {
        QStringList keys; // in the order of their first value, oldest save first
        bool anyValue = false; // a test value (even one the page does not list) was seen
    };
    static Available testsWithValues(const MeasurementHistory& history, WaterType water);

    // Where the chart opens: the first of the offered tests with a number among its values
    // (a "zu hoch" alone is no number), else the first one; empty when none is offered.
    static QString initialTest(const MeasurementHistory& history, WaterType water, const QStringList& offered);

    // The key under which the entries hold the values of the test: older seawater entries
    // may use a short key ("pH" for "pH_7_96_M").
    static QString resolveTestKey(const MeasurementHistory& history, WaterType water, const QString& key);

    // One point per save, oldest first, at x = 0, 1, 2, ...; "zu hoch"/"zu niedrig" at the
    // bounds of the test's range. On the time axis x is the save's wall-clock time in days
    // (Julian day and fraction), and a save whose stamp names no time has no place.
    // From a day on (`from` valid), only the saves whose stamp names a time on or after it.
    static QList<ChartPoint> points(const MeasurementHistory& history, WaterType water, const QString& key,
        ChartAxis axis = ChartAxis::Saves, QDate from = {});
    // The first day of a span of `days` days that ends on the day of the newest save (of any
    // test) and includes it; invalid when no save names a time.
    static QDate spanStart(const MeasurementHistory& history, int days);
    // The care events whose stamp names a time, oldest first, each placed among the points: on
    // the time axis at its time, on the axis of saves between the two saves around it at the
    // share of the time between them that had passed (at a save's time, on that save).
    static QList<CarePlace> carePlaces(const QList<CareEvent>& events, const QList<ChartPoint>& points, ChartAxis axis);
    // The date a time-axis x stands for.
    static QDate dateOf(double x);

    // "📁 Geladene Messdaten:" and one line per save, for the debug log.
    static QString historyDump(const MeasurementHistory& history);

    // "Diagramm_<title>_<name>.png", blanks as "_".
    static QString pictureFileName(const QString& title, const QString& shownName);
};

} // namespace qm
