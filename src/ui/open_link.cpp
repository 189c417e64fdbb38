/*
 * Hands an address to the opener and reports a refusal in the log and, given a widget, as a
 * notice.
 */
#include "ui/open_link.h"

#include "platform/url_opener.h"
#include "ui/widgets/notice.h"

#include <QUrl>
#include <QtDebug>

namespace qm {

bool openLink(UrlOpener& opener, const QUrl& address, QWidget* from, AskFirst askFirst)
{
    // With AskFirst::Yes a "no" from canOpen skips openUrl and counts as not opened.
    const bool opened = (askFirst == AskFirst::No || opener.canOpen(address)) && opener.openUrl(address);
    if (!opened) {
        const QString shown = address.toString();
        qWarning().noquote() << "Link nicht geöffnet:" << shown;
        if (from) {
            Notice::show(from, QStringLiteral("Link konnte nicht geöffnet werden: ") + shown);
        }
    }
    return opened;
}

} // namespace qm
