#pragma once
// What the keeper wants for one test of one aquarium: where its value should lie (either bound
// may be open) and how many days may pass between two measurements. Kept per aquarium as a
// preference list, one element per test that has a setting: "KH|7|9|7", "Nitrat||25|".

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace qm {

struct TargetRange {
    QString testKey;
    std::optional<double> low;
    std::optional<double> high;
    std::optional<int> intervalDays;

    // Nothing set: such a test keeps no element.
    bool isEmpty() const { return !low && !high && !intervalDays; }
    bool hasBounds() const { return low || high; }
    friend bool operator==(const TargetRange&, const TargetRange&) = default;
};

// Where a stored value lies against a target. A value on a bound lies inside; a text that is
// neither a number nor "zu hoch"/"zu niedrig" ("-", "Fehler", "Q zu hoch") is never outside.
enum class TargetPlace { Inside, Below, Above };

class TargetRanges {
public:
    static constexpr int kMinInterval = 1;
    static constexpr int kMaxInterval = 365;

    // The settings of a stored list; an element that is not exactly "key|low|high|days" with
    // readable parts is skipped, and of two elements of one test the first counts.
    static TargetRanges decode(const QStringList& list);
    static std::optional<TargetRange> decodeElement(QStringView element);
    static QString encode(const TargetRange& range);
    // The stored list with the test's setting put in place of its element (appended when it had
    // none, removed when the setting is empty). Every other element stays where it was, even one
    // this program cannot read.
    static QStringList withRange(const QStringList& list, const TargetRange& range);

    const TargetRange* find(QStringView testKey) const;
    const QList<TargetRange>& all() const { return m_ranges; }
    bool isEmpty() const { return m_ranges.isEmpty(); }

    static TargetPlace placeOf(const TargetRange& range, QStringView value);
    // The number of a stored value ("7.5", "7,5", blanks around it), nothing for a word.
    static std::optional<double> numberOf(QStringView value);

    // "▼" below, "▲" above, empty inside.
    static QString mark(TargetPlace place);
    // A bound or value as the texts about targets show it: decimal comma, two decimals ("7,00").
    static QString shownNumber(double value);
    // "über dem Zielbereich (bis 25,00)" or "unter dem Zielbereich (ab 7,00)"; empty inside.
    static QString placeText(const TargetRange& range, TargetPlace place);
    // "(bis 25,00)" or "(ab 7,00)"; empty inside.
    static QString boundNote(const TargetRange& range, TargetPlace place);
    // "Zielbereich 7,00 bis 9,00", "Zielbereich ab 7,00", "Zielbereich bis 25,00"; empty
    // without a bound.
    static QString rangeText(const TargetRange& range);

    // A bound as its field shows it for editing: decimal comma, no zeros that say nothing ("7,5").
    static QString typedNumber(double value);
    // What the dialog accepts: empty (no bound), or a number with "," or "." and at most two
    // decimals. Nothing when the text is not such a number.
    struct TypedBound {
        std::optional<double> value;
    };
    static std::optional<TypedBound> readTypedBound(const QString& typed);
    // Empty, or whole days from 1 to 365.
    struct TypedInterval {
        std::optional<int> days;
    };
    static std::optional<TypedInterval> readTypedInterval(const QString& typed);

private:
    QList<TargetRange> m_ranges;
};

} // namespace qm
