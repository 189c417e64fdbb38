#pragma once
// The frame of a page opened on top of the home screen: an app bar with the back arrow above
// the page's scrolling column. The back arrow (and Escape, Alt+Left) closes the page.

#include <QMargins>

class QWidget;

namespace qm {

class AppBar;
class ScrollColumn;

struct PageFrame {
    AppBar* bar;
    ScrollColumn* scroll;
};

// Lays page out as bar over column; contentMargins go around the column's content.
PageFrame makePageFrame(QWidget* page, QMargins contentMargins);

}  // namespace qm
