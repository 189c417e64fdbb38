#pragma once
// Waits on the test's thread, with its event loop running as a page's would, until a store's
// or a service's future is done; its status, or a failure when it was given up or cancelled.
// Header only: the shared helper library stays free of Qt Test.

#include "core/result.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QTest>

namespace qm::test {

inline Status waitForStatus(const QFuture<Status>& future, int timeoutMs = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!future.isFinished() && waited.elapsed() < timeoutMs)
        QTest::qWait(5);
    return future.resultCount() > 0 ? future.result() : Status::failure(QStringLiteral("abgebrochen"));
}

} // namespace qm::test
