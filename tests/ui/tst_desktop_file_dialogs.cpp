// Where the picture picker opens: a folder that exists, so that its file name box stays empty.
#include "platform/desktop_file_dialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

class TestDesktopFileDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;

private slots:
    void initTestCase()
    {
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // No user-dirs file: the picture folder is the usual one below home.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
    }

    void cleanupTestCase()
    {
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    void pickerOpensInAFolderThatExists()
    {
        const QString pictures = m_home.path() + QStringLiteral("/Pictures");
        QVERIFY(!QFileInfo::exists(pictures));
        QCOMPARE(DesktopFileDialogs::pictureFolder(), m_home.path());

        QVERIFY(QDir().mkpath(pictures));
        QCOMPARE(DesktopFileDialogs::pictureFolder(), pictures);
    }
};

QTEST_GUILESS_MAIN(TestDesktopFileDialogs)
#include "tst_desktop_file_dialogs.moc"
