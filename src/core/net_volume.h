#pragma once
// The net water volume of a tank from its measures, and how the measures are typed and shown.

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

class NetVolume {
public:
    // Breite, Höhe, Tiefe and Abstand Wasser - Obere Glaskante in cm, Glasstärke in mm,
    // Abzug Hardscape in L. A measure that is missing counts as 0.
    struct Measures {
        double breite = 0;
        double hoehe = 0;
        double tiefe = 0;
        double glasstaerke = 0;
        double wasserkante = 0;
        double hardscape = 0;
    };

    // Net litres: the water between the panes, minus the hardscape. 0 when the inner space is
    // empty or its volume is not a finite number; negative when the hardscape exceeds it.
    static double netVolume(const Measures& measures);
    // The same from the six field texts, each read with readFieldNumber (no number: 0).
    static double netVolume(const QString& breite, const QString& hoehe, const QString& tiefe,
        const QString& glasstaerke, const QString& wasserkante, const QString& hardscape);

    // A measure field's text as a number: "," read as ".", blanks around it ignored; nothing
    // for an empty text, one that is not a decimal number, or one too large for a double.
    static std::optional<double> readFieldNumber(const QString& text);

    // The input filter of measure fields: digits with at most one "." or "," among them
    // (the empty text included). An edit that leaves a text it refuses empties the field.
    static bool acceptsMeasureText(QStringView text);

    // Whole numbers without decimals ("54", "-2"), others with exactly two ("168.35");
    // "0" for a value that is not finite.
    static QString formatNumber(double value);
};

} // namespace qm
