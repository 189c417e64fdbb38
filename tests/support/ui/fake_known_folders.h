#pragma once
// Test doubles record what a page asked for and give the answers a test set up beforehand.

#include "platform/known_folders.h"

#include <QString>

namespace qm {

class FakeKnownFolders final : public KnownFolders {
public:
    // Three folders below root: documents, appdata and tmp (the latter made on first use).
    explicit FakeKnownFolders(const QString& root);
    QString documentsDir() const override { return m_documents; }
    QString appDataDir() const override { return m_appData; }
    QString privateTempDir() const override;

    QString m_documents;
    QString m_appData;
    QString m_temp;
};

} // namespace qm
