#pragma once
// Calibration tables from a plain map of texts by relative path, for the rules that calculate;
// remembers what was asked for.

#include "core/table_source.h"

#include <QHash>
#include <QStringList>

namespace qm::test {

class MapTables final : public TableSource {
public:
    QHash<QString, QString> texts;
    QStringList requested;

    Result<QString> loadTable(const TableLocation& where) override
    {
        requested.append(where.relativePath());
        const auto it = texts.constFind(where.relativePath());
        if (it == texts.cend())
            return Result<QString>::failure(QStringLiteral("keine Tabelle"));
        return *it;
    }
};

} // namespace qm::test
