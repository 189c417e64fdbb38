#pragma once
// The pictures' Base64 in a backup, megabytes each, both ways without a temporary copy.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace qm {

namespace base64 {

// The standard alphabet with "=" padding, as QByteArray::toBase64() writes it.
void append(QByteArray& out, QByteArrayView bytes);

// What QByteArray::fromBase64Encoding gives with AbortOnBase64DecodingErrors, or nullopt where
// it reports an error. The usual form (whole groups of four, padding only at the end) is
// decoded here, several times faster; every other text goes to Qt's decoder.
std::optional<QByteArray> decodeStrict(QByteArrayView text);

} // namespace base64

} // namespace qm
