/*
 * Notes the paths passed to play and counts the stops, without making a sound.
 */
#pragma once

#include "platform/alarm_player.h"

#include <QStringList>

namespace qm {

class FakeAlarmPlayer final : public AlarmPlayer {
public:
    void play(const QString& filePath) override { played << filePath; }
    void stop() override { ++stops; }

    QStringList played;
    int stops = 0;
};

} // namespace qm
