/*
 * Rewrites XML bytes before they are parsed and later puts the original characters back into the
 * parsed text. Control characters are swapped one for one, and long runs of text are cut out and
 * replaced by a short marker with an index; both use a block of 32 code points that the input does
 * not contain. prepare has to succeed first because it picks that block. shield then records the
 * cuts and keeps the source bytes they point into, and the restoring methods read block, cuts and
 * source.
 */
#include "core/xml_control_shield.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace qm {

// A block counts as taken whether its characters stand in the input as bytes or as numeric
// references, since a parser turns both into the same character and restoring could not tell them
// from markers. The first free block wins; with none left the input is refused.
Status XmlControlShield::prepare(const QByteArray& in)
{
    markRawBlocks(in);
    markReferencedBlocks(in);
    for (int b = 0; b < kBlocks; ++b) {
        if (!m_used.test(b)) {
            m_base = kAreaStart + 32 * b;
            return Status::success();
        }
    }
    return Status::failure(QStringLiteral("Die Datei enthält Steuerzeichen, die sich nicht lesen lassen."));
}

namespace {

// Eight bytes at a time, as the runs are megabytes: whether none of them ends a plain run (the
// byte classes of plain runs, and the quote that ends an attribute value).
bool allInPlainRun(quint64 word, char quote)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    // Non-zero exactly when some byte of x is 0. XOR with a repeated byte turns "equals that byte"
    // into "is 0", which is how the searches below use it.
    const auto anyZero = [](quint64 x) { return (x - kOnes) & ~x & kHighs; };
    // Both of each pair differ from the other in one bit: < >, " &, \ ].
    const auto anyOfPair
        = [&anyZero](quint64 x, quint8 bit, quint8 upper) { return anyZero((x | kOnes * bit) ^ (kOnes * upper)); };
    // The same trick for "below 0x20"; the ~word part keeps bytes from 0x80 up, which belong to
    // UTF-8 characters, from counting.
    const quint64 control = (word - kOnes * 0x20) & ~word & kHighs;
    // Setting the one differing bit folds each pair together: 0x3C | 0x02 is 0x3E, so a single
    // comparison with '>' finds '<' as well.
    quint64 found = control | anyOfPair(word, 0x02, '>') | anyOfPair(word, 0x04, '&') | anyOfPair(word, 0x01, ']')
        | anyZero(word ^ (kOnes * 0xEF));
    if (quote)
        found |= anyZero(word ^ (kOnes * static_cast<unsigned char>(quote)));
    return found == 0;
}

} // namespace

QByteArray XmlControlShield::shield(const QByteArray& in)
{
    // Cuts are stored as offsets into these bytes, so they must stay unchanged for as long as
    // marked text may still be restored.
    m_source = in;
    QByteArray out;
    const qsizetype n = in.size();
    const char* p = in.constData();
    qsizetype i = 0;
    qsizetype copied = 0;
    int depth = 0;
    // Copies the untouched bytes since the last replacement. While out is null nothing has been
    // replaced, and the input can be returned without a copy.
    auto flush = [&](qsizetype upTo) {
        if (!out.isNull() || upTo != n)
            out.append(p + copied, upTo - copied);
        copied = upTo;
    };
    auto startsWith = [&](qsizetype at, const char* s) {
        const QByteArrayView v(s);
        return at + v.size() <= n && QByteArrayView(p + at, v.size()) == v;
    };
    auto skipTo = [&](qsizetype from, const char* end) {
        const qsizetype at = in.indexOf(end, from);
        return at < 0 ? n : at + qsizetype(qstrlen(end));
    };
    // Replaces the byte range [from, to) by the marker of code point c.
    auto substitute = [&](qsizetype from, qsizetype to, char32_t c) {
        if (out.isNull())
            out.reserve(n);
        flush(from);
        out.append(QString(QChar(char16_t(m_base + c))).toUtf8());
        copied = to;
        m_used_any = true;
    };
    auto reference = [&](qsizetype at) -> qsizetype { // at: '&'; returns the index after it
        char32_t c = 0;
        qsizetype end = 0;
        // Only numeric references can name a control character, so the named entities need no look
        // here.
        if (parseReference(p, n, at, c, end) && isShielded(c)) {
            substitute(at, end, c);
            return end;
        }
        // Any other reference is passed whole: no run may start inside it.
        if (parseAnyReference(p, n, at, c, end))
            return end;
        return at + 1;
    };
    // Where a run ends that starts at from, in element text or, with a quote, in an attribute
    // value that it ends; from itself when none starts there. A reference stands in a plain run
    // when the character it names could stand there itself, or, in an attribute value (which the
    // reader always puts back whole), when it names a quote or a backslash.
    const ByteClasses& classes = byteClasses(m_runs);
    const auto classOf = [&classes](char b) { return classes[static_cast<unsigned char>(b)]; };
    // Describes the latest runEnd call only; cut stores it, so no other runEnd call may come
    // between finding a run and cutting it.
    bool runReferences = false;
    auto runEnd = [&](qsizetype from, char quote) {
        runReferences = false;
        // A run starts where a character does: a byte of a character that is no run's is not
        // a start.
        if ((static_cast<unsigned char>(p[from]) & 0xC0) == 0x80)
            return from;
        // The end always falls between two characters: the bytes that stop a run are ASCII or the
        // lead byte EF, not the middle of a UTF-8 sequence.
        qsizetype end = from;
        for (;;) {
            if (m_runs == Runs::Plain) {
                for (quint64 word; end + 8 <= n; end += 8) {
                    // memcpy because p + end need not be aligned for a 64-bit read.
                    std::memcpy(&word, p + end, sizeof word);
                    if (!allInPlainRun(word, quote))
                        break;
                }
            }
            while (end < n && classOf(p[end]) == ByteClass::Run && p[end] != quote)
                ++end;
            // In base64 mode a run ends at the first foreign byte; in plain mode it may go on
            // behind a reference, so "a&lt;b" is one run.
            if (end == n || p[end] != '&' || m_runs != Runs::Plain)
                return end;
            char32_t c = 0;
            qsizetype after = 0;
            if (!parseAnyReference(p, n, end, c, after) || !inPlainRun(c, quote != 0))
                return end;
            runReferences = true;
            end = after;
        }
    };
    // Puts the marker of the run [from, to) in its place.
    auto cut = [&](qsizetype from, qsizetype to) {
        if (out.isNull())
            out.reserve(n);
        flush(from);
        out.append(QString(QChar(char16_t(m_base + kCutMarker))).toUtf8());
        // The index is the cut's place in m_cuts, taken before the push. Zero-padding to a fixed
        // width lets cutAt read it without a terminator.
        out.append(QByteArray::number(qulonglong(m_cuts.size()), 16).rightJustified(kCutDigits, '0'));
        m_cuts.push_back({ from, to - from, runReferences });
        copied = to;
        m_used_any = true;
    };
    // The limit on the count keeps each index within eight hex digits.
    auto isLong = [this](qsizetype from, qsizetype to) { return to - from >= kMinCut && m_cuts.size() < 0xFFFFFFFF; };
    while (i < n) {
        const char b = p[i];
        // Most bytes are plain text; one table lookup lets them pass.
        const ByteClass kind = classOf(b);
        // Outside the root element runs are not cut; there only markup and references are looked
        // at.
        if (kind == ByteClass::Plain || (kind == ByteClass::Run && depth <= 0)) {
            ++i;
            continue;
        }
        if (b == '<') {
            if (startsWith(i, "<!--")) {
                // Starts behind the opening so that its own dashes cannot be taken for the end.
                // Comments pass unchanged.
                i = skipTo(i + 4, "-->");
            } else if (startsWith(i, "<![CDATA[")) {
                const qsizetype end = skipTo(i + 9, "]]>");
                // No references exist inside CDATA, so just raw carriage returns are replaced; a
                // parser would otherwise normalise them to line feeds.
                for (qsizetype k = i; k < end; ++k) {
                    if (p[k] == '\r' && depth > 0)
                        substitute(k, k + 1, U'\r');
                }
                i = end;
            } else if (startsWith(i, "<?")) {
                i = skipTo(i + 2, "?>");
            } else if (startsWith(i, "<!")) {
                i = skipDeclaration(p, n, i);
            } else {
                const bool closing = startsWith(i, "</");
                char quote = 0;
                qsizetype k = i + 1;
                for (; k < n; ++k) {
                    // Inside quotes a '>' does not end the tag: in <a b="x>y"> the first one
                    // belongs to the value.
                    if (quote) {
                        if (const qsizetype end = m_runs == Runs::Plain ? runEnd(k, quote) : k; end > k) {
                            if (isLong(k, end))
                                cut(k, end);
                            // One short of the end, as the loop's own step adds the last byte.
                            k = end - 1;
                        } else if (p[k] == quote) {
                            quote = 0;
                        } else if (p[k] == '&') {
                            k = reference(k) - 1;
                        }
                    } else if (p[k] == '"' || p[k] == '\'') {
                        quote = p[k];
                    } else if (p[k] == '>') {
                        break;
                    }
                }
                // Tracks nesting so that text is replaced only inside an element. <a><b/></a>
                // gives 1, 1, 0: the self-closing tag leaves the depth alone.
                if (closing)
                    --depth;
                else if (!(k < n && k > i && p[k - 1] == '/'))
                    ++depth;
                i = k + 1;
            }
        } else if (b == '&') {
            // A run may begin with a reference. If it is too short to cut, the reference alone is
            // handled, and the bytes after it are looked at anew.
            if (const qsizetype end = depth > 0 ? runEnd(i, 0) : i; isLong(i, end)) {
                cut(i, end);
                i = end;
            } else {
                i = reference(i);
            }
        } else if (b == '\r' && depth > 0) {
            substitute(i, i + 1, U'\r');
            ++i;
        } else if (kind == ByteClass::Run) {
            const qsizetype end = runEnd(i, 0);
            if (isLong(i, end))
                cut(i, end);
            // runEnd returns i itself on a continuation byte, for example the BB after a passed
            // EF; the max makes sure the scan still moves on.
            i = std::max(end, i + 1);
        } else {
            ++i;
        }
    }
    if (out.isNull())
        return in;
    flush(n);
    return out;
}

// Controls go first, while the text is still short; they leave the cut markers in place for the
// second step.
void XmlControlShield::restore(QString& text) const
{
    restoreControls(text);
    if (hasCuts(text))
        text = withCuts(text);
}

void XmlControlShield::restoreControls(QString& text) const
{
    if (!m_used_any)
        return;
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // With a block at U+E000, U+E00D becomes a carriage return again. The cut marker lies in
        // the same block and has to be left out, or its run could not be found any more.
        if (u >= m_base && u < m_base + 32 && u != m_base + kCutMarker)
            c = QChar(char16_t(u - m_base));
    }
}

bool XmlControlShield::hasCuts(QStringView text) const
{
    return !m_cuts.empty() && text.contains(QChar(char16_t(m_base + kCutMarker)));
}

// Works in two passes: the first adds up an upper bound for the length, the second fills one
// buffer, which is then trimmed. Both ask cutAt, so they agree on which markers count; a marker
// without a valid index stays in the text as it is.
QString XmlControlShield::withCuts(QStringView text) const
{
    // A run's UTF-8 never has more characters than bytes: its size in bytes is room enough.
    const QChar marker(char16_t(m_base + kCutMarker));
    qsizetype size = text.size();
    for (qsizetype i = text.indexOf(marker); i >= 0; i = text.indexOf(marker, i + 1)) {
        if (const std::optional<size_t> cut = cutAt(text, i))
            size += m_cuts[*cut].size;
    }
    QString out(size, Qt::Uninitialized);
    QChar* to = out.data();
    const auto copy = [&to](QStringView plain) {
        std::copy(plain.begin(), plain.end(), to);
        to += plain.size();
    };
    qsizetype plainFrom = 0;
    for (qsizetype i = text.indexOf(marker); i >= 0; i = text.indexOf(marker, i + 1)) {
        const std::optional<size_t> cut = cutAt(text, i);
        if (!cut)
            continue;
        copy(text.sliced(plainFrom, i - plainFrom));
        to = appendRun(to, m_cuts[*cut]);
        // Steps over the index digits; the loop then searches on behind them, and plain text
        // resumes at the same place.
        i += kCutDigits;
        plainFrom = i + 1;
    }
    copy(text.sliced(plainFrom));
    out.truncate(to - out.constData());
    return out;
}

QChar* XmlControlShield::appendRun(QChar* to, const Cut& cut) const
{
    // Decoded straight into the result: a run is megabytes, a temporary copy as much again.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const char* p = m_source.constData();
    const qsizetype end = cut.at + cut.size;
    qsizetype from = cut.at;
    while (from < end) {
        // Looks for '&' only in runs noted as holding references; the others are decoded in one
        // go.
        const qsizetype amp = cut.references ? QByteArrayView(p + from, end - from).indexOf('&') : -1;
        const qsizetype plainEnd = amp < 0 ? end : from + amp;
        to = decoder.appendToBuffer(to, QByteArrayView(p + from, plainEnd - from));
        if (plainEnd == end)
            break;
        // The call below also moves from behind the reference, which is what carries the loop
        // forward. Characters above U+FFFF need two UTF-16 units.
        char32_t c = 0;
        (void)parseAnyReference(p, m_source.size(), plainEnd, c, from); // checked when the run was found
        if (QChar::requiresSurrogates(c)) {
            *to++ = QChar(QChar::highSurrogate(c));
            *to++ = QChar(QChar::lowSurrogate(c));
        } else {
            *to++ = QChar(char16_t(c));
        }
    }
    return to;
}

// Gives the run's bytes without decoding or copying, and only when the text is exactly one marker.
// Runs with references are turned down because their bytes differ from their text ("&lt;" for
// "<"). The result points into m_source and must not outlive it or a further shield call.
std::optional<QByteArray> XmlControlShield::cutBytes(QStringView text) const
{
    if (text.size() != 1 + kCutDigits || text[0] != QChar(char16_t(m_base + kCutMarker)))
        return std::nullopt;
    const std::optional<size_t> cut = cutAt(text, 0);
    if (!cut || m_cuts[*cut].references)
        return std::nullopt;
    return QByteArray::fromRawData(m_source.constData() + m_cuts[*cut].at, m_cuts[*cut].size);
}

// Run bytes may belong to a cut, Special bytes need a decision in shield, and Plain bytes are
// passed over. Both tables are computed at compile time, so the returned reference stays valid.
const XmlControlShield::ByteClasses& XmlControlShield::byteClasses(Runs runs)
{
    static constexpr auto kSpecial = [](int c) { return c == '<' || c == '&' || c == '\r'; };
    static constexpr auto kBase64 = [] {
        ByteClasses classes {};
        for (int c = 0; c < 256; ++c) {
            const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                || c == '/' || c == '=';
            classes[size_t(c)] = base64 ? ByteClass::Run : kSpecial(c) ? ByteClass::Special : ByteClass::Plain;
        }
        return classes;
    }();
    // Left out of plain runs: markup and "]]>", every control character (XML refuses them, and
    // tab and line feed count for lines and JSON), the quote and the backslash, and EF, the
    // lead byte of U+FFFE and U+FFFF, which XML refuses as well.
    static constexpr auto kPlain = [] {
        ByteClasses classes {};
        for (int c = 0; c < 256; ++c) {
            const bool outside
                = c < 0x20 || c == '<' || c == '>' || c == '&' || c == ']' || c == '"' || c == '\\' || c == 0xEF;
            // Special is asked first: '<', '&' and the carriage return are also outside a run, and
            // as Plain the main loop would skip them.
            classes[size_t(c)] = kSpecial(c) ? ByteClass::Special : outside ? ByteClass::Plain : ByteClass::Run;
        }
        return classes;
    }();
    return runs == Runs::Plain ? kPlain : kBase64;
}

std::optional<size_t> XmlControlShield::cutAt(QStringView text, qsizetype at) const
{
    // The marker needs all its digits behind it; a marker cut short at the end of the text is no
    // cut.
    if (at + kCutDigits >= text.size())
        return std::nullopt;
    bool ok = false;
    const qulonglong index = text.sliced(at + 1, kCutDigits).toULongLong(&ok, 16);
    if (!ok || index >= m_cuts.size())
        return std::nullopt;
    return size_t(index);
}

// Reads a decimal or hexadecimal numeric reference and writes c and end only on success. "&#x1F;"
// gives 1 * 16 + 15 = 31, with end just behind the semicolon.
bool XmlControlShield::parseReference(const char* p, qsizetype n, qsizetype at, char32_t& c, qsizetype& end)
{
    // The shortest form, "&#1;", has four bytes, so at + 3 must still lie within the input.
    if (at + 3 >= n || p[at + 1] != '#')
        return false;
    qsizetype k = at + 2;
    int base = 10;
    if (p[k] == 'x') {
        base = 16;
        ++k;
    }
    quint64 v = 0;
    const qsizetype digitsStart = k;
    for (; k < n && p[k] != ';'; ++k) {
        const char d = p[k];
        int digit = -1;
        if (d >= '0' && d <= '9')
            digit = d - '0';
        else if (base == 16 && d >= 'a' && d <= 'f')
            digit = d - 'a' + 10;
        else if (base == 16 && d >= 'A' && d <= 'F')
            digit = d - 'A' + 10;
        if (digit < 0 || k - digitsStart > 8)
            return false;
        v = v * base + digit;
    }
    if (k >= n || k == digitsStart)
        return false;
    c = char32_t(v);
    end = k + 1;
    return true;
}

bool XmlControlShield::parseAnyReference(const char* p, qsizetype n, qsizetype at, char32_t& c, qsizetype& end)
{
    static constexpr std::pair<QLatin1String, char32_t> kEntities[]
        = { { QLatin1String("&quot;"), U'"' }, { QLatin1String("&amp;"), U'&' }, { QLatin1String("&lt;"), U'<' },
              { QLatin1String("&gt;"), U'>' }, { QLatin1String("&apos;"), U'\'' } };
    // Six bytes are enough for the longest names, "&quot;" and "&apos;"; the names include the
    // semicolon, so "&lt" alone does not match.
    const QLatin1String rest(p + at, std::min<qsizetype>(n - at, 6));
    for (const auto& [name, character] : kEntities) {
        if (rest.startsWith(name)) {
            c = character;
            end = at + name.size();
            return true;
        }
    }
    return parseReference(p, n, at, c, end);
}

// The ranges are the characters XML 1.0 allows, less tab, line feed and carriage return;
// surrogates drop out as well.
bool XmlControlShield::inPlainRun(char32_t c, bool inAttribute)
{
    const bool xmlCharacter
        = (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    return xmlCharacter && (inAttribute || (c != U'"' && c != U'\\'));
}

// Finds the '>' that really ends a declaration. In <!DOCTYPE a [<!ENTITY b "x>y">]> the first is
// quoted and the second stands inside the brackets, so the third counts. An unclosed declaration
// runs to the end of the input.
qsizetype XmlControlShield::skipDeclaration(const char* p, qsizetype n, qsizetype i)
{
    int brackets = 0;
    char quote = 0;
    for (qsizetype k = i + 2; k < n; ++k) {
        if (quote) {
            if (p[k] == quote)
                quote = 0;
        } else if (p[k] == '"' || p[k] == '\'') {
            quote = p[k];
        } else if (p[k] == '[') {
            ++brackets;
        } else if (p[k] == ']') {
            --brackets;
        } else if (p[k] == '>' && brackets <= 0) {
            return k + 1;
        }
    }
    return n;
}

// Code points outside the candidate area are ignored, so callers may pass whatever they decode.
void XmlControlShield::mark(char32_t c)
{
    if (c >= kAreaStart && c < kAreaStart + 32 * kBlocks)
        m_used.set((c - kAreaStart) / 32);
}

void XmlControlShield::markRawBlocks(const QByteArray& in)
{
    // U+E000..U+E3FF is EE 80..8F xx in UTF-8.
    const char* p = in.constData();
    for (qsizetype i = in.indexOf('\xEE'); i >= 0 && i + 2 < in.size(); i = in.indexOf('\xEE', i + 1)) {
        const auto b1 = static_cast<unsigned char>(p[i + 1]);
        const auto b2 = static_cast<unsigned char>(p[i + 2]);
        // Puts the three UTF-8 bytes together: EE 81 85 gives 0xE000 | 1 << 6 | 5, which is
        // U+E045.
        mark(0xE000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
    }
}

// Searches the whole input, comments and CDATA included. A reference there marks a block
// needlessly, which costs one candidate and nothing else.
void XmlControlShield::markReferencedBlocks(const QByteArray& in)
{
    const char* p = in.constData();
    for (qsizetype i = in.indexOf('&'); i >= 0; i = in.indexOf('&', i + 1)) {
        char32_t c = 0;
        qsizetype end = 0;
        if (parseReference(p, in.size(), i, c, end))
            mark(c);
    }
}

} // namespace qm
