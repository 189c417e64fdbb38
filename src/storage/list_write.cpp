/*
 * Writes a group of preference values in one go and, when that fails, puts the former ones back
 * wherever memory still holds what was written. The future it returns is completed only after this
 * take-back has been handed to the store.
 */
#include "storage/list_write.h"

#include "storage/preference_store.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtDebug>

#include <memory>

namespace qm {

// `prefs` is held by reference until the write ends, so it has to live that long. If `context` is
// destroyed first, the handler does not run, and the promise goes with it, which cancels the
// returned future without a result.
QFuture<Status> writeListsOrTakeBack(PreferenceStore& prefs, QObject* context, const QList<ListChange>& changes,
    const QString& what, const QList<ValueChange>& alongside)
{
    // The first list is always written (its writer asked for it); the lists beside it only when
    // they change, so that an empty list does not appear where there was none.
    QList<ListChange> written;
    QList<std::pair<QString, PrefValue>> values;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (i > 0 && changes.at(i).list == changes.at(i).previous)
            continue;
        written.append(changes.at(i));
        values.append({ changes.at(i).key, PrefValue(changes.at(i).list) });
    }
    for (const ValueChange& change : alongside)
        values.append({ change.key, change.value });

    auto promise = std::make_shared<QPromise<Status>>();
    QFuture<Status> outcome = promise->future();
    promise->start();
    auto* watcher = new QFutureWatcher<Status>(context);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, context, [&prefs, watcher, promise, written, what, alongside] {
            watcher->deleteLater();
            const QFuture<Status> done = watcher->future();
            // A cancelled write finishes with no result, and result() may only be asked when there
            // is one.
            const Status status = done.resultCount() > 0
                ? done.result()
                : Status::failure(QStringLiteral("Der Vorgang wurde abgebrochen."));
            if (!status) {
                qWarning().noquote() << what << "nicht gespeichert:" << status.error();
                // The store keeps a failed value in memory to write it with the next change.
                QList<std::pair<QString, PrefValue>> back;
                for (const ListChange& change : written) {
                    // If a write of [a, b] fails but memory meanwhile holds [a, b, c], the newer
                    // list stays.
                    if (prefs.readStringList(change.key) == change.list)
                        back.append({ change.key, PrefValue(change.previous) });
                }
                QStringList absentBefore;
                for (const ValueChange& change : alongside) {
                    if (prefs.value(change.key) != change.value)
                        continue;
                    // A key that was absent has no former value to write back, so it is removed
                    // instead.
                    if (change.previous)
                        back.append({ change.key, *change.previous });
                    else
                        absentBefore.append(change.key);
                }
                if (!back.isEmpty())
                    (void)prefs.writeAll(back);
                for (const QString& key : std::as_const(absentBefore))
                    (void)prefs.remove(key);
            }
            promise->addResult(status);
            promise->finish();
        });
    // Set only after the connection is made, so that a write that is already done is still
    // noticed.
    watcher->setFuture(prefs.writeAll(values));
    return outcome;
}

} // namespace qm
