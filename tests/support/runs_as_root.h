#pragma once
// Whether the tests run with root's rights, which no folder permission stops. Never on Windows,
// whose folder rights these tests do not use.

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace qm::test {

inline bool runsAsRoot()
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

} // namespace qm::test
