#pragma once
// Pages opened on top of one another, the newest shown. The window's content is one stack: its
// first page is the start-up gate; the aquarium form, the chart, the help and imprint pages
// and the tour opened from "Hilfe" are pushed on top and popped by their back action.

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

namespace qm {

class PageStack final : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget* parent = nullptr);

    // The stack that holds widget (or one of its ancestors); nullptr when there is none.
    static PageStack* of(const QWidget* widget);
    // Opens page on top of the stack that holds from. Without a stack (a page shown on its own)
    // the page becomes a window of its own.
    static void open(QWidget* from, QWidget* page);
    // The back action of a page opened with open(): pops it, or closes its own window.
    static void close(QWidget* page);

    // Takes ownership and shows the page; focus moves into it.
    void push(QWidget* page);
    // Closes the topmost page (never the first one) and shows the one below as it was.
    void pop();
    // Closes page and every page above it; nothing when page is not on this stack or is the first.
    void popPage(QWidget* page);
    QWidget* top() const;
    int depth() const { return count(); }

signals:
    void depthChanged(int depth);

private:
    QHash<QWidget*, QPointer<QWidget>> m_lastFocus;
};

} // namespace qm
