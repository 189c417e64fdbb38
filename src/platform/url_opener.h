#pragma once

#include <QUrl>

namespace qm {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether the system has something that takes this address (asked before a web site opens).
    virtual bool canOpen(const QUrl& url) const = 0;
    // Hands the address (http(s), tel:, mailto:) to the system; false when nothing took it.
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace qm
