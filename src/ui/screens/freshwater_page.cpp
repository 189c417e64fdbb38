/*
 * Sets the shared measurement page to freshwater; MeasurementPage does the rest.
 */
#include "ui/screens/freshwater_page.h"

namespace qm {

FreshwaterPage::FreshwaterPage(AppContext& context, QWidget* parent)
    : MeasurementPage(context, WaterType::Freshwater, parent)
{ }

} // namespace qm
