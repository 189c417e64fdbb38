#include "ui/widgets/step_timer_dialog.h"

#include "platform/alarm_player.h"
#include "ui/widgets/accessible_value.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace qm {

const QString StepTimerDialog::kAlarmAsset = QStringLiteral(":/assets/sounds/alarm.wav");

StepTimerDialog::StepTimerDialog(QWidget* parent, StepTimerDefinition definition, AlarmPlayer& alarm)
    : ModalDialog(parent, QString())
    , m_timer(std::move(definition))
    , m_alarm(alarm)
{
    setDismissible(false);
    // Wide enough for "Mess-Timer Eisen komplett – Schritt 2 von 3" on one line.
    setPreferredPanelWidth(560);

    m_remaining = new QLabel;
    m_remaining->setAlignment(Qt::AlignCenter);
    m_remaining->setAccessibleName(QStringLiteral("Verbleibende Zeit"));
    QFont font = m_remaining->font();
    font.setPixelSize(32);
    font.setBold(true);
    m_remaining->setFont(font);
    m_remaining->setMinimumWidth(240);
    setContent(m_remaining);

    m_start = addActionButton(QStringLiteral("Starten"), [this] { startCountdown(); });
    m_cancel = addButton(QStringLiteral("Abbrechen"), QDialog::Rejected);

    // Precise: a coarse timer may drift by up to 5 % of its period, and the alarm must not make
    // later seconds late.
    m_ticker = new QTimer(this);
    m_ticker->setTimerType(Qt::PreciseTimer);
    m_ticker->setInterval(kTickMs);
    connect(m_ticker, &QTimer::timeout, this, &StepTimerDialog::tick);
    connect(this, &QDialog::finished, m_ticker, &QTimer::stop);
    redraw();
}

StepTimerDialog::~StepTimerDialog() = default;

void StepTimerDialog::setTickInterval(std::chrono::milliseconds period)
{
    m_ticker->setInterval(period);
}

QString StepTimerDialog::titleFor(const StepTimer& timer)
{
    return QStringLiteral("Mess-Timer %1 – Schritt %2 von %3")
        .arg(timer.name())
        .arg(timer.stepIndex() + 1)
        .arg(timer.stepCount());
}

QString StepTimerDialog::shownRemaining() const
{
    return m_remaining->text();
}

bool StepTimerDialog::isTicking() const
{
    return m_ticker->isActive();
}

void StepTimerDialog::startCountdown()
{
    if (!m_timer.start()) {
        return;
    }
    m_ticker->start();
    redraw();
}

void StepTimerDialog::tick()
{
    const StepTimer::TickEvents events = m_timer.tick();
    if (events.alarm) {
        // After this tick has been drawn: the first player of a run takes a moment to set up.
        QTimer::singleShot(0, this, &StepTimerDialog::soundAlarm);
    }
    if (events.finished) {
        m_ticker->stop();
        const QString name = m_timer.name();
        accept();
        emit allStepsDone(name);
        return;
    }
    if (events.stepChanged) {
        // One repeating timer at a time: the old one stops before the next step's starts.
        m_ticker->stop();
        if (m_timer.isRunning()) {
            m_ticker->start();
        }
    }
    redraw();
}

void StepTimerDialog::redraw()
{
    setTitle(titleFor(m_timer));
    showValue(m_remaining, m_timer.remainingText());
    const bool waiting = !m_timer.isRunning() && !m_timer.isFinished();
    m_start->setVisible(waiting);
    // Enter means "go on" while a step waits: hiding "Starten" during the count moved the focus
    // to "Abbrechen", where Enter would throw the whole timer away.
    if (waiting && m_start->isEnabled()) {
        m_start->setFocus(Qt::OtherFocusReason);
    } else if (focusWidget() == m_start) {
        m_cancel->setFocus(Qt::OtherFocusReason); // the hidden button must not keep it
    }
}

void StepTimerDialog::soundAlarm()
{
    m_alarm.play(kAlarmAsset);
}

} // namespace qm
