#pragma once
// A dynamically typed value as the record store and the backup hold them: null, whole number,
// decimal number, truth value, text, bytes, list of values, or a map that keeps its entry order.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace qm {

class Value;
using ValueList = QList<Value>;
// A map keeps the order in which its entries were added: the record file and the backup write
// entries in that order, so it is part of the stored form.
using ValueMap = QList<std::pair<Value, Value>>;

class Value {
public:
    enum class Type : std::uint8_t {
        Null = 0,
        Int = 1,
        Double = 2,
        Bool = 3,
        Text = 4,
        Bytes = 5,
        List = 10,
        Map = 11,
    };

    Value() = default;
    static Value null() { return Value(); }
    static Value fromInt(qint64 v) { return Value(Storage(std::in_place_index<1>, v)); }
    static Value fromDouble(double v) { return Value(Storage(std::in_place_index<2>, v)); }
    static Value fromBool(bool v) { return Value(Storage(std::in_place_index<3>, v)); }
    static Value fromText(QString v) { return Value(Storage(std::in_place_index<4>, std::move(v))); }
    static Value fromBytes(QByteArray v) { return Value(Storage(std::in_place_index<5>, std::move(v))); }
    static Value fromList(ValueList v) { return Value(Storage(std::in_place_index<6>, std::move(v))); }
    static Value fromMap(ValueMap v) { return Value(Storage(std::in_place_index<7>, std::move(v))); }

    Type type() const;
    bool isNull() const { return m_data.index() == 0; }
    bool isInt() const { return m_data.index() == 1; }
    bool isDouble() const { return m_data.index() == 2; }
    bool isBool() const { return m_data.index() == 3; }
    bool isText() const { return m_data.index() == 4; }
    bool isBytes() const { return m_data.index() == 5; }
    bool isList() const { return m_data.index() == 6; }
    bool isMap() const { return m_data.index() == 7; }
    bool isNumber() const { return isInt() || isDouble(); }

    // Typed access; the fallback is returned when the value is of another kind.
    qint64 toInt(qint64 fallback = 0) const;
    double toDouble(double fallback = 0.0) const; // whole numbers convert too
    bool toBool(bool fallback = false) const;
    QString toText(const QString& fallback = {}) const;
    QByteArray toBytes() const;
    const ValueList& toList() const;
    const ValueMap& toMap() const;

    // Map helpers (text keys, as records use them). find gives nullptr when absent or not a map.
    const Value* find(const QString& key) const;
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // Replaces the entry with that key in place, or appends it; turns a non-map into an empty map first.
    void set(const QString& key, Value v);
    bool remove(const QString& key);

    friend bool operator==(const Value& a, const Value& b) { return a.m_data == b.m_data; }
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

private:
    using Storage = std::variant<std::monostate, qint64, double, bool, QString, QByteArray, ValueList, ValueMap>;
    explicit Value(Storage s)
        : m_data(std::move(s))
    { }
    Storage m_data;
};

// For test failure messages and the debug log.
QString debugText(const Value& v);

} // namespace qm
