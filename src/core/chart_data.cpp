#include "core/chart_data.h"

#include "core/decimal_text.h"
#include "core/measurement_entry.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace qm {

namespace {

const QString kStampPattern = QStringLiteral("dd.MM.yyyy-HH:mm:ss");
constexpr qint64 kMsPerDay = 86400000;

// The stamp's wall-clock time in ms since the start of the Julian day count. A stamp written as
// the program writes it ("31.12.2024-23:59:00") is read by hand: Qt's pattern parser costs about
// 30 µs a stamp, the whole chart page's opening with years of saves. Anything else goes to that
// parser, so that its leniency decides as before.
std::optional<qint64> wallClockMs(const QString& stamp)
{
    static constexpr char kShape[] = "00.00.0000-00:00:00";
    if (stamp.size() == qsizetype(sizeof(kShape) - 1)) {
        const QChar* text = stamp.constData();
        bool shaped = true;
        for (qsizetype i = 0; i < stamp.size(); ++i) {
            const char16_t c = text[i].unicode();
            shaped &= kShape[i] == '0' ? c >= u'0' && c <= u'9' : c == char16_t(kShape[i]);
        }
        if (shaped) {
            const auto number = [text](int at, int digits) {
                int n = 0;
                for (int i = at; i < at + digits; ++i)
                    n = n * 10 + (text[i].unicode() - u'0');
                return n;
            };
            const QDate date(number(6, 4), number(3, 2), number(0, 2));
            const QTime time(number(11, 2), number(14, 2), number(17, 2));
            if (!date.isValid() || !time.isValid())
                return std::nullopt;
            return date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay();
        }
    }
    // Wall-clock order: the day and the time of day, without the cost of a time zone lookup.
    const QDateTime time = QDateTime::fromString(stamp, kStampPattern);
    if (!time.isValid())
        return std::nullopt;
    return time.date().toJulianDay() * kMsPerDay + time.time().msecsSinceStartOfDay();
}

// The key a seawater entry's short key stands for, or the key itself.
QString longKey(QStringView key, WaterType water)
{
    if (water == WaterType::Seawater) {
        for (const auto& [shortKey, testKey] : WaterTestCatalogue::seawaterShortKeys()) {
            if (key == shortKey)
                return testKey;
        }
    }
    return key.toString();
}

// The value under `key` (unique within an entry), looked for first at `place`, where it stood
// in the entry before: years of saves keep their keys in one order. `place` becomes its place.
std::optional<QStringView> valueAt(const MeasurementValues& values, QStringView key, qsizetype& place)
{
    if (place < values.size() && values.keyAt(place) == key)
        return values.valueAt(place);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values.keyAt(i) == key) {
            place = i;
            return values.valueAt(i);
        }
    }
    return std::nullopt;
}

struct PointValue {
    double y = 0;
    bool measured = false;
};

std::optional<PointValue> pointValue(QStringView raw, const EntryRange& range)
{
    const QStringView trimmed = raw.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.compare(u"zu hoch", Qt::CaseInsensitive) == 0)
        return PointValue { range.high, false };
    if (trimmed.compare(u"zu niedrig", Qt::CaseInsensitive) == 0)
        return PointValue { range.low, false };
    QString number;
    if (trimmed.contains(u',')) {
        number = trimmed.toString();
        number.replace(u',', u'.');
    }
    const std::optional<double> value = parseDecimal(number.isNull() ? trimmed : QStringView(number));
    if (!value)
        return std::nullopt;
    return PointValue { *value, true };
}

struct Stamp {
    const QString* text;
    std::optional<qint64> time;
    qsizetype entry; // in the history
};

// Stamps that cannot be read are compared with the others as texts; a merge sort never reads
// beyond its ranges, even where that comparison is not a consistent order.
bool before(const Stamp& a, const Stamp& b)
{
    if (a.time && b.time)
        return *a.time < *b.time;
    return *a.text < *b.text;
}

// Sorts the half-open range from..to; scratch must be at least as long as items. Five items split
// into two and three, and ranges below two are already in order.
void mergeSort(std::vector<Stamp>& items, std::vector<Stamp>& scratch, size_t from, size_t to)
{
    if (to - from < 2)
        return;
    const size_t mid = from + (to - from) / 2;
    mergeSort(items, scratch, from, mid);
    mergeSort(items, scratch, mid, to);
    size_t left = from;
    size_t right = mid;
    size_t out = from;
    // The right item goes first only when it is strictly earlier, so equal stamps keep their order
    // in the history.
    while (left < mid && right < to)
        scratch[out++] = before(items[right], items[left]) ? std::move(items[right++]) : std::move(items[left++]);
    while (left < mid)
        scratch[out++] = std::move(items[left++]);
    while (right < to)
        scratch[out++] = std::move(items[right++]);
    for (size_t i = from; i < to; ++i)
        items[i] = std::move(scratch[i]);
}

} // namespace

QList<PageRow> ChartData::chartLabels(WaterType water)
{
    return WaterTestCatalogue::pageRows(CataloguePage::Chart, water);
}

QString ChartData::labelOf(const QString& key, WaterType water)
{
    for (const PageRow& row : chartLabels(water)) {
        if (row.key == key)
            return row.label;
    }
    return key;
}

ChartData::Available ChartData::testsWithValues(const MeasurementHistory& history, WaterType water)
{
    Available available;
    QStringList allowed;
    for (const PageRow& row : chartLabels(water))
        allowed.append(row.key);
    // Once a key has had a value, nothing it says later can change the answer. Years of saves
    // repeat the same keys at the same places, so a key is compared with the one decided at its
    // place in the entry before it is looked up among all decided ones.
    QSet<QStringView> decided;
    std::vector<QStringView> decidedAt;
    for (const MeasurementHistory::Entry& entry : history) {
        const MeasurementValues& values = entry.values;
        if (decidedAt.size() < size_t(values.size()))
            decidedAt.resize(size_t(values.size()));
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QStringView key = values.keyAt(i);
            QStringView& known = decidedAt[size_t(i)];
            if (!known.isNull() && key == known)
                continue;
            if (values.valueAt(i).trimmed().isEmpty() || key == MeasurementEntry::kCommentKey || key == u"Mangan_A")
                continue;
            available.anyValue = true;
            known = key;
            if (decided.contains(key))
                continue;
            decided.insert(key);
            const QString test = longKey(key, water);
            if (allowed.contains(test) && !available.keys.contains(test)) {
                available.keys.append(test);
                // Every test the page lists has a value: nothing later can add one.
                if (available.keys.size() == allowed.size())
                    return available;
            }
        }
    }
    return available;
}

QString ChartData::resolveTestKey(const MeasurementHistory& history, WaterType water, const QString& key)
{
    if (water == WaterType::Freshwater)
        return key;
    for (const MeasurementHistory::Entry& entry : history) {
        if (entry.values.contains(key))
            return key;
    }
    for (const auto& [shortKey, testKey] : WaterTestCatalogue::seawaterShortKeys()) {
        if (testKey == key)
            return shortKey;
    }
    return key;
}

QList<ChartPoint> ChartData::points(
    const MeasurementHistory& history, WaterType water, const QString& key, ChartAxis axis, QDate from)
{
    if (key.isEmpty())
        return {};
    const QString readKey = resolveTestKey(history, water, key);
    const EntryRange range = WaterTestCatalogue::chartRange(key);

    std::vector<Stamp> stamps;
    stamps.reserve(size_t(history.size()));
    // The stored list is kept in the order of the saves: then there is nothing to sort.
    bool ordered = true;
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QString& text = history.at(i).stamp;
        stamps.push_back({ &text, wallClockMs(text), i });
        const Stamp& added = stamps.back();
        ordered = ordered && added.time && (i == 0 || !before(added, stamps[size_t(i) - 1]));
    }
    if (!ordered) {
        std::vector<Stamp> scratch(stamps.size());
        mergeSort(stamps, scratch, 0, stamps.size());
    }

    const std::optional<qint64> fromMs
        = from.isValid() ? std::optional<qint64>(from.toJulianDay() * kMsPerDay) : std::nullopt;
    QList<ChartPoint> points;
    points.reserve(qsizetype(stamps.size()));
    qsizetype place = 0;
    for (const Stamp& stamp : stamps) {
        if (fromMs && (!stamp.time || *stamp.time < *fromMs))
            continue;
        const auto raw = valueAt(history.at(stamp.entry).values, readKey, place);
        if (!raw)
            continue;
        const std::optional<PointValue> value = pointValue(*raw, range);
        if (!value)
            continue;
        double x = double(points.size());
        if (axis == ChartAxis::Time) {
            if (!stamp.time)
                continue;
            x = double(*stamp.time) / kMsPerDay;
        }
        points.append({ x, value->y, *stamp.text, stamp.time, value->measured });
    }
    return points;
}

QDate ChartData::spanStart(const MeasurementHistory& history, int days)
{
    std::optional<qint64> newest;
    for (const MeasurementHistory::Entry& entry : history) {
        const std::optional<qint64> time = wallClockMs(entry.stamp);
        if (time && (!newest || *time > *newest))
            newest = time;
    }
    if (!newest)
        return {};
    return QDate::fromJulianDay(*newest / kMsPerDay).addDays(-(qint64(days) - 1));
}

QList<CarePlace> ChartData::carePlaces(const QList<CareEvent>& events, const QList<ChartPoint>& points, ChartAxis axis)
{
    struct Timed {
        qint64 time;
        double x;
    };
    std::vector<Timed> timed;
    timed.reserve(size_t(points.size()));
    for (const ChartPoint& p : points) {
        if (p.timeMs)
            timed.push_back({ *p.timeMs, p.x });
    }
    // The points come ordered by time already, but an unreadable stamp among them was ordered
    // by its text.
    const auto earlier = [](const Timed& a, const Timed& b) { return a.time < b.time; };
    if (!std::is_sorted(timed.begin(), timed.end(), earlier))
        std::stable_sort(timed.begin(), timed.end(), earlier);

    // Ordered by time first, as small pairs: years of care are thousands of events.
    struct Event {
        qint64 time;
        qsizetype index;
    };
    std::vector<Event> byTime;
    byTime.reserve(size_t(events.size()));
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (const std::optional<qint64> time = wallClockMs(events.at(i).stamp))
            byTime.push_back({ *time, i });
    }
    const auto sooner = [](const Event& a, const Event& b) { return a.time < b.time; };
    if (!std::is_sorted(byTime.begin(), byTime.end(), sooner))
        std::stable_sort(byTime.begin(), byTime.end(), sooner);

    QList<CarePlace> places;
    places.reserve(qsizetype(byTime.size()));
    for (const auto& [time, index] : byTime) {
        CarePlace place { events.at(index), time, std::nullopt };
        if (!timed.empty() && time >= timed.front().time && time <= timed.back().time) {
            if (axis == ChartAxis::Time) {
                place.x = double(time) / kMsPerDay;
            } else {
                const auto after = std::lower_bound(
                    timed.begin(), timed.end(), time, [](const Timed& t, qint64 value) { return t.time < value; });
                if (after->time == time) {
                    place.x = after->x;
                } else {
                    const Timed& before = *std::prev(after);
                    const double share = double(time - before.time) / double(after->time - before.time);
                    place.x = before.x + share * (after->x - before.x);
                }
            }
        }
        places.append(std::move(place));
    }
    return places;
}

QString ChartData::initialTest(const MeasurementHistory& history, WaterType water, const QStringList& offered)
{
    for (const QString& key : offered) {
        const QString readKey = resolveTestKey(history, water, key);
        for (const MeasurementHistory::Entry& entry : history) {
            const auto raw = entry.values.find(readKey);
            if (!raw)
                continue;
            QString number = raw->trimmed().toString();
            number.replace(u',', u'.');
            if (parseDecimal(number))
                return key;
        }
    }
    return offered.isEmpty() ? QString() : offered.first();
}

// Rounding down drops the time of day: 2460676.5 becomes 2460676, which is 31.12.2024 again.
QDate ChartData::dateOf(double x)
{
    return QDate::fromJulianDay(qint64(std::floor(x)));
}

QString ChartData::historyDump(const MeasurementHistory& history)
{
    // Years of saves are megabytes of text: measured first, then written in place, piece by
    // piece, instead of grown a piece at a time.
    static constexpr QStringView kHeading = u"📁 Geladene Messdaten:";
    static constexpr QStringView kSave = u"\n   ";
    static constexpr QStringView kArrow = u" -> {";
    static constexpr QStringView kBetween = u", ";
    static constexpr QStringView kColon = u": ";
    static constexpr QStringView kEnd = u"}";
    qsizetype length = kHeading.size();
    for (const MeasurementHistory::Entry& entry : history) {
        length += kSave.size() + entry.stamp.size() + kArrow.size() + kEnd.size();
        for (qsizetype i = 0; i < entry.values.size(); ++i) {
            length += (i > 0 ? kBetween.size() : 0) + entry.values.keyAt(i).size() + kColon.size()
                + entry.values.valueAt(i).size();
        }
    }
    QString dump(length, Qt::Uninitialized);
    QChar* out = dump.data();
    const auto put = [&out](QStringView text) { out = std::copy(text.begin(), text.end(), out); };
    put(kHeading);
    for (const MeasurementHistory::Entry& entry : history) {
        put(kSave);
        put(entry.stamp);
        put(kArrow);
        for (qsizetype i = 0; i < entry.values.size(); ++i) {
            if (i > 0)
                put(kBetween);
            put(entry.values.keyAt(i));
            put(kColon);
            put(entry.values.valueAt(i));
        }
        put(kEnd);
    }
    return dump;
}

// Title "pH Wert" and name "Becken 1" give "Diagramm_pH_Wert_Becken_1.png".
QString ChartData::pictureFileName(const QString& title, const QString& shownName)
{
    QString name = QStringLiteral("Diagramm_") + title + u'_' + shownName + QStringLiteral(".png");
    // Only the title and the name can hold blanks; the fixed parts have none.
    name.replace(u' ', u'_');
    return name;
}

} // namespace qm
