#pragma once
// What a save was calculated from, kept beside the history so that its results can be
// calculated again when a table turns out to have been wrong: one element per save, under the
// save's stamp, "07.03.2025-09:05:00|fotometer=112;F=0.80;K=1.00;Nitrat=412:1:19;KH=7:2"
// (TestKey=reading:dilution, and :series for the tests that have one).

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace qm {

struct KeptReading {
    QString testKey;
    QString reading;
    QString dilution; // "1" when the row's dilution was empty
    std::optional<QString> series; // for the tests with a series
    friend bool operator==(const KeptReading&, const KeptReading&) = default;
};

struct KeptReadings {
    QString stamp;
    QString photometerId;
    double faktorF = 0;
    double faktorK = 0;
    QList<KeptReading> rows;

    const KeptReading* find(QStringView testKey) const;
    // Without that test's reading (a value edited by hand no longer follows from it).
    KeptReadings without(QStringView testKey) const;

    QString encode() const;
    // Nothing for an element without exactly one "|", without a photometer identifier of digits
    // or without readable factors; a row piece that cannot be read is left out.
    static std::optional<KeptReadings> decode(QStringView element);
    friend bool operator==(const KeptReadings&, const KeptReadings&) = default;
};

// What an entry page had when it saved: the settings the calculation used, and each row's
// typed reading, dilution, series and the result it gave.
struct SaveInputs {
    QString photometerId; // as the calculation used it
    double faktorF = 0;
    double faktorK = 0;
    struct Row {
        QString testKey;
        QString reading;
        QString dilution;
        QString series; // empty for the tests without one
        QString result; // as saved
    };
    QList<Row> rows;
};

class KeptReadingsList {
public:
    // The element kept with a save of `stamp`, or nothing when the identifier holds anything
    // but digits (the calculation could not have used it) or no row gave a result from a
    // reading.
    static std::optional<QString> elementFor(const QString& stamp, const SaveInputs& inputs);

    // The element of a stamp, and its place (-1: none).
    static qsizetype indexOf(const QStringList& list, QStringView stamp);
    // The list with the readings of `testKeys` dropped from the element of `stamp` (nothing
    // changes without one).
    static QStringList withoutReadings(const QStringList& list, QStringView stamp, const QStringList& testKeys);
};

} // namespace qm
