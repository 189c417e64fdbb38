/*
 * Passes gathered bytes to the sink and empties the buffer only once they are accepted.
 */
#include "core/piece_buffer.h"

#include <utility>

namespace qm {

PieceBuffer::PieceBuffer(Sink sink)
    : m_sink(std::move(sink))
{
    m_bytes.reserve(kPiece + kPiece / 4);
}

bool PieceBuffer::handOn()
{
    if (!m_sink(m_bytes))
        return false;
    m_bytes.resize(0);
    return true;
}

} // namespace qm
