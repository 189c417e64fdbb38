#pragma once

#include <QUrl>

namespace qm {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address (http(s), tel:, mailto:) to the system; false when nothing took it.
    virtual bool openUrl(const QUrl& url) = 0;
};

}  // namespace qm
