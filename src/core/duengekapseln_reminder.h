#pragma once
// Which aquariums' fertiliser capsules are due for renewal (70 days after they were put in)
// and the reminder's messages.

#include "core/value.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace qm {

class PreferenceReader;

// Shown aquarium name and its message, in the order in which the names first came up.
using ReminderList = QList<std::pair<QString, QString>>;

// aquariums: the values of the record store in store order. Values that are not records with an
// `id` and a `name`, aquariums without a date, and dates that are not day.month.year of valid
// integers forming a real calendar day are passed over. A later aquarium with the same shown name
// replaces the earlier one's message in its place.
ReminderList duengekapselnReminders(const QList<Value>& aquariums, const PreferenceReader& prefs, const QDateTime& now);

// A stored capsule date: day.month.year of decimal integers that name a real calendar day
// ("5.3.2025" too); nothing for any other text.
std::optional<QDate> readCapsuleDate(const QString& text);
// How the aquarium form stores a capsule date: "05.03.2025".
QString capsuleDateText(const QDate& date);

// The dialog text: the messages in list order, an empty line between two.
QString joinReminderMessages(const ReminderList& reminders);

} // namespace qm
