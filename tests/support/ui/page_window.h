#pragma once
// Opening a page the way the tests look at it: alone in a window of its own, or the whole program
// window with its home screen.

#include "ui/app_context.h"

#include <QWidget>

#include <memory>

namespace qm {

class HomeScreen;
class MainWindow;
class MeasurementPage;

// Puts page into a new window of this width (replacing the one window held before), shows it and
// waits until it is on screen. Returns page.
QWidget* showInWindow(std::unique_ptr<QWidget>& window, QWidget* page, int width = 420, int height = 800);

template <class Page>
Page* openPage(std::unique_ptr<QWidget>& window, AppContext& context, int width = 420, int height = 800)
{
    auto* page = new Page(context);
    showInWindow(window, page, width, height);
    return page;
}

// The freshwater or the seawater entry page.
MeasurementPage* openEntryPage(std::unique_ptr<QWidget>& window, AppContext& context, bool freshwater, int width = 420);

// The program window as at a start; active, so that key presses reach it. Does not wait for a
// particular first page.
MainWindow* openMainWindow(std::unique_ptr<MainWindow>& window, AppContext& context, int width = 800, int height = 600);

// The program window of a user who has seen the tour, once its home screen shows; null when it
// never came.
HomeScreen* openHome(std::unique_ptr<MainWindow>& window, AppContext& context, int width = 800, int height = 600);

} // namespace qm
