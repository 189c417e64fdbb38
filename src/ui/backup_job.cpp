/*
 * Runs an export or import as an object owned by the application. An export takes its snapshot
 * first and then writes on a worker; an import reads on a worker first and then changes the stores
 * in workerDone(). Both paths end in finish(), which emits the result once and schedules the
 * deletion. At quit, finishNow() takes the same path without the event loop. The job keeps only a
 * reference to the context, which therefore has to outlive it.
 */
#include "ui/backup_job.h"

#include "storage/backup_export.h"
#include "storage/backup_import.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"

#include "platform/known_folders.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace qm {

namespace {
const QString kObjectName = QStringLiteral("backupJob");
std::function<void(BackupJob::Kind)> s_workerHook;
} // namespace

// The bare throw raises the current exception again so that its type can pick the text; called
// with none being handled, it would end the program through std::terminate. The bad_alloc branch
// stands first because that type derives from std::exception, whose branch would otherwise take
// it.
QString BackupJob::thrownText()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Nicht genug Arbeitsspeicher.");
    } catch (const std::exception& e) {
        return QStringLiteral("Unerwarteter Fehler: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unerwarteter Fehler.");
    }
}

void BackupJob::setWorkerHookForTests(std::function<void(Kind)> hook)
{
    s_workerHook = std::move(hook);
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
        // A finished job stays a child of the application until its deferred deletion runs. Since
        // finish() sets the flag before it emits, a slot of finished() no longer finds that job
        // here.
        if (!job->m_finished)
            return job;
    }
    return nullptr;
}

BackupJob* BackupJob::startExport(AppContext& context, const QString& path)
{
    auto* job = new BackupJob(context, Kind::Export, path);
    connect(&job->m_exportWatcher, &QFutureWatcherBase::finished, job, &BackupJob::workerDone);
    if (!context.openedAquariums) {
        // Through the watcher, so that the caller has connected to finished() first.
        job->m_exportWatcher.setFuture(
            QtFuture::makeReadyFuture(Status::failure(QStringLiteral("Die Aquariendaten sind nicht geöffnet."))));
        return job;
    }
    Result<BackupDocument> snapshot = Result<BackupDocument>::failure(QString());
    try {
        snapshot = BackupExport::snapshot(context.prefs, *context.openedAquariums, context.tablesDir());
    } catch (...) {
        snapshot = Result<BackupDocument>::failure(thrownText());
    }
    if (!snapshot) {
        // Nothing is written: an older file of that name stays as it was.
        job->m_exportWatcher.setFuture(QtFuture::makeReadyFuture(snapshot.status()));
        return job;
    }
    // Whatever the work throws ends the job as a failure like any other: an exception that
    // reached the event loop would leave the page busy for good.
    job->m_exportWatcher.setFuture(
        QtConcurrent::run([document = std::move(snapshot).value(), path, hook = s_workerHook]() -> Status {
            try {
                if (hook)
                    hook(Kind::Export);
                return BackupExport::writeFile(document, path);
            } catch (...) {
                return Status::failure(thrownText());
            }
        }));
    return job;
}

BackupJob* BackupJob::startImport(AppContext& context, const QString& path)
{
    auto* job = new BackupJob(context, Kind::Import, path);
    connect(&job->m_importWatcher, &QFutureWatcherBase::finished, job, &BackupJob::workerDone);
    job->m_importWatcher.setFuture(QtConcurrent::run([path, hook = s_workerHook] {
        try {
            if (hook)
                hook(Kind::Import);
            // The result travels as a shared pointer, so taking it out of the future copies a
            // pointer and not the document.
            return std::make_shared<Result<BackupDocument>>(BackupImport::readFile(path));
        } catch (...) {
            return std::make_shared<Result<BackupDocument>>(Result<BackupDocument>::failure(thrownText()));
        }
    }));
    return job;
}

void BackupJob::workerDone()
{
    // finishNow() calls this directly, and the watcher's own signal may still arrive afterwards;
    // without the flag an import could be applied twice.
    if (m_workerHandled)
        return;
    m_workerHandled = true;
    if (m_kind == Kind::Export) {
        finish(m_exportWatcher.future().result());
        return;
    }
    const std::shared_ptr<Result<BackupDocument>> read = m_importWatcher.future().result();
    if (!read->ok()) {
        finish(read->status());
        return;
    }
    Result<ImportOutcome> applied = Result<ImportOutcome>::failure(QString());
    try {
        applied = BackupImport::apply(
            read->value(), m_context.prefs, m_context.folders.documentsDir(), m_context.tablesDir(), &m_context.drafts);
    } catch (...) {
        applied = Result<ImportOutcome>::failure(thrownText());
    }
    if (applied) {
        // Set before finish() emits, so that a slot of finished() can read the count. After a
        // failed import it stays 0.
        m_aquariumsAlreadyPresent = applied->aquariumsAlreadyPresent;
    }
    finish(applied.status());
}

void BackupJob::finish(const Status& status)
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished(status.ok(), status.error());
    deleteLater();
}

void BackupJob::finishNow()
{
    // Blocks until the worker is through, then calls workerDone() itself, since the watcher's
    // signal needs an event loop that is about to end. For an import, this is where the stores are
    // changed.
    if (m_kind == Kind::Export)
        m_exportWatcher.waitForFinished();
    else
        m_importWatcher.waitForFinished();
    workerDone();
}

} // namespace qm
