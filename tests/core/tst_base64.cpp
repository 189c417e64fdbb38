// The pictures' Base64 both ways: the encoder against QByteArray::toBase64, and the strict
// decoder against Qt's decoder with AbortOnBase64DecodingErrors, which says what a backup's
// picture may be; the decoder's own path takes only the usual form and must agree on it.
#include "core/base64.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qm;

namespace {

// Folds Qt's result into an optional so one comparison covers both outcomes: nullopt means
// refused, while an empty array means accepted with no bytes.
std::optional<QByteArray> qtDecoded(const QByteArray& text)
{
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QByteArray randomBytes(int size, quint32 seed)
{
    // The fixed seed yields the same bytes on each run, so a failing size can be reproduced.
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

} // namespace

class TestBase64 : public QObject {
    Q_OBJECT

private slots:
    void encodesAsQtDoes()
    {
        // Sizes 0 to 39 cover empty input and every remainder modulo 3, hence each padding length.
        for (int size = 0; size < 40; ++size) {
            const QByteArray bytes = randomBytes(size, quint32(size));
            // Text already in the buffer proves that append adds behind it instead of overwriting.
            QByteArray out = "vorher";
            base64::append(out, bytes);
            QCOMPARE(out, "vorher" + bytes.toBase64());
        }
    }

    void decodesAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        // 3001, 3002 and 3003 leave remainders 1, 2 and 0, so the long texts end in two, one and
        // no padding characters.
        for (int size : { 1, 2, 3, 4, 5, 6, 100, 3001, 3002, 3003 })
            QTest::addRow("%d bytes", size) << randomBytes(size, quint32(size)).toBase64();
        QTest::newRow("empty") << QByteArray();
        // R is 17, binary 010001: its top two bits complete the byte 'A', and the remaining 0001
        // is not zero as it would be in "QQ==".
        QTest::newRow("bits after the last byte") << QByteArray("QR==");
        QTest::newRow("bits after the last two bytes") << QByteArray("QUK=");
        QTest::newRow("no padding, two left") << QByteArray("QUJDQQ");
        QTest::newRow("no padding, three left") << QByteArray("QUJDQUI");
        // A single left-over character carries six bits, too few for a byte.
        QTest::newRow("one left") << QByteArray("QUJDQ");
        QTest::newRow("padding cut short") << QByteArray("QQ=");
        QTest::newRow("padding in the middle") << QByteArray("QQ==QUJD");
        QTest::newRow("padding before the last character") << QByteArray("QU=D");
        QTest::newRow("three padding characters") << QByteArray("Q===");
        QTest::newRow("only padding") << QByteArray("====");
        QTest::newRow("too much padding") << QByteArray("QUJD====");
        QTest::newRow("blank") << QByteArray("QUJD QUJD");
        QTest::newRow("line break") << QByteArray("QUJD\nQUJD");
        QTest::newRow("URL alphabet") << QByteArray("-_-_");
        QTest::newRow("byte above ASCII") << QByteArray("QU\xC3\xA4");
        // The explicit length is needed, since the array would otherwise end at the zero byte.
        QTest::newRow("zero byte") << QByteArray("QU\0D", 4);
        // Eight characters make two groups of four, so the bad one visits each position in both
        // the first and the last group.
        for (int at = 0; at < 8; ++at) {
            QByteArray text = "QUJDREVG";
            text[at] = '.';
            QTest::addRow("foreign character at %d", at) << text;
        }
    }
    void decodesAsQtDoes()
    {
        QFETCH(QByteArray, text);
        // No row states its expected result; Qt's answer decides both acceptance and bytes.
        QCOMPARE(base64::decodeStrict(text), qtDecoded(text));
    }
};

QTEST_APPLESS_MAIN(TestBase64)
#include "tst_base64.moc"
