#pragma once
// The countdown of a test timer: "Mess-Timer <name> – Schritt i von n", the remaining time in
// large digits, "Starten" while the step waits and "Abbrechen". A click beside it does not
// close it. The counting itself is the core StepTimer; a one-second QTimer feeds it.

#include "core/step_timer.h"
#include "ui/widgets/modal_dialog.h"

#include <chrono>

class QLabel;
class QTimer;

namespace qm {

class AlarmPlayer;

class StepTimerDialog final : public ModalDialog {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;
    // The bundled chime.
    static const QString kAlarmAsset;

    StepTimerDialog(QWidget* parent, StepTimerDefinition definition, AlarmPlayer& alarm);
    ~StepTimerDialog() override;

    static QString titleFor(const StepTimer& timer);

    const StepTimer& timer() const { return m_timer; }
    QString shownRemaining() const;
    QPushButton* startButton() const { return m_start; }
    // Whether the one-second QTimer runs (tests drive tick() themselves instead).
    bool isTicking() const;

    // The period of the dialog's own ticker. A test that gives the seconds itself through tick()
    // moves it out of reach, so that a slow machine cannot slip in a second of its own.
    void setTickInterval(std::chrono::milliseconds period);

    // "Starten": starts the current step unless it already runs.
    void startCountdown();
    // One second has passed.
    void tick();

signals:
    // The last step is over; the dialog closes right after.
    void allStepsDone(const QString& name);

private:
    void redraw();
    void soundAlarm();

    StepTimer m_timer;
    AlarmPlayer& m_alarm;
    QTimer* m_ticker = nullptr;
    QLabel* m_remaining = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace qm
