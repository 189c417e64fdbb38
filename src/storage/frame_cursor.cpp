/*
 * Hands out the bytes of one frame after another from a window over the file and feeds them into a
 * running CRC. A frame starts with begin(), and the typed reads all end in read(), which copies
 * from the window, refills it, or reads the file straight into the destination. skip() moves on
 * but still counts the bytes; passOver() does not.
 */
#include "storage/frame_cursor.h"

#include "storage/record_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

quint32 crcUpdate(quint32 crc, const char* data, qint64 n)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(data), z_size_t(n)));
}

} // namespace

FrameCursor::FrameCursor(const RecordFile& file, qint64 fileSize, qsizetype windowSize)
    : m_file(file)
    , m_fileSize(fileSize)
    , m_window(windowSize, Qt::Uninitialized)
{ }

// The window is kept, so a frame that starts among bytes already loaded needs no new read.
// m_ioFailed is kept too: once set, it stays set.
void FrameCursor::begin(qint64 offset)
{
    m_pos = offset;
    m_limit = m_fileSize;
    m_crc = 0;
    m_passedOver = false;
}

bool FrameCursor::refill()
{
    const qint64 want = std::min<qint64>(m_window.size(), m_fileSize - m_pos);
    const qint64 got = m_file.readAt(m_pos, m_window.data(), want);
    m_windowStart = m_pos;
    m_windowFill = std::max<qint64>(got, 0);
    if (got < want) {
        // Shorter than at open, or unreadable: either way the frame cannot be trusted.
        m_ioFailed = true;
        return false;
    }
    return true;
}

bool FrameCursor::read(char* data, qint64 n)
{
    if (n < 0 || n > remaining())
        return false;
    while (n > 0) {
        // With a window of 4096 bytes from offset 0, position 4090 and n = 10, the first turn
        // copies 6 bytes, the next refills at 4096, and the third copies the last 4.
        if (m_pos >= m_windowStart && m_pos < windowEnd()) {
            const qint64 take = std::min(n, windowEnd() - m_pos);
            const char* from = m_window.constData() + (m_pos - m_windowStart);
            std::memcpy(data, from, size_t(take));
            m_crc = crcUpdate(m_crc, from, take);
            data += take;
            m_pos += take;
            n -= take;
        } else if (n >= m_window.size()) {
            // At least a whole window is still wanted, so it goes to the destination without a
            // second copy. The window keeps its old place and contents.
            const qint64 got = m_file.readAt(m_pos, data, n);
            if (got != n) {
                m_ioFailed = true;
                return false;
            }
            m_crc = crcUpdate(m_crc, data, n);
            m_pos += n;
            n = 0;
        } else if (!refill()) {
            return false;
        }
    }
    return true;
}

bool FrameCursor::readU8(quint8& v)
{
    char c;
    if (!read(&c, 1))
        return false;
    v = quint8(c);
    return true;
}

bool FrameCursor::readU32(quint32& v)
{
    uchar b[4];
    if (!read(reinterpret_cast<char*>(b), 4))
        return false;
    // Lowest byte first, whatever the machine's own order: 01 02 00 00 gives 513.
    v = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    return true;
}

bool FrameCursor::readF64(double& v)
{
    uchar b[8];
    if (!read(reinterpret_cast<char*>(b), 8))
        return false;
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[i];
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

bool FrameCursor::readBytes(QByteArray& out, qint64 n)
{
    // The limit check comes first: a forged length must not allocate anything.
    if (n < 0 || n > remaining())
        return false;
    out = QByteArray(qsizetype(n), Qt::Uninitialized);
    return read(out.data(), n);
}

bool FrameCursor::skip(qint64 n)
{
    if (n < 0 || n > remaining())
        return false;
    while (n > 0) {
        // Skipped bytes are loaded all the same, because the checksum has to see them.
        if (m_pos < m_windowStart || m_pos >= windowEnd()) {
            if (!refill())
                return false;
        }
        const qint64 take = std::min(n, windowEnd() - m_pos);
        m_crc = crcUpdate(m_crc, m_window.constData() + (m_pos - m_windowStart), take);
        m_pos += take;
        n -= take;
    }
    return true;
}

bool FrameCursor::passOver(qint64 n)
{
    if (n < 0 || n > remaining())
        return false;
    m_pos += n;
    m_passedOver = true;
    return true;
}

} // namespace qm
