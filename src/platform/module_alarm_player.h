#pragma once

#include "platform/alarm_player.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qm {

// The program's alarm player: it loads the sound module at the first alarm and hands every call
// to the player made there. Without the module the countdown goes on silently, and one line
// says why.
class ModuleAlarmPlayer final : public AlarmPlayer {
public:
    // Looks for the module in these folders, in order.
    explicit ModuleAlarmPlayer(QStringList folders = installedFolders());
    ~ModuleAlarmPlayer() override;

    void play(const QString& filePath) override;
    void stop() override;

    // Beside the program (the build tree, Windows), then where an installation on Linux puts it.
    static QStringList installedFolders();

    // Whether the module has been looked for, and whether it was found (for tests and benchmarks:
    // nothing is loaded before the first alarm).
    bool hasTriedToLoad() const { return m_tried; }
    bool isLoaded() const { return m_player != nullptr; }

private:
    AlarmPlayer* player();

    QStringList m_folders;
    std::unique_ptr<AlarmPlayer> m_player;
    bool m_tried = false;
};

} // namespace qm
