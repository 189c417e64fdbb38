#pragma once
// The backup file's bytes, laid out exactly: declaration, two-blank indentation, the escapes of
// attributes and text, the value texts and the compact record JSON. QXmlStreamWriter cannot
// promise this layout, hence a writer of our own.

#include "core/backup_document.h"
#include "core/result.h"

#include <QByteArray>
#include <QStringList>

namespace qm {

class BackupWriter {
public:
    // Fails only for a decimal that is not finite, which the file has no form for.
    static Result<QByteArray> write(const BackupDocument& document);

    // "[a, b]": the form every reader understands.
    static QString listText(const QStringList& items);
    // Whether listText loses something that the reader's split would not give back.
    static bool listNeedsItems(const QStringList& items);

    static void appendAttributeEscaped(QByteArray& out, QByteArrayView utf8);
    static void appendTextEscaped(QByteArray& out, QByteArrayView utf8);
};

} // namespace qm
