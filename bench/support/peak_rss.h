#pragma once
// The process's peak resident memory in MB. On Linux the high-water mark of its own address
// space (VmHWM): getrusage's ru_maxrss survives execve, so a program started from a large
// parent (the benchmark script holding a decoded data set) would report the parent's peak.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qm::bench {

inline double peakResidentMb()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kib = -1;
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                kib = std::strtol(line + 6, nullptr, 10);
                break;
            }
        }
        std::fclose(status);
        if (kib >= 0)
            return double(kib) * 1024.0 / 1e6;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0 / 1e6; // ru_maxrss is in KiB
}

} // namespace qm::bench
