#pragma once
// Hand-written record store bytes for tests: hex text to bytes, and a checksum computed bit by
// bit from its definition, so that fixtures never come from the code under test.

#include <QByteArray>
#include <QString>

namespace qm::test {

// Bytes from hex digits; blanks and line breaks between them are ignored.
QByteArray hex(const char* text);

// CRC-32 with the reflected polynomial 0xEDB88320, start value and final XOR all ones.
quint32 referenceCrc32(const QByteArray& data);

// A frame from its bytes up to the checksum (length written by hand), with the checksum
// appended. A length field that does not match the bytes is a typo in the fixture and aborts.
QByteArray sealFrame(const QByteArray& withoutChecksum);
QByteArray frame(const char* hexWithoutChecksum);

// The four little-endian bytes of n.
QByteArray le32(quint32 n);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace qm::test
