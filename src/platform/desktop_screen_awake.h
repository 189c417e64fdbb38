#pragma once

#include "platform/screen_awake.h"

#include <QObject>

namespace qm {

// Linux: the freedesktop screen saver's Inhibit call on the session bus (answered without
// blocking the UI). Windows: SetThreadExecutionState. A desktop without a screen saver service
// (or without a session bus) is normal and gets one debug line; any other failure a warning. Either
// way the screen simply may blank.
class DesktopScreenAwake final : public QObject, public ScreenAwake {
    Q_OBJECT
public:
    explicit DesktopScreenAwake(QObject* parent = nullptr);
    ~DesktopScreenAwake() override;

    void acquire() override;
    void release() override;

private:
    void inhibit();
    void uninhibit();

    int m_holders = 0;
    bool m_inhibitPending = false; // an Inhibit call is on its way
    bool m_haveCookie = false;
    quint32 m_cookie = 0;
    bool m_warned = false; // one line per run says that it does not work
};

} // namespace qm
