// quellmolch-tool make-dataset: fills a documents and an application data folder with aquariums,
// histories and settings through the program's own storage code, for benchmarks and for trying
// the program out. The data are made from a fixed seed, so every run writes the same values.
#include "core/aquarium_record.h"
#include "core/calibration_table.h"
#include "core/care_log.h"
#include "core/kept_readings.h"
#include "core/measurement_entry.h"
#include "core/net_volume.h"
#include "core/preference_keys.h"
#include "core/result_calculator.h"
#include "core/table_location.h"
#include "core/target_range.h"
#include "core/water_test_catalogue.h"
#include "storage/aquarium_store.h"
#include "storage/asset_store.h"
#include "storage/preference_store.h"
#include "tool/commands.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextStream>
#include <QtEndian>

#include <cmath>

namespace qm::tool {

namespace {

// The rows in planFor fill this by position, so the order of the fields must not change without
// them.
struct AquariumPlan {
    QString name;
    bool freshwater;
    double breite, hoehe, tiefe, glasstaerke, wasserkante, hardscape;
};

struct DatasetPlan {
    QList<AquariumPlan> aquariums;
    // In the decade plan this is also the number of days the care log covers, one save a day.
    int savesPerAquarium;
    int pictureBytes; // 0: no picture
    // Ten years of daily saves calculated from readings, with the readings kept and the care
    // the tanks got.
    bool decade = false;
};

// Every word but "decade" and "small" gives the large plan; runMakeDataset lets only the three
// known words through.
DatasetPlan planFor(const QString& size)
{
    if (size == QLatin1String("decade"))
        return { {
                     { QStringLiteral("Wohnzimmer Becken"), true, 100, 50, 40, 8, 3, 12 },
                     { QStringLiteral("Garnelen Nano"), true, 30, 30, 30, 4, 2, 1.5 },
                     { QStringLiteral("Pflanzen_Scape"), true, 120, 55, 50, 10, 4, 25 },
                     { QStringLiteral("Zucht 54"), true, 60, 30, 30, 5, 2, 3 },
                     { QStringLiteral("Schwarzwasser"), true, 80, 40, 35, 6, 3, 8 },
                     { QStringLiteral("Riff 300"), false, 150, 60, 60, 12, 5, 40 },
                     { QStringLiteral("Meer Cube"), false, 60, 60, 60, 10, 4, 15 },
                     { QStringLiteral("Korallen Zucht"), false, 100, 40, 50, 10, 4, 10 },
                     { QStringLiteral("Nano Riff"), false, 40, 40, 40, 6, 2, 6 },
                     { QStringLiteral("Quarantäne"), false, 60, 30, 30, 5, 2, 0 },
                 },
            3650, 3 * 1024 * 1024, true };
    if (size == QLatin1String("small"))
        return { { { QStringLiteral("Wohnzimmer Becken"), true, 100, 50, 40, 8, 3, 12 } }, 10, 0 };
    return { {
                 { QStringLiteral("Wohnzimmer Becken"), true, 100, 50, 40, 8, 3, 12 },
                 { QStringLiteral("Garnelen Nano"), true, 30, 30, 30, 4, 2, 1.5 },
                 { QStringLiteral("Pflanzen_Scape"), true, 120, 55, 50, 10, 4, 25 },
                 { QStringLiteral("Riff 300"), false, 150, 60, 60, 12, 5, 40 },
                 { QStringLiteral("Meer Cube"), false, 60, 60, 60, 10, 4, 15 },
             },
        1000, 3 * 1024 * 1024 };
}

// A real picture file (an uncompressed 24-bit BMP: a water-like gradient) of about the given
// size, so that the pages can show what the benchmarks store.
QByteArray makePicture(int approxBytes, int variant)
{
    // Only the height follows the wanted size. 3 * 1024 * 1024 bytes at 3072 bytes a row give 1024
    // rows and a file of 3145782 bytes with the header; a size below one row still gives one row.
    const int width = 1024;
    // BMP rows must end on a multiple of four bytes. The pixel loop writes no padding, so another
    // width has to keep this true.
    const int rowBytes = width * 3; // a multiple of 4: no row padding
    const int height = std::max(1, approxBytes / rowBytes);
    const int pixelBytes = rowBytes * height;
    // The zero fill also sets the header fields not written below, among them the compression
    // field, where 0 means uncompressed.
    QByteArray bmp(54 + pixelBytes, '\0');
    auto* d = reinterpret_cast<uchar*>(bmp.data());
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), d + 2);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(width, d + 18);
    // A positive height tells readers that the first row stored is the lowest one of the picture.
    qToLittleEndian<qint32>(height, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(24, d + 28);
    qToLittleEndian<quint32>(quint32(pixelBytes), d + 34);
    uchar* p = d + 54;
    for (int y = 0; y < height; ++y) {
        const double depth = double(y) / height; // rows run bottom-up
        for (int x = 0; x < width; ++x) {
            // Lies between 0 and 1, with the variant shifting its phase so that the aquariums get
            // different pictures. The channel sums below stay within a byte: blue, the largest,
            // reaches at most 120 + 100 + 20 = 240.
            const double wave = 0.5 + 0.5 * std::sin(x * 0.02 + y * 0.005 + variant);
            *p++ = uchar(120 + 100 * depth + 20 * wave); // blue
            *p++ = uchar(60 + 90 * depth + 30 * wave * (variant % 2)); // green
            *p++ = uchar(20 + 30 * depth); // red
        }
    }
    return bmp;
}

QString resultFor(const TestDescriptor& test, QRandomGenerator& rng)
{
    const double roll = rng.generateDouble();
    if (roll < 0.04)
        return {}; // not measured this time: stored as "-"
    switch (test.calculation) {
    case CalculationKind::Drops:
        // The upper bound is exclusive, so the counts run from 3 to 14, written as "3.00" to
        // "14.00".
        return QString::number(double(rng.bounded(3, 15)), 'f', 2);
    case CalculationKind::ManganesePair:
        return QString::number(0.4 + rng.generateDouble() * 1.2, 'f', 2);
    default:
        break;
    }
    if (!test.entryRange)
        return QString::number(rng.generateDouble() * 10, 'f', 2);
    if (roll < 0.06)
        return QStringLiteral("zu hoch");
    if (roll < 0.08)
        return QStringLiteral("zu niedrig");
    const auto [low, high] = *test.entryRange;
    // Most readings sit in the lower third of a test's range, as in a kept tank.
    const double t = std::pow(rng.generateDouble(), 1.8);
    // The exponent pulls the draws towards the low end: 0.5 becomes about 0.29, which in a range
    // of 0 to 10 gives 2.87.
    return QString::number(low + (high - low) * t, 'f', 2);
}

QString commentFor(int save, QRandomGenerator& rng)
{
    static const QStringList comments = {
        QStringLiteral("nach WW"),
        QStringLiteral("vor WW, Pflanzen gedüngt"),
        QStringLiteral("neue Tests, Charge 2025"),
        QStringLiteral("Wasser trüb, Filter gereinigt"),
        QStringLiteral("Fische gefüttert, Licht aus"),
        QStringLiteral("Kontrolle"),
    };
    // Saves 0, 3, 6 and so on get a comment. The others return before drawing, so changing this
    // rule also changes every random value that follows.
    if (save % 3 != 0)
        return {};
    return comments[int(rng.bounded(qsizetype(comments.size())))];
}

Value recordFor(const AquariumPlan& plan, const QByteArray& picture)
{
    Value record;
    // The id is made here and nowhere else; runMakeDataset reads it back from the record to build
    // the keys of the history and the other lists.
    record.set(AquariumRecord::kId, Value::fromText(AquariumRecord::newAquariumId()));
    record.set(AquariumRecord::kName, Value::fromText(AquariumRecord::storedName(plan.name)));
    record.set(AquariumRecord::kWidth, Value::fromDouble(plan.breite));
    record.set(AquariumRecord::kHeight, Value::fromDouble(plan.hoehe));
    record.set(AquariumRecord::kDepth, Value::fromDouble(plan.tiefe));
    record.set(AquariumRecord::kGlassThickness, Value::fromDouble(plan.glasstaerke));
    record.set(AquariumRecord::kWaterlineGap, Value::fromDouble(plan.wasserkante));
    record.set(AquariumRecord::kHardscape, Value::fromDouble(plan.hardscape));
    // Worked out from the same measures as stored above, so that the record's volume agrees with
    // its dimensions.
    const double net = NetVolume::netVolume(NetVolume::Measures {
        plan.breite, plan.hoehe, plan.tiefe, plan.glasstaerke, plan.wasserkante, plan.hardscape });
    record.set(AquariumRecord::kNetVolume, Value::fromDouble(net));
    // No picture is stored as null, not as an empty byte string.
    record.set(AquariumRecord::kImageBytes, picture.isEmpty() ? Value::null() : Value::fromBytes(picture));
    record.set(AquariumRecord::kFreshwater, Value::fromBool(plan.freshwater));
    return record;
}

// Makes the results directly from random numbers, without readings or settings, which is why the
// small and large plans need no calibration tables. Stamps are made first, then one encoded entry
// per stamp, oldest first.
QStringList historyFor(const AquariumPlan& plan, int saves, QRandomGenerator& rng)
{
    const auto& tests = WaterTestCatalogue::entryTests(plan.freshwater ? WaterType::Freshwater : WaterType::Seawater);
    // Saves every few days in the evening, the newest on 1 December 2025.
    QDate day(2025, 12, 1);
    QList<QDateTime> stamps;
    for (int i = 0; i < saves; ++i) {
        // The days are walked backwards from the newest, so prepending leaves the list in
        // ascending order. The added time is below three hours, which keeps a stamp before 21:00
        // and on its own day.
        stamps.prepend(QDateTime(day, QTime(18, 0, 0).addSecs(rng.bounded(0, 3 * 3600))));
        // One to three days back, the upper bound being exclusive: ten saves reach back between 9
        // and 27 days.
        day = day.addDays(-rng.bounded(1, 4));
    }
    QStringList history;
    history.reserve(saves);
    for (int i = 0; i < saves; ++i) {
        QList<std::pair<QString, QString>> results;
        results.reserve(tests.size());
        for (const auto& test : tests)
            results.append({ test.key, resultFor(test, rng) });
        history << MeasurementEntry::encode(MeasurementEntry::formatStamp(stamps[i]), results, commentFor(i, rng));
    }
    return history;
}

// Ten years of daily saves, each result calculated by the program's own rule from a reading
// that drifts from day to day as a tank's water does, with the readings kept beside the
// history as an entry page keeps them.
class DecadeHistory {
public:
    // Keeps references to the preferences and tables, which must outlive the object. Settings must
    // not change while it lives either, since spans and results are remembered under keys that do
    // not name the settings.
    DecadeHistory(const PreferenceReader& prefs, TableSource& tables, WaterType water)
        : m_prefs(prefs)
        , m_tables(tables)
        , m_water(water)
        , m_calculator(water, prefs, tables)
    { }

    // Works through the days from the oldest to the newest, each in two passes: first the readings
    // of all tests, then the results. The manganese results need both readings of the pair, so
    // calculating within the first pass would miss a partner that comes later in the list.
    void make(int saves, QRandomGenerator& rng, QStringList& history, QStringList& readings)
    {
        const auto& tests = WaterTestCatalogue::entryTests(m_water);
        QHash<QString, double> level; // where each test's reading stands in its span, 0 to 1
        // Starting levels lie between 0 and 0.5; one below 0.15 is lifted to that by the clamp on
        // the first day.
        for (const TestDescriptor& test : tests)
            level.insert(test.key, rng.generateDouble() * 0.5);
        const QDate newest(2025, 12, 1);
        history.reserve(saves);
        readings.reserve(saves);
        for (int i = 0; i < saves; ++i) {
            // With 3650 saves, i = 0 lies 3649 days before the newest day, on 5 December 2015, and
            // i = 3649 falls on 1 December 2025 itself.
            const QDateTime at(newest.addDays(i - saves + 1), QTime(18, 0, 0).addSecs(rng.bounded(0, 3 * 3600)));
            const QString stamp = MeasurementEntry::formatStamp(at);
            PageInputs inputs;
            for (const TestDescriptor& test : tests) {
                double& t = level[test.key];
                // Moves by at most 0.04 a day in either direction. The clamp keeps readings away
                // from both ends of the span, and since the step comes before the skip below, the
                // level drifts on through days without a test.
                t = std::clamp(t + (rng.generateDouble() - 0.5) * 0.08, 0.15, 0.85);
                // Now and then a test is not made that day.
                if (rng.generateDouble() < 0.04)
                    continue;
                inputs.insert(test.key, RowInput { QStringLiteral("1"), readingAt(test, t) });
            }
            // Records the photometer and both factors as the settings hold them now, so the
            // settings have to be written before make is called.
            SaveInputs kept { prefkeys::photometerId(m_prefs), prefkeys::calculationFactor(m_prefs, prefkeys::kFaktorF),
                prefkeys::calculationFactor(m_prefs, prefkeys::kFaktorK), {} };
            QList<std::pair<QString, QString>> results;
            for (const TestDescriptor& test : tests) {
                // A test skipped that day still gets its row, with factor 1 and an empty reading
                // and result, so each save lists all tests in the catalogue's order.
                const RowInput row = inputs.value(test.key, RowInput { QStringLiteral("1"), QString() });
                const QString result = row.reading.isEmpty() ? QString() : resultOf(test.key, row, inputs);
                results.append({ test.key, result });
                // The series is kept only for tests that offer a choice of series; for the others
                // the field stays empty.
                kept.rows.append({ test.key, row.reading, row.factor,
                    WaterTestCatalogue::seriesOptions(test.key).isEmpty() ? QString()
                                                                          : prefkeys::series(m_prefs, test.key),
                    result });
            }
            history << MeasurementEntry::encode(stamp, results, commentFor(i, rng));
            // elementFor may give nothing, so the list of readings can be shorter than the
            // history. Entries belong together by their stamp, not by their position.
            if (const std::optional<QString> element = KeptReadingsList::elementFor(stamp, kept))
                readings << *element;
        }
    }

private:
    // A reading of the table's span (or a count of drops) at the share t of it.
    QString readingAt(const TestDescriptor& test, double t)
    {
        // At t = 0.5 this gives 3 + 5 = 8 drops, the manganese case below 200 + 150 = 350, and a
        // table spanning 300 to 800 a reading of 550. All are whole numbers, which also lets the
        // same reading recur and be found in m_results.
        if (test.calculation == CalculationKind::Drops)
            return QString::number(3 + int(std::lround(t * 10)));
        if (test.calculation == CalculationKind::ManganesePair)
            return QString::number(200 + int(std::lround(t * 300)));
        const auto [low, high] = spanOf(test.key);
        return QString::number(int(std::lround(low + t * (high - low))));
    }

    // The lowest and highest reading in the test's calibration table for the series and photometer
    // set. A table that is missing or has no entries leaves the span at 300 to 800; that answer is
    // remembered too, so a failed load is not tried again each day.
    std::pair<double, double> spanOf(const QString& key)
    {
        if (const auto it = m_spans.constFind(key); it != m_spans.constEnd())
            return *it;
        std::pair<double, double> span { 300, 800 };
        const Result<QString> text
            = m_tables.loadTable({ prefkeys::series(m_prefs, key), prefkeys::photometerId(m_prefs), key });
        if (text) {
            const CalibrationTable table = CalibrationTable::parse(*text);
            if (!table.isEmpty()) {
                // Starts from the first entry instead of the default span, whose 300 and 800 would
                // otherwise widen a narrower table. The loop looks at all entries and so does not
                // depend on their order.
                span = { table.entries().constFirst().reading, table.entries().constFirst().reading };
                for (const CalibrationEntry& e : table.entries())
                    span = { std::min(span.first, e.reading), std::max(span.second, e.reading) };
            }
        }
        m_spans.insert(key, span);
        return span;
    }

    // The same reading gives the same result: each is calculated once.
    QString resultOf(const QString& key, const RowInput& row, const PageInputs& inputs)
    {
        // Either result of the pair depends on both readings, so both go into the memo key:
        // Mangan_A at 350 with Mangan_B at 410 gives "Mangan_A|350|350|410". The factor is left
        // out because make sets it to 1 in every row; with varying factors it would have to be
        // part of the key.
        const bool pair = key == QLatin1String("Mangan_A") || key == QLatin1String("Mangan_B");
        const QString memo = key + u'|' + row.reading
            + (pair ? u'|' + inputs.value(QStringLiteral("Mangan_A")).reading + u'|'
                        + inputs.value(QStringLiteral("Mangan_B")).reading
                    : QString());
        if (const auto it = m_results.constFind(memo); it != m_results.constEnd())
            return *it;
        // A calculation without a result for the key becomes an empty string, which is remembered
        // like any other result.
        const QString result = m_calculator.calculate(key, inputs).resultFor(key).value_or(QString());
        m_results.insert(memo, result);
        return result;
    }

    const PreferenceReader& m_prefs;
    TableSource& m_tables;
    WaterType m_water;
    ResultCalculator m_calculator;
    // Filled by spanOf, by test key alone: water type, series and photometer stay the same for the
    // life of the object.
    QHash<QString, std::pair<double, double>> m_spans;
    QHash<QString, QString> m_results;
};

// The care of ten years: a water change every week, fertiliser every other day, the filter
// cleaned every month, now and then something else.
QStringList careFor(int days, QRandomGenerator& rng)
{
    const QDate newest(2025, 12, 1);
    QStringList list;
    for (int i = 0; i < days; ++i) {
        // Counts the days as DecadeHistory::make does, so that for the same number both lists
        // cover the same dates.
        const QDate day = newest.addDays(i - days + 1);
        // Takes the day by reference and a fixed hour, so a care entry's time uses up no random
        // number.
        auto add = [&](const QString& kind, const QString& amount, const QString& note, int hour) {
            list << CareLog::encode(
                { MeasurementEntry::formatStamp(QDateTime(day, QTime(hour, 0))), kind, amount, note });
        };
        // Days 3, 10, 17 and so on. The amount is 20, 25, 30 or 35 %, as the upper bound of the
        // draw is exclusive.
        if (i % 7 == 3)
            add(QStringLiteral("Wasserwechsel"), QString::number(20 + 5 * rng.bounded(0, 4)) + QStringLiteral(" %"),
                QString(), 10);
        if (i % 2 == 0)
            add(QStringLiteral("Dünger"), QString::number(2 + rng.bounded(0, 4)) + QStringLiteral(" ml"), QString(), 9);
        if (i % 30 == 11)
            add(QStringLiteral("Filter gereinigt"), QString(), QStringLiteral("Schwämme ausgewaschen"), 11);
        // Drawn on every day whether or not an entry follows; over 3650 days about 36 entries come
        // out.
        if (rng.generateDouble() < 0.01)
            add(QStringLiteral("Sonstiges"), QString(), QStringLiteral("Pflanzen geschnitten"), 12);
    }
    return list;
}

// Targets and intervals as a keeper sets them for the tests watched most, set so that the
// generated values lie outside some of them now and then, not always.
QStringList targetsFor(const AquariumPlan& plan)
{
    // The test keys differ between fresh and sea water, so the lists are not interchangeable. A
    // missing limit leaves that side open, as for Nitrat, which has only an upper one; GH has
    // neither and carries just its interval.
    const QList<TargetRange> ranges = plan.freshwater
        ? QList<TargetRange> {
              { QStringLiteral("Nitrat"), std::nullopt, 25.0, 7 },
              { QStringLiteral("Phosphat"), 0.1, 2.0, 14 },
              { QStringLiteral("KH"), 4.0, 12.0, 7 },
              { QStringLiteral("GH"), std::nullopt, std::nullopt, 14 },
          }
        : QList<TargetRange> {
              { QStringLiteral("Nitrat_M"), std::nullopt, 10.0, 7 },
              { QStringLiteral("Calcium_25_M"), 250.0, 450.0, 7 },
              { QStringLiteral("Magnesium_M"), 300.0, 1400.0, 14 },
              { QStringLiteral("KH"), 6.0, 12.0, 3 },
          };
    QStringList list;
    for (const TargetRange& range : ranges)
        list << TargetRanges::encode(range);
    return list;
}

// Waited for by the flush at the end.
void writeSettings(PreferenceStore& prefs)
{
    (void)prefs.writeBool(prefkeys::kSeenOnboarding, true);
    (void)prefs.writeString(prefkeys::kVersion, QStringLiteral("1.0.1"));
    (void)prefs.writeString(prefkeys::kPhotometerType, QStringLiteral("R513"));
    (void)prefs.writeString(prefkeys::kPhotometerSerial, QStringLiteral("4711"));
    (void)prefs.writeString(prefkeys::kPhotometerId, QStringLiteral("112"));
    (void)prefs.writeString(prefkeys::kFaktorF, QStringLiteral("0.80"));
    (void)prefs.writeString(prefkeys::kFaktorK, QStringLiteral("0.81"));
    (void)prefs.writeString(prefkeys::seriesKey(QStringLiteral("Nitrat")), QStringLiteral("18"));
}

} // namespace

// Checks everything that can refuse the run before it writes anything: arguments first, then the
// locks, then that both stores are empty. Returns 2 for wrong arguments, 1 when a store cannot be
// held, is not empty or cannot be written, and 0 when all is written.
int runMakeDataset(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString size;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An option that comes last has no value, matches none of the cases and ends in the error
        // below.
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--documents") && hasValue) {
            documents = args[++i];
        } else if (arg == QLatin1String("--appdata") && hasValue) {
            appData = args[++i];
        } else if ((arg == QLatin1String("small") || arg == QLatin1String("large") || arg == QLatin1String("decade"))
            && size.isEmpty()) {
            // Taken once: a second size word finds size already set and is refused as unexpected.
            size = arg;
        } else {
            err << "make-dataset: unexpected or incomplete argument: " << arg << "\n" << usage();
            return 2;
        }
    }
    if (size.isEmpty()) {
        err << "make-dataset: say small, large or decade\n" << usage();
        return 2;
    }

    // Held before the two checks for emptiness, and until the function returns, so the stores
    // found empty are the ones written to.
    const std::unique_ptr<HeldStores> held = holdStores("make-dataset", documents, appData);
    if (!held)
        return 1;
    AquariumStore& store = *held->aquarien;
    // Never mix generated aquariums into someone's real data.
    if (!store.isEmpty()) {
        err << "make-dataset: " << QDir::toNativeSeparators(store.filePath()) << " already holds " << store.count()
            << " values; give empty folders with --documents and --appdata\n";
        return 1;
    }
    PreferenceStore& prefs = *held->prefs;
    // The second check also comes before the first write, so a run refused here has added no
    // aquarium to the other store.
    if (!prefs.keys().isEmpty()) {
        err << "make-dataset: " << QDir::toNativeSeparators(prefs.filePath())
            << " already holds settings; give empty folders with --documents and --appdata\n";
        return 1;
    }

    const DatasetPlan plan = planFor(size);
    // One generator runs through all aquariums in turn. Adding, removing or reordering a single
    // draw changes all the values generated after it, also those of later aquariums.
    QRandomGenerator rng(20250305);
    // The decade's results are calculated, so the settings they are calculated with come first.
    AssetStore bundledTables;
    if (plan.decade)
        writeSettings(prefs);
    int index = 0;
    for (const auto& aquarium : plan.aquariums) {
        // The index sets the picture's variant: it shifts the wave, and odd ones also get it in
        // the green channel.
        const QByteArray picture = plan.pictureBytes > 0 ? makePicture(plan.pictureBytes, index) : QByteArray();
        const Value record = recordFor(aquarium, picture);
        // An append reports its failure at once and ends the run, unlike the preference writes,
        // whose outcome is asked for at the end.
        if (auto key = store.append(record); !key) {
            err << "make-dataset: " << key.error() << "\n";
            return 1;
        }
        const QString id = record.find(AquariumRecord::kId)->toText();
        // Read back from the record because storedName may have changed the plan's name, and the
        // preference key has to match the name the record holds.
        const QString storedName = record.find(AquariumRecord::kName)->toText();
        // Every preference write here is waited for by the flush at the end.
        (void)prefs.writeBool(prefkeys::aquariumFreshwaterKey(storedName), aquarium.freshwater);
        if (plan.decade) {
            // Both lists are filled by the same call, from the same readings. The object lives for
            // one aquarium, so its remembered results do not pass to a tank with another water
            // type.
            QStringList history;
            QStringList readings;
            DecadeHistory(prefs, bundledTables, aquarium.freshwater ? WaterType::Freshwater : WaterType::Seawater)
                .make(plan.savesPerAquarium, rng, history, readings);
            (void)prefs.writeStringList(MeasurementEntry::historyKey(id), history);
            (void)prefs.writeStringList(prefkeys::readingsListKey(id), readings);
            (void)prefs.writeStringList(prefkeys::careLogListKey(id), careFor(plan.savesPerAquarium, rng));
        } else {
            (void)prefs.writeStringList(
                MeasurementEntry::historyKey(id), historyFor(aquarium, plan.savesPerAquarium, rng));
        }
        (void)prefs.writeStringList(prefkeys::targetRangesListKey(id), targetsFor(aquarium));
        // The first aquarium's fertiliser capsules were given ten weeks ago: the reminder shows.
        if (index == 0)
            (void)prefs.writeString(prefkeys::duengekapselnDatumKey(id), QStringLiteral("22.09.2025"));
        ++index;
    }

    // In the other plans nothing generated depends on the settings, so they can come last; either
    // way they are written once.
    if (!plan.decade)
        writeSettings(prefs);

    // The preference writes above drop their futures, so this is where a failure among them shows.
    // Without it the program could report success before the settings and histories are on disk.
    const Status written = prefs.flush();
    if (!written) {
        err << "make-dataset: " << written.error() << "\n";
        return 1;
    }
    out << "wrote " << plan.aquariums.size() << " aquariums with " << plan.savesPerAquarium << " saves each\n"
        << "  " << QDir::toNativeSeparators(store.filePath()) << "\n"
        << "  " << QDir::toNativeSeparators(prefs.filePath()) << "\n";
    return 0;
}

} // namespace qm::tool
