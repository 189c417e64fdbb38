#pragma once
// A running backup export or import that outlives the page which started it: the stores are
// read and written on the UI thread, the text form, parsing and the file on a worker. Quitting
// waits for it, so that an import is either applied whole or not at all.

#include "core/result.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qm {

struct AppContext;
struct BackupDocument;

class BackupJob final : public QObject {
    Q_OBJECT
public:
    enum class Kind { Export, Import };

    // The job that runs now, or nullptr; there is at most one.
    static BackupJob* running();
    // Takes the snapshot of both stores now and writes the file on a worker.
    static BackupJob* startExport(AppContext& context, const QString& path);
    // Reads and converts the file on a worker, then applies it here and clears the entry
    // pages' unsaved drafts with the rest of the old data.
    static BackupJob* startImport(AppContext& context, const QString& path);

    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    // After an import: how many of the file's aquariums were stored already (and not added).
    int aquariumsAlreadyPresent() const { return m_aquariumsAlreadyPresent; }

    // Tests only: runs on the worker before its work, so that a test can make the work throw.
    static void setWorkerHookForTests(std::function<void(Kind)> hook);
    // Inside a catch: what was thrown, as a reason fit to follow "Fehler beim Export: ".
    static QString thrownText();

signals:
    // After the job has ended; an import has then been applied (or refused whole).
    void finished(bool ok, const QString& error);

private:
    BackupJob(AppContext& context, Kind kind, QString path);
    void workerDone();
    void finish(const Status& status);
    void finishNow(); // at quit: waits for the worker and applies what it read

    AppContext& m_context;
    Kind m_kind;
    QString m_path;
    QFutureWatcher<Status> m_exportWatcher;
    QFutureWatcher<std::shared_ptr<Result<BackupDocument>>> m_importWatcher;
    bool m_workerHandled = false;
    int m_aquariumsAlreadyPresent = 0;
    bool m_finished = false;
};

} // namespace qm
