// Arbitrary text as an aquarium's stored history list, one element a line: the decoder of one
// element, of the whole list, and the reading of the stamps that order it.

#include "harness_support.h"

#include "core/measurement_entry.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

// The element's pieces read one by one, the plain way, to hold the decoder's shortcuts against.
qm::MeasurementValues plainValues(QStringView element)
{
    qm::MeasurementValues values;
    const QStringView pieces = element.mid(element.indexOf(u'|') + 1);
    for (const QStringView piece : pieces.split(u';')) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq >= 0 && piece.indexOf(u'=', eq + 1) < 0)
            values.set(piece.left(eq), piece.mid(eq + 1));
    }
    return values;
}

int compareTimes(const QDateTime& a, const QDateTime& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareKeys(qint64 a, qint64 b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::silenceQtMessages();
    // Without a daylight saving shift, wall-clock order and the order of QDateTime agree.
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using qm::MeasurementEntry;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList list = text.split(u'\n');

    for (const QString& element : list) {
        const auto entry = MeasurementEntry::decode(element);
        QM_FUZZ_CHECK(entry.has_value() == (element.count(u'|') == 1));
        if (!entry)
            continue;
        QM_FUZZ_CHECK(entry->stamp == element.left(element.indexOf(u'|')));
        QM_FUZZ_CHECK(entry->values == plainValues(element));
        for (qsizetype i = 0; i < entry->values.size(); ++i)
            QM_FUZZ_CHECK(entry->values.find(entry->values.keyAt(i)) == entry->values.valueAt(i));
    }

    const qm::MeasurementHistory history = MeasurementEntry::decodeList(list);
    const QStringList stamps = history.stamps();
    QM_FUZZ_CHECK(stamps.size() == history.size());
    for (const QString& stamp : stamps) {
        // The list decoder shares what it learnt between elements; it must show exactly the
        // values of the element an edit would change.
        const auto index = MeasurementEntry::indexForEdit(list, stamp);
        QM_FUZZ_CHECK(index);
        const qm::MeasurementValues* values = history.find(stamp);
        QM_FUZZ_CHECK(values && *values == plainValues(list.at(*index)));
    }
    const QStringList newestFirst = history.stampsNewestFirst();
    QM_FUZZ_CHECK(newestFirst.size() == stamps.size());

    for (qsizetype i = 0; i < stamps.size(); ++i) {
        const QString& stamp = stamps.at(i);
        const QDateTime time = MeasurementEntry::parseStamp(stamp);
        const qint64 key = MeasurementEntry::stampOrderKey(stamp);
        QM_FUZZ_CHECK(time.isValid());
        QM_FUZZ_CHECK((key == 0) == (time.date().year() == -1));
        if (i > 0) {
            const QString& previous = stamps.at(i - 1);
            QM_FUZZ_CHECK(compareKeys(MeasurementEntry::stampOrderKey(previous), key)
                == compareTimes(MeasurementEntry::parseStamp(previous), time));
        }
        // A stamp is written with the year as it is, so only years of four digits read back.
        if (key != 0 && time.date().year() >= 1000)
            QM_FUZZ_CHECK(MeasurementEntry::parseStamp(MeasurementEntry::formatStamp(time)) == time);
    }
    for (qsizetype i = 1; i < newestFirst.size(); ++i) {
        QM_FUZZ_CHECK(MeasurementEntry::stampOrderKey(newestFirst.at(i - 1))
            >= MeasurementEntry::stampOrderKey(newestFirst.at(i)));
    }
    return 0;
}
