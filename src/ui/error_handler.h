#pragma once
// The global error handler: Qt's warnings and errors are written as usual, then once more as a
// debug line "... Error: <text>", which is what the program's own log readers look for.

#include <QString>
#include <QtGlobal>

namespace qm {

inline constexpr const char* kErrorLinePrefix = "Quellmolch: Fehler abgefangen. Error: ";

void installErrorHandler();
// The extra line for a message of this kind, or an empty string when it gets none.
QString errorLineFor(QtMsgType type, const QString& text);

} // namespace qm
