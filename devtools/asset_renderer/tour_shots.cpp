/*
 * Supplies the list of tour pictures and the sample data behind them. Each entry pairs a file name
 * and a tab with a function that fills a fresh context before the home screen is built, and one
 * entry also changes the shown page afterwards. The aquarium and history helpers are shared with
 * the README pictures, so a change to their values shows in both sets.
 */
#include "tour_shots.h"

#include "core/aquarium_record.h"
#include "core/measurement_entry.h"
#include "core/preference_keys.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "test_context.h"
#include "ui/screens/measurement_page.h"
#include "ui/widgets/step_timer_dialog.h"
#include <cmath>

namespace qm {

namespace {

// The net volume is stored as passed in and not worked out from the dimensions, so the two have to
// be kept plausible by hand.
Value sampleAquarium(
    const QString& id, const QString& name, double breite, double hoehe, double tiefe, double netto, bool suesswasser)
{
    Value record;
    record.set(AquariumRecord::kId, Value::fromText(id));
    record.set(AquariumRecord::kName, Value::fromText(name));
    record.set(AquariumRecord::kWidth, Value::fromDouble(breite));
    record.set(AquariumRecord::kHeight, Value::fromDouble(hoehe));
    record.set(AquariumRecord::kDepth, Value::fromDouble(tiefe));
    record.set(AquariumRecord::kGlassThickness, Value::fromDouble(8));
    record.set(AquariumRecord::kWaterlineGap, Value::fromDouble(3));
    record.set(AquariumRecord::kHardscape, Value::fromDouble(10));
    record.set(AquariumRecord::kNetVolume, Value::fromDouble(netto));
    // The picture is set to null explicitly; the README pictures replace it for the first
    // aquarium.
    record.set(AquariumRecord::kImageBytes, Value::null());
    record.set(AquariumRecord::kFreshwater, Value::fromBool(suesswasser));
    return record;
}

} // namespace

void sampleAquariums(TestContext& context)
{
    // The order matters: in an empty store the first record lands at index 0, where callers look
    // up the id for the history. The ids are fixed, so every run yields the same keys.
    AquariumStore& store = context.aquarien();
    (void)store.append(sampleAquarium(QStringLiteral("5f0c7a52-8d0e-4d5b-9b0a-2f3c1e6a7b01"),
        QStringLiteral("Wohnzimmer"), 120, 50, 50, 245.3, true));
    (void)store.append(sampleAquarium(QStringLiteral("0b8e4c1d-3a6f-4e2b-8c7d-9e1f2a3b4c02"),
        QStringLiteral("Garnelenbecken"), 60, 35, 30, 48.1, true));
    (void)store.append(sampleAquarium(
        QStringLiteral("c3d2e1f0-4b5a-4c6d-9e8f-7a6b5c4d3e03"), QStringLiteral("Riff"), 100, 55, 50, 231.0, false));
}

void addSampleHistory(TestContext& context, const QString& id)
{
    QStringList history;
    // Dates count from the context's clock and not the system's, so the stamps follow whatever
    // time the context gives.
    const QDateTime newest = context.clock.now().addDays(-1);
    // week counts backwards to the newest save, so the list is built oldest first while t rises
    // from 0 to 7. The oldest stamp lies 49 days before the newest.
    for (int week = 7; week >= 0; --week) {
        const double t = 7 - week;
        const auto number = [](double v) { return QString::number(v, 'f', 2); };
        const QList<std::pair<QString, QString>> results {
            { QStringLiteral("Nitrit"), number(0.02) },
            { QStringLiteral("Nitrat"), number(8.0 + 6.0 * std::sin(t * 0.9) + t * 0.6) },
            { QStringLiteral("Phosphat"), number(0.35 + 0.15 * std::cos(t * 1.1)) },
            { QStringLiteral("Kalium"), number(9.5 + 2.0 * std::sin(t * 0.7)) },
            { QStringLiteral("KH"), number(6.0 + (week % 3 == 0 ? 1.0 : 0.0)) },
            { QStringLiteral("GH"), number(10.0 + (week % 2)) },
        };
        // The note sits where the curve drops: Nitrat goes from 12.36 in the save before to 7.74
        // in this one.
        const QString comment = week == 3 ? QStringLiteral("nach Wasserwechsel, 30 %") : QString();
        history << MeasurementEntry::encode(MeasurementEntry::formatStamp(newest.addDays(-7 * week)), results, comment);
    }
    (void)context.prefs().writeStringList(prefkeys::historyListKey(id), history);
}

QList<TourShot> tourShots()
{
    // A shot is taken once its tab has a page. The timer and the share action are shown by the
    // issues that build them, with their own entries here.
    return {
        { QStringLiteral("aquarium_1.png"), 1, &sampleAquariums },
        { QStringLiteral("einstellungen_S.png"), 5,
            [](TestContext& c) { (void)c.prefs().writeBool(prefkeys::kFreshwaterKey, true); } },
        { QStringLiteral("einstellungen_M.png"), 5,
            [](TestContext& c) { (void)c.prefs().writeBool(prefkeys::kFreshwaterKey, false); } },
        { QStringLiteral("messung.png"), 2,
            [](TestContext& c) {
                (void)c.prefs().writeString(prefkeys::readingKey(QStringLiteral("Nitrat")), QStringLiteral("412"));
                (void)c.prefs().writeString(prefkeys::readingKey(QStringLiteral("Phosphat")), QStringLiteral("530"));
            } },
        { QStringLiteral("timer.png"), 2, [](TestContext&) {},
            [](QWidget* page) {
                // On a page of another type the cast gives null, and the picture is taken without
                // the dialog.
                auto* entry = qobject_cast<MeasurementPage*>(page);
                if (!entry) {
                    return;
                }
                StepTimerDialog* timer
                    = entry->showCountdown(QStringLiteral("Eisen komplett"), { 120, 30, 180 }, 0, false);
                timer->startCountdown();
                // Ticks are delivered directly after the start, so the dialog is pictured in the
                // middle of a countdown without waiting for real time to pass.
                for (int second = 0; second < 17; ++second) {
                    timer->tick();
                }
            } },
        { QStringLiteral("messwerte.png"), 4,
            [](TestContext& c) {
                // The aquariums must exist before the next line reads the first one's id, under
                // which the history is stored.
                sampleAquariums(c);
                addSampleHistory(c, c.aquarien().valueAt(0).find(AquariumRecord::kId)->toText());
            } },
    };
}

} // namespace qm
