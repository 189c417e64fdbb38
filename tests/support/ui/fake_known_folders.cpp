/*
 * Derives three paths below root without touching the disk; the private folder is made on request.
 */
#include "fake_known_folders.h"

#include <QDir>
#include <QFile>

namespace qm {

FakeKnownFolders::FakeKnownFolders(const QString& root)
    : m_documents(QDir(root).filePath(QStringLiteral("documents")))
    , m_appData(QDir(root).filePath(QStringLiteral("appdata")))
    , m_temp(QDir(root).filePath(QStringLiteral("tmp")))
{ }

QString FakeKnownFolders::privateTempDir() const
{
    if (!QDir().mkpath(m_temp)) {
        return {};
    }
    // mkpath also succeeds for an existing folder, so the rights are set on every call.
    QFile::setPermissions(m_temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return m_temp;
}

} // namespace qm
