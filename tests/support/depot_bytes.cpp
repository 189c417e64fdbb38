/*
 * Builds store frames from hex text and reads or writes whole files for tests. frame() decodes the
 * digits and hands them to sealFrame(), which checks the length field and appends the checksum. A
 * malformed fixture ends the process through qFatal.
 */
#include "depot_bytes.h"

#include <QFile>
#include <QtGlobal>

namespace qm::test {

QByteArray hex(const char* text)
{
    QByteArray digits(text);
    digits.replace(' ', "").replace('\n', "");
    // fromHex accepts an odd count and pads the first digit, so a lost digit would shift the bytes
    // unnoticed.
    if (digits.size() % 2 != 0)
        qFatal("odd number of hex digits in a fixture: %s", text);
    return QByteArray::fromHex(digits);
}

quint32 referenceCrc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        // Without the cast, a signed char of 0x80 or more would sign-extend and flip the upper 24
        // bits.
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray le32(quint32 n)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(n >> (8 * i) & 0xFF);
    return b;
}

QByteArray sealFrame(const QByteArray& withoutChecksum)
{
    const QByteArray length = withoutChecksum.left(4);
    // The length counts itself and the checksum: 12 bytes here need 10 00 00 00.
    if (length != le32(quint32(withoutChecksum.size() + 4)))
        qFatal("fixture frame length %s does not match its %d bytes", length.toHex(' ').constData(),
            int(withoutChecksum.size() + 4));
    return withoutChecksum + le32(referenceCrc32(withoutChecksum));
}

QByteArray frame(const char* hexWithoutChecksum)
{
    return sealFrame(hex(hexWithoutChecksum));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

} // namespace qm::test
