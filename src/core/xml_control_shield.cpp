#include "core/xml_control_shield.h"

#include <QString>

#include <array>

namespace qm {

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

QByteArray XmlControlShield::shield(const QByteArray& in)
{
    m_source = in;
    QByteArray out;
    const qsizetype n = in.size();
    const char* p = in.constData();
    qsizetype i = 0;
    qsizetype copied = 0;
    int depth = 0;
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
        if (parseReference(p, n, at, c, end) && isShielded(c)) {
            substitute(at, end, c);
            return end;
        }
        return at + 1;
    };
    while (i < n) {
        const char b = p[i];
        // Most bytes are plain text; one table lookup lets them pass.
        const ByteClass kind = byteClass(b);
        if (kind == ByteClass::Plain || (kind == ByteClass::Base64 && depth <= 0)) {
            ++i;
            continue;
        }
        if (b == '<') {
            if (startsWith(i, "<!--")) {
                i = skipTo(i + 4, "-->");
            } else if (startsWith(i, "<![CDATA[")) {
                const qsizetype end = skipTo(i + 9, "]]>");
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
                    if (quote) {
                        if (p[k] == quote)
                            quote = 0;
                        else if (p[k] == '&')
                            k = reference(k) - 1;
                    } else if (p[k] == '"' || p[k] == '\'') {
                        quote = p[k];
                    } else if (p[k] == '>') {
                        break;
                    }
                }
                if (closing)
                    --depth;
                else if (!(k < n && k > i && p[k - 1] == '/'))
                    ++depth;
                i = k + 1;
            }
        } else if (b == '&') {
            i = reference(i);
        } else if (b == '\r' && depth > 0) {
            substitute(i, i + 1, U'\r');
            ++i;
        } else if (kind == ByteClass::Base64) {
            qsizetype end = i + 1;
            while (end < n && byteClass(p[end]) == ByteClass::Base64)
                ++end;
            if (end - i >= kMinCut && m_cuts.size() < 0xFFFFFFFF) {
                if (out.isNull())
                    out.reserve(n);
                flush(i);
                out.append(QString(QChar(char16_t(m_base + kCutMarker))).toUtf8());
                out.append(QByteArray::number(qulonglong(m_cuts.size()), 16).rightJustified(kCutDigits, '0'));
                m_cuts.push_back({ i, end - i });
                copied = end;
                m_used_any = true;
            }
            i = end;
        } else {
            ++i;
        }
    }
    if (out.isNull())
        return in;
    flush(n);
    return out;
}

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
        if (u >= m_base && u < m_base + 32 && u != m_base + kCutMarker)
            c = QChar(char16_t(u - m_base));
    }
}

bool XmlControlShield::hasCuts(QStringView text) const
{
    return !m_cuts.empty() && text.contains(QChar(char16_t(m_base + kCutMarker)));
}

QString XmlControlShield::withCuts(QStringView text) const
{
    const QChar marker(char16_t(m_base + kCutMarker));
    qsizetype size = text.size();
    for (qsizetype i = text.indexOf(marker); i >= 0; i = text.indexOf(marker, i + 1)) {
        if (const std::optional<size_t> cut = cutAt(text, i))
            size += m_cuts[*cut].size;
    }
    QString out;
    out.reserve(size);
    qsizetype plainFrom = 0;
    for (qsizetype i = text.indexOf(marker); i >= 0; i = text.indexOf(marker, i + 1)) {
        const std::optional<size_t> cut = cutAt(text, i);
        if (!cut)
            continue;
        out.append(text.sliced(plainFrom, i - plainFrom));
        out.append(QLatin1String(m_source.constData() + m_cuts[*cut].at, m_cuts[*cut].size));
        i += kCutDigits;
        plainFrom = i + 1;
    }
    out.append(text.sliced(plainFrom));
    return out;
}

std::optional<QByteArray> XmlControlShield::cutBytes(QStringView text) const
{
    if (text.size() != 1 + kCutDigits || text[0] != QChar(char16_t(m_base + kCutMarker)))
        return std::nullopt;
    const std::optional<size_t> cut = cutAt(text, 0);
    if (!cut)
        return std::nullopt;
    return QByteArray::fromRawData(m_source.constData() + m_cuts[*cut].at, m_cuts[*cut].size);
}

XmlControlShield::ByteClass XmlControlShield::byteClass(char b)
{
    static constexpr auto kClasses = [] {
        std::array<ByteClass, 256> classes {};
        for (int c = 0; c < 256; ++c) {
            const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                || c == '/' || c == '=';
            const bool special = c == '<' || c == '&' || c == '\r';
            classes[size_t(c)] = base64 ? ByteClass::Base64 : special ? ByteClass::Special : ByteClass::Plain;
        }
        return classes;
    }();
    return kClasses[static_cast<unsigned char>(b)];
}

std::optional<size_t> XmlControlShield::cutAt(QStringView text, qsizetype at) const
{
    if (at + kCutDigits >= text.size())
        return std::nullopt;
    bool ok = false;
    const qulonglong index = text.sliced(at + 1, kCutDigits).toULongLong(&ok, 16);
    if (!ok || index >= m_cuts.size())
        return std::nullopt;
    return size_t(index);
}

bool XmlControlShield::parseReference(const char* p, qsizetype n, qsizetype at, char32_t& c, qsizetype& end)
{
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
        mark(0xE000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
    }
}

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
