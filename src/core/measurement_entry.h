#pragma once
// The text form of one saved measurement in an aquarium's history list, and the rules by which
// every reader and writer of that list treats it:
//   stamp "|" key "=" value (";" key "=" value)* ";kommentar=" comment
// Readers are tolerant: elements without exactly one "|" are skipped, malformed pieces ignored.

#include "core/measurement_history.h"
#include "core/measurement_values.h"
#include "core/water_test_catalogue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace qm {

class MeasurementEntry {
public:
    static constexpr QLatin1StringView kCommentKey { "kommentar" };
    // The value stored for a test without result and, after an edit, for an emptied field.
    static constexpr QLatin1StringView kNoValue { "-" };

    // Key of the history list of the aquarium with this id (the key catalogue's messungenKey).
    static QString historyKey(const QString& aquariumId);

    // "dd.MM.yyyy-HH:mm:ss" of a local date and time; the year without leading zeros.
    static QString formatStamp(const QDateTime& localTime);

    // Makes a typed comment (or any value) safe to store: ";" -> ",", then "=" -> "-", then
    // "|" -> "/". Without the last step one "|" would make every reader skip the whole entry.
    static QString sanitizeComment(QString text);

    // The element an entry page appends on save: one piece per test in the page's order, the
    // result text as shown ("" becomes "-"), and the typed comment, sanitised, as the last piece.
    static QString encode(
        const QString& stamp, const QList<std::pair<QString, QString>>& results, const QString& comment);

    // A stamp for a new element of a list whose elements begin with a stamp and "|" (a history,
    // a care log): that of `now`, or, when an element already begins with it, that of the first
    // later second no element begins with. Two elements with one stamp would show as one column
    // and go together on a delete.
    static QString uniqueStamp(const QStringList& list, const QDateTime& now);

    // One field of the table's edit dialog, as it was filled and as it is when saved.
    struct EditedField {
        QString key; // the row's key
        QString shown;
        QString edited;
    };

    // What the edit dialog shows in the field of a row: the value under the row's key, or, in a
    // seawater aquarium whose older saves used a short key ("pH" for "pH_7_96_M"), the value
    // under that short key, as the chart reads it; empty when the entry holds neither.
    static QString editText(const MeasurementValues& values, QStringView rowKey, WaterType water);

    // The element after the edit dialog's "Speichern". Only what the user changed is written:
    // every other piece stays in place byte for byte (keys the dialog does not show, malformed
    // pieces, untouched fields with their commas). A changed field replaces the piece it was
    // shown from, a short key included, by row key "=" its text sanitised like a comment, ","
    // as ".", and "-" for an empty text; a changed field the entry had no piece for is added
    // before the comment piece, or last if it is the comment. An element that does not decode
    // comes back unchanged.
    static QString applyEdit(const QString& element, WaterType water, const QList<EditedField>& fields);

    // One element: its stamp and values, or nothing when it does not hold exactly one "|".
    static std::optional<MeasurementHistory::Entry> decode(const QString& element);
    // The whole stored list, oldest first; a repeated stamp keeps its first place and takes the
    // values of its last element.
    static MeasurementHistory decodeList(const QStringList& list);

    // The local date and time a stamp names, or 1 January of year 0, 00:00:00 (Qt counts that
    // year as -1), which orders before every readable stamp, when the stamp cannot be read.
    static QDateTime parseStamp(QStringView stamp);
    // The date a stamp names, without its time; nothing when the stamp cannot be read. Cheaper
    // than parseStamp where only the calendar day counts.
    static std::optional<QDate> stampDate(QStringView stamp);
    // A number that orders stamps as their wall-clock times do; unreadable stamps get the
    // smallest. Cheaper than comparing QDateTimes when sorting years of saves.
    static qint64 stampOrderKey(QStringView stamp);

    // The element whose values the readers show for this stamp: the last element that holds
    // exactly one "|" and begins with the stamp followed by "|". Nothing when there is none.
    static std::optional<qsizetype> indexForEdit(const QStringList& list, QStringView stamp);
    // Applies an edit (applyEdit) to that element in place: the new element, or nothing (list
    // unchanged) when there is none.
    static std::optional<QString> editEntry(
        QStringList& list, QStringView stamp, WaterType water, const QList<EditedField>& fields);

    // Every element that begins with the stamp followed by "|", in list order.
    static QList<qsizetype> indicesForDelete(const QStringList& list, QStringView stamp);
    // Removes those elements, keeping the others in their order; gives how many went.
    static qsizetype removeEntries(QStringList& list, QStringView stamp);

private:
    class KeyIndex;
    static std::optional<MeasurementHistory::Entry> decodeElement(const QString& element, KeyIndex& keys);
};

} // namespace qm
