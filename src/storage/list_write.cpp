#include "storage/list_write.h"

#include "storage/preference_store.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtDebug>

#include <memory>

namespace qm {

QFuture<Status> writeListOrTakeBack(PreferenceStore& prefs, QObject* context, const QString& key,
    const QStringList& previous, const QStringList& list, const QString& what)
{
    auto promise = std::make_shared<QPromise<Status>>();
    QFuture<Status> outcome = promise->future();
    promise->start();
    auto* watcher = new QFutureWatcher<Status>(context);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, context, [&prefs, watcher, promise, key, previous, list, what] {
            watcher->deleteLater();
            const QFuture<Status> done = watcher->future();
            const Status status = done.resultCount() > 0
                ? done.result()
                : Status::failure(QStringLiteral("Der Vorgang wurde abgebrochen."));
            if (!status) {
                qWarning().noquote() << what << "nicht gespeichert:" << status.error();
                // The store keeps a failed value in memory to write it with the next change.
                if (prefs.readStringList(key) == list)
                    (void)prefs.writeStringList(key, previous);
            }
            promise->addResult(status);
            promise->finish();
        });
    watcher->setFuture(prefs.writeStringList(key, list));
    return outcome;
}

} // namespace qm
