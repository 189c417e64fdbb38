#include "core/backup_writer.h"

#include "core/aquarium_record.h"
#include "core/base64.h"
#include "core/piece_buffer.h"
#include "core/record_json.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm {

namespace {

using namespace backupxml;

// Code points written as character references in both attributes and text. U+0000 is not
// one the layout names, but XML cannot hold it raw; as a reference our reader restores it.
bool isEscapedControl(char32_t c)
{
    return c == 0 || (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F)
        || (c >= 0x7F && c <= 0x84) || (c >= 0x86 && c <= 0x9F);
}

void appendReference(QByteArray& out, char32_t c)
{
    out.append("&#x");
    out.append(QByteArray::number(static_cast<uint>(c), 16).toUpper());
    out.append(';');
}

// Whether eight bytes hold none that either escape looks at: a control character, & " < >, DEL
// or C2, the lead byte of the C1 controls. Most text is megabytes of neither.
bool noneToLookAt(quint64 word)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    const auto anyZero = [](quint64 x) { return (x - kOnes) & ~x & kHighs; };
    const quint64 control = (word - kOnes * 0x20) & ~word & kHighs;
    // Each pair differs in one bit: & ", < >.
    const quint64 found = control | anyZero((word | kOnes * 0x04) ^ (kOnes * '&'))
        | anyZero((word | kOnes * 0x02) ^ (kOnes * '>')) | anyZero(word ^ (kOnes * 0x7F))
        | anyZero(word ^ (kOnes * 0xC2));
    return found == 0;
}

// Walks UTF-8 and hands every byte run that needs no escape to out unchanged. C1 controls are
// the two-byte sequences C2 80..C2 9F; everything else that matters is ASCII.
template <class Special> void escapeInto(QByteArray& out, QByteArrayView in, Special special)
{
    const char* p = in.data();
    const qsizetype n = in.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        for (quint64 word; i + 8 <= n; i += 8) {
            std::memcpy(&word, p + i, sizeof word);
            if (!noneToLookAt(word))
                break;
        }
        if (i >= n)
            break;
        const auto b = static_cast<unsigned char>(p[i]);
        char32_t code = b;
        qsizetype width = 1;
        if (b == 0xC2 && i + 1 < n) {
            code = (static_cast<unsigned char>(p[i + 1]) & 0x3F) | 0x80;
            width = 2;
        } else if (b >= 0x80) {
            continue;
        }
        QByteArray replacement;
        if (!special(in, i, code, replacement))
            continue;
        out.append(p + runStart, i - runStart);
        out.append(replacement);
        i += width - 1;
        runStart = i + 1;
    }
    out.append(p + runStart, n - runStart);
}

// UTF-8 has no form for half a surrogate pair; JSON's \u escape keeps it.
bool hasLoneSurrogate(QStringView text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); }))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

void appendIndent(QByteArray& out, int level)
{
    out.append(2 * level, ' ');
}

void appendAttribute(QByteArray& out, QLatin1String name, const QString& value)
{
    out.append(' ');
    out.append(name.data(), name.size());
    out.append("=\"");
    BackupWriter::appendAttributeEscaped(out, value.toUtf8());
    out.append('"');
}

// The record as the file carries it: picture bytes leave their place and come back last as Base64.
// The JSON is written with a stand-in text in the picture's place, and the Base64 (which needs no
// escape in JSON nor in XML) goes into the file there, instead of through two text conversions
// and the escaper: megabytes per picture. When the stand-in occurs elsewhere in the record too,
// the picture goes the long way.
struct RecordText {
    QString json;
    QByteArray picture; // empty: the JSON is whole
    static constexpr QLatin1String kStandIn { "qmPictureStandIn_7c1e" };
};

using Attributes = QList<std::pair<QLatin1String, QString>>;

// "<name attrs", open for more attributes.
void appendStartTag(QByteArray& out, int level, QLatin1String name, const Attributes& attributes)
{
    appendIndent(out, level);
    out.append('<');
    out.append(name.data(), name.size());
    for (const auto& [attribute, value] : attributes)
        appendAttribute(out, attribute, value);
}

void appendEndTag(QByteArray& out, QLatin1String name)
{
    out.append("</");
    out.append(name.data(), name.size());
    out.append(">\n");
}

// <name attrs>text</name>, or <name attrs></name> for an empty text. With picture bytes, the
// record JSON's stand-in is replaced by their Base64: nothing around it changes how the escaper
// treats its neighbours (it is framed by quotes), and Base64 itself needs no escape.
void appendTextElement(QByteArray& out, int level, QLatin1String name, const Attributes& attributes,
    const QByteArray& utf8Text, const QByteArray& picture = {})
{
    appendStartTag(out, level, name, attributes);
    out.append('>');
    const qsizetype standIn = picture.isEmpty() ? -1 : utf8Text.indexOf(QByteArrayView(RecordText::kStandIn));
    if (standIn < 0) {
        BackupWriter::appendTextEscaped(out, utf8Text);
    } else {
        BackupWriter::appendTextEscaped(out, QByteArrayView(utf8Text).first(standIn));
        // Straight into the output: a picture's Base64 is megabytes, a temporary copy as much again.
        base64::append(out, picture);
        BackupWriter::appendTextEscaped(out, QByteArrayView(utf8Text).sliced(standIn + RecordText::kStandIn.size()));
    }
    appendEndTag(out, name);
}

// A list as listText and, when that loses something, its items as JSON: written item by item,
// which gives the bytes of the whole texts converted and escaped, as the separators keep every
// escape and every surrogate pair within an item. A saved history is megabytes, and the whole
// texts four copies of it.
void appendListPreference(QByteArray& out, const QString& key, const QStringList& list)
{
    appendStartTag(out, 2, kPrefEntry, { { kKey, key }, { kType, kTypeList } });
    if (BackupWriter::listNeedsItems(list)) {
        out.append(' ');
        out.append(kItems.data(), kItems.size());
        out.append("=\"[");
        QString json;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.append(',');
            json.resize(0);
            RecordJson::appendString(json, list[i]);
            BackupWriter::appendAttributeEscaped(out, json.toUtf8());
        }
        out.append("]\"");
    }
    out.append(">[");
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out.append(", ");
        BackupWriter::appendTextEscaped(out, list[i].toUtf8());
    }
    out.append(']');
    appendEndTag(out, kPrefEntry);
}

QString prefTypeName(const PrefValue& value)
{
    switch (value.index()) {
    case 0:
        return kTypeString;
    case 1:
        return kTypeBool;
    case 2:
        return kTypeList;
    case 3:
        return kTypeInt;
    default:
        return kTypeDouble;
    }
}

QString boolText(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

Status finiteOrFailure(double v, const QString& key)
{
    if (std::isfinite(v))
        return Status::success();
    return Status::failure(
        QStringLiteral("Der Wert unter „%1“ ist keine endliche Zahl und kann nicht gesichert werden.").arg(key));
}

Status appendPreference(QByteArray& out, const BackupPreference& pref)
{
    QString text;
    if (const auto* s = std::get_if<QString>(&pref.value)) {
        text = *s;
    } else if (const auto* b = std::get_if<bool>(&pref.value)) {
        text = boolText(*b);
    } else if (const auto* list = std::get_if<QStringList>(&pref.value)) {
        appendListPreference(out, pref.key, *list);
        return Status::success();
    } else if (const auto* i = std::get_if<qint64>(&pref.value)) {
        text = QString::number(*i);
    } else if (const auto* d = std::get_if<double>(&pref.value)) {
        if (Status s = finiteOrFailure(*d, pref.key); !s)
            return s;
        text = RecordJson::formatDouble(*d);
    }
    appendTextElement(out, 2, kPrefEntry, { { kKey, pref.key }, { kType, prefTypeName(pref.value) } }, text.toUtf8());
    return Status::success();
}

Result<RecordText> recordJson(const Value& record)
{
    const Value* picture = record.find(AquariumRecord::kImageBytes);
    if (!picture || !picture->isBytes()) {
        Result<QString> json = RecordJson::write(record);
        if (!json)
            return Result<RecordText>::fromStatus(json.status());
        return RecordText { std::move(json).value(), {} };
    }
    Value copy = record;
    copy.remove(AquariumRecord::kImageBytes);
    copy.set(kImageBytesBase64, Value::fromText(RecordText::kStandIn));
    Result<QString> json = RecordJson::write(copy);
    if (!json)
        return Result<RecordText>::fromStatus(json.status());
    // An empty picture goes the long way too: the element writer tells "no picture" by empty bytes.
    if (!picture->toBytes().isEmpty() && json->count(RecordText::kStandIn) == 1)
        return RecordText { std::move(json).value(), picture->toBytes() };
    copy.set(kImageBytesBase64, Value::fromText(QString::fromLatin1(picture->toBytes().toBase64())));
    json = RecordJson::write(copy);
    if (!json)
        return Result<RecordText>::fromStatus(json.status());
    return RecordText { std::move(json).value(), {} };
}

Status appendBoxEntry(QByteArray& out, const BackupEntry& entry)
{
    QString type;
    QString text;
    const Value& v = entry.value;
    switch (v.type()) {
    case Value::Type::Map: {
        Result<RecordText> json = recordJson(v);
        if (!json)
            return Status::failure(QStringLiteral("Eintrag „%1“: %2").arg(entry.key, json.error()));
        if (!json->picture.isEmpty()) {
            appendTextElement(
                out, 3, kBoxEntry, { { kKey, entry.key }, { kType, kTypeJson } }, json->json.toUtf8(), json->picture);
            return Status::success();
        }
        type = kTypeJson;
        text = std::move(json).value().json;
        break;
    }
    case Value::Type::Text:
        type = kTypeString;
        text = v.toText();
        break;
    case Value::Type::Int:
        type = kTypeInt;
        text = QString::number(v.toInt());
        break;
    case Value::Type::Double:
        if (Status s = finiteOrFailure(v.toDouble(), entry.key); !s)
            return s;
        type = kTypeDouble;
        text = RecordJson::formatDouble(v.toDouble());
        break;
    case Value::Type::Bool:
        type = kTypeBool;
        text = boolText(v.toBool());
        break;
    case Value::Type::Bytes:
        return Status::success(); // bytes on their own have no place in the file
    case Value::Type::Null:
    case Value::Type::List:
        // No type name exists for these; only a foreign writer can have put them there.
        qWarning().noquote() << "Backup: Eintrag" << entry.key << "ohne sicherbare Art ausgelassen:" << debugText(v);
        return Status::success();
    }
    appendTextElement(out, 3, kBoxEntry, { { kKey, entry.key }, { kType, type } }, text.toUtf8());
    return Status::success();
}

} // namespace

void BackupWriter::appendAttributeEscaped(QByteArray& out, QByteArrayView utf8)
{
    escapeInto(out, utf8, [](QByteArrayView, qsizetype, char32_t c, QByteArray& replacement) {
        if (c == '"')
            replacement = "&quot;";
        else if (c == '&')
            replacement = "&amp;";
        else if (c == '<')
            replacement = "&lt;";
        else if (c == '\n' || c == '\r' || c == '\t' || isEscapedControl(c))
            appendReference(replacement, c);
        else
            return false;
        return true;
    });
}

void BackupWriter::appendTextEscaped(QByteArray& out, QByteArrayView utf8)
{
    escapeInto(out, utf8, [](QByteArrayView in, qsizetype i, char32_t c, QByteArray& replacement) {
        if (c == '&')
            replacement = "&amp;";
        else if (c == '<')
            replacement = "&lt;";
        else if (c == '>' && i >= 2 && in[i - 1] == ']' && in[i - 2] == ']')
            replacement = "&gt;";
        else if (isEscapedControl(c))
            appendReference(replacement, c);
        else
            return false;
        return true;
    });
}

QString BackupWriter::listText(const QStringList& items)
{
    return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
}

bool BackupWriter::listNeedsItems(const QStringList& items)
{
    for (const QString& item : items) {
        // trimmed() would change the item exactly when it starts or ends with a blank.
        if (item.isEmpty() || item.front().isSpace() || item.back().isSpace() || item.contains(QLatin1Char(','))
            || hasLoneSurrogate(item))
            return true;
    }
    return false;
}

namespace {

// Roughly the size of the file, so that tens of megabytes are not copied each time the buffer
// doubles.
qsizetype estimatedSize(const BackupDocument& document)
{
    qsizetype size = 4096;
    for (const BackupPreference& pref : document.preferences) {
        size += 64 + pref.key.size();
        if (const auto* list = std::get_if<QStringList>(&pref.value)) {
            for (const QString& item : *list)
                size += item.size() + 2;
        } else if (const auto* text = std::get_if<QString>(&pref.value)) {
            size += text->size();
        }
    }
    for (const BackupStore& box : document.boxes) {
        for (const BackupEntry& entry : box.entries) {
            size += 512;
            if (const Value* picture = entry.value.find(AquariumRecord::kImageBytes); picture && picture->isBytes())
                size += (picture->toBytes().size() + 2) / 3 * 4;
        }
    }
    return size;
}

} // namespace

Result<QByteArray> BackupWriter::write(const BackupDocument& document)
{
    QByteArray all;
    all.reserve(estimatedSize(document));
    const Status s = write(document, [&all](QByteArrayView piece) {
        all.append(piece);
        return true;
    });
    if (!s)
        return Result<QByteArray>::fromStatus(s);
    return all;
}

Status BackupWriter::write(const BackupDocument& document, const Sink& sink)
{
    PieceBuffer pieces(sink);
    QByteArray& out = pieces.bytes();
    const Status sinkFailed = Status::failure(QStringLiteral("Das Backup konnte nicht weiter geschrieben werden."));
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.append("<AppBackup>\n");
    if (document.preferences.isEmpty()) {
        out.append("  <StoredValues/>\n");
    } else {
        out.append("  <StoredValues>\n");
        for (const BackupPreference& pref : document.preferences) {
            if (Status s = appendPreference(out, pref); !s)
                return s;
            if (!pieces.pass())
                return sinkFailed;
        }
        out.append("  </StoredValues>\n");
    }
    if (document.boxes.isEmpty()) {
        out.append("  <DepotBoxes/>\n");
    } else {
        out.append("  <DepotBoxes>\n");
        for (const BackupStore& box : document.boxes) {
            appendIndent(out, 2);
            out.append("<Box");
            appendAttribute(out, kName, box.name);
            out.append(">\n");
            // Whether an entry was written: pieces may have been handed on since the opening tag.
            bool written = false;
            for (const BackupEntry& entry : box.entries) {
                const qsizetype before = out.size();
                if (Status s = appendBoxEntry(out, entry); !s)
                    return s;
                written = written || out.size() != before;
                if (written && !pieces.pass())
                    return sinkFailed;
            }
            if (!written) {
                // Every entry was skipped (or there was none): an empty-element tag. The opening
                // tag is still in the buffer, as nothing was handed on after it.
                out.chop(2);
                out.append("/>\n");
            } else {
                out.append("    </Box>\n");
            }
        }
        out.append("  </DepotBoxes>\n");
    }
    // The user's own tables travel too; without any, the file keeps its two sections.
    if (!document.tables.isEmpty()) {
        out.append("  <CalibrationTables>\n");
        for (const BackupTable& table : document.tables) {
            appendTextElement(out, 2, kTable, { { kPath, table.path } }, table.text.toUtf8());
            if (!pieces.pass())
                return sinkFailed;
        }
        out.append("  </CalibrationTables>\n");
    }
    out.append("</AppBackup>");
    if (!pieces.finish())
        return sinkFailed;
    return Status::success();
}

} // namespace qm
