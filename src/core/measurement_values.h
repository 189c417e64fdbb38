#pragma once
// The values of one saved measurement: key -> value texts in the order of the entry's pieces.
// Decoded values point into the stored text they came from instead of copying every piece, so
// a history of years of saves costs little more memory than its stored list.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace qm {

class MeasurementValues {
public:
    MeasurementValues() = default;
    MeasurementValues(std::initializer_list<std::pair<QString, QString>> pairs);

    // A key seen again takes the new value but keeps its first place, as the readers expect.
    // False (nothing kept) only when the values would exceed 2^31 characters in all.
    bool set(QStringView key, QStringView value);

    std::optional<QStringView> find(QStringView key) const;
    bool contains(QStringView key) const { return indexOf(key) >= 0; }
    QString value(QStringView key, const QString& fallback = {}) const;

    qsizetype size() const { return m_pieces.size(); }
    bool isEmpty() const { return m_pieces.isEmpty(); }
    QStringView keyAt(qsizetype i) const { return slice(m_pieces.at(i).keyStart, m_pieces.at(i).keyLength); }
    QStringView valueAt(qsizetype i) const { return slice(m_pieces.at(i).valueStart, m_pieces.at(i).valueLength); }
    QStringList keys() const;
    QList<std::pair<QString, QString>> pairs() const;

    friend bool operator==(const MeasurementValues& a, const MeasurementValues& b);
    friend bool operator!=(const MeasurementValues& a, const MeasurementValues& b) { return !(a == b); }

private:
    friend class MeasurementEntry; // the decoder fills the pieces of a stored text directly

    // 32-bit places keep a decoded history small; the decoder refuses longer texts.
    struct Piece {
        qint32 keyStart;
        qint32 keyLength;
        qint32 valueStart;
        qint32 valueLength;
    };
    static constexpr qsizetype kMaxTextLength = std::numeric_limits<qint32>::max();

    QStringView slice(qsizetype start, qsizetype length) const { return QStringView(m_text).mid(start, length); }
    qsizetype indexOf(QStringView key) const;

    QString m_text; // the stored element (shared, not copied) or text of our own
    QList<Piece> m_pieces;
};

} // namespace qm
