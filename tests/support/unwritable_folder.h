#pragma once
// A folder no write can land in for as long as the object lives: the folder is moved aside and
// a plain file takes its place. Header only, Qt Core only.

#include <QDir>
#include <QFile>
#include <QString>

#include <utility>

namespace qm::test {

class UnwritableFolder {
public:
    explicit UnwritableFolder(QString folder)
        : m_folder(std::move(folder))
    {
        QFile blocker(m_folder);
        m_blocked = QDir().rename(m_folder, m_folder + QStringLiteral(".away")) && blocker.open(QIODevice::WriteOnly);
    }
    ~UnwritableFolder() { (void)restore(); }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool blocked() const { return m_blocked; }
    // The folder back where it was; true when it is.
    bool restore()
    {
        if (!m_blocked)
            return true;
        m_blocked = false;
        return QFile::remove(m_folder) && QDir().rename(m_folder + QStringLiteral(".away"), m_folder);
    }

private:
    QString m_folder;
    bool m_blocked = false;
};

} // namespace qm::test
