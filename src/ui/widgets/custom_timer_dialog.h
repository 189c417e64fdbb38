#pragma once
// "Eigenen Test konfigurieren": the user's own timer of up to five steps.

#include "core/step_timer.h"
#include "ui/widgets/modal_dialog.h"

#include <QList>

class QCheckBox;
class QVBoxLayout;

namespace qm {

class DigitField;

class CustomTimerDialog final : public ModalDialog {
    Q_OBJECT
public:
    explicit CustomTimerDialog(QWidget* parent);

    DigitField* countField() const { return m_count; }
    const QList<DigitField*>& durationFields() const { return m_durations; }
    QCheckBox* automaticAdvanceBox() const { return m_automatic; }

    // Makes one empty duration field per step of the count field (at most five); durations
    // typed so far are dropped.
    void updateStepFields();
    // "Okay": closes with the timer when the fields make one, else tells what is missing.
    void confirm();

signals:
    void timerConfigured(const StepTimerDefinition& definition);

private:
    DigitField* m_count = nullptr;
    QVBoxLayout* m_durationColumn = nullptr;
    QList<DigitField*> m_durations;
    QCheckBox* m_automatic = nullptr;
};

} // namespace qm
