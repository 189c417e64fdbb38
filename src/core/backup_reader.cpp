#include "core/backup_reader.h"

#include "core/aquarium_record.h"
#include "core/base64.h"
#include "core/decimal_text.h"
#include "core/record_json.h"
#include "core/table_location.h"
#include "core/xml_control_shield.h"

#include <QXmlStreamReader>

#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace qm {

namespace {

using namespace backupxml;

// Strict, as the decoder is: no overlong forms, no surrogates, nothing above U+10FFFF. A backup
// is mostly ASCII (the pictures' Base64 alone is megabytes), and every ASCII byte is a character
// of its own, so only the runs of other bytes need the full check; the ASCII between them is
// passed eight bytes at a time.
Status checkUtf8(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    qsizetype i = 0;
    while (i < n) {
        // Tests eight bytes at once: a byte is ASCII exactly when its top bit is clear. memcpy is
        // used because the position need not be aligned for a 64-bit read.
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, p + i, sizeof word);
            if (word & kHighBits)
                break;
            i += 8;
        }
        // Covers the plain bytes before the first other byte of a word, and the last few when
        // fewer than eight remain.
        while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
            ++i;
        const qsizetype runStart = i;
        while (i < n && static_cast<unsigned char>(p[i]) >= 0x80)
            ++i;
        // The run holds whole characters if the text is valid, since no byte of a multi-byte
        // character is below 0x80. In "Höhe" the run is just C3 B6; a lone C3 before an ASCII
        // letter fails here.
        if (i > runStart && !QByteArrayView(p + runStart, i - runStart).isValidUtf8())
            return Status::failure(QStringLiteral("Die Datei ist kein UTF-8-Text."));
    }
    return Status::success();
}

// One element whose text is being gathered: a preference entry or a box entry.
struct Gathering {
    enum class Kind { Preference, BoxEntry, Table };
    Kind kind = Kind::Preference;
    int boxIndex = -1;
    // The place reserved for the result when the element opened, in the preference list or in the
    // entries of the box.
    qsizetype slot = -1;
    // These three are optional so that a missing attribute can be told from an empty one: without
    // a key the entry is skipped, while an empty key is kept.
    std::optional<QString> key;
    std::optional<QString> type;
    std::optional<QString> items;
    QString text;
};

struct Frame {
    QString name;
    bool holdsValue = false; // an entry, Entry or Table element
    int gathering = -1; // index into the gatherings vector, or -1
    int boxIndex = -1; // a Box that is read (named, below DepotBoxes)
};

class Reader {
    using ReadStatistics = BackupReader::ReadStatistics;

public:
    Reader(const XmlControlShield& shield, ReadStatistics* statistics)
        : m_shield(shield)
        , m_statistics(statistics)
    { }

    Result<BackupDocument> run(const QByteArray& xml)
    {
        // As text, so that the file is read as the UTF-8 it has been checked to be: from bytes,
        // the parser would follow the declaration, and "UTF-7" there would change every "+...".
        QXmlStreamReader reader(QString::fromUtf8(xml));
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (Status s = startElement(reader); !s)
                    return Result<BackupDocument>::fromStatus(s);
                break;
            case QXmlStreamReader::EndElement:
                if (Status s = endElement(); !s)
                    return Result<BackupDocument>::fromStatus(s);
                break;
            case QXmlStreamReader::Characters:
                for (const int g : m_active) {
                    m_gatherings[g]->text += reader.text();
                    if (m_statistics)
                        m_statistics->gatheredCharacters += reader.text().size();
                }
                break;
            case QXmlStreamReader::DTD:
                // A backup never declares a document type. Its entities could expand a small
                // file into gigabytes below any per-entity limit, so none is read at all.
                return failure(reader,
                    QStringLiteral("Die Datei enthält eine Dokumenttyp-Deklaration (DTD), die ein "
                                   "Backup nie enthält."));
            case QXmlStreamReader::EntityReference:
                return failure(reader,
                    QStringLiteral("Die Datei verweist auf eine Entität, die sie nicht selbst enthält (%1).")
                        .arg(reader.name()));
            default:
                break;
            }
        }
        if (reader.hasError())
            return failure(reader, reader.errorString());
        BackupDocument document;
        document.preferences.reserve(m_preferences.size());
        for (auto& pref : m_preferences) {
            if (pref)
                document.preferences.append(std::move(*pref));
        }
        for (auto& box : m_boxes) {
            BackupStore out { box.name, {} };
            for (auto& entry : box.entries) {
                if (entry)
                    out.entries.append(std::move(*entry));
            }
            document.boxes.append(std::move(out));
        }
        for (auto& table : m_tables) {
            if (table)
                document.tables.append(std::move(*table));
        }
        return document;
    }

private:
    struct PendingBox {
        QString name;
        std::vector<std::optional<BackupEntry>> entries;
    };

    static Result<BackupDocument> failure(const QXmlStreamReader& reader, const QString& why)
    {
        return Result<BackupDocument>::failure(
            QStringLiteral("Die Datei ist kein gültiges Backup (Zeile %1, Spalte %2): %3")
                .arg(reader.lineNumber())
                .arg(reader.columnNumber())
                .arg(why));
    }

    std::optional<QString> attribute(const QXmlStreamReader& reader, QLatin1String name) const
    {
        const QXmlStreamAttributes attributes = reader.attributes();
        if (!attributes.hasAttribute(name))
            return std::nullopt;
        // Attribute values may hold shielded characters, so they are restored before anyone
        // compares or stores them.
        QString value = attributes.value(name).toString();
        m_shield.restore(value);
        return value;
    }

    // Meant to be called before the current element is pushed: 1 is then its direct parent and 2
    // the one above. Beyond the root the result is an empty view, which matches no element name.
    QStringView parentName(qsizetype up = 1) const
    {
        const qsizetype at = m_stack.size() - up;
        return at >= 0 ? QStringView(m_stack[at].name) : QStringView();
    }

    Status startElement(const QXmlStreamReader& reader)
    {
        Frame frame;
        frame.name = reader.name().toString();
        // An element's text is all text inside it, so an entry inside an entry would gather
        // the inner text once more at every level: a few megabytes nested a thousand deep
        // would need gigabytes. No backup nests them; such a file is refused at the first one.
        frame.holdsValue = frame.name == kPrefEntry || frame.name == kBoxEntry || frame.name == kTable;
        if (frame.holdsValue) {
            if (m_valueDepth > 0)
                return Status::failure(
                    QStringLiteral("Die Datei enthält ein Element „%1“ innerhalb eines anderen.").arg(frame.name));
            ++m_valueDepth;
        }
        if (frame.name == kPrefEntry && parentName() == kStoredValues) {
            auto g = std::make_unique<Gathering>();
            g->key = attribute(reader, kKey);
            g->type = attribute(reader, kType);
            g->items = attribute(reader, kItems);
            g->slot = qsizetype(m_preferences.size());
            m_preferences.emplace_back();
            frame.gathering = begin(std::move(g));
        } else if (frame.name == kBox && parentName() == kDepotBoxes) {
            const std::optional<QString> name = attribute(reader, kName);
            if (name) {
                if (!BackupReader::isValidBoxName(*name))
                    return Status::failure(
                        QStringLiteral("Der Name „%1“ eines Box-Elements ist nicht erlaubt: nur 1 bis "
                                       "64 Buchstaben, Ziffern, „_“ oder „-“.")
                            .arg(*name));
                frame.boxIndex = int(m_boxes.size());
                m_boxes.push_back({ *name, {} });
            }
        } else if (frame.name == kTable && parentName() == kCalibrationTables) {
            auto g = std::make_unique<Gathering>();
            g->kind = Gathering::Kind::Table;
            g->key = attribute(reader, kPath);
            g->slot = qsizetype(m_tables.size());
            m_tables.emplace_back();
            frame.gathering = begin(std::move(g));
        } else if (frame.name == kBoxEntry && parentName() == kBox && parentName(2) == kDepotBoxes
            && m_stack.back().boxIndex >= 0) {
            auto g = std::make_unique<Gathering>();
            g->kind = Gathering::Kind::BoxEntry;
            g->boxIndex = m_stack.back().boxIndex;
            g->key = attribute(reader, kKey);
            g->type = attribute(reader, kType);
            PendingBox& box = m_boxes[size_t(g->boxIndex)];
            g->slot = qsizetype(box.entries.size());
            box.entries.emplace_back();
            frame.gathering = begin(std::move(g));
        }
        m_stack.append(std::move(frame));
        return Status::success();
    }

    // Takes over the gathering and makes it receive text from now on. The returned index goes into
    // the frame, so that endElement finds it again.
    int begin(std::unique_ptr<Gathering> g)
    {
        const int index = int(m_gatherings.size());
        m_gatherings.push_back(std::move(g));
        m_active.push_back(index);
        return index;
    }

    Status endElement()
    {
        if (m_stack.isEmpty())
            return Status::success();
        const Frame frame = m_stack.takeLast();
        if (frame.holdsValue)
            --m_valueDepth;
        if (frame.gathering < 0)
            return Status::success();
        m_active.erase(std::find(m_active.begin(), m_active.end(), frame.gathering));
        std::unique_ptr<Gathering> g = std::move(m_gatherings[size_t(frame.gathering)]);
        if (g->kind == Gathering::Kind::Table)
            return convertTable(*g);
        if (!g->key || !g->type)
            return Status::success(); // skipped
        // A record's picture stays a marker through the JSON parser and is decoded from the
        // file's bytes; a list with its items needs no text (megabytes for a saved history);
        // every other text gets its runs back now.
        const bool listOfItems = g->kind == Gathering::Kind::Preference && g->items
            && (*g->type == kTypeList || *g->type == kTypeListEscaped);
        if (g->kind == Gathering::Kind::BoxEntry && *g->type == kTypeJson)
            m_shield.restoreControls(g->text);
        else if (!listOfItems)
            m_shield.restore(g->text);
        if (g->kind == Gathering::Kind::Preference)
            return convertPreference(*g);
        return convertBoxEntry(*g);
    }

    // A table becomes a file below the tables folder: a path of any other form is no table of
    // ours, and the file that carries it is refused whole.
    Status convertTable(Gathering& g)
    {
        if (!g.key || !BackupReader::isValidTablePath(*g.key))
            return Status::failure(QStringLiteral("Der Tabellenpfad „%1“ ist nicht erlaubt: erwartet wird "
                                                  "„Serie<Ziffern>/R513/<Ziffern>/<Test>.txt“.")
                                       .arg(g.key.value_or(QString())));
        m_shield.restore(g.text);
        m_tables[size_t(g.slot)] = BackupTable { *g.key, std::move(g.text) };
        return Status::success();
    }

    // Converts by the type attribute and fills the reserved slot. Text that is no number gives 0
    // and text other than "true" gives false, but a whole number that is too large or a damaged
    // list in the items attribute ends the read.
    Status convertPreference(Gathering& g)
    {
        const QString& type = *g.type;
        PrefValue value;
        if (type == kTypeString) {
            value = std::move(g.text);
        } else if (type == kTypeDouble) {
            value = BackupReader::decimalNumber(g.text);
        } else if (type == kTypeInt) {
            const std::optional<qint64> v = BackupReader::wholeNumber(g.text);
            if (!v)
                return tooLarge(*g.key, g.text);
            value = *v;
        } else if (type == kTypeBool) {
            value = BackupReader::truthValue(g.text);
        } else if (type == kTypeList || type == kTypeListEscaped) {
            // With an items attribute the list is read from its JSON, which can hold commas and
            // empty items. Without it the bracketed element text is split, which can hold neither.
            if (g.items) {
                Result<QStringList> items = RecordJson::parseStringArray(*g.items);
                if (!items)
                    return Status::failure(
                        QStringLiteral("Die Liste unter „%1“ ist beschädigt: %2").arg(*g.key, items.error()));
                value = std::move(items).value();
            } else {
                value = BackupReader::splitList(g.text);
            }
        } else {
            return Status::success(); // an unknown type is skipped
        }
        m_preferences[size_t(g.slot)] = BackupPreference { *g.key, std::move(value) };
        return Status::success();
    }

    Status convertBoxEntry(Gathering& g)
    {
        const QString& type = *g.type;
        Value value;
        if (type == kTypeJson) {
            Result<Value> record = RecordJson::parse(g.text);
            if (!record && m_shield.hasCuts(g.text)) {
                // A marker outside a string, or right after a backslash: the parser gets the
                // text as the file has it, and with it the same outcome and message.
                record = RecordJson::parse(m_shield.withCuts(g.text));
            }
            if (!record)
                return Status::failure(
                    QStringLiteral("Der Eintrag „%1“ ist kein gültiges JSON: %2").arg(*g.key, record.error()));
            if (!record->isMap())
                return Status::failure(QStringLiteral("Der Eintrag „%1“ ist kein JSON-Objekt.").arg(*g.key));
            value = std::move(record).value();
            if (Status s = restoreRecordFields(*g.key, value); !s)
                return s;
        } else if (type == kTypeString) {
            value = Value::fromText(std::move(g.text));
        } else if (type == kTypeInt) {
            const std::optional<qint64> v = BackupReader::wholeNumber(g.text);
            if (!v)
                return tooLarge(*g.key, g.text);
            value = Value::fromInt(*v);
        } else if (type == kTypeDouble) {
            value = Value::fromDouble(BackupReader::decimalNumber(g.text));
        } else if (type == kTypeBool) {
            value = Value::fromBool(BackupReader::truthValue(g.text));
        } else {
            return Status::success();
        }
        m_boxes[size_t(g.boxIndex)].entries[size_t(g.slot)] = BackupEntry { *g.key, std::move(value) };
        return Status::success();
    }

    // Every text of a parsed value (keys too) with its runs put back; a record's picture that is
    // one whole run stays a marker for base64Bytes.
    void restoreCuts(Value& value, bool isRecord = false) const
    {
        if (value.isText()) {
            if (m_shield.hasCuts(value.toText()))
                value = Value::fromText(m_shield.withCuts(value.toText()));
        } else if (value.isMap()) {
            const Value base64Name = Value::fromText(kImageBytesBase64);
            ValueMap map = value.toMap();
            ValueMap restored;
            restored.reserve(map.size());
            for (auto& [name, v] : map) {
                const bool nameHadRuns = name.isText() && m_shield.hasCuts(name.toText());
                restoreCuts(name);
                if (!(isRecord && name == base64Name && v.isText() && m_shield.cutBytes(v.toText())))
                    restoreCuts(v);
                // Two names that differed only in their runs' markers are one member, as the
                // parser makes of a name given twice: in the first one's place, with the later
                // value. (Equal names are cut alike, so only a name with runs can meet another.)
                const auto same = nameHadRuns ? std::find_if(restored.begin(), restored.end(),
                                      [&name = name](const auto& member) { return member.first == name; })
                                              : restored.end();
                if (same != restored.end())
                    same->second = std::move(v);
                else
                    restored.append({ std::move(name), std::move(v) });
            }
            value = Value::fromMap(std::move(restored));
        } else if (value.isList()) {
            ValueList list = value.toList();
            for (Value& v : list)
                restoreCuts(v);
            value = Value::fromList(std::move(list));
        }
    }

    // A picture that is one whole run is read straight from the input bytes. Other pictures, such
    // as those shorter than 4096 characters, have ordinary text by now and are converted.
    QByteArray base64Bytes(const Value& text) const
    {
        if (std::optional<QByteArray> run = m_shield.cutBytes(text.toText()))
            return *run;
        return text.toText().toLatin1();
    }

    Status restoreRecordFields(const QString& key, Value& record) const
    {
        if (m_shield.active())
            restoreCuts(record, true);
        ValueMap map = record.toMap();
        const Value base64Name = Value::fromText(kImageBytesBase64);
        const Value imageName = Value::fromText(AquariumRecord::kImageBytes);
        const Value waterName = Value::fromText(AquariumRecord::kFreshwater);
        const bool hasImageField
            = std::any_of(map.begin(), map.end(), [&](const auto& e) { return e.first == imageName; });
        for (qsizetype i = 0; i < map.size(); ++i) {
            auto& [name, v] = map[i];
            if (name == base64Name) {
                if (!v.isText())
                    return Status::failure(QStringLiteral("Das Bild des Eintrags „%1“ ist kein Base64-Text.").arg(key));
                std::optional<QByteArray> decoded = base64::decodeStrict(base64Bytes(v));
                if (!decoded)
                    return Status::failure(
                        QStringLiteral("Das Bild des Eintrags „%1“ ist kein gültiger Base64-Text.").arg(key));
                if (hasImageField) {
                    record = Value::fromMap(map);
                    record.remove(kImageBytesBase64);
                    record.set(AquariumRecord::kImageBytes, Value::fromBytes(std::move(*decoded)));
                    map = record.toMap();
                    --i;
                } else {
                    name = imageName;
                    v = Value::fromBytes(std::move(*decoded));
                }
            } else if (name == waterName) {
                v = Value::fromBool(BackupReader::truthValue(textOf(v)));
            }
        }
        record = Value::fromMap(std::move(map));
        return Status::success();
    }

    static QString textOf(const Value& v)
    {
        switch (v.type()) {
        case Value::Type::Text:
            return v.toText();
        case Value::Type::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case Value::Type::Int:
            return QString::number(v.toInt());
        case Value::Type::Double:
            return RecordJson::formatDouble(v.toDouble());
        case Value::Type::Null:
            return QStringLiteral("null");
        default:
            return {};
        }
    }

    static Status tooLarge(const QString& key, const QString& text)
    {
        // Both texts go in with a single arg call, so a "%2" in the file's own text is not
        // replaced by the key.
        return Status::failure(QStringLiteral("Die ganze Zahl „%1“ unter „%2“ ist größer als 2^53 und kann nicht genau "
                                              "gespeichert werden.")
                                   .arg(text.trimmed(), key));
    }

    const XmlControlShield& m_shield;
    ReadStatistics* m_statistics = nullptr;
    QList<Frame> m_stack;
    std::vector<std::unique_ptr<Gathering>> m_gatherings;
    std::vector<int> m_active;
    std::vector<std::optional<BackupPreference>> m_preferences;
    std::vector<PendingBox> m_boxes;
    std::vector<std::optional<BackupTable>> m_tables;
    int m_valueDepth = 0;
};

// QChar::isDigit would also accept the digits of other scripts, which from_chars cannot read.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool BackupReader::isValidBoxName(QStringView name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || isAsciiDigit(c) || c == QLatin1Char('_')
            || c == QLatin1Char('-');
        if (!ok)
            return false;
    }
    return true;
}

bool BackupReader::isValidTablePath(const QString& path)
{
    return TableLocation::fromRelativePath(path).has_value();
}

// Three outcomes: "+7" gives 7, text that is no whole number such as "12.5" or "-" gives 0, and a
// number beyond kMaxExactWhole gives nothing, which the callers report as an error.
std::optional<qint64> BackupReader::wholeNumber(QStringView text)
{
    QStringView t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), isAsciiDigit))
        return 0;
    const QByteArray digits = t.toLatin1();
    quint64 magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), magnitude);
    // from_chars reports digits too many for 64 bits through ec; the second test catches those
    // that fit but lie above the limit. The sign is applied afterwards, so the limit is the same
    // in both directions.
    if (ec != std::errc() || magnitude > quint64(RecordJson::kMaxExactWhole))
        return std::nullopt;
    const auto v = qint64(magnitude);
    return negative ? -v : v;
}

// Blanks around the number are ignored, and text that does not parse counts as 0.
double BackupReader::decimalNumber(QStringView text)
{
    return parseDecimal(text.trimmed()).value_or(0.0);
}

bool BackupReader::truthValue(QStringView text)
{
    // The text is compared as a whole, untrimmed: "True" is true, while " true", "1" and "yes" are
    // false.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Each bracket is taken off on its own, so text without them works too. "[a, b,, c]" gives a, b
// and c: outer blanks and empty pieces disappear, and a comma always separates.
QStringList BackupReader::splitList(QStringView text)
{
    if (text.startsWith(QLatin1Char('[')))
        text = text.mid(1);
    if (text.endsWith(QLatin1Char(']')))
        text = text.chopped(1);
    QStringList items;
    for (QStringView piece : text.split(QLatin1Char(','))) {
        piece = piece.trimmed();
        if (!piece.isEmpty())
            items.append(piece.toString());
    }
    return items;
}

Result<BackupDocument> BackupReader::read(const QByteArray& utf8, ReadStatistics* statistics)
{
    if (Status s = checkUtf8(utf8); !s)
        return Result<BackupDocument>::fromStatus(s);
    const auto readWith = [&utf8, statistics](XmlControlShield::Runs runs) {
        XmlControlShield shield(runs);
        if (Status s = shield.prepare(utf8); !s)
            return Result<BackupDocument>::fromStatus(s);
        const QByteArray shielded = shield.shield(utf8);
        return Reader(shield, statistics).run(shielded);
    };
    // With the plain runs out of its way the parser sees little more than the markup. Its
    // messages count columns in the text it was given, though, so a file it refuses is read
    // once more with only the pictures cut, for the message that has always pointed there.
    Result<BackupDocument> document = readWith(XmlControlShield::Runs::Plain);
    if (document)
        return document;
    return readWith(XmlControlShield::Runs::Base64);
}

} // namespace qm
