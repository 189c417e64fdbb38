#pragma once
// What every harness shares: quiet Qt logging, and a check that stops the run with a message
// libFuzzer keeps next to the input that broke it.

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace qm::fuzz {

// The readers log every damaged input they meet; at thousands of inputs a second that is noise.
inline void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
}

// A broken promise of the code under test: abort, so that libFuzzer saves the input.
#define QM_FUZZ_CHECK(condition)                                                                                       \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

} // namespace qm::fuzz
