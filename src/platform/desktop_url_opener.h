/*
 * Declares the opener that passes addresses to the desktop; canOpen() opens nothing.
 */
#pragma once

#include "platform/url_opener.h"

namespace qm {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override;
    bool openUrl(const QUrl& url) override;
};

} // namespace qm
