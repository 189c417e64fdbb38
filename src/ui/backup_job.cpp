/*
 * Runs one export or import as a child of the application object. A start function launches the
 * worker, whose result reaches workerDone(): an export ends there, an import is first applied to
 * the stores. Both end in finish(), which sends the signal and schedules the deletion. Quitting
 * enters the same path early through finishNow(), so two flags keep the result and the end from
 * being handled twice.
 */
#include "ui/backup_job.h"

#include "storage/backup_export.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/when_finished.h"

#include "platform/known_folders.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace qm {

namespace {
const QString kObjectName = QStringLiteral("backupJob");
}

BackupJob::BackupJob(AppContext& context, Kind kind, QString path)
    : QObject(QCoreApplication::instance())
    , m_context(context)
    , m_kind(kind)
    , m_path(std::move(path))
{
    setObjectName(kObjectName);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &BackupJob::finishNow);
}

BackupJob* BackupJob::running()
{
    QCoreApplication* app = QCoreApplication::instance();
    for (BackupJob* job : app->findChildren<BackupJob*>(kObjectName, Qt::FindDirectChildrenOnly)) {
        // A job that has ended stays a child of the application until its deferred deletion runs,
        // so being found is not enough to count as running.
        if (!job->m_finished)
            return job;
    }
    return nullptr;
}

BackupJob* BackupJob::startExport(AppContext& context, const QString& path)
{
    auto* job = new BackupJob(context, Kind::Export, path);
    if (!context.aquarienBox) {
        // Queued, so that the caller has connected to finished() first.
        QMetaObject::invokeMethod(
            job, [job] { job->finish(Status::failure(QStringLiteral("Die Aquariendaten sind nicht geöffnet."))); },
            Qt::QueuedConnection);
        return job;
    }
    BackupDocument snapshot = BackupExport::snapshot(context.prefs, *context.aquarienBox);
    // Connected before the future is set, so that a worker which ends at once is not missed.
    connect(&job->m_exportWatcher, &QFutureWatcherBase::finished, job, &BackupJob::workerDone);
    job->m_exportWatcher.setFuture(QtConcurrent::run(
        [document = std::move(snapshot), path] { return BackupExport::writeFile(document, path); }));
    return job;
}

BackupJob* BackupJob::startImport(AppContext& context, const QString& path)
{
    auto* job = new BackupJob(context, Kind::Import, path);
    connect(&job->m_importWatcher, &QFutureWatcherBase::finished, job, &BackupJob::workerDone);
    // The shared pointer lets the result leave the future without copying the whole document.
    job->m_importWatcher.setFuture(QtConcurrent::run(
        [path] { return std::make_shared<Result<BackupDocument>>(BackupImport::readFile(path)); }));
    return job;
}

void BackupJob::workerDone()
{
    // At quit the watcher's own signal may still arrive after finishNow() has done the work;
    // without this an import would be applied twice.
    if (m_workerHandled)
        return;
    m_workerHandled = true;
    if (m_kind == Kind::Export) {
        finish(m_exportWatcher.future().result());
        return;
    }
    const std::shared_ptr<Result<BackupDocument>> read = m_importWatcher.future().result();
    // A file that could not be read ends the job here, with the stores and the drafts untouched.
    if (!read->ok()) {
        finish(read->status());
        return;
    }
    QFuture<Status> applied = BackupImport::apply(read->value(), m_context.prefs, m_context.folders.documentsDir());
    // Whatever was applied replaced what the drafts were typed against.
    m_context.drafts = {};
    // The job stays unfinished until this future is done, so running() still returns it while the
    // import is being written.
    whenFinished(applied, this, [this](const Status& status) { finish(status); });
}

void BackupJob::finish(const Status& status)
{
    if (m_finished)
        return;
    // Set before the signal, so that a slot calling running() no longer gets this job.
    m_finished = true;
    emit finished(status.ok(), status.error());
    deleteLater();
}

void BackupJob::finishNow()
{
    if (m_kind == Kind::Export)
        m_exportWatcher.waitForFinished();
    else
        m_importWatcher.waitForFinished();
    // Called directly, since the event loop is ending and may not deliver the watcher's signal any
    // more.
    workerDone();
    // The preference rewrite of an import is waited for when the store is flushed at exit.
}

} // namespace qm
