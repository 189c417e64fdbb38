#pragma once
// The saves of a stored history list, newest first, each decoded only when it is read: for
// readers that need the newest few saves of years of them (the start page's overview). Reads
// the list as MeasurementEntry::decodeList and stampsNewestFirst do: an element without exactly
// one "|" is skipped, a stamp seen again keeps its first place and takes the later values,
// equal times come in reverse stored order.

#include "core/measurement_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

class NewestSaves {
public:
    explicit NewestSaves(const QStringList& list);

    qsizetype size() const { return qsizetype(m_order.size()); }
    QStringView stamp(qsizetype i) const;
    // Decoded at the first read and kept.
    const MeasurementValues& values(qsizetype i);

private:
    struct Save {
        QStringView stamp;
        qsizetype element; // the last element of the stamp: its values count
    };
    const QStringList m_list; // shared, not copied: the views point into it
    std::vector<Save> m_order;
    std::vector<std::optional<MeasurementValues>> m_decoded;
};

} // namespace qm
