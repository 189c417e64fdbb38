#pragma once
// Makes chosen file system calls of the stores fail the way a failing disk makes them fail, for
// as long as the object lives, and notes every call it was asked about. Header only: the shared
// helper library stays free of the storage library.

#include "storage/file_calls.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <vector>

namespace qm::test {

class InjectedFaults {
public:
    using Call = filecalls::Call;

    InjectedFaults()
    {
        filecalls::setFaultHook([this](Call call, const QString& path) { return decide(call, path); });
    }
    ~InjectedFaults() { filecalls::setFaultHook({}); }
    InjectedFaults(const InjectedFaults&) = delete;
    InjectedFaults& operator=(const InjectedFaults&) = delete;

    // The calls of this kind on a path that ends in `pathEnd` fail with `error`: the first
    // `skip` of them still run, then `times` of them fail (-1: all).
    void fail(Call call, const QString& pathEnd, int error = EIO, int skip = 0, int times = -1)
    {
        QMutexLocker lock(&m_mutex);
        m_rules.push_back(Rule { call, pathEnd, error, skip, times });
    }
    // "DataSync /tmp/x/aquarien.depot", one line per call, in order.
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    struct Rule {
        Call call;
        QString pathEnd;
        int error;
        int skip;
        int times;
    };
    static QString callName(Call call)
    {
        switch (call) {
        case Call::Open:
            return QStringLiteral("Open");
        case Call::Sync:
            return QStringLiteral("Sync");
        case Call::DataSync:
            return QStringLiteral("DataSync");
        case Call::Truncate:
            return QStringLiteral("Truncate");
        }
        return {};
    }

    int decide(Call call, const QString& path)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(callName(call) + QLatin1Char(' ') + path);
        for (Rule& rule : m_rules) {
            if (rule.call != call || !path.endsWith(rule.pathEnd) || rule.times == 0)
                continue;
            if (rule.skip > 0) {
                --rule.skip;
                continue;
            }
            if (rule.times > 0)
                --rule.times;
            return rule.error;
        }
        return 0;
    }

    mutable QMutex m_mutex;
    std::vector<Rule> m_rules;
    QStringList m_calls;
};

} // namespace qm::test
