// The private temporary folder must not be one that another account prepared for us.
#include "platform/desktop_known_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

// Calls ensurePrivateDir() on a temporary root and checks both the path it returns and the rights
// on disk. modeOf() reads them with lstat, so a link is looked at itself and not followed. An
// accepted folder comes back as expected(), a refused one as an empty string with a warning.
mode_t modeOf(const QString& path)
{
    // Zeroed first: if lstat fails, the result is 0 and no check for 0700 passes.
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

} // namespace

class TestDesktopKnownFolders : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString expected() const { return m_root.path() + QStringLiteral("/quellmolch-%1").arg(::getuid()); }

private slots:
    void cleanup()
    {
        // Must come first: removeRecursively() on a link would empty the folder it points to.
        QFile::remove(expected()); // a link
        QDir(expected()).removeRecursively();
    }

    void madeForUsAloneAndFoundAgain()
    {
        const QString dir = DesktopKnownFolders::ensurePrivateDir(m_root.path());
        QCOMPARE(dir, expected());
        QVERIFY(QFileInfo(dir).isDir());
        QCOMPARE(modeOf(dir), mode_t(0700));
        // The second call meets the folder made by the first and must accept it.
        QCOMPARE(DesktopKnownFolders::ensurePrivateDir(m_root.path()), dir);
    }

    void ourOwnFolderWithWideRightsIsNarrowed()
    {
        QVERIFY(QDir().mkpath(expected()));
        ::chmod(QFile::encodeName(expected()).constData(), 0777);
        QCOMPARE(DesktopKnownFolders::ensurePrivateDir(m_root.path()), expected());
        QCOMPARE(modeOf(expected()), mode_t(0700));
    }

    void plantedLinkIsRefused()
    {
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), expected()));
        // Announced before the call, since the warning is written during it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("gehört nicht diesem Benutzer")));
        QCOMPARE(DesktopKnownFolders::ensurePrivateDir(m_root.path()), QString());
    }

    void folderOfAnotherAccountIsRefused()
    {
        if (::getuid() != 0) {
            QSKIP("only root can hand a folder to another account");
        }
        QVERIFY(QDir().mkpath(expected()));
        // Works for root alone, hence the skip above.
        QCOMPARE(::chown(QFile::encodeName(expected()).constData(), 65534, 65534), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("gehört nicht diesem Benutzer")));
        QCOMPARE(DesktopKnownFolders::ensurePrivateDir(m_root.path()), QString());
    }
};

QTEST_GUILESS_MAIN(TestDesktopKnownFolders)
#include "tst_desktop_known_folders.moc"
