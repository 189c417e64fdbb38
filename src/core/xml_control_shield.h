#pragma once
// The pass that readies a backup's text for the XML reader and gives back what it took out.
// XML 1.0 refuses character references to most control characters, yet the export writes them
// that way ("&#x1;"), and an XML parser turns every raw carriage return in text into a line
// feed. Before parsing, both are swapped for private-use characters of a block the file does
// not use; after parsing they are swapped back. References inside comments and CDATA sections
// are no references and stay as they are.
//
// The same pass takes long runs of plain characters out of element text and attribute values
// and leaves a marker in their place: the pictures' Base64 and the saved histories are
// megabytes that mean nothing to XML, and the parser would otherwise copy them character by
// character several times. A plain run holds no markup (references to characters it may hold
// excepted, resolved when it is put back), no character XML refuses or changes, no line break
// (the reader's line numbers stay those of the file), and in element text no quote or
// backslash: a marker in a record's JSON then stands for a whole string's content or breaks the
// JSON, which the reader then parses whole. The marker is the block's code point for a tab
// (never shielded) followed by the run's number in eight hex digits.

#include "core/result.h"

#include <QByteArray>
#include <QStringView>

#include <array>
#include <bitset>
#include <optional>
#include <vector>

class QString;

namespace qm {

class XmlControlShield {
public:
    // Which runs leave the text: plain runs, or only runs of Base64 characters (the pictures),
    // with which the parser's columns are those it has always counted.
    enum class Runs { Plain, Base64 };

    explicit XmlControlShield(Runs runs = Runs::Plain)
        : m_runs(runs)
    { }

    static constexpr char32_t kAreaStart = 0xE000;
    static constexpr int kBlocks = 32; // U+E000..U+E3FF, 32 code points each
    static constexpr qsizetype kMinCut = 4096;
    static constexpr int kCutDigits = 8;

    // Picks the block of private-use characters that the file does not use; fails when it uses
    // every one of them.
    Status prepare(const QByteArray& in);
    // The text for the XML reader; the input itself when nothing had to be shielded or cut.
    QByteArray shield(const QByteArray& in);
    bool active() const { return m_used_any; }

    // Puts back everything the shield took out of a text.
    void restore(QString& text) const;
    // Puts back the shielded characters and leaves the markers of cut runs in place.
    void restoreControls(QString& text) const;
    bool hasCuts(QStringView text) const;
    // The text with every marker replaced by its run.
    QString withCuts(QStringView text) const;
    // The run's bytes, without a copy, when the text is exactly one marker; the shield must
    // outlive them.
    std::optional<QByteArray> cutBytes(QStringView text) const;

private:
    static constexpr char32_t kCutMarker = U'\t';

    struct Cut {
        qsizetype at;
        qsizetype size;
        bool references; // the run holds references, which are resolved when it is put back
    };

    static bool isShielded(char32_t c) { return c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r'; }
    // Whether a reference to c may stand in a plain run: a character XML allows that is no
    // control character, and in element text no quote or backslash either.
    static bool inPlainRun(char32_t c, bool inAttribute);
    // A character reference or one of the five entities XML predefines.
    static bool parseAnyReference(const char* p, qsizetype n, qsizetype at, char32_t& c, qsizetype& end);
    // Writes a run's text, its references resolved.
    QChar* appendRun(QChar* to, const Cut& cut) const;

    // Run: may stand in a run that is cut; Special: the pass itself looks at it.
    enum class ByteClass : quint8 { Plain, Run, Special };
    using ByteClasses = std::array<ByteClass, 256>;
    static const ByteClasses& byteClasses(Runs runs);
    // The run whose marker starts at index at of the text, if one does.
    std::optional<size_t> cutAt(QStringView text, qsizetype at) const;
    static bool parseReference(const char* p, qsizetype n, qsizetype at, char32_t& c, qsizetype& end);
    static qsizetype skipDeclaration(const char* p, qsizetype n, qsizetype i);
    void mark(char32_t c);
    void markRawBlocks(const QByteArray& in);
    void markReferencedBlocks(const QByteArray& in);

    Runs m_runs;
    std::bitset<kBlocks> m_used;
    char32_t m_base = kAreaStart;
    bool m_used_any = false;
    QByteArray m_source;
    std::vector<Cut> m_cuts;
};

} // namespace qm
