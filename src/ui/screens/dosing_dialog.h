#pragma once
// "Dosierrechner": from the tank's volume and a supplement's strength, the daily dose that
// makes up for the consumption the trend shows and the one-time dose up to a target, worked out
// again as the user types.

#include "core/dosing.h"
#include "ui/widgets/modal_dialog.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace qm {

class DosingDialog final : public ModalDialog {
    Q_OBJECT
public:
    struct Facts {
        QString testLabel;
        QString unit; // the test's result unit
        std::optional<double> volume; // the aquarium's net volume
        std::optional<Dosing::Strength> strength; // as remembered for the test
        std::optional<double> target;
        std::optional<double> slopePerDay; // the trend's, nothing with too few saves
        std::optional<double> newest; // the newest measured value
    };

    DosingDialog(QWidget* parent, const Facts& facts);

    QLineEdit* volumeField() const { return m_volume; }
    QLineEdit* millilitresField() const { return m_millilitres; }
    QLineEdit* raiseField() const { return m_raise; }
    QLineEdit* targetField() const { return m_target; }
    QLabel* consumptionLabel() const { return m_consumption; }
    QLabel* dailyLabel() const { return m_daily; }
    QLabel* gapLabel() const { return m_gap; }
    QLabel* onceLabel() const { return m_once; }
    QLabel* missingLabel() const { return m_missing; }

    // The strength the two fields hold, nothing unless both are numbers above 0.
    std::optional<Dosing::Strength> typedStrength() const;

private:
    void recalculate();
    QLineEdit* numberField(const QString& name, const QString& text);
    QLabel* resultLabel(const QString& name);

    Facts m_facts;
    QWidget* m_form = nullptr;
    QLineEdit* m_volume = nullptr;
    QLineEdit* m_millilitres = nullptr;
    QLineEdit* m_raise = nullptr;
    QLineEdit* m_target = nullptr;
    QLabel* m_consumption = nullptr;
    QLabel* m_daily = nullptr;
    QLabel* m_gap = nullptr;
    QLabel* m_once = nullptr;
    QLabel* m_missing = nullptr;
};

} // namespace qm
