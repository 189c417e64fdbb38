/*
 * Puts a message handler in front of the one installed before and passes messages on to it, adding
 * a prefixed debug line after warnings and worse.
 */
#include "ui/error_handler.h"

namespace qm {

namespace {

QtMessageHandler g_previous = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_previous) {
        g_previous(type, context, text);
    }
    const QString line = errorLineFor(type, text);
    if (!line.isEmpty() && g_previous) {
        g_previous(QtDebugMsg, context, line);
    }
}

} // namespace

QString errorLineFor(QtMsgType type, const QString& text)
{
    switch (type) {
    case QtWarningMsg:
    case QtCriticalMsg:
    case QtFatalMsg:
        return QString::fromUtf8(kErrorLinePrefix) + text;
    case QtDebugMsg:
    case QtInfoMsg:
        break;
    }
    return {};
}

void installErrorHandler()
{
    QtMessageHandler previous = qInstallMessageHandler(&handleMessage);
    // On a second call Qt returns handleMessage itself; stored as g_previous, it would call itself
    // without end.
    if (previous != &handleMessage) {
        g_previous = previous;
    }
}

} // namespace qm
