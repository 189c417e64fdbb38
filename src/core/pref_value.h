#pragma once

#include <QString>
#include <QStringList>

#include <variant>

namespace qm {

// One value of the preference map: text, truth value, list of texts, and - only through a
// backup import - whole and decimal numbers.
using PrefValue = std::variant<QString, bool, QStringList, qint64, double>;

} // namespace qm
