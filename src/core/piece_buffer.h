#pragma once
// Bytes gathered for a sink and handed on in pieces of about a mebibyte: a file of tens of
// megabytes (a backup of pictures, ten years of saved histories) is never held whole in
// memory. The buffer keeps its capacity from piece to piece, so that after the first piece
// none needs fresh memory.

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace qm {

class PieceBuffer {
public:
    // Takes the bytes piece by piece, in order; false stops the writing (a failed write).
    using Sink = std::function<bool(QByteArrayView)>;

    explicit PieceBuffer(Sink sink);

    // What is gathered and not handed on yet; appended to, and changed at its end, freely.
    QByteArray& bytes() { return m_bytes; }

    // Hands the bytes on once a piece is full; false when the sink refused them.
    bool pass() { return m_bytes.size() < kPiece || handOn(); }
    // Hands on what is left; false when the sink refused it.
    bool finish() { return m_bytes.isEmpty() || handOn(); }

private:
    static constexpr qsizetype kPiece = 1 << 20;

    bool handOn();

    Sink m_sink;
    QByteArray m_bytes;
};

} // namespace qm
