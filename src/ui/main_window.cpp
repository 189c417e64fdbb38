#include "ui/main_window.h"

#include "core/preference_keys.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/keyboard_rule.h"
#include "ui/startup_gate.h"
#include "ui/theme.h"
#include "ui/wheel_rule.h"
#include "ui/when_finished.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/page_stack.h"
#include "ui/window_placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>
#include <QtDebug>

namespace qm {

namespace {

constexpr QSize kPreferredSize(1100, 780);
constexpr QSize kMinimumSize(640, 560);

} // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    installLookAndLanguage();
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(QIcon(iconPath(QStringLiteral("quellmolch"))));
    setMinimumSize(kMinimumSize);
    // A laptop screen of 1366 x 768 is lower than the usual size once the task bar is off it.
    if (QScreen* shown = screen()) {
        setGeometry(fittedWindowRect(shown->availableGeometry(), kPreferredSize, kMinimumSize));
    } else {
        resize(kPreferredSize);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new PageStack(this);
    m_gate = new StartupGate(context);
    m_pages->push(m_gate);
    layout->addWidget(m_pages);

    whenFinished(context.prefs.load(), this, [this](const Status&) { restoreStoredGeometry(); });
}

void MainWindow::restoreStoredGeometry()
{
    const std::optional<QString> stored = m_context.prefs.readString(prefkeys::kWindowGeometry);
    if (!stored || stored->isEmpty()) {
        return;
    }
    const QByteArray geometry = QByteArray::fromBase64(stored->toLatin1());
    QList<QRect> areas;
    for (const QScreen* connected : QGuiApplication::screens()) {
        areas << connected->availableGeometry();
    }
    // A place on a screen that is gone, or a size from a larger one, would put the window out of
    // reach: the fitted size stays then.
    if (!savedGeometryFits(geometry, areas)) {
        return;
    }
    restoreGeometry(geometry);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Not waited for here: the store waits for every write before the program ends, and logs a failure.
    (void)m_context.prefs.writeString(prefkeys::kWindowGeometry, QString::fromLatin1(saveGeometry().toBase64()));
    QWidget::closeEvent(event);
}

MainWindow::~MainWindow()
{
    // The translator is a member and goes with the window, so the application lets go of it first.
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
        installEnterPressesButtons(*app);
        installWheelNeedsFocus(*app);
    }
}

} // namespace qm
