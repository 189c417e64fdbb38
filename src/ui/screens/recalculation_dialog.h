#pragma once
// "Neu berechnen": what calculating the selected aquarium's history again with the tables in
// force now would change, and what stays as it is. The page applies the plan it hands over.

#include "core/recalculation.h"
#include "ui/widgets/modal_dialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qm {

class RecalculationDialog final : public ModalDialog {
    Q_OBJECT
public:
    // `planFor(currentSettings)` makes the plan shown; it is made again when the box is ticked.
    RecalculationDialog(QWidget* parent, WaterType water, std::function<RecalculationPlan(bool)> planFor);

    const RecalculationPlan& plan() const { return m_plan; }
    bool currentSettings() const;
    QCheckBox* currentSettingsBox() const { return m_current; }
    // The lines shown: one per change, then what stays.
    QStringList shownLines() const;
    QPushButton* applyButton() const { return m_apply; }
    void setApplyButton(QPushButton* button);

private:
    void refresh();

    WaterType m_water;
    std::function<RecalculationPlan(bool)> m_planFor;
    RecalculationPlan m_plan;
    QCheckBox* m_current = nullptr;
    QPlainTextEdit* m_changes = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_apply = nullptr;
};

} // namespace qm
