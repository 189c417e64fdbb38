#include "core/preference_keys.h"

#include <cmath>

namespace qm::prefkeys {

QString serieKey(const QString& testKey)
{
    return QStringLiteral("serie_") + testKey;
}

QString faktorKey(const QString& testKey)
{
    return testKey + QStringLiteral("_faktor");
}

QString readingKey(const QString& testKey)
{
    return testKey + QStringLiteral("_messwert");
}

QString messungenKey(const QString& aquariumId)
{
    return kMessungenPrefix + aquariumId;
}

QString duengekapselnDatumKey(const QString& aquariumId)
{
    return QStringLiteral("duengekapseln_datum_") + aquariumId;
}

QString suesswasserKey(const QString& aquariumName)
{
    QString stored = aquariumName.trimmed();
    stored.replace(QLatin1Char(' '), QLatin1Char('_'));
    return stored + QStringLiteral("_suesswasser");
}

bool autoBackup(const PreferenceReader& prefs)
{
    return prefs.readBool(kAutoBackup).value_or(true);
}

bool seenOnboarding(const PreferenceReader& prefs)
{
    return prefs.readBool(kSeenOnboarding).value_or(false);
}

std::optional<bool> useFotometer(const PreferenceReader& prefs)
{
    return prefs.readBool(kUseFotometer);
}

bool suesswasser(const PreferenceReader& prefs)
{
    return prefs.readBool(kFreshwaterKey).value_or(true);
}

QString fotometertyp(const PreferenceReader& prefs)
{
    return prefs.readString(kFotometertyp).value_or(kDefaultFotometertyp);
}

QString fotometerserie(const PreferenceReader& prefs)
{
    return prefs.readString(kFotometerserie).value_or(kDefaultFotometerserie);
}

QString fotometer(const PreferenceReader& prefs)
{
    return prefs.readString(kFotometer).value_or(kDefaultFotometer);
}

QString serie(const PreferenceReader& prefs, const QString& testKey)
{
    return prefs.readString(serieKey(testKey)).value_or(kDefaultSerie);
}

QString faktor(const PreferenceReader& prefs, const QString& testKey)
{
    return prefs.readString(faktorKey(testKey)).value_or(kDefaultFaktor);
}

QString messwert(const PreferenceReader& prefs, const QString& testKey)
{
    return prefs.readString(readingKey(testKey)).value_or(QString());
}

QString letzterKommentar(const PreferenceReader& prefs)
{
    return prefs.readString(kLetzterKommentar).value_or(QString());
}

std::optional<QString> version(const PreferenceReader& prefs)
{
    return prefs.readString(kVersion);
}

QStringList messungen(const PreferenceReader& prefs, const QString& aquariumId)
{
    return prefs.readStringList(messungenKey(aquariumId)).value_or(QStringList());
}

QString duengekapselnDatum(const PreferenceReader& prefs, const QString& aquariumId)
{
    return prefs.readString(duengekapselnDatumKey(aquariumId)).value_or(QString());
}

QString shownFactor(const PreferenceReader& prefs, const QString& factorKey)
{
    return prefs.readString(factorKey).value_or(kDefaultShownFactor);
}

double calculationFactor(const PreferenceReader& prefs, const QString& factorKey)
{
    const std::optional<QString> stored = prefs.readString(factorKey);
    if (!stored)
        return kDefaultCalculationFactor;
    bool ok = false;
    // Stored factors already use "."; one brought in by an import may still carry a ",".
    const double factor = normalizedFactor(*stored).toDouble(&ok);
    // "nan" and "inf" read as numbers but would turn every result into "Fehler".
    return ok && std::isfinite(factor) ? factor : kDefaultCalculationFactor;
}

QString normalizedFotometer(const QString& typed)
{
    // Only ASCII digits: the field lets no other digits through, and an import must not turn
    // other scripts' digits into a folder name.
    const auto isAsciiDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (typed.size() == 2 && isAsciiDigit(typed[0]) && isAsciiDigit(typed[1]))
        return QLatin1Char('0') + typed;
    return typed;
}

QString normalizedFactor(const QString& typed)
{
    QString stored = typed;
    stored.replace(QLatin1Char(','), QLatin1Char('.'));
    return stored;
}

} // namespace qm::prefkeys
