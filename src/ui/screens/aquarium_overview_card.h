#pragma once
// One aquarium in the start page's overview: its name, the last save, and what lies outside its
// target or is due. The whole card is one button, read out with all its lines.

#include "core/aquarium_overview.h"

#include <QAbstractButton>
#include <QString>

namespace qm {

class AquariumOverviewCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit AquariumOverviewCard(const AquariumOverview::Entry& entry, QWidget* parent = nullptr);

    QString aquariumId() const { return m_aquariumId; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_aquariumId;
};

} // namespace qm
