/*
 * Builds the names under which settings and per-aquarium lists are kept, and reads them through a
 * PreferenceReader. The typed readers take their key from a constant or from a builder here, so
 * changing a builder also changes where its reader looks. An absent key and a value of another
 * kind end in the same fallback, because PreferenceReader gives nothing for both. usePhotometer
 * and version have no fallback and pass the absence on to the caller. No state is kept between
 * calls.
 */
#include "core/preference_keys.h"

#include <cmath>

namespace qm::prefkeys {

// "Mangan_A" gives "serie_Mangan_A". KeptSettings in the recalculation files a save's series under
// this same key, which is how series() finds it there instead of the current one.
QString seriesKey(const QString& testKey)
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

QString dosingKey(const QString& testKey)
{
    return QStringLiteral("dosierung_") + testKey;
}

QString historyListKey(const QString& aquariumId)
{
    return kHistoryPrefix + aquariumId;
}

QString targetRangesListKey(const QString& aquariumId)
{
    return kTargetRangesPrefix + aquariumId;
}

QString careLogListKey(const QString& aquariumId)
{
    return kCareLogPrefix + aquariumId;
}

QString readingsListKey(const QString& aquariumId)
{
    return kReadingsPrefix + aquariumId;
}

QString duengekapselnDatumKey(const QString& aquariumId)
{
    return QStringLiteral("duengekapseln_datum_") + aquariumId;
}

// " Mein Becken " gives "Mein_Becken_suesswasser". Trimming comes first, otherwise the outer
// blanks would become underscores too.
QString aquariumFreshwaterKey(const QString& aquariumName)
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

// Three outcomes: true, false, or nothing while no truth value is stored. A default here would
// hide the third from the caller.
std::optional<bool> usePhotometer(const PreferenceReader& prefs)
{
    return prefs.readBool(kUsePhotometer);
}

bool freshwaterMode(const PreferenceReader& prefs)
{
    return prefs.readBool(kFreshwaterKey).value_or(true);
}

QString photometerType(const PreferenceReader& prefs)
{
    return prefs.readString(kPhotometerType).value_or(kDefaultPhotometerType);
}

QString photometerSerial(const PreferenceReader& prefs)
{
    return prefs.readString(kPhotometerSerial).value_or(kDefaultPhotometerSerial);
}

QString photometerId(const PreferenceReader& prefs)
{
    return prefs.readString(kPhotometerId).value_or(kDefaultPhotometerId);
}

QString series(const PreferenceReader& prefs, const QString& testKey)
{
    return prefs.readString(seriesKey(testKey)).value_or(kDefaultSeries);
}

// Takes a test key and adds the suffix itself, unlike shownFactor and calculationFactor, which
// expect the complete key.
QString faktor(const PreferenceReader& prefs, const QString& testKey)
{
    return prefs.readString(faktorKey(testKey)).value_or(kDefaultFaktor);
}

QString messwert(const PreferenceReader& prefs, const QString& testKey)
{
    return prefs.readString(readingKey(testKey)).value_or(QString());
}

QString dosing(const PreferenceReader& prefs, const QString& testKey)
{
    return prefs.readString(dosingKey(testKey)).value_or(QString());
}

QString lastComment(const PreferenceReader& prefs)
{
    return prefs.readString(kLastComment).value_or(QString());
}

std::optional<QString> version(const PreferenceReader& prefs)
{
    return prefs.readString(kVersion);
}

QStringList historyList(const PreferenceReader& prefs, const QString& aquariumId)
{
    return prefs.readStringList(historyListKey(aquariumId)).value_or(QStringList());
}

QStringList targetRangesList(const PreferenceReader& prefs, const QString& aquariumId)
{
    return prefs.readStringList(targetRangesListKey(aquariumId)).value_or(QStringList());
}

QStringList careLogList(const PreferenceReader& prefs, const QString& aquariumId)
{
    return prefs.readStringList(careLogListKey(aquariumId)).value_or(QStringList());
}

QStringList readingsList(const PreferenceReader& prefs, const QString& aquariumId)
{
    return prefs.readStringList(readingsListKey(aquariumId)).value_or(QStringList());
}

QString duengekapselnDatum(const PreferenceReader& prefs, const QString& aquariumId)
{
    return prefs.readString(duengekapselnDatumKey(aquariumId)).value_or(QString());
}

QString shownFactor(const PreferenceReader& prefs, const QString& factorKey)
{
    return prefs.readString(factorKey).value_or(kDefaultShownFactor);
}

// A stored "0,85" is normalised to "0.85" and gives 0.85, while "abc" falls back to 0.79. The
// fallback differs from the one in shownFactor, so the two must not be merged.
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

// "12" becomes "012", while "7", "112" and "1a" come back unchanged. The result has three
// characters, so applying it twice changes nothing more.
QString normalizedPhotometerId(const QString& typed)
{
    // Only ASCII digits: the field lets no other digits through, and an import must not turn
    // other scripts' digits into a folder name.
    const auto isAsciiDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (typed.size() == 2 && isAsciiDigit(typed[0]) && isAsciiDigit(typed[1]))
        return QLatin1Char('0') + typed;
    return typed;
}

// "0,85" becomes "0.85". The text is not checked for being a number: "1,2,3" becomes "1.2.3",
// which calculationFactor then answers with its default.
QString normalizedFactor(const QString& typed)
{
    QString stored = typed;
    stored.replace(QLatin1Char(','), QLatin1Char('.'));
    return stored;
}

} // namespace qm::prefkeys
