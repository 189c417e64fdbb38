/*
 * Hands text to the system clipboard through Qt, which needs a running QGuiApplication.
 */
#include "platform/desktop_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

void DesktopClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace qm
