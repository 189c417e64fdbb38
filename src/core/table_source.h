#pragma once
// Where the result calculation gets the text of a calibration table from (the asset store in
// the program, a map of texts in tests).

#include "core/result.h"
#include "core/table_location.h"

#include <QString>

namespace qm {

class TableSource {
public:
    virtual ~TableSource() = default;
    // The whole UTF-8 text of the table, or a failure when there is none at that location.
    virtual Result<QString> loadTable(const TableLocation& where) = 0;
};

} // namespace qm
