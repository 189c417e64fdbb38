#include "platform/desktop_url_opener.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace qm {

bool DesktopUrlOpener::canOpen(const QUrl& url) const
{
    if (!url.isValid() || url.scheme().isEmpty()) {
        return false;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt hands every address to xdg-open on Linux desktops; without it nothing can be opened.
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#else
    return true;
#endif
}

bool DesktopUrlOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace qm
