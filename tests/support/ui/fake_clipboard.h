/*
 * Keeps the last text and counts writes, so setting equal text twice still shows.
 */
#pragma once

#include "platform/clipboard.h"

#include <QString>

namespace qm {

class FakeClipboard final : public Clipboard {
public:
    void setText(const QString& t) override
    {
        text = t;
        ++writes;
    }

    QString text;
    int writes = 0;
};

} // namespace qm
