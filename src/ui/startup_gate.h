#pragma once
// The start-up gate: a progress indicator until "seenOnboarding" has been read, then the tour on
// a first start or the home screen. Once its first frame is drawn, it runs the fertiliser
// capsule reminder and the automatic backup (once per run).

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace qm {

struct AppContext;

class StartupGate final : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Tour, Home };
    Q_ENUM(State)

    explicit StartupGate(AppContext& context, QWidget* parent = nullptr);

    State state() const { return m_shownState; }
    QWidget* shownPage() const { return m_shown; }

    void checkTourSeen();
    void completeTour();
    void showDuengekapselnReminder();
    // At most once a day, after the first frame; the writing runs on a worker.
    void startAutoBackup();
    // Told once right after the first frame, together with a preference file that had to be set
    // aside: what start-up had to repair, naming where the old data is kept.
    void addStartupNotice(const QString& text);

signals:
    void stateChanged(qm::StartupGate::State state);
    // The window's first frame has been drawn.
    void firstFrameDrawn();
    // The reminder has been worked out; dialogShown says whether it had anything to show.
    void reminderDone(bool dialogShown);
    // The automatic backup of this start has ended (only when it was switched on and due).
    void autoBackupFinished(bool ok, const QString& error);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    QWidget* buildLoadingPage();
    void afterFirstFrame();
    void tellAboutRepairs();

    AppContext& m_context;
    bool m_loading = true;
    bool m_tourSeen = false;
    State m_shownState = State::Loading;
    QPointer<QWidget> m_shown;
    bool m_reminderScheduled = false;
    bool m_firstFrameDrawn = false;
    QPointer<QWindow> m_exposeWatch;
    QStringList m_startupNotices;
};

} // namespace qm
