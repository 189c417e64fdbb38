#pragma once

#include "platform/known_folders.h"

namespace qm {

// The folders the desktop reports through QStandardPaths. The organisation and application
// names must be set before the first call, since the application data folder is named after them.
class DesktopKnownFolders final : public KnownFolders {
public:
    QString documentsDir() const override;
    QString appDataDir() const override;
    QString privateTempDir() const override;

    // The private folder below tempRoot for the current user: created with mode 0700 when missing;
    // refused (empty result) when it is a link, not ours or not a folder. Kept apart for tests.
    static QString ensurePrivateDir(const QString& tempRoot);
};

} // namespace qm
