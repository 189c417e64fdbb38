/*
 * Decodes the bytes in one stateless pass that keeps a leading U+FEFF as text.
 */
#include "storage/utf8_text.h"

#include <QStringDecoder>

namespace qm {

QString textFromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace qm
