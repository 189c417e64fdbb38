#pragma once
// One aquarium as the record store holds it: a text-keyed map with fixed field names.

#include "core/value.h"

#include <QLatin1String>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

// An aquarium as the pages that offer the aquariums to pick from list it.
struct ListedAquarium {
    QString id;
    QString name; // as shown
    bool freshwater = true;
    friend bool operator==(const ListedAquarium&, const ListedAquarium&) = default;
};

class AquariumRecord {
public:
    static constexpr QLatin1String kId { "id" };
    static constexpr QLatin1String kName { "name" };
    static constexpr QLatin1String kWidth { "breite" };
    static constexpr QLatin1String kHeight { "hoehe" };
    static constexpr QLatin1String kDepth { "tiefe" };
    static constexpr QLatin1String kGlassThickness { "glasstaerke" };
    static constexpr QLatin1String kWaterlineGap { "wasserkante" };
    static constexpr QLatin1String kHardscape { "hardscape" };
    static constexpr QLatin1String kNetVolume { "nettovolumen" };
    static constexpr QLatin1String kImageBytes { "imageBytes" };
    static constexpr QLatin1String kFreshwater { "suesswasser" };

    // The eleven fields in the order a record written by the form holds them.
    static const QList<QLatin1String>& fieldOrder();
    // The measures and the volume, stored as decimal numbers.
    static const QList<QLatin1String>& numberFields();

    // Values in the store that are not maps (a hand-made backup can put them there) are no records.
    static bool isRecord(const Value& value);

    // The name as pages show it: every "_" of the stored name becomes a blank.
    static QString shownName(const QString& storedName);
    // The name as it is stored: control characters and line breaks removed, outer blanks
    // removed, every blank inside replaced by "_".
    static QString storedName(const QString& typedName);

    // A new random (version 4) UUID in its lowercase 36-character form without braces.
    static QString newAquariumId();
    // The text of an id or name field: a text as it stands, a whole number written out (a
    // hand-edited backup may bring one, still a usable key), anything else or nothing empty.
    static QString fieldText(const Value* field);
    // The net volume the form stored, in litres; nothing unless it is a number above 0.
    static std::optional<double> netVolumeOf(const Value& record);

    // The store's values as the pages that let the user pick an aquarium list them, in store
    // order: a value that is no record (handed to notRecord, when given), a record without an id
    // or a name field and one whose name shows empty are left out; a later record with an id
    // already listed takes that place. A record without a water type is a freshwater one.
    static QList<ListedAquarium> listed(
        const QList<Value>& values, const std::function<void(const Value&)>& notRecord = {});

    // The copy of a stored record that the form edits: all eleven fields in order, missing ones
    // filled in (a new id, an empty name, 0 for numbers, true for freshwater).
    static Value normalisedForEditing(
        const Value& stored, const std::function<QString()>& makeId = &AquariumRecord::newAquariumId);
};

} // namespace qm
