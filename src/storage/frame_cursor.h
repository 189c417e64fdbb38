#pragma once
// Reads the store file front to back through a reusable window and keeps the CRC-32 of every
// byte it passes, so that checking and decoding a frame is one pass over its bytes.

#include <QByteArray>
#include <QtGlobal>

namespace qm {

class RecordFile;

class FrameCursor {
public:
    FrameCursor(const RecordFile& file, qint64 fileSize, qsizetype windowSize);

    // Starts a frame at `offset`: the checksum starts afresh and reads may go to the end of the file.
    void begin(qint64 offset);
    // Reads stop at `limit` (within the file); used to keep a value inside its frame.
    void setLimit(qint64 limit) { m_limit = limit; }
    qint64 position() const { return m_pos; }
    qint64 remaining() const { return m_limit - m_pos; }
    quint32 crc() const { return m_crc; }
    // True after a read of the file itself failed (not when a read ran into the limit).
    bool ioFailed() const { return m_ioFailed; }

    // Each read fails when its bytes do not all lie before the limit.
    bool read(char* data, qint64 n);
    bool readU8(quint8& v);
    bool readU32(quint32& v);
    bool readF64(double& v);
    // Large byte strings go straight from the file into the new array, past the window.
    bool readBytes(QByteArray& out, qint64 n);
    bool skip(qint64 n);
    // Moves on by n bytes without reading them: the CRC no longer covers what was passed.
    bool passOver(qint64 n);
    bool crcCoversAll() const { return !m_passedOver; }

private:
    // Makes the window start at m_pos, filled as far as the file allows.
    bool refill();
    qint64 windowEnd() const { return m_windowStart + m_windowFill; }

    const RecordFile& m_file;
    qint64 m_fileSize;
    QByteArray m_window;
    qint64 m_windowStart = 0;
    qint64 m_windowFill = 0;
    qint64 m_pos = 0;
    qint64 m_limit = 0;
    quint32 m_crc = 0;
    bool m_ioFailed = false;
    bool m_passedOver = false;
};

} // namespace qm
