/*
 * Passes the seawater type to MeasurementPage, which supplies the whole page.
 */
#include "ui/screens/seawater_page.h"

namespace qm {

SeawaterPage::SeawaterPage(AppContext& context, QWidget* parent)
    : MeasurementPage(context, WaterType::Seawater, parent)
{ }

} // namespace qm
