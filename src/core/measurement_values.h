#pragma once
// The values of one saved measurement: key -> value texts in the order of the entry's pieces.

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace qm {

class MeasurementValues {
public:
    using Pair = std::pair<QString, QString>;

    MeasurementValues() = default;
    MeasurementValues(std::initializer_list<Pair> pairs);

    // A key seen again takes the new value but keeps its first place, as the readers expect.
    void set(const QString& key, const QString& value);
    void reserve(qsizetype n) { m_pairs.reserve(n); }

    const QString* find(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }
    QString value(QStringView key, const QString& fallback = {}) const;

    qsizetype size() const { return m_pairs.size(); }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    QStringList keys() const;
    const QList<Pair>& pairs() const { return m_pairs; }
    QList<Pair>::const_iterator begin() const { return m_pairs.cbegin(); }
    QList<Pair>::const_iterator end() const { return m_pairs.cend(); }

    friend bool operator==(const MeasurementValues& a, const MeasurementValues& b) { return a.m_pairs == b.m_pairs; }
    friend bool operator!=(const MeasurementValues& a, const MeasurementValues& b) { return !(a == b); }

private:
    QList<Pair> m_pairs;
};

} // namespace qm
