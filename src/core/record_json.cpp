/*
 * Turns a Value tree into JSON text and back. Writing walks the tree recursively and appends to
 * one string, with appendString and formatDouble supplying the text forms. Reading is a recursive
 * descent over a view of the text, where a single position moves forward and the first error stops
 * everything. Whole and decimal numbers stay apart in both directions: a decimal is written with a
 * point or an exponent, and the reader takes either as the sign of a decimal. Bytes have no JSON
 * form of their own, so they go out as Base64 text and read back as text.
 */
#include "core/record_json.h"

#include "core/decimal_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace qm {

namespace {

// Bounds the parser's recursion, so that a text of nothing but "[" ends in an error and not in an
// exhausted stack.
constexpr int kMaxDepth = 200;

// Appends v to out, calling itself for list items and map values. On false, error holds the reason
// and out ends in the middle of a value, so the caller must discard it.
bool appendValue(QString& out, const Value& v, QString& error)
{
    switch (v.type()) {
    case Value::Type::Null:
        out += QLatin1String("null");
        return true;
    case Value::Type::Bool:
        out += v.toBool() ? QLatin1String("true") : QLatin1String("false");
        return true;
    case Value::Type::Int:
        out += QString::number(v.toInt());
        return true;
    case Value::Type::Double:
        // JSON has no notation for infinity or NaN, and formatDouble would write them as bare
        // words that the parser refuses.
        if (!std::isfinite(v.toDouble())) {
            error = QStringLiteral("Eine Zahl ist nicht endlich (%1) und hat keine Textform.").arg(v.toDouble());
            return false;
        }
        out += RecordJson::formatDouble(v.toDouble());
        return true;
    case Value::Type::Text:
        RecordJson::appendString(out, v.toText());
        return true;
    case Value::Type::Bytes:
        RecordJson::appendString(out, QString::fromLatin1(v.toBytes().toBase64()));
        return true;
    case Value::Type::List: {
        out += QLatin1Char('[');
        bool first = true;
        for (const Value& item : v.toList()) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            if (!appendValue(out, item, error))
                return false;
        }
        out += QLatin1Char(']');
        return true;
    }
    case Value::Type::Map: {
        out += QLatin1Char('{');
        bool first = true;
        // Members are written in the order the map yields them. Whatever kind a key had, it
        // becomes a JSON name, so parse gives it back as text.
        for (const auto& [key, value] : v.toMap()) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            // JSON names are texts; a whole-number map key keeps its digits.
            RecordJson::appendString(out,
                key.isText()      ? key.toText()
                    : key.isInt() ? QString::number(key.toInt())
                                  : debugText(key));
            out += QLatin1Char(':');
            if (!appendValue(out, value, error))
                return false;
        }
        out += QLatin1Char('}');
        return true;
    }
    }
    return true;
}

// Reads one document. Each parse method starts with m_i on the first character of its value and
// leaves it just behind the last; after a failure the position is of no further use. The text is
// only viewed, so it must outlive the parser.
class Parser {
public:
    explicit Parser(QStringView text)
        : m_s(text)
    { }

    // The whole text must be one value with nothing but blanks around it.
    Result<Value> parseDocument()
    {
        skipBlanks();
        Value v;
        if (!parseValue(v, 0))
            return Result<Value>::failure(m_error);
        skipBlanks();
        // For "1 2" the value 1 has been read and m_i stands at 2, so the error names character 3
        // and the value is dropped.
        if (m_i != m_s.size())
            return fail(QStringLiteral("Nach dem JSON-Wert folgt noch Text")), Result<Value>::failure(m_error);
        return v;
    }

private:
    // Keeps the first reason given and adds the position counted from 1. It returns false so that
    // a parse method can report and leave in one statement.
    bool fail(const QString& why)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 (Zeichen %2).").arg(why).arg(m_i + 1);
        return false;
    }

    // Just the four blanks JSON allows; QChar::isSpace would also let through others, such as the
    // no-break space.
    void skipBlanks()
    {
        while (m_i < m_s.size()) {
            const char16_t c = m_s[m_i].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_i;
        }
    }

    // Moves on only when the word matches, so a failed try leaves the position for the next one.
    // What follows the word is not looked at: in "truex" the x is left for the caller to refuse.
    bool consume(QLatin1String word)
    {
        if (m_s.mid(m_i).startsWith(word)) {
            m_i += word.size();
            return true;
        }
        return false;
    }

    // The first character decides which kind of value follows. out is set only on success.
    bool parseValue(Value& out, int depth)
    {
        // The outermost value has depth 0 and each list or object adds 1, so depth 200 is still
        // read and 201 is refused.
        if (depth > kMaxDepth)
            return fail(QStringLiteral("Der JSON-Text ist zu tief verschachtelt"));
        if (m_i >= m_s.size())
            return fail(QStringLiteral("Der JSON-Text endet vorzeitig"));
        const char16_t c = m_s[m_i].unicode();
        if (c == u'{')
            return parseObject(out, depth);
        if (c == u'[')
            return parseArray(out, depth);
        if (c == u'"') {
            QString text;
            if (!parseString(text))
                return false;
            out = Value::fromText(std::move(text));
            return true;
        }
        if (consume(QLatin1String("true"))) {
            out = Value::fromBool(true);
            return true;
        }
        if (consume(QLatin1String("false"))) {
            out = Value::fromBool(false);
            return true;
        }
        if (consume(QLatin1String("null"))) {
            out = Value::null();
            return true;
        }
        // Whatever matched nothing above ends here, so a stray character is reported by
        // parseNumber as unexpected.
        return parseNumber(out);
    }

    bool parseObject(Value& out, int depth)
    {
        ++m_i; // {
        ValueMap map;
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == u'}') {
            ++m_i;
            out = Value::fromMap(std::move(map));
            return true;
        }
        // After a comma the loop demands another name, which is why {"a":1,} is refused although
        // {} is accepted above.
        for (;;) {
            skipBlanks();
            if (m_i >= m_s.size() || m_s[m_i] != u'"')
                return fail(QStringLiteral("Im JSON-Objekt fehlt ein Feldname"));
            QString name;
            if (!parseString(name))
                return false;
            skipBlanks();
            if (m_i >= m_s.size() || m_s[m_i] != u':')
                return fail(QStringLiteral("Im JSON-Objekt fehlt ein „:“"));
            ++m_i;
            skipBlanks();
            Value member;
            if (!parseValue(member, depth + 1))
                return false;
            Value key = Value::fromText(name);
            bool replaced = false;
            // A repeated name overwrites the earlier value but keeps its place:
            // {"a":1,"b":2,"a":3} gives a = 3, then b = 2. The search is linear, so the time for
            // an object grows with the square of its member count.
            for (auto& entry : map) {
                if (entry.first == key) {
                    entry.second = std::move(member);
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                map.append({ std::move(key), std::move(member) });
            skipBlanks();
            if (m_i < m_s.size() && m_s[m_i] == u',') {
                ++m_i;
                continue;
            }
            if (m_i < m_s.size() && m_s[m_i] == u'}') {
                ++m_i;
                out = Value::fromMap(std::move(map));
                return true;
            }
            return fail(QStringLiteral("Im JSON-Objekt fehlt ein „,“ oder „}“"));
        }
    }

    bool parseArray(Value& out, int depth)
    {
        ++m_i; // [
        ValueList list;
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == u']') {
            ++m_i;
            out = Value::fromList(std::move(list));
            return true;
        }
        // As with objects, a comma must be followed by a value: in [1,] the "]" reaches
        // parseNumber and is refused.
        for (;;) {
            skipBlanks();
            Value item;
            if (!parseValue(item, depth + 1))
                return false;
            list.append(std::move(item));
            skipBlanks();
            if (m_i < m_s.size() && m_s[m_i] == u',') {
                ++m_i;
                continue;
            }
            if (m_i < m_s.size() && m_s[m_i] == u']') {
                ++m_i;
                out = Value::fromList(std::move(list));
                return true;
            }
            return fail(QStringLiteral("In der JSON-Liste fehlt ein „,“ oder „]“"));
        }
    }

    bool hex4(char16_t& out)
    {
        if (m_i + 4 > m_s.size())
            return fail(QStringLiteral("Unvollständige \\u-Folge im JSON-Text"));
        char16_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char16_t c = m_s[m_i + k].unicode();
            int d = 0;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                return fail(QStringLiteral("Ungültige \\u-Folge im JSON-Text"));
            // "00e9" runs through 0, 0, 14 and 14 * 16 + 9 = 233, which is U+00E9. Four hex digits
            // cannot exceed 16 bits.
            v = char16_t(v * 16 + d);
        }
        // Advanced only once all four digits are good, so an error names the place where they
        // begin.
        m_i += 4;
        out = v;
        return true;
    }

    // Expects m_i on the opening quote and appends to out, which the callers pass in empty.
    bool parseString(QString& out)
    {
        ++m_i; // "
        // Start of the stretch not copied yet. Plain characters are copied a stretch at a time, at
        // the next escape or at the closing quote.
        qsizetype runStart = m_i;
        for (;;) {
            if (m_i >= m_s.size())
                return fail(QStringLiteral("Ein JSON-Text endet ohne schließendes „\"“"));
            const char16_t c = m_s[m_i].unicode();
            if (c == u'"') {
                out += m_s.mid(runStart, m_i - runStart);
                ++m_i;
                return true;
            }
            if (c < 0x20)
                return fail(QStringLiteral("Ein Steuerzeichen steht unmaskiert in einem JSON-Text"));
            if (c != u'\\') {
                ++m_i;
                continue;
            }
            out += m_s.mid(runStart, m_i - runStart);
            ++m_i;
            if (m_i >= m_s.size())
                return fail(QStringLiteral("Ein JSON-Text endet nach „\\“"));
            const char16_t e = m_s[m_i++].unicode();
            switch (e) {
            case u'"':
                out += QLatin1Char('"');
                break;
            case u'\\':
                out += QLatin1Char('\\');
                break;
            case u'/':
                out += QLatin1Char('/');
                break;
            case u'b':
                out += QChar(0x08);
                break;
            case u'f':
                out += QChar(0x0C);
                break;
            case u'n':
                out += QLatin1Char('\n');
                break;
            case u'r':
                out += QLatin1Char('\r');
                break;
            case u't':
                out += QLatin1Char('\t');
                break;
            case u'u': {
                char16_t unit = 0;
                if (!hex4(unit))
                    return false;
                out += QChar(unit);
                break;
            }
            default:
                // Back onto the unknown letter, so that the reported position is its own and not
                // the one behind it.
                --m_i;
                return fail(QStringLiteral("Unbekannte Folge „\\%1“ im JSON-Text").arg(QChar(e)));
            }
            // The next stretch begins behind the escape; otherwise its raw characters would be
            // copied as well.
            runStart = m_i;
        }
    }

    // Finds the extent of the number first and converts it afterwards. "5" gives an Int, whereas
    // "5.0" and "5e0" give a Double, even though the value is the same.
    bool parseNumber(Value& out)
    {
        const qsizetype start = m_i;
        auto digit = [this] { return m_i < m_s.size() && m_s[m_i] >= u'0' && m_s[m_i] <= u'9'; };
        if (m_i < m_s.size() && m_s[m_i] == u'-')
            ++m_i;
        if (!digit())
            return fail(QStringLiteral("Unerwartetes Zeichen im JSON-Text"));
        while (digit())
            ++m_i;
        bool whole = true;
        if (m_i < m_s.size() && m_s[m_i] == u'.') {
            whole = false;
            ++m_i;
            if (!digit())
                return fail(QStringLiteral("Nach dem Dezimalpunkt fehlt eine Ziffer"));
            while (digit())
                ++m_i;
        }
        if (m_i < m_s.size() && (m_s[m_i] == u'e' || m_s[m_i] == u'E')) {
            whole = false;
            ++m_i;
            if (m_i < m_s.size() && (m_s[m_i] == u'+' || m_s[m_i] == u'-'))
                ++m_i;
            if (!digit())
                return fail(QStringLiteral("Im Exponenten fehlt eine Ziffer"));
            while (digit())
                ++m_i;
        }
        const QByteArray ascii = m_s.mid(start, m_i - start).toLatin1();
        if (whole) {
            qint64 v = 0;
            // from_chars leaves v at 0 when the digits do not fit a qint64, so without the check
            // of ec a number of 30 digits would read as 0. Those that fit but pass kMaxExactWhole
            // are refused rather than rounded.
            const auto [end, ec] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), v);
            if (ec != std::errc() || end != ascii.constData() + ascii.size() || v > RecordJson::kMaxExactWhole
                || v < -RecordJson::kMaxExactWhole) {
                // The scan has already passed the digits; going back makes the error point at the
                // start of the number.
                m_i = start;
                return fail(QStringLiteral("Die ganze Zahl %1 ist größer als 2^53 und kann nicht genau "
                                           "gespeichert werden")
                                .arg(QString::fromLatin1(ascii)));
            }
            out = Value::fromInt(v);
            return true;
        }
        // The notation has been checked by now, so a missing result is reported as a matter of
        // range.
        const std::optional<double> v = parseDecimal(QString::fromLatin1(ascii));
        if (!v) {
            m_i = start;
            return fail(QStringLiteral("Die Zahl %1 liegt außerhalb des darstellbaren Bereichs")
                            .arg(QString::fromLatin1(ascii)));
        }
        out = Value::fromDouble(*v);
        return true;
    }

    QStringView m_s;
    qsizetype m_i = 0;
    QString m_error;
};

} // namespace

// Text comes back only when the whole tree could be written; the part finished before a failure is
// dropped.
Result<QString> RecordJson::write(const Value& value)
{
    QString out;
    QString error;
    if (!appendValue(out, value, error))
        return Result<QString>::failure(error);
    return out;
}

// Appends text in quotes, copying stretches that need no escape in one go. For a"b it copies a,
// writes \" and copies b at the end. "/" and characters beyond ASCII stay as they are.
void RecordJson::appendString(QString& out, QStringView text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += QLatin1Char('"');
    qsizetype runStart = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Nearly every character is none of those below: one test lets it pass.
        if (c >= 0x20 && c != u'"' && c != u'\\' && !QChar::isSurrogate(c))
            continue;
        const char* named = nullptr;
        switch (c) {
        case u'"':
            named = "\\\"";
            break;
        case u'\\':
            named = "\\\\";
            break;
        case 0x08:
            named = "\\b";
            break;
        case 0x0C:
            named = "\\f";
            break;
        case u'\n':
            named = "\\n";
            break;
        case u'\r':
            named = "\\r";
            break;
        case u'\t':
            named = "\\t";
            break;
        default:
            break;
        }
        bool escapeUnit = c < 0x20;
        // A lone surrogate has no UTF-8 form; as \u escape it survives the file.
        if (QChar::isHighSurrogate(c))
            escapeUnit = !(i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()));
        else if (QChar::isLowSurrogate(c))
            escapeUnit = !(i > 0 && QChar::isHighSurrogate(text[i - 1].unicode()));
        // Half of a complete surrogate pair gets here. It stays in the current stretch and is
        // copied unchanged with its partner.
        if (!named && !escapeUnit)
            continue;
        out += text.mid(runStart, i - runStart);
        if (named) {
            out += QLatin1String(named);
        } else {
            out += QLatin1String("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(kHex[(c >> shift) & 0xF]);
        }
        runStart = i + 1;
    }
    out += text.mid(runStart);
    out += QLatin1Char('"');
}

// to_chars without a precision writes the shortest digits that read back as exactly the same
// double, and ignores the locale, so the decimal sign is a point.
QString RecordJson::formatDouble(double value)
{
    // The longest shortest form of a double has 24 characters, such as -1.7976931348623157e+308.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_ASSERT(ec == std::errc());
    QString text = QString::fromLatin1(buffer, end - buffer);
    // 5.0 comes out of to_chars as "5", which would read back as an Int, hence "5.0". Something
    // like "1e+22" is already recognisable by its exponent, and "inf" or "nan" must not get a
    // suffix.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && std::isfinite(value))
        text += QLatin1String(".0");
    return text;
}

// Cannot fail, unlike write, since each item is a text. An empty list gives "[]".
QString RecordJson::writeStringArray(const QStringList& items)
{
    QString out = QStringLiteral("[");
    bool first = true;
    for (const QString& item : items) {
        if (!first)
            out += QLatin1Char(',');
        first = false;
        appendString(out, item);
    }
    out += QLatin1Char(']');
    return out;
}

// The result owns its texts, so the input may go away once this returns.
Result<Value> RecordJson::parse(QStringView text)
{
    return Parser(text).parseDocument();
}

// All or nothing: a single item that is not text, as the 1 in ["a",1], fails the whole list
// instead of being left out.
Result<QStringList> RecordJson::parseStringArray(QStringView text)
{
    Result<Value> parsed = parse(text);
    if (!parsed)
        return Result<QStringList>::failure(parsed.error());
    if (!parsed->isList())
        return Result<QStringList>::failure(QStringLiteral("Die Listeneinträge sind keine JSON-Liste."));
    QStringList items;
    for (const Value& item : parsed->toList()) {
        if (!item.isText())
            return Result<QStringList>::failure(QStringLiteral("Ein Listeneintrag ist kein Text."));
        items.append(item.toText());
    }
    return items;
}

} // namespace qm
