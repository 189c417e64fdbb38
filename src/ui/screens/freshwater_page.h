#pragma once
// "Süß": the freshwater entry page with its 20 tests.

#include "ui/screens/measurement_page.h"

namespace qm {

class FreshwaterPage final : public MeasurementPage {
    Q_OBJECT
public:
    explicit FreshwaterPage(AppContext& context, QWidget* parent = nullptr);
};

} // namespace qm
