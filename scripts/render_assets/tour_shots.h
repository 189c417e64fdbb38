#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace qm {

class TestContext;

// One picture of the tour: the home screen with a tab selected, on sample data.
struct TourShot {
    QString fileName; // under assets/images/
    int tab; // index in the home screen's navigation
    std::function<void(TestContext&)> prepare;
};

QList<TourShot> tourShots();

}  // namespace qm
