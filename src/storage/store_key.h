#pragma once
// The key of a record in the record store, apart from the store so that the file codec, the
// index and the scanner need not see the store itself.

#include <QString>

#include <compare>
#include <utility>

namespace qm {

// A whole-number key (0 to 4294967295) or a text key (at most 255 UTF-8 bytes).
// Order: every whole-number key ascending, then text keys by character codes ("10" < "9").
class StoreKey {
public:
    StoreKey(quint32 key)
        : m_int(key)
    { } // NOLINT(google-explicit-constructor)
    StoreKey(QString key)
        : m_text(std::move(key))
        , m_isText(true)
    { } // NOLINT(google-explicit-constructor)

    bool isInt() const { return !m_isText; }
    bool isText() const { return m_isText; }
    quint32 toInt() const { return m_int; }
    const QString& toText() const { return m_text; }
    QString toDisplayString() const { return m_isText ? m_text : QString::number(m_int); }

    friend bool operator==(const StoreKey& a, const StoreKey& b)
    {
        return a.m_isText == b.m_isText && (a.m_isText ? a.m_text == b.m_text : a.m_int == b.m_int);
    }
    friend std::strong_ordering operator<=>(const StoreKey& a, const StoreKey& b);

private:
    quint32 m_int = 0;
    QString m_text;
    bool m_isText = false;
};

} // namespace qm
