#include "storage/preference_json.h"

#include "storage/utf8_text.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace qm {

namespace {

// Deeper nesting than this (only possible inside someone else's member) counts as damage rather
// than risking the stack.
constexpr int kMaxDepth = 1024;

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for anything that is not a hex digit, which parseEscape() takes as a broken escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A strict reader that only knows what the preference file needs: member order, the raw text
// of every value, and whether a number was written as a whole or a decimal number.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_begin(bytes.data())
        , m_p(m_begin)
        , m_end(m_begin + bytes.size())
    { }

    // Long lists stay undecoded, sharing `file`.
    Reader(const QByteArray& file, qsizetype undecodedFrom)
        : Reader(QByteArrayView(file))
    {
        m_file = &file;
        m_undecodedFrom = undecodedFrom;
    }

    // For a list kept undecoded by an earlier parse: it was checked then.
    bool decodeList(PreferenceMember& member)
    {
        skipWhiteSpace();
        return !atEnd() && *m_p == '[' && parseOurList(member) && (skipWhiteSpace(), atEnd());
    }

    // Decides the outcome by the first character after the white space, then insists that nothing
    // but white space follows the value. Text such as {} x is therefore invalid, although its
    // object is complete.
    PreferenceJson::Parsed parse()
    {
        PreferenceJson::Parsed result;
        // A byte order mark from a text editor is no reason to call the file damaged.
        if (m_end - m_p >= 3 && std::string_view(m_p, 3) == "\xEF\xBB\xBF")
            m_p += 3;
        skipWhiteSpace();
        if (m_p == m_end) {
            result.outcome = PreferenceJson::Outcome::Empty;
            return result;
        }
        bool ok = false;
        if (*m_p == '{') {
            ok = parseTopObject(result.members);
            result.outcome = PreferenceJson::Outcome::Object;
        } else {
            ok = skipValue(0);
            result.outcome = PreferenceJson::Outcome::NotObject;
        }
        if (ok) {
            skipWhiteSpace();
            if (m_p != m_end)
                ok = fail("Unerwartete Zeichen nach dem Ende der Daten");
        }
        if (!ok) {
            // Replaces the outcome set above and drops the members collected before the error, so
            // that half a file is never taken for a whole one.
            result.outcome = PreferenceJson::Outcome::Invalid;
            result.members.clear();
            result.error = m_error;
        }
        return result;
    }

private:
    // Always returns false, so a caller can report and leave in one statement. Only the first
    // message is kept, since it names the place where the trouble began. The position counts from
    // zero and includes a byte order mark.
    bool fail(const char* why)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 (Byte %2)").arg(QString::fromUtf8(why)).arg(m_p - m_begin);
        return false;
    }

    bool atEnd() const { return m_p == m_end; }

    void skipWhiteSpace()
    {
        while (m_p != m_end && isWhiteSpace(*m_p))
            ++m_p;
    }

    bool expect(char c)
    {
        skipWhiteSpace();
        if (atEnd() || *m_p != c)
            return fail(c == ':' ? "Doppelpunkt erwartet" : "Unerwartetes Zeichen");
        ++m_p;
        return true;
    }

    // Enters on the opening brace and leaves just past the closing one. A comma leads back to the
    // top of the loop, where a name is required, so a comma before the closing brace is an error.
    bool parseTopObject(PreferenceMembers& members)
    {
        ++m_p; // '{'
        // Maps each key of ours to its place in members, which is how a repeated key is found.
        QHash<QString, qsizetype> ours;
        skipWhiteSpace();
        if (!atEnd() && *m_p == '}') {
            ++m_p;
            return true;
        }
        for (;;) {
            skipWhiteSpace();
            if (atEnd() || *m_p != '"')
                return fail("Name eines Eintrags erwartet");
            const char* nameStart = m_p;
            QString name;
            if (!parseString(&name))
                return false;
            // Taken before expect() moves on, so that it holds the quoted name and no white space
            // after it.
            const QByteArray rawName(nameStart, m_p - nameStart);
            if (!expect(':'))
                return false;
            // parseOurValue() looks at the current character at once, so there must be one, and
            // valueStart must not include leading white space.
            skipWhiteSpace();
            if (atEnd())
                return fail("Wert erwartet");

            PreferenceMember member;
            const char* valueStart = m_p;
            if (name.startsWith(QLatin1String(PreferenceJson::kPrefix))) {
                // The array's size counts the closing zero: 4 - 1 = 3 characters go, and qm.theme
                // becomes theme.
                member.key = name.mid(int(sizeof(PreferenceJson::kPrefix)) - 1);
                if (!parseOurValue(member))
                    return false;
                if (member.kind == PreferenceMember::Kind::Unreadable)
                    member.rawValue = QByteArray(valueStart, m_p - valueStart);
                // In {"qm.a":1,"x":2,"qm.a":3} the third member overwrites index 0, which gives a
                // = 3 followed by x. Foreign members are not looked up here, so their repeats all
                // stay.
                if (auto it = ours.constFind(member.key); it != ours.constEnd()) {
                    members[*it] = std::move(member);
                } else {
                    // The size before the append is the index the new member will get. The key is
                    // also read here, before the member is moved away.
                    ours.insert(member.key, members.size());
                    members.append(std::move(member));
                }
            } else {
                if (!skipValue(1))
                    return false;
                member.kind = PreferenceMember::Kind::Foreign;
                member.rawName = rawName;
                member.rawValue = QByteArray(valueStart, m_p - valueStart);
                members.append(std::move(member));
            }

            skipWhiteSpace();
            if (atEnd())
                return fail("Unerwartetes Ende der Daten");
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == '}') {
                ++m_p;
                return true;
            }
            return fail("Komma oder } erwartet");
        }
    }

    // The value of one of our members: text, truth value, list of texts or number; anything else
    // is only checked and marked unreadable, so that it is written back as it stands.
    bool parseOurValue(PreferenceMember& member)
    {
        member.kind = PreferenceMember::Kind::Value;
        switch (*m_p) {
        case '"': {
            QString text;
            if (!parseString(&text))
                return false;
            member.value = std::move(text);
            return true;
        }
        case 't':
        case 'f': {
            const bool truth = *m_p == 't';
            if (!parseLiteral(truth ? "true" : "false"))
                return false;
            member.value = truth;
            return true;
        }
        case '[':
            if (m_file && m_undecodedFrom > 0) {
                const char* start = m_p;
                if (const char* end = canonicalListEnd(); end && end - start >= m_undecodedFrom) {
                    member.undecodedFile = *m_file;
                    member.undecodedAt = start - m_begin;
                    member.undecodedSize = end - start;
                    m_p = end;
                    return true;
                }
                m_p = start;
            }
            return parseOurList(member);
        default:
            break;
        }
        if (startsNumber(*m_p)) {
            const char* start = m_p;
            if (!parseNumber())
                return false;
            classifyNumber(std::string_view(start, m_p - start), member);
            return true;
        }
        member.kind = PreferenceMember::Kind::Unreadable;
        return skipValue(1);
    }

    // Collects texts until an element of another kind turns up. From then on the elements are only
    // checked, and the member becomes unreadable: ["a",1,"b"] is kept as raw text rather than as a
    // list with a gap. An empty list is an ordinary value.
    bool parseOurList(PreferenceMember& member)
    {
        ++m_p; // '['
        QStringList list;
        bool allTexts = true;
        skipWhiteSpace();
        if (!atEnd() && *m_p == ']') {
            ++m_p;
            member.value = list;
            return true;
        }
        for (;;) {
            skipWhiteSpace();
            if (atEnd())
                return fail("Unerwartetes Ende der Daten");
            if (allTexts && *m_p == '"') {
                QString text;
                if (!parseString(&text))
                    return false;
                list.append(std::move(text));
            } else {
                allTexts = false;
                // The top object's values count as depth 1, so the elements of a list in it are at
                // depth 2.
                if (!skipValue(2))
                    return false;
            }
            skipWhiteSpace();
            if (atEnd())
                return fail("Unerwartetes Ende der Daten");
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == ']') {
                ++m_p;
                break;
            }
            return fail("Komma oder ] erwartet");
        }
        if (allTexts)
            member.value = std::move(list);
        else
            member.kind = PreferenceMember::Kind::Unreadable;
        return true;
    }

    // Written without ".", "e" or "E" and within 64 bits: a whole number; otherwise a decimal.
    static void classifyNumber(std::string_view text, PreferenceMember& member)
    {
        const char* first = text.data();
        const char* last = first + text.size();
        if (text.find_first_of(".eE") == std::string_view::npos) {
            qint64 whole = 0;
            const auto [ptr, ec] = std::from_chars(first, last, whole);
            if (ec == std::errc() && ptr == last) {
                member.value = whole;
                return;
            }
        }
        double decimal = 0;
        const auto [ptr, ec] = std::from_chars(first, last, decimal);
        if (ec == std::errc() && ptr == last && std::isfinite(decimal)) {
            member.value = decimal;
            return;
        }
        // Beyond what a double holds: keep the text as it stands.
        member.kind = PreferenceMember::Kind::Unreadable;
    }

    // The length is compared first, so that the view never reaches past the end. What follows the
    // word is left to the caller: in truex the x is then met where a comma or a closing bracket
    // has to stand.
    bool parseLiteral(std::string_view word)
    {
        if (m_end - m_p < qsizetype(word.size()) || std::string_view(m_p, word.size()) != word)
            return fail("Ungültiger Wert");
        m_p += word.size();
        return true;
    }

    // m_p stands on '['. The end of the list when it is a list of texts written exactly as
    // serialize() writes one: no blank between the parts, no escape and no control character in
    // its texts, only well-formed UTF-8. Otherwise null, and m_p is anywhere within.
    const char* canonicalListEnd()
    {
        ++m_p;
        if (!atEnd() && *m_p == ']')
            return m_p + 1;
        for (;;) {
            if (atEnd() || *m_p != '"')
                return nullptr;
            ++m_p;
            for (;;) {
                skipPlainAscii();
                if (atEnd())
                    return nullptr;
                const auto c = static_cast<unsigned char>(*m_p);
                if (c == '"')
                    break;
                if (c < 0x80)
                    return nullptr; // a backslash or a control character
                const qsizetype length = utf8SequenceLength();
                if (length == 0)
                    return nullptr;
                m_p += length;
            }
            ++m_p; // the closing quote
            if (atEnd())
                return nullptr;
            if (*m_p == ']')
                return m_p + 1;
            if (*m_p != ',')
                return nullptr;
            ++m_p;
        }
    }

    // The grammar of the library's reader, which also takes ".5" and "1.", so that a file it reads
    // is not called damaged here. A number beyond the range of a double is kept as it stands
    // (the library would reject the whole file).
    bool parseNumber()
    {
        const char* start = m_p;
        if (*m_p == '-')
            ++m_p;
        if (!atEnd() && *m_p == '0') {
            ++m_p;
        } else {
            while (!atEnd() && isDigit(*m_p))
                ++m_p;
        }
        if (!atEnd() && *m_p == '.') {
            ++m_p;
            while (!atEnd() && isDigit(*m_p))
                ++m_p;
        }
        if (!atEnd() && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (!atEnd() && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            while (!atEnd() && isDigit(*m_p))
                ++m_p;
        }
        double value = 0;
        const auto [ptr, ec] = std::from_chars(start, m_p, value);
        if (ptr != m_p || (ec != std::errc() && ec != std::errc::result_out_of_range))
            return fail("Ungültige Zahl");
        return true;
    }

    static bool startsNumber(char c) { return c == '-' || c == '.' || isDigit(c); }

    // Length of the UTF-8 sequence at m_p (1 to 4), or 0 when it is not well-formed
    // (overlong forms, encoded surrogates and code points above U+10FFFF included).
    qsizetype utf8SequenceLength() const
    {
        const auto b = [this](qsizetype i) { return static_cast<unsigned char>(m_p[i]); };
        // Includes the check against the end of the data, so a sequence cut off there also counts
        // as malformed.
        const auto cont = [&](qsizetype i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
            return m_end - m_p > i && b(i) >= lo && b(i) <= hi;
        };
        const unsigned char c = b(0);
        if (c < 0x80)
            return 1;
        if (c >= 0xC2 && c <= 0xDF)
            return cont(1) ? 2 : 0;
        if (c == 0xE0)
            return cont(1, 0xA0) && cont(2) ? 3 : 0;
        // Has to come before the general three-byte case below, which would take ED with any
        // continuation byte.
        if (c == 0xED)
            return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
        if (c >= 0xE1 && c <= 0xEF)
            return cont(1) && cont(2) ? 3 : 0;
        if (c == 0xF0)
            return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3)
            return cont(1) && cont(2) && cont(3) ? 4 : 0;
        if (c == 0xF4)
            return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
        return 0;
    }

    // m_p stands on the opening quote. Decodes into out when it is given. Raw control characters
    // are let through as the library's reader does: a hand-edited tab is no reason to set the
    // whole file aside.
    bool parseString(QString* out)
    {
        ++m_p;
        const char* run = m_p;
        bool runIsAscii = true;
        const auto flushRun = [&] {
            if (!out || m_p == run)
                return;
            const QByteArrayView bytes(run, m_p - run);
            // Nearly every text of ours is plain ASCII, for which the Latin-1 path is exact and
            // several times faster than a UTF-8 decoder.
            QString text = runIsAscii ? QString::fromLatin1(bytes) : textFromUtf8(bytes);
            if (out->isEmpty())
                *out = std::move(text);
            else
                out->append(text);
        };
        while (!atEnd()) {
            skipPlainAscii();
            if (atEnd())
                break;
            const char c = *m_p;
            if (c == '"') {
                flushRun();
                ++m_p;
                return true;
            }
            if (c == '\\') {
                flushRun();
                ++m_p;
                if (!parseEscape(out))
                    return false;
                run = m_p;
                runIsAscii = true;
                continue;
            }
            const qsizetype length = utf8SequenceLength();
            if (length == 0)
                return fail("Ungültiges UTF-8");
            if (length > 1)
                runIsAscii = false;
            m_p += length;
        }
        return fail("Text ohne schließendes Anführungszeichen");
    }

    // Moves m_p to the next quote, backslash, control character or non-ASCII byte (or the end).
    // Years of saves make the file tens of megabytes of text, so this runs sixteen bytes at a
    // time where it can.
    void skipPlainAscii()
    {
#if defined(__SSE2__) || defined(_M_X64)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i blank = _mm_set1_epi8(0x20);
        while (m_end - m_p >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_p));
            // Compared as signed bytes, the control characters and the bytes at or above 0x80
            // are all below the blank.
            const __m128i special
                = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                    _mm_cmplt_epi8(chunk, blank));
            const unsigned mask = unsigned(_mm_movemask_epi8(special));
            if (mask != 0) {
                m_p += std::countr_zero(mask);
                return;
            }
            m_p += 16;
        }
#endif
        while (m_p != m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                return;
            ++m_p;
        }
    }

    // Enters on the character after the backslash and, on success, leaves just past the escape.
    bool parseEscape(QString* out)
    {
        if (atEnd())
            return fail("Unvollständige Escape-Folge");
        char16_t decoded = 0;
        switch (*m_p) {
        case '"':
            decoded = u'"';
            break;
        case '\\':
            decoded = u'\\';
            break;
        case '/':
            decoded = u'/';
            break;
        case 'b':
            decoded = u'\b';
            break;
        case 'f':
            decoded = u'\f';
            break;
        case 'n':
            decoded = u'\n';
            break;
        case 'r':
            decoded = u'\r';
            break;
        case 't':
            decoded = u'\t';
            break;
        case 'u': {
            // Five bytes are needed: the u itself and four digits.
            if (m_end - m_p < 5)
                return fail("Unvollständige Escape-Folge");
            int code = 0;
            for (int i = 1; i <= 4; ++i) {
                const int h = hexValue(m_p[i]);
                if (h < 0)
                    return fail("Ungültige Escape-Folge");
                // For 00e9 the code goes 0, 0, 14 and then 14 * 16 + 9 = 233, which is é.
                code = code * 16 + h;
            }
            decoded = char16_t(code);
            // Stops on the last digit; the step shared by all cases below moves past it.
            m_p += 4;
            break;
        }
        default:
            // The library's reader takes any other ASCII character after a backslash as itself;
            // a file it reads must not count as damaged here.
            if (static_cast<unsigned char>(*m_p) >= 0x80)
                return fail("Ungültige Escape-Folge");
            decoded = char16_t(*m_p);
            break;
        }
        ++m_p;
        // Surrogate pairs arrive as two escapes in a row; appended one after the other they form
        // the character again.
        if (out)
            out->append(QChar(decoded));
        return true;
    }

    // Checks one value of any kind and moves past it without keeping anything. It calls itself
    // through skipContainer(), one level deeper each time, so the depth test at the top is what
    // bounds the recursion: 1024 is still accepted, 1025 is not.
    bool skipValue(int depth)
    {
        if (depth > kMaxDepth)
            return fail("Zu tief verschachtelt");
        skipWhiteSpace();
        if (atEnd())
            return fail("Wert erwartet");
        switch (*m_p) {
        case '"':
            return parseString(nullptr);
        case 't':
            return parseLiteral("true");
        case 'f':
            return parseLiteral("false");
        case 'n':
            return parseLiteral("null");
        case '[':
            return skipContainer(']', depth);
        case '{':
            return skipContainer('}', depth);
        default:
            break;
        }
        if (startsNumber(*m_p))
            return parseNumber();
        return fail("Ungültiger Wert");
    }

    // Handles arrays and objects alike; objects only need a name and a colon before each value. An
    // empty container is dealt with before the loop, because inside it a value must follow every
    // comma: [1,] fails when skipValue() meets the bracket.
    bool skipContainer(char close, int depth)
    {
        ++m_p;
        skipWhiteSpace();
        if (!atEnd() && *m_p == close) {
            ++m_p;
            return true;
        }
        for (;;) {
            if (close == '}') {
                skipWhiteSpace();
                if (atEnd() || *m_p != '"')
                    return fail("Name eines Eintrags erwartet");
                if (!parseString(nullptr) || !expect(':'))
                    return false;
            }
            if (!skipValue(depth + 1))
                return false;
            skipWhiteSpace();
            if (atEnd())
                return fail("Unerwartetes Ende der Daten");
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == close) {
                ++m_p;
                return true;
            }
            return fail(close == '}' ? "Komma oder } erwartet" : "Komma oder ] erwartet");
        }
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    const QByteArray* m_file = nullptr;
    qsizetype m_undecodedFrom = 0;
    QString m_error;
};

void appendEscape(QByteArray& out, unsigned char c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
    case '"':
        out.append("\\\"", 2);
        break;
    case '\\':
        out.append("\\\\", 2);
        break;
    case '\b':
        out.append("\\b", 2);
        break;
    case '\f':
        out.append("\\f", 2);
        break;
    case '\n':
        out.append("\\n", 2);
        break;
    case '\r':
        out.append("\\r", 2);
        break;
    case '\t':
        out.append("\\t", 2);
        break;
    default: {
        const char escape[] = { '\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF] };
        out.append(escape, sizeof escape);
    }
    }
}

bool needsEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\';
}

void appendAscii(QByteArray& out, const char16_t* from, qsizetype size)
{
    const qsizetype at = out.size();
    out.resize(at + size);
    std::copy(from, from + size, out.data() + at);
}

void appendEscaped(QByteArray& out, const QString& text)
{
    // The ASCII start of a text (most often all of it) goes straight from UTF-16; from the first
    // other character on, the rest is converted to UTF-8 first. Either way each byte is the
    // one toUtf8() gives: the split is never inside a surrogate pair.
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype run = 0;
    for (; i < n && units[i] < 0x80; ++i) {
        if (!needsEscape(units[i]))
            continue;
        appendAscii(out, units + run, i - run);
        appendEscape(out, static_cast<unsigned char>(units[i]));
        run = i + 1;
    }
    appendAscii(out, units + run, i - run);
    if (i == n)
        return;
    const QByteArray utf8 = QStringView(text).sliced(i).toUtf8();
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    const char* plain = p;
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80 || !needsEscape(c))
            continue;
        out.append(plain, p - plain);
        appendEscape(out, c);
        plain = p + 1;
    }
    out.append(plain, p - plain);
}

// About the size of the file, so that tens of megabytes are not copied each time the buffer
// doubles: every text counted at one byte a character.
qsizetype estimatedSize(const PreferenceMembers& members)
{
    qsizetype size = 2;
    for (const PreferenceMember& member : members) {
        size += 8 + member.key.size() + member.rawName.size() + member.rawValue.size();
        if (const auto* text = std::get_if<QString>(&member.value)) {
            size += text->size();
        } else if (const auto* list = std::get_if<QStringList>(&member.value)) {
            for (const QString& item : *list)
                size += item.size() + 3;
        } else {
            size += 24;
        }
    }
    return size;
}

} // namespace

PreferenceJson::Parsed PreferenceJson::parse(const QByteArray& bytes, qsizetype undecodedFrom)
{
    return (undecodedFrom > 0 ? Reader(bytes, undecodedFrom) : Reader(QByteArrayView(bytes))).parse();
}

void PreferenceJson::decode(PreferenceMember& member)
{
    if (!member.isUndecoded())
        return;
    const QByteArray file = std::exchange(member.undecodedFile, {});
    const QByteArrayView bytes = QByteArrayView(file).sliced(member.undecodedAt, member.undecodedSize);
    member.undecodedAt = member.undecodedSize = 0;
    if (!Reader(bytes).decodeList(member)) {
        // Cannot happen for bytes that parse() checked; should it, the text is kept as it stood.
        member.kind = PreferenceMember::Kind::Unreadable;
        member.rawValue = bytes.toByteArray();
    }
}

void PreferenceJson::appendString(QByteArray& out, const QString& text)
{
    out.append('"');
    appendEscaped(out, text);
    out.append('"');
}

void PreferenceJson::appendDouble(QByteArray& out, double value)
{
    if (!std::isfinite(value)) {
        // Never reached through the store, which refuses such values; null at least keeps the
        // file valid and reads back as unreadable rather than as a wrong number.
        out.append("null");
        return;
    }
    // The shortest form of a double takes at most 24 characters, sign and exponent included, so
    // the buffer is large enough.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_ASSERT(ec == std::errc());
    const std::string_view text(buffer, end - buffer);
    out.append(buffer, end - buffer);
    // 5.0 comes out of to_chars as 5, which classifyNumber() would read as a whole number; the
    // suffix makes it 5.0 again. 1e+30 already has its exponent and stays as it is.
    if (text.find_first_of(".eE") == std::string_view::npos)
        out.append(".0", 2);
}

QByteArray PreferenceJson::serialize(const PreferenceMembers& members)
{
    QByteArray all;
    all.reserve(estimatedSize(members));
    (void)serialize(members, [&all](QByteArrayView piece) {
        all.append(piece);
        return true;
    });
    return all;
}

bool PreferenceJson::serialize(const PreferenceMembers& members, const Sink& sink)
{
    // Passed on also within a list: a saved history alone is megabytes.
    PieceBuffer pieces(sink);
    QByteArray& out = pieces.bytes();
    out.append('{');
    bool first = true;
    for (const PreferenceMember& member : members) {
        if (!first)
            out.append(',');
        first = false;
        if (member.kind == PreferenceMember::Kind::Foreign) {
            out.append(member.rawName);
            out.append(':');
            out.append(member.rawValue);
            if (!pieces.pass())
                return false;
            continue;
        }
        out.append('"');
        out.append(kPrefix, sizeof kPrefix - 1);
        appendEscaped(out, member.key);
        out.append("\":", 2);
        if (member.kind == PreferenceMember::Kind::Unreadable) {
            out.append(member.rawValue);
            if (!pieces.pass())
                return false;
            continue;
        }
        if (member.isUndecoded()) {
            out.append(member.undecodedBytes());
            if (!pieces.pass())
                return false;
            continue;
        }
        if (const auto* list = std::get_if<QStringList>(&member.value)) {
            out.append('[');
            for (qsizetype i = 0; i < list->size(); ++i) {
                if (i > 0)
                    out.append(',');
                appendString(out, list->at(i));
                if (!pieces.pass())
                    return false;
            }
            out.append(']');
        } else if (const auto* text = std::get_if<QString>(&member.value)) {
            appendString(out, *text);
        } else if (const auto* truth = std::get_if<bool>(&member.value)) {
            out.append(*truth ? "true" : "false");
        } else if (const auto* whole = std::get_if<qint64>(&member.value)) {
            out.append(QByteArray::number(*whole));
        } else {
            appendDouble(out, std::get<double>(member.value));
        }
        if (!pieces.pass())
            return false;
    }
    out.append('}');
    return pieces.finish();
}

} // namespace qm
