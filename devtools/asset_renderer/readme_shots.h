#pragma once

#include <QDir>

namespace qm {

// Takes the README's pictures of the main pages (entry page with results, aquarium list,
// history table, chart, settings) from the program window on sample data, into out. False
// when one could not be taken or written.
bool takeReadmeShots(const QDir& out);

} // namespace qm
