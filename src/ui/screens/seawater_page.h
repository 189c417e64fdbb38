#pragma once
// "Meer": the seawater entry page with its 11 tests.

#include "ui/screens/measurement_page.h"

namespace qm {

class SeawaterPage final : public MeasurementPage {
    Q_OBJECT
public:
    explicit SeawaterPage(AppContext& context, QWidget* parent = nullptr);
};

} // namespace qm
