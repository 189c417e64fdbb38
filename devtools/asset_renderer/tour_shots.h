#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace qm {

class TestContext;

// One picture of the tour: the home screen with a tab selected, on sample data.
struct TourShot {
    QString fileName; // under assets/images/
    int tab; // index in the home screen's navigation
    std::function<void(TestContext&)> prepare;
    // Run on the shown page before the picture is taken (a dialog it opens is pictured over it).
    std::function<void(QWidget* page)> arrange = {};
};

QList<TourShot> tourShots();

// Three aquariums (two freshwater, one seawater) without pictures, in the record store.
void sampleAquariums(TestContext& context);
// Eight weekly saves of a few freshwater tests, the newest a day before the context's today.
void addSampleHistory(TestContext& context, const QString& aquariumId);

} // namespace qm
