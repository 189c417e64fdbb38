#pragma once
// Lowers the process's file size limit for its lifetime, so that a write beyond `bytes` fails
// with EFBIG as on a full disk - for root too, whom folder permissions do not stop.

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <sys/resource.h>

#include <csignal>

namespace qm {

class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old {};
};

} // namespace qm

// Whether this system can lower the file size limit of a process.
#define QM_SKIP_WITHOUT_FILE_SIZE_LIMIT() (void)0
#else
namespace qm {

// Windows has no file size limit for a process: the tests that need one are skipped there
// (QM_SKIP_WITHOUT_FILE_SIZE_LIMIT at their top) before this stand-in is made.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64) { }
};

} // namespace qm

#define QM_SKIP_WITHOUT_FILE_SIZE_LIMIT() QSKIP("Windows has no file size limit for a process")
#endif
