#pragma once
// The countdown of the test timers: a sequence of steps of whole seconds, advanced by one
// tick() per second. The dialog that shows it connects a one-second QTimer to tick() while
// isRunning() and reacts to the events each tick reports.

#include "core/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

struct StepTimerDefinition {
    QString name;
    QList<qint64> steps; // seconds, at least one
    bool automaticAdvance = false;

    friend bool operator==(const StepTimerDefinition&, const StepTimerDefinition&) = default;
};

class StepTimer {
public:
    static constexpr QLatin1StringView kCustomTimerName { "Eigener Test" };
    static constexpr int kMaxCustomSteps = 5;

    struct TickEvents {
        bool alarm = false; // the current step is running out: sound the alarm
        bool stepChanged = false; // the next step is current now (already running with automatic advance)
        bool finished = false; // the last step is over: close the dialog, show the closing notice
    };

    explicit StepTimer(StepTimerDefinition definition);

    // The predefined timers of an entry page, in the order the choice dialog offers them
    // (the custom timer, offered last, is not among them).
    static QList<StepTimerDefinition> predefinedTimers(bool freshwater);
    // The options of the choice dialog: the predefined names, then "Eigener Test".
    static QStringList timerNames(bool freshwater);
    // The predefined timer of that name, or nothing (the custom timer, an unknown name).
    static std::optional<StepTimerDefinition> predefinedTimer(bool freshwater, const QString& name);

    // The custom timer dialog's step count from the text of its count field: 0 when it is not a
    // whole number of at least 1; more than five steps become five, and the field then shows
    // correctedText ("5").
    struct StepCount {
        int count = 0;
        std::optional<QString> correctedText;
    };
    static StepCount customStepCount(const QString& countText);
    // The custom timer from the dialog's fields, or the failure "Bitte gültige Schritt-Dauern
    // angeben." (shown as the notice itself) when the count is 0 or any duration is not a whole
    // number of seconds from 0 up.
    static Result<StepTimerDefinition> customTimer(
        const QString& countText, const QStringList& durationTexts, bool automaticAdvance);

    // "mm:ss" with at least two digits each: 180 -> "03:00", 6000 -> "100:00".
    static QString formatRemaining(qint64 seconds);

    // "Starten": false when the step is already running or the timer has finished.
    bool start();
    // One second has passed.
    TickEvents tick();

    const QString& name() const { return m_definition.name; }
    const QList<qint64>& steps() const { return m_definition.steps; }
    bool automaticAdvance() const { return m_definition.automaticAdvance; }
    int stepIndex() const { return m_stepIndex; }
    int stepCount() const { return int(m_definition.steps.size()); }
    qint64 remaining() const { return m_remaining; }
    QString remainingText() const { return formatRemaining(m_remaining); }
    bool isRunning() const { return m_running; }
    bool isFinished() const { return m_finished; }

private:
    StepTimerDefinition m_definition;
    int m_stepIndex = 0;
    qint64 m_remaining = 0;
    bool m_running = false;
    bool m_finished = false;
};

} // namespace qm
