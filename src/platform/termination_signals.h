#pragma once
// SIGTERM, SIGINT and SIGHUP (logout, `kill`, Ctrl+C in a terminal) end the program the way
// closing its window does: through the event loop, so that the pages run their quit steps and
// main's stores flush their writes and release the lock as they are destroyed. The signal handler
// itself only writes the signal's number into a pipe; everything else happens on the UI thread.
// A second signal of the same kind ends the program at once, should the orderly way hang.

#include <QObject>

class QSocketNotifier;

namespace qm {

class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one instance at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Puts back the handlers that were there before.
    ~TerminationSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    // Emitted on the UI thread right before the event loop is told to quit.
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qm
