#pragma once
// The frame of a page opened on top of the home screen: an app bar with the back arrow above
// the page's scrolling column. The back arrow (and Escape, Alt+Left) closes the page, unless
// the page takes that on itself.

#include <QMargins>

class QWidget;

namespace qm {

class AppBar;
class ScrollColumn;

struct PageFrame {
    AppBar* bar;
    ScrollColumn* scroll;
};

enum class BackCloses { Page, Nothing };

// Lays page out as bar over column; contentMargins go around the column's content. With
// BackCloses::Nothing the page itself decides on the bar's backRequested (a form with changes
// asks first).
PageFrame makePageFrame(QWidget* page, QMargins contentMargins, BackCloses back = BackCloses::Page);

} // namespace qm
