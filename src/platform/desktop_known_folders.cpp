#include "platform/desktop_known_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qm {

QString DesktopKnownFolders::documentsDir() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString DesktopKnownFolders::appDataDir() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DesktopKnownFolders::privateTempDir() const
{
    return ensurePrivateDir(QDir::tempPath());
}

QString DesktopKnownFolders::ensurePrivateDir(const QString& tempRoot)
{
#ifdef Q_OS_UNIX
    // /tmp is shared by every account: a folder named after our uid that someone else created
    // first, or a link planted there, could hand our files to them. Only a real folder that we
    // own and nobody else may enter is used.
    const QString path = QDir(tempRoot).filePath(QStringLiteral("quellmolch-%1").arg(::getuid()));
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qWarning().noquote() << "Privater temporärer Ordner kann nicht angelegt werden:" << path
                             << QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    struct stat st { };
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        qWarning().noquote() << "Temporärer Ordner gehört nicht diesem Benutzer oder ist kein Ordner:" << path;
        return {};
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        qWarning().noquote() << "Rechte des temporären Ordners können nicht gesetzt werden:" << path;
        return {};
    }
    return path;
#else
    // The temporary folder of Windows already belongs to the signed-in user.
    const QString path = QDir(tempRoot).filePath(QStringLiteral("Quellmolch"));
    if (!QDir().mkpath(path)) {
        qWarning().noquote() << "Privater temporärer Ordner kann nicht angelegt werden:" << path;
        return {};
    }
    return path;
#endif
}

} // namespace qm
