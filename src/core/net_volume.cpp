/*
 * Works out the net litres of a tank from its inner dimensions and filters, reads and formats the
 * texts of its measures. The text overload of netVolume only turns each field into a number and
 * calls the other, so the formula stands in one place.
 */
#include "core/net_volume.h"

#include <cmath>

namespace qm {

double NetVolume::netVolume(const Measures& m)
{
    // Width and depth lose two panes, the height the bottom pane and the air above the water;
    // the glass is measured in mm.
    const double glassCm = m.glasstaerke / 10;
    // A tank of 60 x 30 x 30 with 5 mm glass and 2 cm of air gives 59 x 27.5 x 29 = 47052.5 cm³,
    // or 47.0525 L before the hardscape.
    const double gross = (m.breite - 2 * glassCm) * (m.hoehe - glassCm - m.wasserkante) * (m.tiefe - 2 * glassCm);
    // Comparisons with NaN are false, so the negated form catches it as well.
    if (!(gross > 0) || !std::isfinite(gross))
        return 0;
    return gross / 1000 - m.hardscape;
}

double NetVolume::netVolume(const QString& breite, const QString& hoehe, const QString& tiefe,
    const QString& glasstaerke, const QString& wasserkante, const QString& hardscape)
{
    return netVolume(Measures {
        readFieldNumber(breite).value_or(0),
        readFieldNumber(hoehe).value_or(0),
        readFieldNumber(tiefe).value_or(0),
        readFieldNumber(glasstaerke).value_or(0),
        readFieldNumber(wasserkante).value_or(0),
        readFieldNumber(hardscape).value_or(0),
    });
}

std::optional<double> NetVolume::readFieldNumber(const QString& text)
{
    QString normalised = text;
    normalised.replace(u',', u'.');
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Passing does not make a text a number: a lone "," gets through, but readFieldNumber gives
// nothing for it.
bool NetVolume::acceptsMeasureText(QStringView text)
{
    bool separatorSeen = false;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            continue;
        if ((c == u'.' || c == u',') && !separatorSeen) {
            separatorSeen = true;
            continue;
        }
        return false;
    }
    return true;
}

QString NetVolume::formatNumber(double value)
{
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    if (std::floor(value) == value)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}

} // namespace qm
