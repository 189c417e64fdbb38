#pragma once
// The main view once the tour has been seen: app bar, the selected page, and the navigation.
// Only the selected page exists; selecting another one discards it and makes the new one.

#include "ui/home_tab.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace qm {

struct AppContext;
class AppBar;
class BottomNavigation;
class PreferenceStore;

class HomeScreen final : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(AppContext& context, QWidget* parent = nullptr);
    HomeScreen(AppContext& context, QList<HomeTab> tabs, QWidget* parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    QWidget* currentPage() const { return m_page; }
    BottomNavigation* navigation() const { return m_navigation; }
    QToolButton* helpButton() const { return m_help; }

    void selectTab(int index);
    // The "Messwerte" tab with that aquarium's saves.
    void showSavesOf(const QString& aquariumId);
    // "Hilfe": the tour as a page on top; finishing it closes that page and nothing else.
    void openTour();

signals:
    void pageChanged(int index);

private:
    void loadPreferences();
    void showSelectedPage();
    void moveNavigationAfter(QWidget* page);

    AppContext& m_context;
    QList<HomeTab> m_tabs;
    PreferenceStore* m_prefs = nullptr;
    int m_selectedIndex = 0;
    QPointer<QWidget> m_page;
    QWidget* m_pageArea = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    BottomNavigation* m_navigation = nullptr;
    QToolButton* m_help = nullptr;
};

} // namespace qm
