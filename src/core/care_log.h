#pragma once
// The care an aquarium got (a water change, a cleaned filter, fertiliser): one element per event
// in a preference list beside the history, "07.03.2025-09:05:00|art=Wasserwechsel;menge=30 %;
// notiz=…", the stamp unique within the list as the saves' stamps are.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace qm {

struct CareEvent {
    QString stamp; // "dd.MM.yyyy-HH:mm:ss", local time
    QString kind; // one of CareLog::kinds() when this program wrote it
    QString amount; // free text ("30 %", "5 ml")
    QString note;
    friend bool operator==(const CareEvent&, const CareEvent&) = default;
};

class CareLog {
public:
    // The choices of "Art", in the dialog's order.
    static const QStringList& kinds();

    // A typed text as an element can hold it: ";" "=" "|" become "," "-" "/", line breaks blanks.
    static QString cleanText(QString typed);
    // The element of an event; its texts are cleaned first.
    static QString encode(const CareEvent& event);
    // Nothing for an element without exactly one "|"; a missing part reads as empty, an unknown
    // one is ignored.
    static std::optional<CareEvent> decode(QStringView element);
    // Every event that reads, in the list's order.
    static QList<CareEvent> decodeList(const QStringList& list);
    // Newest first by the time the stamp names; an unreadable stamp counts as the oldest.
    static QList<CareEvent> newestFirst(QList<CareEvent> events);
    // The time an event's stamp names (invalid when it cannot be read).
    static QDateTime timeOf(const CareEvent& event);

    // The stored list with the event put in place of the element of `replacing` (appended when
    // that is empty or not in the list). The event's stamp is the first second from `at` that
    // no other element of the list holds.
    struct Written {
        QStringList list;
        CareEvent event; // as stored, with its stamp
    };
    static Written withEvent(const QStringList& list, const QString& replacing, CareEvent event, const QDateTime& at);
    // The stored list without the elements of that stamp, and what went with their places, so
    // that an undo can put them back.
    static QStringList withoutEvent(
        const QStringList& list, const QString& stamp, QList<std::pair<qsizetype, QString>>* removed);

    // UTF-8 with a byte order mark, ";" between fields, CRLF, oldest event first, columns
    // "Datum", "Uhrzeit", "Art", "Menge", "Notiz". A text that a spreadsheet would run as a
    // formula gets a leading "'".
    static QByteArray csv(const QList<CareEvent>& events);
    // A typed text as a spreadsheet cell that is never run as a formula.
    static QString inertCell(const QString& text);
    // "<name>_Pflegebuch.csv".
    static QString suggestedCsvName(const QString& shownName);
};

} // namespace qm
