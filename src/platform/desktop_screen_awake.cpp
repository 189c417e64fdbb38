/*
 * Keeps the screen from blanking while at least one holder has called acquire() without a matching
 * release(). The holder count reduces overlapping requests to one inhibit() at the first and one
 * uninhibit() at the last. On Windows both take effect within the call. Elsewhere the request goes
 * over D-Bus and its answer brings a cookie that is needed to undo it, so m_inhibitPending and
 * m_haveCookie record how far the request has come. Failures are logged once and never reported to
 * the holder.
 */
#include "platform/desktop_screen_awake.h"

#include <QCoreApplication>
#include <QtDebug>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace qm {

#ifndef Q_OS_WIN
namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

// Nobody on the bus answers to the screen saver's name.
bool isMissingService(QDBusError::ErrorType type)
{
    return type == QDBusError::ServiceUnknown || type == QDBusError::UnknownObject
        || type == QDBusError::UnknownInterface || type == QDBusError::UnknownMethod;
}
} // namespace
#endif

DesktopScreenAwake::DesktopScreenAwake(QObject* parent)
    : QObject(parent)
{ }

DesktopScreenAwake::~DesktopScreenAwake()
{
    if (m_holders > 0) {
        m_holders = 0;
        uninhibit();
    }
}

void DesktopScreenAwake::acquire()
{
    // Two overlapping holders take the count through 1, 2, 1, 0: only the step to 1 inhibits and
    // only the step back to 0 lifts it.
    if (++m_holders == 1) {
        inhibit();
    }
}

void DesktopScreenAwake::release()
{
    // A surplus release is ignored; at -1 the next acquire() would reach 0 instead of 1 and
    // inhibit nothing.
    if (m_holders == 0) {
        return;
    }
    if (--m_holders == 0) {
        uninhibit();
    }
}

#ifdef Q_OS_WIN

void DesktopScreenAwake::inhibit()
{
    // ES_CONTINUOUS makes the request last until the next such call; without it only the idle
    // timer would be reset once. The state belongs to the calling thread, so uninhibit() has to
    // run on the same one.
    if (SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED) == 0 && !m_warned) {
        m_warned = true;
        qWarning() << "Bildschirm kann nicht wach gehalten werden (SetThreadExecutionState)";
    }
}

void DesktopScreenAwake::uninhibit()
{
    // ES_CONTINUOUS alone clears the display request made in inhibit().
    SetThreadExecutionState(ES_CONTINUOUS);
}

#else

void DesktopScreenAwake::inhibit()
{
    // Acquire, release and acquire again before the answer arrives thus send one call; a second
    // would bring a second cookie, and m_cookie has room for one.
    if (m_inhibitPending || m_haveCookie) {
        return; // the answer to an earlier call is still to come, or we hold the screen already
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (!m_warned) {
            m_warned = true;
            qDebug() << "Bildschirm wird nicht wach gehalten: kein Sitzungsbus";
        }
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("Messung läuft");
    m_inhibitPending = true;
    // The watcher is a child of this object, and this is also the connection's context, so the
    // handler cannot run on a destroyed object.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_inhibitPending = false;
        QDBusPendingReply<quint32> reply = *w;
        if (reply.isError()) {
            if (!m_warned) {
                m_warned = true;
                if (isMissingService(reply.error().type())) {
                    qDebug().noquote() << "Bildschirm wird nicht wach gehalten: kein Bildschirmschoner-Dienst"
                                       << kService;
                } else {
                    qWarning().noquote() << "Bildschirm kann nicht wach gehalten werden:" << reply.error().message();
                }
            }
            // Both flags are false again here, so the next first holder tries anew; only the log
            // line is not repeated.
            return;
        }
        m_cookie = reply.value();
        m_haveCookie = true;
        // m_haveCookie must be set before this, since uninhibit() returns early without it.
        if (m_holders == 0) {
            uninhibit(); // released while the call was on its way
        }
    });
}

void DesktopScreenAwake::uninhibit()
{
    if (!m_haveCookie) {
        return; // nothing held yet; a pending Inhibit is undone when its answer arrives
    }
    // Cleared without waiting for an answer, so a following acquire() requests a fresh cookie.
    m_haveCookie = false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << m_cookie;
    QDBusConnection::sessionBus().asyncCall(call);
}

#endif

} // namespace qm
