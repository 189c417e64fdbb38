#pragma once
// One entry of the home screen's navigation: label, icon and how its page is made.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace qm {

struct AppContext;

// Makes the page of a tab; called each time the tab is selected.
using PageFactory = std::function<QWidget*(AppContext& context, QWidget* parent)>;

template <class Page> QWidget* makePage(AppContext& context, QWidget* parent)
{
    return new Page(context, parent);
}

struct HomeTab {
    QString label;
    QString iconName; // file under assets/icons/ without ".svg"
    PageFactory create; // empty: the tab shows an empty page
};

// The six tabs in the order of the navigation bar.
QList<HomeTab> homeTabs();

} // namespace qm
