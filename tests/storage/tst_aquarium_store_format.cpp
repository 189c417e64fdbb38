// The record store file, byte for byte: hand-written frames read back, the bytes the store
// writes, and how a damaged file is repaired or refused.
#include "depot_bytes.h"
#include "storage/aquarium_store.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace qm;
using qm::test::frame;
using qm::test::hex;
using qm::test::readFile;
using qm::test::writeFile;

// Lets Value serve as a column type in the test tables, as addColumn<Value> and QFETCH(Value,
// value) in everyValueType use it. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(qm::Value)

namespace {

// The store name is also the stem of the file name spelled out in depotPath(), in the
// "aquarien.depotc" checks and in the pattern for kept-aside files. Change one and the others have
// to follow, or the tests write one file and open another.
const char* const kName = "aquarien";

// Frames under whole-number and text keys with one-letter text values ("04 01000000 xx").
QByteArray intKeyText(quint8 key, char letter)
{
    // The length 0x13 = 19 counts the whole frame: 4 bytes of length, 5 of key (type byte 00 plus
    // a 32-bit little-endian number), 1 of value type, 4 of text length, 1 letter and the 4
    // checksum bytes that sealFrame adds. Only the low key byte is set, so keys stop at 255.
    // Several tests rely on the frame being exactly 19 bytes long.
    return qm::test::sealFrame(
        hex("13000000 00") + QByteArray(1, char(key)) + hex("000000 04 01000000") + QByteArray(1, letter));
}

// The bare value without length, key or checksum, 76 bytes in all: 5 for the map type and count,
// then 17, 20, 16 and 18 for the four fields. A frame around it with a whole-number key adds 4 + 5
// + 4 bytes and so declares 0x59 = 89.
QByteArray recordValueHex()
{
    // {"name": "A_B", "breite": 80.0, "imageBytes": null, "suesswasser": true}
    return hex("0B 04000000"
               " 04 04000000 6E616D65            04 03000000 415F42"
               " 04 06000000 627265697465        02 0000000000005440"
               " 04 0A000000 696D6167654279746573 00"
               " 04 0B000000 7375657373776173736572 03 01");
}

// The same record as recordValueHex(), built through the API. The fields must stay in the same
// sequence in both; as it is not alphabetical, a map that sorted its keys would give different
// bytes.
Value recordValue()
{
    return Value::fromMap({ { Value::fromText(QStringLiteral("name")), Value::fromText(QStringLiteral("A_B")) },
        { Value::fromText(QStringLiteral("breite")), Value::fromDouble(80.0) },
        { Value::fromText(QStringLiteral("imageBytes")), Value() },
        { Value::fromText(QStringLiteral("suesswasser")), Value::fromBool(true) } });
}

// Returns bare file names without the folder, so a caller has to put the folder in front before
// reading one.
QStringList damagedFiles(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.damaged-*") }, QDir::Files);
}

} // namespace

// The tests share one temporary folder and one depot path, so each starts from the empty folder
// that init() leaves. Most follow one pattern: write a file by hand, open the store over it, then
// compare both the store's answers and the file's bytes. A store is closed by letting its
// shared_ptr go, which matters wherever the file is rewritten or repaired within a test.
class TestAquariumStoreFormat : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString folder() const { return m_dir.path(); }
    QString depotPath() const { return m_dir.filePath(QStringLiteral("aquarien.depot")); }

    // Gives nullptr when the open fails, after logging the store's error, so callers check the
    // result with QVERIFY before using it. Tests that expect a refusal call AquariumStore::open
    // directly because they need the error text.
    std::shared_ptr<AquariumStore> openStore()
    {
        auto store = AquariumStore::open(folder(), QString::fromLatin1(kName));
        if (!store) {
            qWarning() << store.error();
            return nullptr;
        }
        return store.value();
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so rows don't
    // see the depot or the .damaged- copies of the row before.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir dir(folder());
        for (const QString& f : dir.entryList(QDir::Files))
            QVERIFY(dir.remove(f));
    }

    void referenceChecksumIsTheStandardOne()
    {
        // The check value every CRC-32 (IEEE) implementation gives for "123456789".
        QCOMPARE(qm::test::referenceCrc32("123456789"), 0xCBF43926u);
    }

    // Whole numbers have type byte 01 but are stored as an 8-byte little-endian double: 42 is
    // 0x4045000000000000, written 0000000000004540. Type 02 has the same layout for decimals, so
    // the type byte alone tells 42 from 42.0.
    void everyValueType_data()
    {
        QTest::addColumn<QByteArray>("frameBytes");
        QTest::addColumn<Value>("value");
        // False for bytes that can be read but come out differently when saved: the bool byte 07
        // reads as true, which the store writes as 01. Such rows check reading only.
        QTest::addColumn<bool>("canonical"); // whether the store writes exactly these bytes

        // Key 0 ("00 00000000") throughout; the first four bytes are the frame length.
        QTest::newRow("null") << frame("0E000000 00 00000000 00") << Value() << true;
        QTest::newRow("whole number") << frame("16000000 00 00000000 01 0000000000004540") << Value::fromInt(42)
                                      << true;
        QTest::newRow("negative whole number")
            << frame("16000000 00 00000000 01 0000000000001CC0") << Value::fromInt(-7) << true;
        QTest::newRow("whole number 2^60, exact as a double")
            << frame("16000000 00 00000000 01 000000000000B043") << Value::fromInt(qint64(1) << 60) << true;
        // -2^63 is a power of two and so exact as a double, which makes the smallest qint64
        // survive the round trip. The largest, 2^63 - 1, has no exact double; the row beyond 64
        // bits therefore expects 2^63 - 1024.
        QTest::newRow("whole number -2^63") << frame("16000000 00 00000000 01 000000000000E0C3")
                                            << Value::fromInt(std::numeric_limits<qint64>::min()) << true;
        // 2^64 has no 64-bit form: it reads as the largest number a double holds below 2^63.
        QTest::newRow("whole number beyond 64 bits")
            << frame("16000000 00 00000000 01 000000000000F043") << Value::fromInt(9223372036854774784LL) << false;
        QTest::newRow("decimal") << frame("16000000 00 00000000 02 0000000000000440") << Value::fromDouble(2.5) << true;
        QTest::newRow("decimal 0.1") << frame("16000000 00 00000000 02 9A9999999999B93F") << Value::fromDouble(0.1)
                                     << true;
        QTest::newRow("true") << frame("0F000000 00 00000000 03 01") << Value::fromBool(true) << true;
        QTest::newRow("false") << frame("0F000000 00 00000000 03 00") << Value::fromBool(false) << true;
        QTest::newRow("non-zero byte is true") << frame("0F000000 00 00000000 03 07") << Value::fromBool(true) << false;
        QTest::newRow("text UTF-8") << frame("19000000 00 00000000 04 07000000 4772C3BCC39F65")
                                    << Value::fromText(QString::fromUtf8("Grüße")) << true;
        QTest::newRow("text starting with U+FEFF")
            << frame("16000000 00 00000000 04 04000000 EFBBBF61")
            << Value::fromText(QString(QChar(0xFEFF)) + QLatin1Char('a')) << true;
        QTest::newRow("empty text") << frame("12000000 00 00000000 04 00000000") << Value::fromText(QString()) << true;
        QTest::newRow("bytes") << frame("15000000 00 00000000 05 03000000 00FF7F")
                               << Value::fromBytes(QByteArray("\x00\xff\x7f", 3)) << true;
        QTest::newRow("empty bytes") << frame("12000000 00 00000000 05 00000000") << Value::fromBytes(QByteArray())
                                     << true;
        QTest::newRow("list") << frame("21000000 00 00000000 0A 02000000 01 000000000000F03F 04 01000000 61")
                              << Value::fromList({ Value::fromInt(1), Value::fromText(QStringLiteral("a")) }) << true;
        QTest::newRow("nested empty list") << frame("17000000 00 00000000 0A 01000000 0A 00000000")
                                           << Value::fromList({ Value::fromList({}) }) << true;
        QTest::newRow("empty map") << frame("12000000 00 00000000 0B 00000000") << Value::fromMap({}) << true;
        QTest::newRow("map with whole-number key")
            << frame("21000000 00 00000000 0B 01000000 01 000000000000F03F 04 01000000 78")
            << Value::fromMap({ { Value::fromInt(1), Value::fromText(QStringLiteral("x")) } }) << true;
        QTest::newRow("record keeps its field order")
            << qm::test::sealFrame(hex("59000000 00 00000000") + recordValueHex()) << recordValue() << true;
    }

    // Checks each row in both directions: the hand-written frame must read as the value, and for
    // canonical rows the value must be written as that same frame.
    void everyValueType()
    {
        QFETCH(QByteArray, frameBytes);
        QFETCH(Value, value);
        QFETCH(bool, canonical);

        writeFile(depotPath(), frameBytes);
        {
            auto store = openStore();
            QVERIFY(store);
            QCOMPARE(store->count(), 1);
            QCOMPARE(store->keyAt(0), std::optional<StoreKey>(StoreKey(0u)));
            const Value read = store->valueAt(0);
            QVERIFY2(read == value, qPrintable(debugText(read)));
            // Compared separately from the value, so that a 42 coming back as the decimal 42.0 is
            // caught whatever operator== makes of the two.
            QCOMPARE(read.type(), value.type()); // a whole number stays whole
            // Whatever opens can be saved again.
            const Status saved = store->put(StoreKey(1u), read);
            QVERIFY2(saved.ok(), qPrintable(saved.error()));
        }
        if (!canonical)
            return;
        // The first store went out of scope with the block above, so the file can be emptied
        // without an open store still working on it. From an empty file, the single put must
        // produce the row's frame and nothing else.
        writeFile(depotPath(), {});
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->put(StoreKey(0u), value));
        QCOMPARE(readFile(depotPath()).toHex(' '), frameBytes.toHex(' '));
    }

    // Numbers sort by value and come before text keys; text sorts by character, so "10" stands
    // before "9". The "t" suffix marks text keys, since the number 10 and the text "10" would
    // otherwise look alike in the list.
    void keysAndTheirOrder()
    {
        // int 10, text "9", text "10", int 2, int 7 in file order.
        writeFile(depotPath(),
            intKeyText(10, 'a') + frame("11000000 01 01 39 04 01000000 62")
                + frame("12000000 01 02 3130 04 01000000 63") + intKeyText(2, 'd') + intKeyText(7, 'e'));
        auto store = openStore();
        QVERIFY(store);
        QStringList keys;
        QStringList values;
        for (int i = 0; i < store->count(); ++i) {
            keys << store->keyAt(i)->toDisplayString() + (store->keyAt(i)->isText() ? QStringLiteral("t") : QString());
            values << store->valueAt(i).toText();
        }
        QCOMPARE(keys, (QStringList { "2", "7", "10", "10t", "9t" }));
        QCOMPARE(values, (QStringList { "d", "e", "a", "c", "b" }));
        // The next whole-number key follows the highest one, before every text key.
        const auto added = store->append(Value::fromText(QStringLiteral("f")));
        QVERIFY(added);
        QCOMPARE(*added, StoreKey(11u));
        QCOMPARE(store->keyAt(3), std::optional<StoreKey>(StoreKey(11u)));
        QCOMPARE(store->value(StoreKey(QStringLiteral("9")))->toText(), QStringLiteral("b"));
        // The text key "9" exists but the number 9 does not: a lookup must not convert between the
        // two kinds.
        QVERIFY(!store->value(StoreKey(9u)));
    }

    void textKeyStartingWithUFeffIsItsOwnKey()
    {
        // Taken for a byte order mark and dropped, the key would merge with "k".
        writeFile(
            depotPath(), frame("14000000 01 04 EFBBBF6B 04 01000000 61") + frame("11000000 01 01 6B 04 01000000 62"));
        auto store = openStore();
        QVERIFY(store);
        QCOMPARE(store->count(), 2);
        QCOMPARE(store->value(StoreKey(QString(QChar(0xFEFF)) + QLatin1Char('k')))->toText(), QStringLiteral("a"));
        QCOMPARE(store->value(StoreKey(QStringLiteral("k")))->toText(), QStringLiteral("b"));
    }

    // A delete is a frame that ends after its key, with no value: 4 + 5 + 4 = 13 = 0x0D bytes.
    // Removing "missing" writes nothing, because there is no entry to delete. 4294967295 is the
    // largest key that fits the 32-bit field.
    void writesKeysAndDeletesAsFrames()
    {
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->putAll({ { StoreKey(QStringLiteral("abc")), Value::fromText(QStringLiteral("x")) },
            { StoreKey(4294967295u), Value::fromBool(false) } }));
        QVERIFY(store->remove({ StoreKey(QStringLiteral("abc")), StoreKey(QStringLiteral("missing")) }));
        const QByteArray expected = frame("13000000 01 03 616263 04 01000000 78") // set "abc"
            + frame("0F000000 00 FFFFFFFF 03 00") // set 4294967295
            + frame("0D000000 01 03 616263"); // delete "abc"
        QCOMPARE(readFile(depotPath()).toHex(' '), expected.toHex(' '));
        QCOMPARE(store->count(), 1);
        // The replaced or deleted entry is what counts as dead, not the delete frame itself: here
        // that is the one set frame of "abc".
        QCOMPARE(store->deadCount(), 1);
    }

    // The length of a text key is held in a single byte, so the limit is 255 bytes of UTF-8, not
    // 255 characters. 255 times "k" just fits; 128 times U+00E4 takes two bytes each, 256 in all,
    // and must be refused without touching the file.
    void textKeyOverLimitIsRefused()
    {
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->put(StoreKey(QString(255, QLatin1Char('k'))), Value()));
        const QByteArray before = readFile(depotPath());
        QVERIFY(!store->put(StoreKey(QString(128, QChar(0x00E4))), Value())); // 256 bytes in UTF-8
        QCOMPARE(readFile(depotPath()), before);
        QCOMPARE(store->count(), 1);
    }

    void deleteAndReplaceFrames()
    {
        // set 0 "a", set 1 "b", set 0 "c" (replaces), delete 1, delete 5 (absent: nothing dies)
        writeFile(depotPath(),
            intKeyText(0, 'a') + intKeyText(1, 'b') + intKeyText(0, 'c') + frame("0D000000 00 01000000")
                + frame("0D000000 00 05000000"));
        auto store = openStore();
        QVERIFY(store);
        QCOMPARE(store->count(), 1);
        QCOMPARE(store->valueAt(0).toText(), QStringLiteral("c"));
        // The two dead entries are the first value of key 0, replaced by "c", and key 1, deleted.
        // The delete of the absent key 5 adds none, nor does it raise the key counter, as the
        // append below gets 2 and not 6.
        QCOMPARE(store->deadCount(), 2);
        // The counter remembers key 1 although it was deleted.
        QCOMPARE(*store->append(Value()), StoreKey(2u));
    }

    // Each tail follows two intact frames and has no intact frame after it. In the row with
    // trailing pieces, the shortened frame still declares 19 bytes and would borrow its last one
    // from the next piece, while that piece declares 13 bytes and has 5. Only checking the full
    // length and the checksum rules both out.
    void damagedTailIsKeptAsideAndCut_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("why");
        const QByteArray third = intKeyText(2, 'c');
        QTest::newRow("two bytes of a length") << third.left(2) << "frame cut off";
        QTest::newRow("length only") << third.left(4) << "frame cut off";
        QTest::newRow("all but the last checksum byte") << third.chopped(1) << "frame cut off";
        QTest::newRow("length below 8") << hex("04000000 00000000") << "below 8";
        QByteArray badChecksum = third;
        badChecksum[badChecksum.size() - 1] = char(badChecksum.back() ^ 0x01);
        QTest::newRow("bad checksum of the last frame") << badChecksum << "checksum mismatch";
        // Bytes after the damage that only look like frames to a careless search.
        QTest::newRow("bad checksum, then no intact frame")
            << badChecksum + intKeyText(3, 'd').chopped(1) + hex("0D000000 07") << "checksum mismatch";
        QByteArray flippedValue = third;
        // Byte 10 is the low byte of the text length, after 4 bytes of length, 5 of key and 1 of
        // value type. The flip turns 1 into 0x41 = 65, yet the expected reason is the checksum, so
        // that has to be checked before the value is decoded.
        flippedValue[10] = char(flippedValue[10] ^ 0x40);
        QTest::newRow("flipped data byte") << flippedValue << "checksum mismatch";
    }

    void damagedTailIsKeptAsideAndCut()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QString, why);
        const QByteArray intact = intKeyText(0, 'a') + intKeyText(1, 'b');
        writeFile(depotPath(), intact + tail);

        // Inspecting has to come before openStore(), because opening cuts the tail off and leaves
        // no damage to report.
        const auto report = AquariumStore::inspectFile(depotPath());
        QVERIFY(report);
        QCOMPARE(report->damagedOffset, std::optional<qint64>(intact.size()));
        QVERIFY2(report->damage.contains(why), qPrintable(report->damage));
        QCOMPARE(report->frames, 2);
        QCOMPARE(readFile(depotPath()), intact + tail); // inspecting changes nothing
        QVERIFY(damagedFiles(folder()).isEmpty());

        auto store = openStore();
        QVERIFY(store);
        QCOMPARE(store->count(), 2);
        QCOMPARE(store->valueAt(1).toText(), QStringLiteral("b"));
        QCOMPARE(readFile(depotPath()), intact);
        const QStringList kept = damagedFiles(folder());
        QCOMPARE(kept.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^aquarien\\.depot\\.damaged-\\d{8}-\\d{6}$"))
                     .match(kept.first())
                     .hasMatch(),
            qPrintable(kept.first()));
        // The kept file holds just the bytes that were cut, whereas repair() keeps a copy of the
        // whole file.
        QCOMPARE(readFile(m_dir.filePath(kept.first())), tail);
        // New frames follow the intact ones directly.
        QVERIFY(store->append(Value::fromText(QStringLiteral("n"))));
        // The lost frame had key 2, but it never counted, so the append takes key 2 again and
        // writes straight after byte 38.
        QCOMPARE(readFile(depotPath()), intact + intKeyText(2, 'n'));
    }

    // Intact frames after the damage: cutting there would drop them and bring back what they
    // deleted or replaced. The store does not open; the repair keeps every intact frame.
    void damageBeforeIntactFramesIsRepairedNotCut_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        const QByteArray third = intKeyText(2, 'c');
        QByteArray flipped = third;
        flipped[10] = char(flipped[10] ^ 0x40);
        QTest::newRow("checksum mismatch") << flipped;
        QTest::newRow("length below 8") << hex("04000000") + third.mid(4);
        QTest::newRow("length beyond the end") << hex("000000F0") + third.mid(4);
        // Bytes 8 to 10 are missing, so 16 bytes remain where the length still says 19. Skipping
        // by that length would land 3 bytes inside the next frame; the search has to find the
        // intact frame that starts before the declared end.
        QTest::newRow("bytes lost inside the frame") << third.left(8) + third.mid(11);
    }

    void damageBeforeIntactFramesIsRepairedNotCut()
    {
        QFETCH(QByteArray, damaged);
        const QByteArray before = intKeyText(0, 'a') + intKeyText(1, 'b');
        // Deletes key 0, replaces key 1, adds key 3.
        const QByteArray after = frame("0D000000 00 00000000") + intKeyText(1, 'B') + intKeyText(3, 'd');
        const QByteArray content = before + damaged + after;
        writeFile(depotPath(), content);

        const auto report = AquariumStore::inspectFile(depotPath());
        QVERIFY(report);
        QCOMPARE(report->damagedOffset, std::optional<qint64>(before.size()));
        // For the three 19-byte rows this is 38 + 19 = 57, for the shortened one 38 + 16 = 54.
        QCOMPARE(report->intactAfterDamage, std::optional<qint64>(before.size() + damaged.size()));

        // The report is filled in even though the open fails, so a caller learns the damaged
        // offset without parsing the error text.
        OpenReport opened;
        const auto refused = AquariumStore::open(folder(), QString::fromLatin1(kName), &opened);
        QVERIFY(!refused);
        QVERIFY2(refused.error().contains(QStringLiteral("ab Byte %1 beschädigt").arg(before.size())),
            qPrintable(refused.error()));
        QCOMPARE(opened.damagedOffset, std::optional<qint64>(before.size()));
        QVERIFY(!opened.fileChanged);
        QCOMPARE(readFile(depotPath()), content);
        QVERIFY(damagedFiles(folder()).isEmpty());

        const QString keepAs = AquariumStore::damagedCopyPath(depotPath());
        const auto repaired = AquariumStore::repair(folder(), QString::fromLatin1(kName), keepAs);
        QVERIFY2(repaired, qPrintable(repaired.error()));
        QCOMPARE(repaired->keptCopy, keepAs);
        QCOMPARE(repaired->damagedOffsets, QList<qint64> { before.size() });
        // Two frames before the damage and three after it. The delete frame counts too and has to
        // be kept, or key 0 would come back.
        QCOMPARE(repaired->framesKept, 5);
        QCOMPARE(readFile(keepAs), content);
        QCOMPARE(readFile(depotPath()), before + after);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("aquarien.depotc"))));

        auto store = openStore();
        QVERIFY(store);
        QCOMPARE(store->keys(), (QList<StoreKey> { StoreKey(1u), StoreKey(3u) }));
        QCOMPARE(store->valueAt(0).toText(), QStringLiteral("B"));
        QCOMPARE(*store->append(Value::fromText(QStringLiteral("n"))), StoreKey(4u));
    }

    // With f = 19, the damage starts at 19 (a whole frame), 57 (five stray bytes) and 81 (two
    // bytes at the end), since the frame of key 3 runs from 62 to 81. In total 19 + 5 + 2 = 26
    // bytes are dropped. The last stretch has no intact frame behind it and is still listed.
    void repairSkipsEveryDamagedStretch()
    {
        QByteArray first = intKeyText(1, 'b');
        first[10] = char(first[10] ^ 0x01);
        const QByteArray content
            = intKeyText(0, 'a') + first + intKeyText(2, 'c') + hex("FFFFFFFF 00") + intKeyText(3, 'd') + hex("1300");
        writeFile(depotPath(), content);
        const auto repaired = AquariumStore::repair(folder(), QString::fromLatin1(kName));
        QVERIFY2(repaired, qPrintable(repaired.error()));
        const qint64 f = intKeyText(0, 'a').size();
        QCOMPARE(repaired->damagedOffsets, (QList<qint64> { f, 3 * f, 4 * f + 5 }));
        QCOMPARE(readFile(depotPath()), intKeyText(0, 'a') + intKeyText(2, 'c') + intKeyText(3, 'd'));
        QCOMPARE(readFile(repaired->keptCopy), content);
        QCOMPARE(repaired->bytesDropped, f + 5 + 2);
    }

    // Nothing to repair is a success with an empty report, not an error, and no copy is made. An
    // open store is refused even when its file is intact; the store variable must therefore live
    // until the second repair has returned.
    void repairLeavesAnIntactOrOpenStoreAlone()
    {
        const QByteArray content = intKeyText(0, 'a') + intKeyText(1, 'b');
        writeFile(depotPath(), content);
        const auto nothing = AquariumStore::repair(folder(), QString::fromLatin1(kName));
        QVERIFY(nothing);
        QVERIFY(nothing->keptCopy.isEmpty());
        QVERIFY(nothing->damagedOffsets.isEmpty());
        QCOMPARE(readFile(depotPath()), content);
        QVERIFY(damagedFiles(folder()).isEmpty());

        auto store = openStore();
        QVERIFY(store);
        const auto busy = AquariumStore::repair(folder(), QString::fromLatin1(kName));
        QVERIFY(!busy);
        QVERIFY2(busy.error().contains(QStringLiteral("geöffnet")), qPrintable(busy.error()));
    }

    // These frames carry a correct checksum but content that cannot be decoded, so they are not
    // treated as a torn write: the open refuses and nothing is cut.
    void unreadableFrameRefusesToOpen_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        // After one 19-byte frame; inside a map after the key "k", the value's type byte lies at
        // 19 + 4 (length) + 5 (key) + 1 (map type) + 4 (count) + 6 (key "k") = 39.
        for (const int type : { 6, 7, 8, 9, 12, 16, 200 }) {
            QByteArray f = hex("19000000 00 01000000 0B 01000000 04 01000000 6B") + QByteArray(1, char(type));
            QTest::addRow("value type byte %d", type)
                << qm::test::sealFrame(f) << QStringLiteral("unbekanntes Typbyte %1 bei Offset 39").arg(type)
                << QStringLiteral("unknown value type byte %1 at offset 39").arg(type);
        }
        // A frame too large to be decoded at open is still checked there: {"k": 100000 bytes, "k": type 7}.
        QByteArray large = qm::test::le32(100036) + hex("00 01000000 0B 02000000 04 01000000 6B 05")
            + qm::test::le32(100000) + QByteArray(100000, '\0') + hex("04 01000000 6B 07");
        // The frame starts at 19 and its last value type lies 100031 bytes in: 25 bytes up to the
        // start of the data, 100000 of data and 6 for the second key, less none for the checksum
        // behind it. 19 + 100031 = 100050.
        QTest::newRow("value type byte 7 in a large frame")
            << qm::test::sealFrame(large) << QStringLiteral("unbekanntes Typbyte 7 bei Offset 100050")
            << QStringLiteral("unknown value type byte 7 at offset 100050");
        QTest::newRow("key type byte 2") << frame("0F000000 02 00000000 03 01")
                                         << QStringLiteral("Schlüssel-Typbyte 2 bei Offset 23")
                                         << QStringLiteral("unknown key type byte 2 at offset 23");
        QTest::newRow("forged list count") << frame("12000000 00 01000000 0A FFFFFFFF")
                                           << QStringLiteral("Ende seines Eintrags") << QStringLiteral("runs past");
        // The text length reads as 0x7FFFFFFF = 2147483647 with a single byte present, so it has
        // to be checked against the end of the frame before it is used.
        QTest::newRow("forged text length") << frame("13000000 00 01000000 04 FFFFFF7F 61")
                                            << QStringLiteral("Ende seines Eintrags") << QStringLiteral("runs past");
        QTest::newRow("bytes after the value")
            << frame("0F000000 00 01000000 00 00") << QStringLiteral("unerwartete Bytes")
            << QStringLiteral("unexpected bytes");
        // Eight bytes are the length and the checksum alone. That is the smallest length allowed,
        // so the frame passes the length check and fails only when its key is read.
        QTest::newRow("frame without a key")
            << frame("08000000") << QStringLiteral("Ende seines Eintrags") << QStringLiteral("runs past");
        // 10000 nested lists: read recursively without a cap this would exhaust the stack.
        const int depth = 10000;
        // Each level costs 5 bytes, a list type and a count of 1, around a single null at the
        // centre. With the length, key and checksum the frame declares 50014 bytes.
        QByteArray deep = qm::test::le32(quint32(4 + 5 + 5 * depth + 1 + 4)) + hex("00 01000000");
        for (int i = 0; i < depth; ++i)
            deep += hex("0A 01000000");
        deep += hex("00");
        QTest::newRow("nesting too deep")
            << qm::test::sealFrame(deep) << QStringLiteral("verschachtelt") << QStringLiteral("nested deeper");
    }

    void unreadableFrameRefusesToOpen()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, german);
        QFETCH(QString, english);
        const QByteArray content = intKeyText(0, 'a') + bad + intKeyText(2, 'c');
        writeFile(depotPath(), content);

        const auto opened = AquariumStore::open(folder(), QString::fromLatin1(kName));
        QVERIFY(!opened);
        QVERIFY2(opened.error().contains(german), qPrintable(opened.error()));
        QCOMPARE(readFile(depotPath()), content);
        QVERIFY(damagedFiles(folder()).isEmpty());
        // A failed open must not leave the store marked as open, or a later attempt would find it
        // busy.
        QVERIFY(!AquariumStore::isOpen(folder(), QString::fromLatin1(kName)));

        const auto report = AquariumStore::inspectFile(depotPath());
        QVERIFY(report);
        // The report gives the start of the frame, 19, while the text names the exact byte inside
        // it, such as 39. The open reports in German and the inspection in English, hence two
        // expected texts per row.
        QCOMPARE(report->damagedOffset, std::optional<qint64>(19));
        QVERIFY2(report->damage.contains(english), qPrintable(report->damage));
        QCOMPARE(report->frames, 1);
    }

    // Of five frames, keys 0 and 3 are live, the first value of key 0 and the deleted key 1 are
    // dead, and the delete frame belongs to neither count: 2 + 2 + 1 = 5.
    void inspectCountsAnIntactFile()
    {
        const QByteArray content = intKeyText(0, 'a') + intKeyText(1, 'b') + intKeyText(0, 'c')
            + frame("0D000000 00 01000000") + intKeyText(3, 'd');
        writeFile(depotPath(), content);
        const auto report = AquariumStore::inspectFile(depotPath());
        QVERIFY(report);
        QCOMPARE(report->frames, 5);
        QCOMPARE(report->liveEntries, 2);
        QCOMPARE(report->deadEntries, 2);
        QCOMPARE(report->fileSize, content.size());
        QVERIFY(!report->damagedOffset);
        QVERIFY(!AquariumStore::inspectFile(m_dir.filePath(QStringLiteral("missing.depot"))));
    }

    void compactionCopiesLiveFramesInFileOrder()
    {
        // key 1 first, then key 0 set 62 times: 61 dead entries over 2 live ones, which the open
        // itself leaves alone.
        QByteArray content = intKeyText(1, 'b');
        for (int i = 0; i < 61; ++i)
            content += intKeyText(0, 'a');
        content += intKeyText(0, 'z');
        writeFile(depotPath(), content);
        auto store = openStore();
        QVERIFY(store);
        QCOMPARE(store->deadCount(), 61);
        QCOMPARE(readFile(depotPath()), content);

        // This write sets off the compaction. The new frame must end up in the file exactly once,
        // behind the surviving ones.
        QVERIFY(store->put(StoreKey(2u), Value::fromText(QStringLiteral("c"))));
        QCOMPARE(readFile(depotPath()).toHex(' '),
            (intKeyText(1, 'b') + intKeyText(0, 'z') + intKeyText(2, 'c')).toHex(' '));
        QCOMPARE(store->deadCount(), 0);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("aquarien.depotc"))));
        // Index 0 follows key order, not file order: key 0 comes first here although the frame of
        // key 1 leads the file. Reading it also shows that the store finds values at their new
        // places after the rewrite.
        QCOMPARE(store->valueAt(0).toText(), QStringLiteral("z"));
        // The store keeps writing behind the compacted frames.
        QVERIFY(store->remove({ StoreKey(1u) }));
        QCOMPARE(readFile(depotPath()),
            intKeyText(1, 'b') + intKeyText(0, 'z') + intKeyText(2, 'c') + frame("0D000000 00 01000000"));
    }

    // Clearing truncates the file instead of adding delete frames, and it resets the key counter:
    // the next append gets 0, not 8. Deleting single entries keeps the counter, as
    // deleteAndReplaceFrames shows.
    void clearEmptiesTheFile()
    {
        writeFile(depotPath(), intKeyText(0, 'a') + intKeyText(7, 'b'));
        auto store = openStore();
        QVERIFY(store);
        QVERIFY(store->clear());
        QCOMPARE(readFile(depotPath()), QByteArray());
        QCOMPARE(store->count(), 0);
        QCOMPARE(*store->append(Value::fromText(QStringLiteral("n"))), StoreKey(0u));
        QCOMPARE(readFile(depotPath()), intKeyText(0, 'n'));
    }
};

QTEST_GUILESS_MAIN(TestAquariumStoreFormat)
#include "tst_aquarium_store_format.moc"
