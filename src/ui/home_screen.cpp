#include "ui/home_screen.h"
#include "ui/when_finished.h"

#include "core/preference_keys.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/screens/history_page.h"
#include "ui/screens/start_page.h"
#include "ui/screens/tour_screen.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/bottom_navigation.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <QtDebug>
#include <algorithm>
#include <memory>

namespace qm {

HomeScreen::HomeScreen(AppContext& context, QWidget* parent)
    : HomeScreen(context, homeTabs(), parent)
{ }

// The list needs at least one tab, because the constructor shows tab 0 itself. The pageChanged()
// of that first page is sent before a caller can connect, so its index has to be read from
// selectedIndex().
HomeScreen::HomeScreen(AppContext& context, QList<HomeTab> tabs, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_tabs(std::move(tabs))
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new AppBar(this);
    bar->addBanner(Qt::AlignLeft);
    m_help = bar->addAction(QStringLiteral("help"), QStringLiteral("Hilfe"));
    connect(m_help, &QToolButton::clicked, this, &HomeScreen::openTour);
    layout->addWidget(bar);

    m_pageArea = new QWidget(this);
    m_pageLayout = new QVBoxLayout(m_pageArea);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    Notice::markAsHost(m_pageArea);
    layout->addWidget(m_pageArea, 1);

    QList<BottomNavigation::Entry> entries;
    for (const HomeTab& tab : m_tabs) {
        entries.append({ tab.label, tab.iconName });
    }
    m_navigation = new BottomNavigation(entries, this);
    connect(m_navigation, &BottomNavigation::tapped, this, &HomeScreen::selectTab);
    layout->addWidget(m_navigation);

    // Keyboard: Ctrl+1 to Ctrl+6 pick a tab, F1 opens the tour.
    for (int i = 0; i < m_tabs.size() && i < 9; ++i) {
        // i = 0 gives Ctrl+1 and i = 8 gives Ctrl+9. The limit of 9 in the loop is needed because
        // the key code after Key_9 is no digit.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        connect(shortcut, &QShortcut::activated, this, [this, i] { selectTab(i); });
    }
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(helpKey, &QShortcut::activated, this, &HomeScreen::openTour);

    loadPreferences();
    showSelectedPage();
}

void HomeScreen::loadPreferences()
{
    m_prefs = &m_context.prefs;
    whenFinished(m_prefs->load(), this, [this](Status) {
        const std::optional<bool> useFotometer = prefkeys::usePhotometer(*m_prefs);
        const QString text = useFotometer ? (*useFotometer ? QStringLiteral("true") : QStringLiteral("false"))
                                          : QStringLiteral("null");
        qDebug().noquote() << QStringLiteral("⚡ gespeicherter Wert useFotometer = ") + text;
        update();
    });
}

void HomeScreen::selectTab(int index)
{
    // Picking the current tab again keeps its page and what was typed there. The navigation is set
    // all the same, so that its mark agrees with the page shown.
    if (index < 0 || index >= m_tabs.size() || index == m_selectedIndex) {
        m_navigation->setCurrentIndex(m_selectedIndex);
        return;
    }
    m_selectedIndex = index;
    m_navigation->setCurrentIndex(index);
    showSelectedPage();
}

void HomeScreen::showSelectedPage()
{
    // What an input method still holds as its composition belongs to the field being typed into:
    // handed over now, it is stored with the page; deleted with the field, it would be lost.
    QGuiApplication::inputMethod()->commit();
    // The old page goes first, so that what it stores on closing is there when the new one loads.
    delete m_page.data();
    const HomeTab& tab = m_tabs[m_selectedIndex];
    QWidget* page = tab.create ? tab.create(m_context, m_pageArea) : new QWidget(m_pageArea);
    page->setParent(m_pageArea);
    if (page->accessibleName().isEmpty()) {
        page->setAccessibleName(tab.label);
    }
    m_page = page;
    if (auto* start = qobject_cast<StartPage*>(page)) {
        // Queued: the switch deletes the start page, which must not happen inside its own click.
        connect(start, &StartPage::aquariumChosen, this, &HomeScreen::showSavesOf, Qt::QueuedConnection);
    }
    m_pageLayout->addWidget(page);
    page->show();
    moveNavigationAfter(page);
    m_navigation->setCurrentIndex(m_selectedIndex);
    emit pageChanged(m_selectedIndex);
}

void HomeScreen::showSavesOf(const QString& aquariumId)
{
    const auto tab = std::find_if(
        m_tabs.cbegin(), m_tabs.cend(), [](const HomeTab& t) { return t.label == QLatin1String("Messwerte"); });
    if (tab == m_tabs.cend()) {
        qWarning() << "HomeScreen: no \"Messwerte\" tab to show the saves in";
        return;
    }
    selectTab(int(tab - m_tabs.cbegin()));
    auto* history = qobject_cast<HistoryPage*>(m_page.data());
    if (!history || !history->selectAquariumById(aquariumId)) {
        qWarning().noquote() << "HomeScreen: the saves of" << aquariumId << "are not among the choices";
        return;
    }
    // The pressed card is gone with its page; the keyboard goes on from the aquarium shown.
    history->aquariumSelector()->setFocus(Qt::OtherFocusReason);
}

void HomeScreen::moveNavigationAfter(QWidget* page)
{
    // Tab goes by what is seen, top to bottom, the navigation last; a page is made after the
    // navigation and would otherwise come after it. Qt links only focusable widgets this way.
    QWidget* last = nullptr;
    // The focus chain is a ring through the whole window, so the walk stops at the first widget
    // outside the page or on coming round to the page itself. What remains in `last` is the page's
    // final Tab stop.
    for (QWidget* w = page->nextInFocusChain(); w && w != page && page->isAncestorOf(w); w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            last = w;
        }
    }
    // A page without a Tab stop offers nothing to link from, and the order stays as it was.
    if (!last) {
        return;
    }
    // With three tabs this links last to button 0, 0 to 1 and 1 to 2. It counts on the navigation
    // having one button per tab, in the order the constructor passed them.
    for (int i = 0; i < m_tabs.size(); ++i) {
        QWidget* entry = m_navigation->entryButton(i);
        QWidget::setTabOrder(last, entry);
        last = entry;
    }
}

void HomeScreen::openTour()
{
    // The completion action closes the tour's own page, whose address exists only once it is made.
    auto tourPage = std::make_shared<QPointer<QWidget>>();
    // The action shares ownership of the holder, which is filled just after the tour is made. If
    // the page is already gone, the pointer in it is null and nothing is closed.
    auto* tour = new TourScreen(m_context, [tourPage] {
        if (*tourPage) {
            PageStack::close(*tourPage);
        }
    });
    *tourPage = tour;
    PageStack::open(this, tour);
}

} // namespace qm
