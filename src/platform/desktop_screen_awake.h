#pragma once

#include "platform/screen_awake.h"

#include <QObject>

namespace qm {

// Linux: the freedesktop screen saver's Inhibit call on the session bus (answered without
// blocking the UI). Windows: SetThreadExecutionState. Where neither works, a warning is logged and
// the screen simply may blank.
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
    bool m_warned = false;
};

}  // namespace qm
