/*
 * Builds the app bar and the scrolling column into a page and hands both back for the caller to
 * fill.
 */
#include "ui/widgets/page_frame.h"

#include "ui/widgets/app_bar.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/scroll_column.h"

#include <QVBoxLayout>

namespace qm {

// The page must not have a layout yet. Bar and column become its children, so the returned
// pointers last no longer than the page.
PageFrame makePageFrame(QWidget* page, QMargins contentMargins, BackCloses back)
{
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new AppBar(page);
    bar->addBackButton();
    if (back == BackCloses::Page) {
        QObject::connect(bar, &AppBar::backRequested, page, [page] { PageStack::close(page); });
    }
    layout->addWidget(bar);

    auto* scroll = new ScrollColumn(contentMargins, page);
    layout->addWidget(scroll, 1);
    return { bar, scroll };
}

} // namespace qm
