#pragma once
// How much of a supplement makes up for what a tank uses up and lifts it to a target, from the
// strength printed on the supplement's label: "a ml raise 100 l by b".

#include "core/target_range.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

class Dosing {
public:
    // The tests that supplements raise: KH, calcium, magnesium and potassium.
    static bool isDosed(QStringView testKey);

    struct Strength {
        double millilitres = 0; // a
        double raise = 0; // b, in the test's unit, in 100 l
        friend bool operator==(const Strength&, const Strength&) = default;
    };
    // "a|b" with "." as the decimal point, as "dosierung_<TestKey>" holds it.
    static QString encode(const Strength& strength);
    // Nothing unless both parts are numbers above 0.
    static std::optional<Strength> decode(QStringView stored);

    // The target the calculator starts from: the middle of the range when both bounds are set,
    // the one bound when only one is, nothing else.
    static std::optional<double> targetValue(const TargetRange* range);

    struct Input {
        std::optional<double> volume; // litres
        std::optional<double> millilitres;
        std::optional<double> raise;
        std::optional<double> slopePerDay; // the trend's; nothing with too few saves
        std::optional<double> target;
        std::optional<double> newest; // the newest measured value
    };
    struct Outcome {
        std::optional<double> consumption; // per day, only when above 0
        bool strengthKnown = false; // volume, a and b all above 0
        std::optional<double> dailyMl; // c · a · V / (100 · b)
        std::optional<double> gap; // target − newest
        std::optional<double> onceMl; // d · a · V / (100 · b), only for a gap above 0
    };
    static Outcome compute(const Input& input);

    // What the calculator shows, line by line; an empty text is a line not shown.
    struct Texts {
        QString consumption; // "Verbrauch: 0,14 °dKH pro Tag" or "kein Verbrauch messbar"
        QString daily; // "Tagesdosis: 1,4 ml pro Tag"
        QString gap; // "Abstand zum Zielwert: 4,30 °dKH"
        QString once; // "einmalig 43,0 ml" or "keine einmalige Dosis nötig"
        QString missing; // "Bitte Volumen und Wirkung angeben."
        friend bool operator==(const Texts&, const Texts&) = default;
    };
    static Texts texts(const Outcome& outcome, const QString& unit);
};

} // namespace qm
