#include "ui/startup_gate.h"
#include "ui/when_finished.h"

#include "core/duengekapseln_reminder.h"
#include "core/preference_keys.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/auto_backup_job.h"
#include "ui/home_screen.h"
#include "ui/screens/tour_screen.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/progress_indicator.h"

#include "core/clock.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtDebug>

#include <utility>

namespace qm {

namespace {

constexpr int kRepairNoticeMs = 12000;

} // namespace

StartupGate::StartupGate(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_shown = buildLoadingPage();
    layout->addWidget(m_shown);
    checkTourSeen();
}

QWidget* StartupGate::buildLoadingPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new ProgressIndicator(page), 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

void StartupGate::checkTourSeen()
{
    auto goOn = [this] {
        m_tourSeen = prefkeys::seenOnboarding(m_context.prefs);
        m_loading = false;
        // A window on its way to the screen shows its first frame with the light loading page;
        // the home screen (fonts, pictures, the start page's text) is built right after it, so
        // that the window appears as soon as it can, whether the preferences were quick or not.
        if (isVisible() && !m_firstFrameDrawn) {
            return; // afterFirstFrame() goes on
        }
        redraw();
    };
    whenFinished(m_context.prefs.load(), this, [goOn](Status loaded) {
        if (!loaded.ok()) {
            // The store is usable (empty) all the same; staying in Loading would lock the user out.
            qWarning().noquote() << "Einstellungen konnten nicht gelesen werden:" << loaded.error();
        }
        goOn();
    });
}

void StartupGate::completeTour()
{
    whenFinished(m_context.prefs.writeBool(prefkeys::kSeenOnboarding, true), this, [this](Status written) {
        if (!written.ok()) {
            qWarning().noquote() << "Tour als gesehen speichern fehlgeschlagen:" << written.error();
        }
        m_tourSeen = true;
        redraw();
    });
}

void StartupGate::redraw()
{
    const State wanted = m_loading ? State::Loading : (m_tourSeen ? State::Home : State::Tour);
    if (wanted == m_shownState && m_shown) {
        return;
    }
    QWidget* next = nullptr;
    switch (wanted) {
    case State::Loading:
        next = buildLoadingPage();
        break;
    case State::Tour:
        next = new TourScreen(
            m_context, [this] { completeTour(); }, this);
        break;
    case State::Home:
        next = new HomeScreen(m_context, this);
        break;
    }
    QWidget* old = m_shown;
    layout()->addWidget(next);
    m_shown = next;
    m_shownState = wanted;
    if (old) {
        old->hide();
        // Later: this may run from a click inside the old page (the tour's last button).
        old->deleteLater();
    }
    next->show();
    if (isVisible()) {
        next->setFocus(Qt::OtherFocusReason);
    }
    emit stateChanged(wanted);
}

void StartupGate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_reminderScheduled) {
        return;
    }
    m_reminderScheduled = true;
    // The window paints its first frame while it handles its first expose; a call queued from
    // there runs right after that frame. (The gate's own paint event would not do: a page that
    // covers it fully keeps it from being painted at all.)
    QWindow* handle = window()->windowHandle();
    if (handle && !handle->isExposed()) {
        m_exposeWatch = handle;
        handle->installEventFilter(this);
    } else {
        QTimer::singleShot(0, this, &StartupGate::afterFirstFrame);
    }
}

bool StartupGate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_exposeWatch && event->type() == QEvent::Expose && m_exposeWatch->isExposed()) {
        m_exposeWatch->removeEventFilter(this);
        m_exposeWatch = nullptr;
        QTimer::singleShot(0, this, &StartupGate::afterFirstFrame);
    }
    return QWidget::eventFilter(watched, event);
}

void StartupGate::afterFirstFrame()
{
    m_firstFrameDrawn = true;
    emit firstFrameDrawn();
    if (!m_loading) {
        redraw();
    }
    tellAboutRepairs();
    showDuengekapselnReminder();
    startAutoBackup();
}

void StartupGate::startAutoBackup()
{
    whenFinished(m_context.prefs.load(), this, [this](const Status&) {
        if (AutoBackupJob* job = AutoBackupJob::startIfDue(m_context, this))
            connect(job, &AutoBackupJob::finished, this, &StartupGate::autoBackupFinished);
    });
}

void StartupGate::addStartupNotice(const QString& text)
{
    m_startupNotices.append(text);
}

void StartupGate::tellAboutRepairs()
{
    whenFinished(m_context.prefs.load(), this, [this](Status loaded) {
        QStringList lines = std::exchange(m_startupNotices, {});
        if (!loaded.ok()) {
            lines.append(loaded.error());
        }
        if (lines.isEmpty()) {
            return;
        }
        // Longer than an outcome notice: it names a file the user may want to look for.
        Notice::show(
            this, lines.join(QLatin1Char('\n')), kRepairNoticeMs, Notice::Action { QStringLiteral("OK"), [] {} });
    });
}

void StartupGate::showDuengekapselnReminder()
{
    whenFinished(m_context.prefs.load(), this, [this](Status) {
        const QList<Value> aquariums
            = m_context.openedAquariums ? m_context.openedAquariums->summaries() : QList<Value>();
        const ReminderList reminders = duengekapselnReminders(aquariums, m_context.prefs, m_context.clock.now());
        const bool show = !reminders.isEmpty() && isVisible();
        if (show) {
            ModalDialog::showInfo(this, QStringLiteral("Erinnerung"), joinReminderMessages(reminders));
        }
        emit reminderDone(show);
    });
}

} // namespace qm
