#pragma once
// The text report of one aquarium and its newest saves that "Teilen" puts on the clipboard,
// and the naming of the copy of the aquarium's picture that goes with it.

#include "core/measurement_history.h"
#include "core/value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

class MeasurementReport {
public:
    // Why no report was made; the page tells the user.
    enum class Stop {
        NoAquariumSelected,
        NoHistory,
        AquariumNotFound,
        NoValues,
    };

    struct Input {
        std::optional<QString> selectedId;
        bool freshwater = true;
        const MeasurementHistory* history = nullptr; // as the table page loaded it
        QList<Value> storeValues; // the record store's values in store order
        std::optional<QString> storedVersion; // the preference "Version"
        QString programVersion; // stands in when none is stored
    };

    struct Outcome {
        std::optional<Stop> stop;
        QString text; // every line ends with "\n"
        QByteArray picture; // the aquarium's picture bytes, empty when it has none
    };

    static constexpr int kSavesInReport = 5;

    static Outcome buildReport(const Input& input);

    // Where the aquarium a report is about stands among the store's values: the first record
    // whose id reads as the selected one. Works on summaries (pictures left out) as on values,
    // so that a page reads only that one record whole.
    static std::optional<qsizetype> recordPosition(const QList<Value>& values, const QString& id);

    // "image/jpeg", "image/png", "image/gif" or "image/webp" by the first bytes; JPEG when
    // nothing else matches.
    static QString detectPictureType(const QByteArray& bytes);
    // prefix "_" microseconds "." extension of the media type ("aquarium_1741165200000000.png").
    static QString pictureFileName(const QString& prefix, qint64 microsecondsSinceEpoch, const QString& mediaType);

    // A stored measure: the shortest digits that read back as the same number, always with a
    // point and a digit after it (60 -> "60.0", 45.5 -> "45.5").
    static QString measureText(double value);
};

} // namespace qm
