#pragma once
// "Neu berechnen": what calculating the selected aquarium's history again with the tables in
// force now would change, and what stays as it is. The page applies the plan it hands over.

#include "core/recalculation.h"
#include "ui/widgets/modal_dialog.h"

#include <QFutureWatcher>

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
    // It runs on a worker (years of saves take a while), so it may use nothing that the UI
    // thread changes meanwhile.
    RecalculationDialog(QWidget* parent, WaterType water, std::function<RecalculationPlan(bool)> planFor);
    ~RecalculationDialog() override;

    const RecalculationPlan& plan() const { return m_plan; }
    bool currentSettings() const;
    QCheckBox* currentSettingsBox() const { return m_current; }
    // The lines shown: one per change, then what stays.
    QStringList shownLines() const;
    QPushButton* applyButton() const { return m_apply; }
    void setApplyButton(QPushButton* button);
    // Until the plan for the box's current state is shown.
    bool isCalculating() const { return m_busy; }

signals:
    void planShown();

private:
    void refresh();
    void showPlan(const RecalculationPlan& plan);

    WaterType m_water;
    std::function<RecalculationPlan(bool)> m_planFor;
    RecalculationPlan m_plan;
    QCheckBox* m_current = nullptr;
    QPlainTextEdit* m_changes = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_apply = nullptr;
    QFutureWatcher<RecalculationPlan> m_job;
    bool m_busy = false; // from starting a plan until it is shown
    bool m_again = false; // the box changed while a plan was being made
};

} // namespace qm
