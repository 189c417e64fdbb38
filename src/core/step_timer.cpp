/*
 * Counts down a list of waits, one second for each call of tick. The caller picks a predefined
 * definition or builds one with customTimer, constructs the timer and calls start. tick then
 * reports the alarm, the change of step and the end; unless the definition advances automatically,
 * each new step waits for another start.
 */
#include "core/step_timer.h"

#include <algorithm>

namespace qm {

namespace {

// A whole number as the dialog's fields are read: blanks around it ignored, nothing when it is
// not one or does not fit 64 bits.
std::optional<qint64> readWholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

StepTimerDefinition timer(const char* name, QList<qint64> steps)
{
    return { QString::fromUtf8(name), std::move(steps), false };
}

} // namespace

// A definition without steps is finished from the outset, so start refuses it. A negative first
// duration counts as 0.
StepTimer::StepTimer(StepTimerDefinition definition)
    : m_definition(std::move(definition))
{
    if (m_definition.steps.isEmpty())
        m_finished = true;
    else
        m_remaining = std::max<qint64>(0, m_definition.steps.first());
}

QList<StepTimerDefinition> StepTimer::predefinedTimers(bool freshwater)
{
    // Only "Phosphat/Calcium" advances by itself: its two waits follow each other directly.
    StepTimerDefinition phosphatCalcium { QStringLiteral("Phosphat/Calcium"), { 30, 30 }, true };
    if (freshwater) {
        return {
            timer("Nitrat/Nitrit", { 120 }),
            phosphatCalcium,
            timer("Eisen sensitiv", { 60, 60 }),
            timer("Eisen komplett", { 120, 30, 180 }),
            timer("Kalium/Chlorid", { 60 }),
            timer("Silikat", { 180, 60, 60 }),
            timer("Ammoniak", { 30, 60 }),
            timer("Sauerstoff", { 10, 180 }),
            timer("Mangan", { 60, 120 }),
        };
    }
    return {
        timer("Nitrat/Nitrit", { 120 }),
        phosphatCalcium,
        timer("Eisen sensitiv", { 60, 60 }),
        timer("Kalium", { 60 }),
        timer("Silikat", { 180, 60, 60 }),
    };
}

QStringList StepTimer::timerNames(bool freshwater)
{
    QStringList names;
    for (const auto& definition : predefinedTimers(freshwater))
        names.append(definition.name);
    names.append(kCustomTimerName);
    return names;
}

// Finds only the timers predefined for this kind of water; "Kalium", for example, exists for
// seawater alone. The custom entry from timerNames is built by customTimer instead.
std::optional<StepTimerDefinition> StepTimer::predefinedTimer(bool freshwater, const QString& name)
{
    for (auto& definition : predefinedTimers(freshwater)) {
        if (definition.name == name)
            return std::move(definition);
    }
    return std::nullopt;
}

// Unreadable and negative counts become 0, which customTimer refuses. Only a count above the
// maximum also returns a text, the maximum itself.
StepTimer::StepCount StepTimer::customStepCount(const QString& countText)
{
    const qint64 count = readWholeNumber(countText).value_or(0);
    if (count > kMaxCustomSteps)
        return { kMaxCustomSteps, QString::number(kMaxCustomSteps) };
    return { int(std::max<qint64>(count, 0)), std::nullopt };
}

// Unreadable or negative durations are dropped before counting: "3" with "30", "" and "60" leaves
// two durations and fails. A duration of 0 is accepted.
Result<StepTimerDefinition> StepTimer::customTimer(
    const QString& countText, const QStringList& durationTexts, bool automaticAdvance)
{
    const int count = customStepCount(countText).count;
    QList<qint64> durations;
    for (const QString& text : durationTexts) {
        const auto duration = readWholeNumber(text);
        if (duration && *duration >= 0)
            durations.append(*duration);
    }
    if (count == 0 || count != durations.size())
        return Result<StepTimerDefinition>::failure(QStringLiteral("Bitte gültige Schritt-Dauern angeben."));
    return StepTimerDefinition { QString(kCustomTimerName), durations, automaticAdvance };
}

// Minutes are not carried into hours: 3725 seconds give "62:05".
QString StepTimer::formatRemaining(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Leaves the remaining time alone, so it serves both the first step and each later one that waits.
bool StepTimer::start()
{
    if (m_running || m_finished)
        return false;
    m_running = true;
    return true;
}

// For two automatic steps of 30 seconds, tick 30 raises the alarm at 00:00, tick 31 changes the
// step and leaves 29, tick 60 raises the alarm again and tick 61 finishes.
StepTimer::TickEvents StepTimer::tick()
{
    TickEvents events;
    if (!m_running)
        return events;
    // Tested before the decrement, so the alarm comes with the tick that reaches 00:00. A step
    // that starts at 0 gives none.
    if (m_remaining == 1)
        events.alarm = true;
    if (m_remaining > 0) {
        --m_remaining;
        return events;
    }
    // The step showed 00:00 for one second; now hand over.
    if (m_stepIndex + 1 < stepCount()) {
        ++m_stepIndex;
        // With automatic advance the hand-over tick counts as the next step's first second.
        // A step of 0 seconds stays at 0 rather than going below it.
        const qint64 duration = m_definition.steps.at(m_stepIndex);
        m_remaining = std::max<qint64>(0, m_definition.automaticAdvance ? duration - 1 : duration);
        // Without automatic advance the timer stops here, and further ticks do nothing until start
        // is called.
        m_running = m_definition.automaticAdvance;
        events.stepChanged = true;
    } else {
        m_running = false;
        m_finished = true;
        events.finished = true;
    }
    return events;
}

} // namespace qm
