/*
 * Opens windows for the tests and hands back what is inside. The new window goes into the caller's
 * unique_ptr, replacing the one held there, so a returned pointer must not be used once that
 * window is replaced. A window that does not show or become active gives a warning, not a test
 * failure, and the caller carries on.
 */
#include "page_window.h"

#include "core/preference_keys.h"
#include "keyboard_walk.h"
#include "storage/preference_store.h"
#include "ui/home_screen.h"
#include "ui/main_window.h"
#include "ui/screens/freshwater_page.h"
#include "ui/screens/seawater_page.h"
#include "ui/startup_gate.h"

#include <QTest>

namespace qm {

QWidget* showInWindow(std::unique_ptr<QWidget>& window, QWidget* page, int width, int height)
{
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    page->setParent(window.get());
    // No layout sizes the page, so it takes the window's size by hand.
    page->resize(window->size());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qWarning("window not exposed");
    }
    return page;
}

MeasurementPage* openEntryPage(std::unique_ptr<QWidget>& window, AppContext& context, bool freshwater, int width)
{
    if (freshwater) {
        return openPage<FreshwaterPage>(window, context, width);
    }
    return openPage<SeawaterPage>(window, context, width);
}

MainWindow* openMainWindow(std::unique_ptr<MainWindow>& window, AppContext& context, int width, int height)
{
    window = std::make_unique<MainWindow>(context);
    window->resize(width, height);
    if (!showAndActivate(window.get())) {
        qWarning("window not active");
    }
    return window.get();
}

HomeScreen* openHome(std::unique_ptr<MainWindow>& window, AppContext& context, int width, int height)
{
    // Written before the window is built, and result() blocks until the write is done, so the
    // start below already finds the tour seen.
    if (!context.prefs.writeBool(prefkeys::kSeenOnboarding, true).result().ok()) {
        qWarning("seenOnboarding not written");
    }
    MainWindow* shown = openMainWindow(window, context, width, height);
    // Gives up after qWaitFor's default of five seconds; the cast below then turns another page
    // into null.
    if (!QTest::qWaitFor([shown] { return shown->gate()->state() == StartupGate::State::Home; })) {
        qWarning("home screen not shown");
    }
    return qobject_cast<HomeScreen*>(shown->gate()->shownPage());
}

} // namespace qm
