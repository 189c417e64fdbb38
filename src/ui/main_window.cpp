#include "ui/main_window.h"

#include "ui/startup_gate.h"
#include "ui/theme.h"
#include "ui/widgets/page_stack.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QVBoxLayout>
#include <QtDebug>

namespace qm {

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : QWidget(parent)
{
    installLookAndLanguage();
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/assets/icons/quellmolch.svg")));
    setMinimumSize(640, 560);
    resize(1100, 780);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new PageStack(this);
    m_gate = new StartupGate(context);
    m_pages->push(m_gate);
    layout->addWidget(m_pages);
}

MainWindow::~MainWindow()
{
    QCoreApplication::removeTranslator(&m_qtTranslator);
}

void MainWindow::installLookAndLanguage()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    setLocale(german);
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (m_qtTranslator.load(german, QStringLiteral("qtbase"), QStringLiteral("_"), translations)) {
        QCoreApplication::installTranslator(&m_qtTranslator);
    } else {
        qWarning().noquote() << "Deutsche Texte von Qt nicht gefunden in" << translations;
    }
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        quellmolchTheme.apply(*app);
    }
}

}  // namespace qm
