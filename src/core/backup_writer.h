#pragma once
// The backup file's bytes, laid out exactly: declaration, two-blank indentation, the escapes of
// attributes and text, the value texts and the compact record JSON. QXmlStreamWriter cannot
// promise this layout, hence a writer of our own.

#include "core/backup_document.h"
#include "core/piece_buffer.h"
#include "core/result.h"

#include <QByteArray>
#include <QStringList>

namespace qm {

class BackupWriter {
public:
    // Takes the file's bytes piece by piece, in order; false stops the writing (a failed write).
    using Sink = PieceBuffer::Sink;

    // Fails only for a decimal that is not finite, which the file has no form for.
    static Result<QByteArray> write(const BackupDocument& document);
    // The same bytes in pieces of about a mebibyte, so that a backup of pictures is never held
    // whole in memory. Fails as above, or when the sink returns false.
    static Status write(const BackupDocument& document, const Sink& sink);

    // "[a, b]": the form every reader understands.
    static QString listText(const QStringList& items);
    // Whether listText loses something that the reader's split would not give back.
    static bool listNeedsItems(const QStringList& items);

    static void appendAttributeEscaped(QByteArray& out, QByteArrayView utf8);
    static void appendTextEscaped(QByteArray& out, QByteArrayView utf8);
};

} // namespace qm
