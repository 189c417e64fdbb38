/*
 * Keeps pages in a stack in which the last one is shown, and restores the keyboard focus when a
 * page is closed. open() and close() find the stack through the parent chain and fall back to a
 * separate window.
 */
#include "ui/widgets/page_stack.h"

#include <QPointer>

namespace qm {

PageStack::PageStack(QWidget* parent)
    : QStackedWidget(parent)
{ }

PageStack* PageStack::of(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<PageStack*>(w)) {
            return stack;
        }
    }
    return nullptr;
}

namespace {

// Keyboard users start on the page's first control rather than nowhere.
void focusFirstControl(QWidget* page)
{
    // The focus chain is a ring, so the walk ends when it is back at the page.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    page->setFocus(Qt::OtherFocusReason);
}

} // namespace

void PageStack::open(QWidget* from, QWidget* page)
{
    if (PageStack* stack = of(from)) {
        stack->push(page);
        return;
    }
    page->setParent(nullptr);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->resize(from ? from->window()->size() : QSize(800, 600));
    page->show();
}

void PageStack::close(QWidget* page)
{
    if (auto* stack = qobject_cast<PageStack*>(page->parentWidget()); stack && stack->indexOf(page) > 0) {
        stack->popPage(page);
    } else if (page->isWindow()) {
        page->close();
    }
}

void PageStack::push(QWidget* page)
{
    // Saved before the switch, since changing the current page can move the focus.
    if (QWidget* below = top()) {
        m_lastFocus.insert(below, below->focusWidget()); // going back lands there again
    }
    addWidget(page);
    setCurrentWidget(page);
    focusFirstControl(page);
    emit depthChanged(count());
}

void PageStack::pop()
{
    if (count() > 1) {
        popPage(widget(count() - 1));
    }
}

void PageStack::popPage(QWidget* page)
{
    const int index = indexOf(page);
    if (index <= 0) {
        return;
    }
    // Goes from the top down so that the remaining indices stay valid. With pages A, B, C and D,
    // popping B removes D, C and B, shows A and reports the depth once, as 1.
    for (int i = count() - 1; i >= index; --i) {
        QWidget* w = widget(i);
        // The keys are plain pointers, so the entry must go before its page does.
        m_lastFocus.remove(w);
        removeWidget(w);
        w->hide();
        // Later: the pop may come from a click inside the page itself.
        w->deleteLater();
    }
    QWidget* shown = top();
    setCurrentWidget(shown);
    const QPointer<QWidget> lastFocus = m_lastFocus.take(shown);
    // The remembered control may have been deleted or moved out of the page meanwhile; then the
    // page itself gets the focus.
    if (lastFocus && (lastFocus == shown || shown->isAncestorOf(lastFocus))) {
        lastFocus->setFocus(Qt::OtherFocusReason);
    } else {
        shown->setFocus(Qt::OtherFocusReason);
    }
    emit depthChanged(count());
}

QWidget* PageStack::top() const
{
    return count() > 0 ? widget(count() - 1) : nullptr;
}

} // namespace qm
