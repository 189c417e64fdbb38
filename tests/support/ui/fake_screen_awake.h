/*
 * Counts both calls; holders is acquires minus releases, so 0 means balanced and below 0 a release
 * too many.
 */
#pragma once

#include "platform/screen_awake.h"

namespace qm {

class FakeScreenAwake final : public ScreenAwake {
public:
    void acquire() override
    {
        ++holders;
        ++acquireCalls;
    }
    void release() override
    {
        --holders;
        ++releaseCalls;
    }

    int holders = 0;
    int acquireCalls = 0;
    int releaseCalls = 0;
};

} // namespace qm
