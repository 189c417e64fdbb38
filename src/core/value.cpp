/*
 * Reads and changes a variant that holds one of eight kinds of value. The typed getters test the
 * stored kind and return a fallback on a mismatch, so they do not throw. Maps are lists of pairs
 * searched from the front, which keeps the entry order but makes each lookup linear. debugText()
 * walks nested lists and maps recursively.
 */
#include "core/value.h"

#include <QStringList>

namespace qm {

Value::Type Value::type() const
{
    // The index cannot simply be cast to Type: List is index 6 but has the value 10, and Map is
    // index 7 with the value 11. A new alternative in Storage needs a case here.
    switch (m_data.index()) {
    case 1:
        return Type::Int;
    case 2:
        return Type::Double;
    case 3:
        return Type::Bool;
    case 4:
        return Type::Text;
    case 5:
        return Type::Bytes;
    case 6:
        return Type::List;
    case 7:
        return Type::Map;
    default:
        return Type::Null;
    }
}

qint64 Value::toInt(qint64 fallback) const
{
    // A decimal number is not converted: 3.0 stored as Double yields the fallback.
    if (const auto* v = std::get_if<qint64>(&m_data))
        return *v;
    return fallback;
}

double Value::toDouble(double fallback) const
{
    if (const auto* v = std::get_if<double>(&m_data))
        return *v;
    // Whole numbers beyond 2^53 may be rounded by this conversion.
    if (const auto* v = std::get_if<qint64>(&m_data))
        return static_cast<double>(*v);
    return fallback;
}

bool Value::toBool(bool fallback) const
{
    if (const auto* v = std::get_if<bool>(&m_data))
        return *v;
    return fallback;
}

QString Value::toText(const QString& fallback) const
{
    if (const auto* v = std::get_if<QString>(&m_data))
        return *v;
    return fallback;
}

QByteArray Value::toBytes() const
{
    if (const auto* v = std::get_if<QByteArray>(&m_data))
        return *v;
    return {};
}

const ValueList& Value::toList() const
{
    // The shared empty list gives the returned reference something lasting to refer to when the
    // value is no list.
    static const ValueList empty;
    if (const auto* v = std::get_if<ValueList>(&m_data))
        return *v;
    return empty;
}

const ValueMap& Value::toMap() const
{
    static const ValueMap empty;
    if (const auto* v = std::get_if<ValueMap>(&m_data))
        return *v;
    return empty;
}

const Value* Value::find(const QString& key) const
{
    const auto* map = std::get_if<ValueMap>(&m_data);
    if (!map)
        return nullptr;
    for (const auto& [k, v] : *map) {
        // isText() has to come first: toText() gives "" for a key of another kind, so a
        // whole-number key would otherwise match a search for "". The pointer returned is into the
        // map and must not be kept across set() or remove().
        if (k.isText() && k.toText() == key)
            return &v;
    }
    return nullptr;
}

void Value::set(const QString& key, Value v)
{
    // Whatever a non-map held before is discarded here.
    if (!isMap())
        m_data = ValueMap {};
    auto& map = std::get<ValueMap>(m_data);
    for (auto& entry : map) {
        if (entry.first.isText() && entry.first.toText() == key) {
            // Overwriting in place keeps the entry's position: setting "a" to 3 in {a: 1, b: 2}
            // gives {a: 3, b: 2}.
            entry.second = std::move(v);
            return;
        }
    }
    map.append({ Value::fromText(key), std::move(v) });
}

bool Value::remove(const QString& key)
{
    auto* map = std::get_if<ValueMap>(&m_data);
    if (!map)
        return false;
    for (qsizetype i = 0; i < map->size(); ++i) {
        if ((*map)[i].first.isText() && (*map)[i].first.toText() == key) {
            // Only the first match goes. fromMap() does not check for repeated keys, so a second
            // entry with the same key would then be found.
            map->removeAt(i);
            return true;
        }
    }
    return false;
}

QString debugText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Int:
        return QString::number(v.toInt());
    case Value::Type::Double:
        // Seventeen significant digits distinguish any two doubles, so 0.1 appears as
        // 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', 17);
    case Value::Type::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Text:
        return QLatin1Char('"') + v.toText() + QLatin1Char('"');
    case Value::Type::Bytes:
        return QStringLiteral("<%1 bytes>").arg(v.toBytes().size());
    case Value::Type::List: {
        QStringList parts;
        for (const auto& e : v.toList())
            parts << debugText(e);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Value::Type::Map: {
        QStringList parts;
        for (const auto& [k, e] : v.toMap())
            parts << debugText(k) + QStringLiteral(": ") + debugText(e);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    return {};
}

} // namespace qm
