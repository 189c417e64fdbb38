#pragma once

namespace qm {

// Keeps the screen from blanking while a measuring page is open. Calls nest: the screen may
// sleep again when every acquire has been released.
class ScreenAwake {
public:
    virtual ~ScreenAwake() = default;
    virtual void acquire() = 0;
    virtual void release() = 0;
};

} // namespace qm
