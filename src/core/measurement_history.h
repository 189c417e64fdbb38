#pragma once
// The decoded history of one aquarium: stamp -> values, in the order of the stored list
// (oldest save first). Built by MeasurementEntry::decodeList; owned by the page that loaded it.

#include "core/measurement_values.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

class MeasurementHistory {
public:
    struct Entry {
        QString stamp;
        MeasurementValues values;
    };

    // A stamp seen again keeps its first place; its values are replaced whole, not merged.
    void insert(const QString& stamp, MeasurementValues values);
    // Removes the stamp; the others keep their order. False when it was not there.
    bool remove(const QString& stamp);

    const MeasurementValues* find(const QString& stamp) const;
    bool contains(const QString& stamp) const { return m_index.contains(stamp); }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const Entry& at(qsizetype i) const { return m_entries.at(i); }
    QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return m_entries.cend(); }
    void reserve(qsizetype n);

    // Stamps in stored order.
    QStringList stamps() const;
    // Stamps ordered by the time they name, newest first, as the table and the report show them.
    // An unreadable stamp counts as the oldest. Equal times come in reverse stored order, so the
    // result is the exact reverse of a stable oldest-first sort.
    QStringList stampsNewestFirst() const;

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

} // namespace qm
