/*
 * Declares the clipboard that passes text on to the desktop's own through Qt.
 */
#pragma once

#include "platform/clipboard.h"

namespace qm {

class DesktopClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
};

} // namespace qm
