/*
 * Care events are stored as strings of the form "stamp|art=...;menge=...;notiz=...", and the stamp
 * before the bar identifies an element. Adding, replacing and removing work on the encoded list
 * itself, so elements that cannot be decoded stay in it untouched. For sorting and the CSV export
 * the list is first decoded into events. Texts are cleaned of the separators before they are
 * encoded, which is what lets the decoder split without any escapes.
 */
#include "core/care_log.h"

#include "core/history_csv.h"
#include "core/measurement_entry.h"

#include <algorithm>

namespace qm {

namespace {

constexpr QChar kBar = u'|';
const QString kKind = QStringLiteral("art");
const QString kAmount = QStringLiteral("menge");
const QString kNote = QStringLiteral("notiz");

// Without a bar the result is a null view, which compares equal to an empty string; callers must
// rule that case out themselves.
QStringView stampOf(QStringView element)
{
    const qsizetype bar = element.indexOf(kBar);
    return bar < 0 ? QStringView() : element.left(bar);
}

} // namespace

const QStringList& CareLog::kinds()
{
    static const QStringList list { QStringLiteral("Wasserwechsel"), QStringLiteral("Filter gereinigt"),
        QStringLiteral("Dünger"), QStringLiteral("Sonstiges") };
    return list;
}

// Replaces what would break an element apart: "a;b=c|d" becomes "a,b-c/d". The pair CR LF goes
// first, so that it leaves one blank and not two. Cleaning a cleaned text changes nothing.
QString CareLog::cleanText(QString typed)
{
    typed.replace(u';', u',');
    typed.replace(u'=', u'-');
    typed.replace(u'|', u'/');
    typed.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar breaking :
        { QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029), QChar(0x0B), QChar(0x0C), QChar(0x85) })
        typed.replace(breaking, u' ');
    return typed;
}

// The stamp is written as it is, so it must hold no bar: a second one makes the decoder refuse the
// element.
QString CareLog::encode(const CareEvent& event)
{
    return event.stamp + kBar + kKind + u'=' + cleanText(event.kind) + u';' + kAmount + u'=' + cleanText(event.amount)
        + u';' + kNote + u'=' + cleanText(event.note);
}

namespace {

// The few kinds and amounts that years of care repeat, each held once: a decoded log then
// shares their texts instead of holding thousands of copies.
class SharedTexts {
public:
    // Returning the held QString shares its data with the event. Once the list is full, further
    // new texts are still returned correctly, just not shared; the limit also keeps this linear
    // search short.
    QString text(QStringView value)
    {
        for (const QString& known : std::as_const(m_known)) {
            if (known == value)
                return known;
        }
        QString made = value.toString();
        if (m_known.size() < kMost)
            m_known.append(made);
        return made;
    }

private:
    static constexpr qsizetype kMost = 16;
    QList<QString> m_known;
};

// Kept apart so that many different amounts cannot use up the places of the kinds.
struct SharedFields {
    SharedTexts kinds;
    SharedTexts amounts;
};

// Needs exactly one bar, otherwise nullopt. Pieces without "=" and unknown keys are skipped,
// missing fields stay empty, and of a repeated key the last one counts. Notes are not shared, as
// shared holds only kinds and amounts.
std::optional<CareEvent> decodeElement(QStringView element, SharedFields* shared)
{
    const qsizetype bar = element.indexOf(kBar);
    if (bar < 0 || element.indexOf(kBar, bar + 1) >= 0)
        return std::nullopt;
    CareEvent event;
    event.stamp = element.left(bar).toString();
    const QStringView body = element.mid(bar + 1);
    // Piece by piece between the ";", the last one up to the end (an empty body is one piece).
    for (qsizetype start = 0; start <= body.size();) {
        qsizetype end = body.indexOf(u';', start);
        if (end < 0)
            end = body.size();
        const QStringView piece = body.sliced(start, end - start);
        // After the last piece this is size + 1, which ends the loop; a trailing ";" first yields
        // one more, empty piece.
        start = end + 1;
        // Only the first "=" splits, so "notiz=a=b" reads as the note "a=b".
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView key = piece.left(equals);
        const QStringView value = piece.sliced(equals + 1);
        if (key == kKind)
            event.kind = shared ? shared->kinds.text(value) : value.toString();
        else if (key == kAmount)
            event.amount = shared ? shared->amounts.text(value) : value.toString();
        else if (key == kNote)
            event.note = value.toString();
    }
    return event;
}

} // namespace

std::optional<CareEvent> CareLog::decode(QStringView element)
{
    return decodeElement(element, nullptr);
}

// Undecodable elements are dropped, so positions in the result need not match positions in list.
QList<CareEvent> CareLog::decodeList(const QStringList& list)
{
    QList<CareEvent> events;
    events.reserve(list.size());
    SharedFields shared;
    for (const QString& element : list) {
        if (std::optional<CareEvent> event = decodeElement(element, &shared))
            events.append(std::move(*event));
    }
    return events;
}

QDateTime CareLog::timeOf(const CareEvent& event)
{
    const QDateTime time = MeasurementEntry::parseStamp(event.stamp);
    // An invalid date has year 0 in Qt, so it too ends as a null QDateTime.
    return time.date().year() > 0 ? time : QDateTime();
}

QList<CareEvent> CareLog::newestFirst(QList<CareEvent> events)
{
    std::stable_sort(events.begin(), events.end(), [](const CareEvent& a, const CareEvent& b) {
        return MeasurementEntry::stampOrderKey(a.stamp) > MeasurementEntry::stampOrderKey(b.stamp);
    });
    return events;
}

// Replaces the first element stamped replacing at its old position, or appends when replacing is
// empty or not found. The stamp passed in with event is ignored: a new one is made from at.
CareLog::Written CareLog::withEvent(
    const QStringList& list, const QString& replacing, CareEvent event, const QDateTime& at)
{
    qsizetype place = -1;
    QStringList others = list;
    if (!replacing.isEmpty()) {
        for (qsizetype i = 0; i < list.size() && place < 0; ++i) {
            if (stampOf(list.at(i)) == replacing)
                place = i;
        }
        // The replaced element must not count as taken, or an edit that keeps its time would
        // collide with its own old stamp.
        if (place >= 0)
            others.removeAt(place);
    }
    event.stamp = MeasurementEntry::uniqueStamp(others, at);
    // encode cleans again, but the event handed back must carry the same texts as the stored
    // element.
    event.kind = cleanText(event.kind);
    event.amount = cleanText(event.amount);
    event.note = cleanText(event.note);
    Written written { list, event };
    if (place >= 0)
        written.list[place] = encode(event);
    else
        written.list.append(encode(event));
    return written;
}

// Drops every element with this stamp, not just the first. The positions noted in removed refer to
// the list as passed in and ascend, so inserting them into the result in that order restores it.
QStringList CareLog::withoutEvent(
    const QStringList& list, const QString& stamp, QList<std::pair<qsizetype, QString>>* removed)
{
    QStringList kept;
    kept.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The bar check matters for an empty stamp, which would otherwise match every element
        // without a bar.
        if (stampOf(list.at(i)) == stamp && list.at(i).contains(kBar)) {
            if (removed)
                removed->append({ i, list.at(i) });
            continue;
        }
        kept.append(list.at(i));
    }
    return kept;
}

// Spreadsheets take a cell with such a first character for a formula; the apostrophe makes it
// text, so "=1+1" becomes "'=1+1". An amount like "-5 ml" gets one too.
QString CareLog::inertCell(const QString& text)
{
    static const QString starters = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starters.contains(text.front()) ? u'\'' + text : text;
}

QByteArray CareLog::csv(const QList<CareEvent>& events)
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = QStringLiteral("Datum;Uhrzeit;Art;Menge;Notiz") + lineEnd;
    QList<CareEvent> oldestFirst = newestFirst(events);
    // Reversing also turns around events with equal order keys: they come out opposite to their
    // order in events.
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    for (const CareEvent& event : std::as_const(oldestFirst)) {
        // The stamp splits at its first dash into date and time; without a dash all of it goes
        // into the date column.
        const qsizetype dash = event.stamp.indexOf(u'-');
        const QStringList fields { HistoryCsv::quoted(dash < 0 ? event.stamp : event.stamp.left(dash)),
            HistoryCsv::quoted(dash < 0 ? QString() : event.stamp.mid(dash + 1)),
            HistoryCsv::quoted(inertCell(event.kind)), HistoryCsv::quoted(inertCell(event.amount)),
            HistoryCsv::quoted(inertCell(event.note)) };
        text += fields.join(u';') + lineEnd;
    }
    // The leading bytes are the UTF-8 byte order mark, by which spreadsheets recognise the
    // encoding and show umlauts correctly.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString CareLog::suggestedCsvName(const QString& shownName)
{
    return HistoryCsv::fileNameStem(shownName) + QStringLiteral("_Pflegebuch.csv");
}

} // namespace qm
