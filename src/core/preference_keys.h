#pragma once
// Every preference key the program reads or writes, the defaults its readers apply, and the
// normalisations applied before some values are stored. Readers never store their default.

#include "core/preference_reader.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm::prefkeys {

inline const QString kSeenOnboarding = QStringLiteral("seenOnboarding");
inline const QString kUsePhotometer = QStringLiteral("useFotometer");
inline const QString kFreshwaterKey = QStringLiteral("suesswasser");
inline const QString kPhotometerType = QStringLiteral("fotometertyp");
inline const QString kPhotometerSerial = QStringLiteral("fotometerserie");
inline const QString kPhotometerId = QStringLiteral("fotometer");
inline const QString kFaktorF = QStringLiteral("faktor_F");
inline const QString kFaktorK = QStringLiteral("faktor_K");
inline const QString kLastComment = QStringLiteral("letzterKommentar");
inline const QString kVersion = QStringLiteral("Version");
// The main window's size, place and maximised state: Base64 of what QWidget::saveGeometry gives.
inline const QString kWindowGeometry = QStringLiteral("fensterGeometrie");
// Whether a backup is written automatically at start (at most once a day).
inline const QString kAutoBackup = QStringLiteral("autoBackup");

inline const QString kDefaultPhotometerType = QStringLiteral("R513");
inline const QString kDefaultPhotometerSerial = QStringLiteral("0000");
inline const QString kDefaultPhotometerId = QStringLiteral("112");
inline const QString kDefaultSeries = QStringLiteral("19");
inline const QString kDefaultFaktor = QStringLiteral("1");
// The settings page shows 0.80 while a factor is unset, but the calculation uses 0.79.
inline const QString kDefaultShownFactor = QStringLiteral("0.80");
inline constexpr double kDefaultCalculationFactor = 0.79;

// The lists kept per aquarium, each under its prefix + the aquarium's id. Every element begins
// with what identifies it (a stamp, a TestKey), followed by "|".
inline const QString kHistoryPrefix = QStringLiteral("messungen_");
inline const QString kTargetRangesPrefix = QStringLiteral("zielbereiche_");
inline const QString kCareLogPrefix = QStringLiteral("pflege_");
inline const QString kReadingsPrefix = QStringLiteral("messrohwerte_");

// Keys built from a test, an aquarium id or an aquarium name.
QString seriesKey(const QString& testKey); // "serie_" + TestKey
QString faktorKey(const QString& testKey); // TestKey + "_faktor"
QString readingKey(const QString& testKey); // TestKey + "_messwert"
QString dosingKey(const QString& testKey); // "dosierung_" + TestKey: a supplement's strength, "a|b"
QString historyListKey(const QString& aquariumId); // "messungen_" + id
QString targetRangesListKey(const QString& aquariumId); // "zielbereiche_" + id
QString careLogListKey(const QString& aquariumId); // "pflege_" + id
QString readingsListKey(const QString& aquariumId); // "messrohwerte_" + id
QString duengekapselnDatumKey(const QString& aquariumId); // "duengekapseln_datum_" + id
// The name as the aquarium form stores it (trimmed, blanks as "_") + "_suesswasser".
QString aquariumFreshwaterKey(const QString& aquariumName);

// Typed readers with their defaults.
bool seenOnboarding(const PreferenceReader& prefs); // false
bool autoBackup(const PreferenceReader& prefs); // true
std::optional<bool> usePhotometer(const PreferenceReader& prefs); // no default: absent stays absent
bool freshwaterMode(const PreferenceReader& prefs); // true
QString photometerType(const PreferenceReader& prefs); // "R513"
QString photometerSerial(const PreferenceReader& prefs); // "0000"
QString photometerId(const PreferenceReader& prefs); // "112"
QString series(const PreferenceReader& prefs, const QString& testKey); // "19"
QString faktor(const PreferenceReader& prefs, const QString& testKey); // "1"
QString messwert(const PreferenceReader& prefs, const QString& testKey); // ""
QString dosing(const PreferenceReader& prefs, const QString& testKey); // ""
QString lastComment(const PreferenceReader& prefs); // ""
std::optional<QString> version(const PreferenceReader& prefs); // no default
QStringList historyList(const PreferenceReader& prefs, const QString& aquariumId); // empty
QStringList targetRangesList(const PreferenceReader& prefs, const QString& aquariumId); // empty
QStringList careLogList(const PreferenceReader& prefs, const QString& aquariumId); // empty
QStringList readingsList(const PreferenceReader& prefs, const QString& aquariumId); // empty
QString duengekapselnDatum(const PreferenceReader& prefs, const QString& aquariumId); // ""

// Factor F or K (kFaktorF, kFaktorK) as the settings page shows it: the stored text or "0.80".
QString shownFactor(const PreferenceReader& prefs, const QString& factorKey);
// Factor F or K as the calculation uses it: the stored text or "0.79", read as a number; a text
// that is not a finite number gives 0.79.
double calculationFactor(const PreferenceReader& prefs, const QString& factorKey);

// What is stored for a typed photometer identifier: exactly two digits get a "0" in front.
QString normalizedPhotometerId(const QString& typed);
// What is stored for a typed factor: every "," becomes ".".
QString normalizedFactor(const QString& typed);

} // namespace qm::prefkeys
