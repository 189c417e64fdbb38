#pragma once
// What the start page tells about one aquarium: when it was last measured, which tests of that
// save lie outside their target, and which tests are due to be measured again.

#include "core/aquarium_record.h"
#include "core/target_range.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace qm {

class AquariumOverview {
public:
    struct Entry {
        QString aquariumId;
        QString name;
        QString lastSave; // "Letzte Messung: …" or "Noch keine Messung"
        QString outside; // "Außerhalb: …"; empty when nothing lies outside
        QString due; // "Fällig: …"; empty when nothing is due

        // The lines as shown, the empty ones left out.
        QStringList lines() const;
    };

    // From the aquarium's stored history list, read as the table reads it; only the newest saves
    // that the lines need are decoded. Days count by the calendar: today's date minus the date a
    // stamp names. A stamp that cannot be read names no save. Targets of tests that the water
    // type's table has no row for count for nothing.
    static Entry entryFor(
        const ListedAquarium& aquarium, const QStringList& stored, const TargetRanges& targets, QDate today);

    // "heute", "gestern", "vor 3 Tagen".
    static QString daysAgoText(qint64 days);
};

} // namespace qm
