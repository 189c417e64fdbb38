#include "core/measurement_entry.h"

#include "core/preference_keys.h"

#include <QDate>
#include <QSet>
#include <QTime>

namespace qm {

namespace {

constexpr QChar kEntrySeparator = u'|';
constexpr QChar kPieceSeparator = u';';
constexpr QChar kKeyValueSeparator = u'=';

struct StampFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Digits only, no sign, no blanks; -1 otherwise. Callers bound the length, so no overflow.
int parseDigits(QStringView text)
{
    if (text.isEmpty())
        return -1;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The stamp is read the way the date is rebuilt from it: "dd.MM.yyyy" turned round into
// "yyyy-MM-dd", then a strict "yyyy-MM-dd HH:mm:ss". A stamp without leading zeros fails, so it
// orders as the oldest rather than somewhere arbitrary.
std::optional<StampFields> parseStampFields(QStringView stamp)
{
    const qsizetype dash = stamp.indexOf(u'-');
    if (dash < 0 || stamp.indexOf(u'-', dash + 1) >= 0)
        return std::nullopt;
    const QStringView date = stamp.left(dash);
    const QStringView time = stamp.mid(dash + 1);

    const qsizetype dot1 = date.indexOf(u'.');
    const qsizetype dot2 = dot1 < 0 ? -1 : date.indexOf(u'.', dot1 + 1);
    if (dot2 < 0 || date.indexOf(u'.', dot2 + 1) >= 0)
        return std::nullopt;
    const QStringView dayText = date.left(dot1);
    const QStringView monthText = date.mid(dot1 + 1, dot2 - dot1 - 1);
    const QStringView yearText = date.mid(dot2 + 1);
    if (dayText.size() != 2 || monthText.size() != 2 || yearText.size() < 4 || yearText.size() > 6)
        return std::nullopt;
    if (time.size() != 8 || time[2] != u':' || time[5] != u':')
        return std::nullopt;

    StampFields f;
    f.day = parseDigits(dayText);
    f.month = parseDigits(monthText);
    f.year = parseDigits(yearText);
    f.hour = parseDigits(time.mid(0, 2));
    f.minute = parseDigits(time.mid(3, 2));
    f.second = parseDigits(time.mid(6, 2));
    // Qt takes -1 as a year before Christ, so a year that is not all digits must be refused here.
    if (f.year < 0 || f.hour < 0 || f.minute < 0 || f.second < 0)
        return std::nullopt;
    if (!QDate::isValid(f.year, f.month, f.day) || !QTime::isValid(f.hour, f.minute, f.second))
        return std::nullopt;
    return f;
}

void appendTwoDigits(QString& out, int value)
{
    out.append(QChar(u'0' + value / 10));
    out.append(QChar(u'0' + value % 10));
}

bool beginsWithStampAndSeparator(const QString& element, QStringView stamp)
{
    return element.size() > stamp.size() && element.at(stamp.size()) == kEntrySeparator && element.startsWith(stamp);
}

// The last piece the decoder reads under this key (it lets a later piece win), or -1.
qsizetype lastPieceWithKey(const QStringList& pieces, QStringView key)
{
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        const QStringView piece(pieces.at(i));
        const qsizetype eq = piece.indexOf(kKeyValueSeparator);
        if (eq >= 0 && piece.indexOf(kKeyValueSeparator, eq + 1) < 0 && piece.left(eq) == key)
            return i;
    }
    return -1;
}

// The key whose value the edit dialog shows for a row, or an empty text when there is none.
QStringView keyShownFor(const MeasurementValues& values, QStringView rowKey, WaterType water)
{
    if (values.contains(rowKey))
        return rowKey;
    if (water == WaterType::Seawater) {
        for (const auto& [shortKey, testKey] : WaterTestCatalogue::seawaterShortKeys()) {
            if (testKey == rowKey && values.contains(shortKey))
                return shortKey;
        }
    }
    return {};
}

} // namespace

// Numbers the keys met while decoding one history, so that the decoder can tell with a bit
// test whether an entry already holds a key instead of comparing it with all earlier ones.
// Entries repeat the keys of the previous entry in the same order, so that place is looked at
// first.
class MeasurementEntry::KeyIndex {
public:
    static constexpr qsizetype kCapacity = 64;

    // The key's number, or -1 once the index is full and the key is not in it.
    qsizetype numberOf(QStringView key, qsizetype position)
    {
        if (position < m_keys.size() && m_keys[position] == key)
            return position;
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == key)
                return i;
        }
        if (m_keys.size() == kCapacity)
            return -1;
        m_keys.append(key.toString());
        return m_keys.size() - 1;
    }

    qsizetype lastPieceCount = 0;

private:
    QList<QString> m_keys;
};

std::optional<MeasurementHistory::Entry> MeasurementEntry::decodeElement(const QString& element, KeyIndex& keys)
{
    const QStringView text(element);
    const qsizetype bar = text.indexOf(kEntrySeparator);
    if (bar < 0 || text.indexOf(kEntrySeparator, bar + 1) >= 0)
        return std::nullopt;
    if (text.size() > MeasurementValues::kMaxTextLength) {
        // Over two thousand million characters: no save is ever that long; not worth a wider index.
        qWarning("MeasurementEntry: element of %lld characters skipped", qlonglong(text.size()));
        return std::nullopt;
    }

    MeasurementHistory::Entry entry;
    entry.stamp = text.left(bar).toString();
    MeasurementValues& values = entry.values;
    values.m_text = element; // shared with the stored list, not copied
    values.m_pieces.reserve(keys.lastPieceCount + 1);

    quint64 seen = 0; // numbered keys already in this entry
    qsizetype position = 0;
    qsizetype start = bar + 1;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(kPieceSeparator, start);
        if (end < 0)
            end = text.size();
        const QStringView piece = text.mid(start, end - start);
        const qsizetype pieceStart = start;
        start = end + 1;

        const qsizetype eq = piece.indexOf(kKeyValueSeparator);
        if (eq < 0 || piece.indexOf(kKeyValueSeparator, eq + 1) >= 0)
            continue;
        const QStringView key = piece.left(eq);
        const MeasurementValues::Piece found { qint32(pieceStart), qint32(eq), qint32(pieceStart + eq + 1),
            qint32(piece.size() - eq - 1) };
        const qsizetype number = keys.numberOf(key, position);
        const quint64 bit = number >= 0 ? quint64(1) << number : 0;
        const qsizetype earlier = (bit != 0 && (seen & bit) == 0) ? -1 : values.indexOf(key);
        if (earlier >= 0) {
            values.m_pieces[earlier].valueStart = found.valueStart;
            values.m_pieces[earlier].valueLength = found.valueLength;
        } else {
            values.m_pieces.append(found);
        }
        seen |= bit;
        ++position;
    }
    keys.lastPieceCount = values.m_pieces.size();
    return entry;
}

QString MeasurementEntry::historyKey(const QString& aquariumId)
{
    return prefkeys::historyListKey(aquariumId);
}

QString MeasurementEntry::formatStamp(const QDateTime& localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    QString stamp;
    stamp.reserve(19);
    appendTwoDigits(stamp, date.day());
    stamp.append(u'.');
    appendTwoDigits(stamp, date.month());
    stamp.append(u'.');
    stamp.append(QString::number(date.year()));
    stamp.append(u'-');
    appendTwoDigits(stamp, time.hour());
    stamp.append(u':');
    appendTwoDigits(stamp, time.minute());
    stamp.append(u':');
    appendTwoDigits(stamp, time.second());
    return stamp;
}

QString MeasurementEntry::sanitizeComment(QString text)
{
    text.replace(kPieceSeparator, u',');
    text.replace(kKeyValueSeparator, u'-');
    text.replace(kEntrySeparator, u'/');
    return text;
}

QString MeasurementEntry::encode(
    const QString& stamp, const QList<std::pair<QString, QString>>& results, const QString& comment)
{
    QString element;
    element.reserve(stamp.size() + results.size() * 24 + 12 + comment.size());
    element.append(stamp).append(kEntrySeparator);
    for (const auto& [key, result] : results) {
        // Result texts never hold a separator; sanitising anyway keeps the entry readable if
        // one ever did.
        element.append(key).append(kKeyValueSeparator);
        element.append(result.isEmpty() ? QString(kNoValue) : sanitizeComment(result));
        element.append(kPieceSeparator);
    }
    element.append(kCommentKey).append(kKeyValueSeparator).append(sanitizeComment(comment));
    return element;
}

QString MeasurementEntry::uniqueStamp(const QStringList& list, const QDateTime& now)
{
    QSet<QStringView> taken;
    taken.reserve(list.size());
    for (const QString& element : list) {
        const qsizetype bar = element.indexOf(kEntrySeparator);
        if (bar >= 0)
            taken.insert(QStringView(element).left(bar));
    }
    // Real seconds, not wall-clock ones: in the hour the clocks go back the next second's text
    // may be one that was written an hour ago, and it is skipped like any other. A text comes
    // round at most twice, so one of the first 2n+1 seconds is free; only a time that cannot
    // be read runs out of them.
    for (qsizetype later = 0; later <= 2 * list.size(); ++later) {
        QString stamp = formatStamp(now.addSecs(later));
        if (!taken.contains(stamp))
            return stamp;
    }
    qWarning("MeasurementEntry: no free stamp after an unreadable time");
    return formatStamp(now);
}

QString MeasurementEntry::editText(const MeasurementValues& values, QStringView rowKey, WaterType water)
{
    const QStringView key = keyShownFor(values, rowKey, water);
    return key.isNull() ? QString() : values.value(key);
}

QString MeasurementEntry::applyEdit(const QString& element, WaterType water, const QList<EditedField>& fields)
{
    const auto decoded = decode(element);
    if (!decoded)
        return element;
    const qsizetype bodyStart = decoded->stamp.size() + 1;
    QStringList pieces;
    if (bodyStart < element.size())
        pieces = element.mid(bodyStart).split(kPieceSeparator);

    QStringList added;
    QString addedComment;
    for (const EditedField& field : fields) {
        if (field.edited == field.shown)
            continue;
        // Sanitised first, so that a ";" typed into the comment ends up as "." like a ",".
        QString value = sanitizeComment(field.edited);
        value.replace(u',', u'.');
        if (value.isEmpty())
            value = kNoValue;
        QString piece = field.key + kKeyValueSeparator + value;

        // A value shown from a short key goes back under the row's key in the short key's
        // place: the table, the report and the export read only the row's key, and the entry
        // must not hold the test twice.
        const QStringView shownKey = keyShownFor(decoded->values, field.key, water);
        const qsizetype at = shownKey.isNull() ? -1 : lastPieceWithKey(pieces, shownKey);
        if (at >= 0)
            pieces[at] = std::move(piece);
        else if (field.key == kCommentKey)
            addedComment = std::move(piece);
        else
            added.append(std::move(piece));
    }

    if (!added.isEmpty()) {
        const qsizetype comment = lastPieceWithKey(pieces, QString(kCommentKey));
        const qsizetype insertAt = comment >= 0 ? comment : pieces.size();
        for (qsizetype i = 0; i < added.size(); ++i)
            pieces.insert(insertAt + i, added.at(i));
    }
    if (!addedComment.isEmpty())
        pieces.append(addedComment);
    return element.left(bodyStart) + pieces.join(kPieceSeparator);
}

std::optional<MeasurementHistory::Entry> MeasurementEntry::decode(const QString& element)
{
    KeyIndex keys;
    return decodeElement(element, keys);
}

MeasurementHistory MeasurementEntry::decodeList(const QStringList& list)
{
    MeasurementHistory history;
    history.reserve(list.size());
    KeyIndex keys;
    for (const QString& element : list) {
        if (auto entry = decodeElement(element, keys))
            history.insert(entry->stamp, std::move(entry->values));
    }
    return history;
}

QDateTime MeasurementEntry::parseStamp(QStringView stamp)
{
    if (const auto f = parseStampFields(stamp))
        return QDateTime(QDate(f->year, f->month, f->day), QTime(f->hour, f->minute, f->second));
    return QDateTime(QDate(-1, 1, 1), QTime(0, 0));
}

std::optional<QDate> MeasurementEntry::stampDate(QStringView stamp)
{
    if (const auto f = parseStampFields(stamp))
        return QDate(f->year, f->month, f->day);
    return std::nullopt;
}

qint64 MeasurementEntry::stampOrderKey(QStringView stamp)
{
    const auto f = parseStampFields(stamp);
    if (!f)
        return 0; // year 0, before every readable stamp (their years are at least 1)
    qint64 key = f->year;
    key = key * 12 + (f->month - 1);
    key = key * 31 + (f->day - 1);
    key = key * 24 + f->hour;
    key = key * 60 + f->minute;
    key = key * 60 + f->second;
    return key;
}

std::optional<qsizetype> MeasurementEntry::indexForEdit(const QStringList& list, QStringView stamp)
{
    // The readers let a later element with the same stamp win, so an edit written to an earlier
    // one would vanish on the next load: change the one that is shown.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QString& element = list.at(i);
        if (beginsWithStampAndSeparator(element, stamp) && element.indexOf(kEntrySeparator, stamp.size() + 1) < 0)
            return i;
    }
    return std::nullopt;
}

std::optional<QString> MeasurementEntry::editEntry(
    QStringList& list, QStringView stamp, WaterType water, const QList<EditedField>& fields)
{
    // The stored element, not the values the readers decoded from it: those hold neither the
    // malformed pieces nor the earlier pieces of a repeated key, which must stay as they are.
    const auto index = indexForEdit(list, stamp);
    if (!index)
        return std::nullopt;
    list[*index] = applyEdit(list.at(*index), water, fields);
    return list.at(*index);
}

QList<qsizetype> MeasurementEntry::indicesForDelete(const QStringList& list, QStringView stamp)
{
    // The "|" belongs to the match: a stamp that is the beginning of another stamp (the empty
    // stamp of an element "|..." is the beginning of every element) must not take others along.
    QList<qsizetype> indices;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (beginsWithStampAndSeparator(list.at(i), stamp))
            indices.append(i);
    }
    return indices;
}

qsizetype MeasurementEntry::removeEntries(QStringList& list, QStringView stamp)
{
    return list.removeIf([stamp](const QString& element) { return beginsWithStampAndSeparator(element, stamp); });
}

} // namespace qm
