#pragma once

#include <QString>

namespace qm {

class KnownFolders {
public:
    virtual ~KnownFolders() = default;
    // The user's documents folder (the record store lives directly in it).
    virtual QString documentsDir() const = 0;
    // The per-user application data folder of this program (the preference file).
    virtual QString appDataDir() const = 0;
    // A private per-user temporary folder (mode 0700), created on first use; empty on failure.
    virtual QString privateTempDir() const = 0;
};

} // namespace qm
