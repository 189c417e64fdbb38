// The picture picker: it opens in a folder that exists, so that its file name box stays empty,
// and speaks German like every other dialog.
#include "platform/desktop_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

    void pickerFilterIsGerman()
    {
        QStringList filters;
        QTimer::singleShot(0, this, [&filters] {
            QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            filters = dialog->nameFilters();
            dialog->reject();
        });
        DesktopFileDialogs dialogs;
        QCOMPARE(dialogs.pickImage(nullptr), std::nullopt);
        QCOMPARE(filters, QStringList("Bilder (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"));
    }
};

QTEST_MAIN(TestDesktopFileDialogs)
#include "tst_desktop_file_dialogs.moc"
