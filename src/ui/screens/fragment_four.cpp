/*
 * Sets the shared measurement page to seawater; MeasurementPage does the rest.
 */
#include "ui/screens/fragment_four.h"

namespace qm {

FragmentFour::FragmentFour(AppContext& context, QWidget* parent)
    : MeasurementPage(context, WaterType::Seawater, parent)
{ }

} // namespace qm
