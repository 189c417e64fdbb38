// Arbitrary bytes as a calibration table file, read as UTF-8 text the way the asset store reads it.

#include "harness_support.h"

#include "core/calibration_table.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qm::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qm::CalibrationTable table = qm::CalibrationTable::parse(text);

    for (const qm::CalibrationEntry& entry : table.entries()) {
        // The parser refuses what is not a finite number, so every reading can be looked up.
        QM_FUZZ_CHECK(std::isfinite(entry.reading) && std::isfinite(entry.value));
        const auto found = table.nearest(entry.reading);
        QM_FUZZ_CHECK(found && found->reading == entry.reading);
    }
    for (const double reading :
        { 0.0, -1.0, 1e308, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        const auto found = table.nearest(reading);
        if (found)
            QM_FUZZ_CHECK(table.entries().contains(*found));
    }
    return 0;
}
