/*
 * Records the URLs it is given and returns the preset answers, opening nothing. The list asked is
 * mutable because canOpen is const.
 */
#pragma once

#include "platform/url_opener.h"

#include <QList>
#include <QUrl>

namespace qm {

class FakeUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override
    {
        asked << url;
        return canOpenAnswer;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return openAnswer;
    }

    bool canOpenAnswer = true;
    bool openAnswer = true;
    mutable QList<QUrl> asked;
    QList<QUrl> opened;
};

} // namespace qm
