#pragma once
// What start-up tells the user about the record file when opening it needed a repair: the
// question before repairing damage that intact entries follow, and the texts that name the
// copy of what was cut or replaced.

#include "storage/aquarium_store.h"

#include <QString>

class QWidget;

namespace qm {

// Asks whether to repair `depotPath`, damaged at `damagedOffset` with intact entries after it,
// keeping the untouched file as `keepAs`. True for "Reparieren", false for "Beenden".
bool askToRepairStore(QWidget* parent, const QString& depotPath, qint64 damagedOffset, const QString& keepAs);

// The notice after a start at which the record file was cut or repaired; empty when neither.
QString storeRepairNotice(const OpenReport& opened, const RepairReport* repaired);

// The message when the store cannot be opened: never claims an unchanged file after a cut.
QString storeOpenFailureMessage(const QString& error, const QString& depotPath, const OpenReport& opened);

} // namespace qm
