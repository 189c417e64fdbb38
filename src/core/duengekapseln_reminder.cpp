/*
 * Builds the texts that remind of fertiliser capsules due for renewal. One pass over the aquariums
 * reads each one's stored date, counts the full days from that day to the given time and words a
 * message from the count. An aquarium that fails a check is skipped on its own, so one unreadable
 * date does not hold back the others. The current time comes in as a parameter; the clock is not
 * read here.
 */
#include "core/duengekapseln_reminder.h"

#include "core/aquarium_record.h"
#include "core/preference_keys.h"
#include "core/preference_reader.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <optional>

namespace qm {

namespace {

constexpr qint64 kRenewalDays = 70;
constexpr qint64 kAnnounceFromDay = 63;
// 64 bits are needed for the sums made with this: 70 days are 6,048,000,000 ms, more than a 32-bit
// integer holds.
constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;

// Blanks around the number are accepted, so "5. 3.2025" still reads. A sign passes too; a negative
// day or month is refused later, when QDate finds no such date.
std::optional<int> decimalInteger(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    const QString digits = text.trimmed();
    if (!pattern.match(digits).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok) {
        return std::nullopt; // out of range counts as unreadable
    }
    return value;
}

// Day 62 gives nothing, day 63 "fällig in 7 Tagen", day 70 "seit 0 Tagen fällig". A date in the
// future counts as negative days and gives nothing. The overdue case has to be tested first, or
// day 71 would be announced as due in -1 days.
std::optional<QString> messageFor(const QString& name, qint64 days)
{
    const QString quoted = QStringLiteral("Aquarium \"") + name + QLatin1Char('"');
    if (days >= kRenewalDays) {
        return quoted + QStringLiteral(": Neue Düngekapseln seit ") + QString::number(days - kRenewalDays)
            + QStringLiteral(" Tagen fällig.");
    }
    if (days >= kAnnounceFromDay) {
        return quoted + QStringLiteral(": Neue Düngekapseln fällig in ") + QString::number(kRenewalDays - days)
            + QStringLiteral(" Tagen.");
    }
    return std::nullopt;
}

} // namespace

ReminderList duengekapselnReminders(const QList<Value>& aquariums, const PreferenceReader& prefs, const QDateTime& now)
{
    ReminderList result;
    for (const Value& aquarium : aquariums) {
        const Value* id = aquarium.find(AquariumRecord::kId);
        const Value* storedName = aquarium.find(AquariumRecord::kName);
        if (!AquariumRecord::isRecord(aquarium) || !id || !storedName) {
            continue;
        }
        const QString name = AquariumRecord::shownName(AquariumRecord::fieldText(storedName));
        const QString dateText = prefkeys::duengekapselnDatum(prefs, AquariumRecord::fieldText(id));
        if (dateText.isEmpty()) {
            continue;
        }
        const std::optional<QDate> day = readCapsuleDate(dateText);
        if (!day) {
            continue;
        }
        // From the start of that day, in local time.
        const QDateTime since(*day, QTime(0, 0));
        // Elapsed time, not calendar days: across the change to summer time a day is an hour short.
        const qint64 days = since.msecsTo(now) / kMsecsPerDay;
        const std::optional<QString> message = messageFor(name, days);
        if (!message) {
            continue;
        }
        // Entries are matched by shown name, not by id. An aquarium without a message has already
        // left the loop, so it does not clear the message of an earlier namesake.
        auto existing
            = std::find_if(result.begin(), result.end(), [&](const auto& entry) { return entry.first == name; });
        if (existing != result.end()) {
            existing->second = *message;
        } else {
            result.append({ name, *message });
        }
    }
    return result;
}

std::optional<QDate> readCapsuleDate(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return std::nullopt;
    }
    const auto day = decimalInteger(parts[0]);
    const auto month = decimalInteger(parts[1]);
    const auto year = decimalInteger(parts[2]);
    if (!day || !month || !year) {
        return std::nullopt;
    }
    const QDate date(*year, *month, *day);
    if (!date.isValid()) {
        return std::nullopt; // a 13th month, a 30 February
    }
    return date;
}

QString capsuleDateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString joinReminderMessages(const ReminderList& reminders)
{
    QStringList messages;
    for (const auto& entry : reminders) {
        messages << entry.second;
    }
    return messages.join(QStringLiteral("\n\n"));
}

} // namespace qm
