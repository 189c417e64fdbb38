#pragma once

#include <QString>

namespace qm {

// Plays an alarm sound file. Playing never blocks, and a missing audio device is not an error
// the caller sees.
class AlarmPlayer {
public:
    virtual ~AlarmPlayer() = default;
    virtual void play(const QString& filePath) = 0;
    virtual void stop() = 0;
};

} // namespace qm
