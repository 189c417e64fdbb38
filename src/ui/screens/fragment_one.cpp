/*
 * Sets the shared measurement page to freshwater; MeasurementPage does the rest.
 */
#include "ui/screens/fragment_one.h"

namespace qm {

FragmentOne::FragmentOne(AppContext& context, QWidget* parent)
    : MeasurementPage(context, WaterType::Freshwater, parent)
{ }

} // namespace qm
