/*
 * Checks whether a backup is due, takes the snapshot on the calling thread and lets a worker write
 * it and prune the folder. A success, a failed snapshot and an exception all end as a Status in
 * m_watcher, whose finished signal leads to workerDone(), which reports the result and deletes the
 * job. The job belongs to the application and not to the notice host, so it can outlive that
 * widget.
 */
#include "ui/auto_backup_job.h"

#include "core/auto_backup_rule.h"
#include "core/clock.h"
#include "core/preference_keys.h"
#include "platform/known_folders.h"
#include "storage/aquarium_store.h"
#include "storage/auto_backup.h"
#include "storage/backup_export.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/backup_job.h"
#include "ui/widgets/notice.h"

#include <QCoreApplication>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

namespace qm {

QString AutoBackupJob::folder(const AppContext& context)
{
    return QDir(context.folders.documentsDir()).filePath(AutoBackupRule::folderName());
}

AutoBackupJob::AutoBackupJob(QWidget* noticeHost)
    : QObject(QCoreApplication::instance())
    , m_noticeHost(noticeHost)
{
    // A backup cut off by quitting would only be a temporary file; let it land.
    connect(
        QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { m_watcher.waitForFinished(); });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &AutoBackupJob::workerDone);
}

AutoBackupJob* AutoBackupJob::startIfDue(AppContext& context, QWidget* noticeHost)
{
    if (!prefkeys::autoBackup(context.prefs) || !context.openedAquariums)
        return nullptr;
    const QString dir = folder(context);
    const QDate today = context.clock.now().date();
    // True only when both stores are empty: a single stored preference key makes it false.
    const bool storesEmpty = context.prefs.keys().isEmpty() && context.openedAquariums->isEmpty();
    if (!AutoBackupRule::isDue(today, QDir(dir).entryList(QDir::Files), storesEmpty))
        return nullptr;
    Result<BackupDocument> snapshot = Result<BackupDocument>::failure(QString());
    try {
        snapshot = BackupExport::snapshot(context.prefs, *context.openedAquariums, context.tablesDir());
    } catch (...) {
        snapshot = Result<BackupDocument>::failure(BackupJob::thrownText());
    }
    auto* job = new AutoBackupJob(noticeHost);
    if (!snapshot) {
        // A ready future still reports through the event loop, so the caller can connect to
        // finished() after this returns.
        job->m_watcher.setFuture(QtFuture::makeReadyFuture(snapshot.status()));
        return job;
    }
    // The worker holds its own document, folder and date and touches neither the context nor the
    // job. An exception leaving it would be thrown again by result() in workerDone().
    job->m_watcher.setFuture(QtConcurrent::run([document = std::move(snapshot).value(), dir, today]() -> Status {
        try {
            return AutoBackup::writeAndPrune(document, dir, today);
        } catch (...) {
            return Status::failure(BackupJob::thrownText());
        }
    }));
    return job;
}

void AutoBackupJob::workerDone()
{
    const Status status = m_watcher.future().result();
    if (!status) {
        qWarning().noquote() << "Automatische Sicherung fehlgeschlagen:" << status.error();
        if (m_noticeHost)
            Notice::show(m_noticeHost, QStringLiteral("Fehler bei der automatischen Sicherung: ") + status.error());
    }
    emit finished(status.ok(), status.error());
    // Not a plain delete, because this runs inside a signal of m_watcher, which is a member of the
    // job.
    deleteLater();
}

} // namespace qm
