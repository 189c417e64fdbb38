#pragma once
// Text read back from the UTF-8 bytes of a stored value, character for character.

#include <QByteArrayView>
#include <QString>

namespace qm {

// QString::fromUtf8 drops a U+FEFF at the start of what it is given, taking it for a byte order
// mark; at the start of a stored text or key it is part of it, and dropping it would change the
// value (and merge two keys) on every reload.
QString textFromUtf8(QByteArrayView bytes);

} // namespace qm
