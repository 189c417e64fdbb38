#pragma once
// Runs a callback on the UI thread when a store's write or load has finished, but only while
// its page still exists. QFuture::then(context, …) in Qt 6.4 crashes when the context object
// is destroyed with the continuation still pending (the posted call is torn down half-way); a
// watcher owned by the page goes away with it and takes its connection along.

#include "core/result.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

namespace qm {

template <class Callback> void whenFinished(const QFuture<Status>& future, QObject* context, Callback&& callback)
{
    auto* watcher = new QFutureWatcher<Status>(context);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, context, [watcher, cb = std::forward<Callback>(callback)]() mutable {
            watcher->deleteLater();
            const QFuture<Status> done = watcher->future();
            // A cancelled future carries no result: the write cannot be known to have landed.
            const Status status = done.resultCount() > 0
                ? done.result()
                : Status::failure(QStringLiteral("Der Vorgang wurde abgebrochen."));
            cb(status);
        });
    watcher->setFuture(future);
}

} // namespace qm
