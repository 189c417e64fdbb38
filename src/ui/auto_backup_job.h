#pragma once
// The automatic backup at start: once the first frame is drawn, at most once a day, the same
// document as "Daten exportieren" into "Quellmolch-Sicherungen" in the documents folder. The
// snapshot is taken here; writing and pruning run on a worker, so start-up never waits for them.

#include "core/result.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace qm {

struct AppContext;

class AutoBackupJob final : public QObject {
    Q_OBJECT
public:
    // The folder the backups go into.
    static QString folder(const AppContext& context);
    // Starts the backup when it is switched on and due; nullptr when there is nothing to do.
    // A failure is logged and told once in a notice on noticeHost (when it still exists).
    static AutoBackupJob* startIfDue(AppContext& context, QWidget* noticeHost);

signals:
    void finished(bool ok, const QString& error);

private:
    explicit AutoBackupJob(QWidget* noticeHost);
    void workerDone();

    QPointer<QWidget> m_noticeHost;
    QFutureWatcher<Status> m_watcher;
};

} // namespace qm
