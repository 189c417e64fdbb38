#include "ui/widgets/scroll_column.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace qm {

ScrollColumn::ScrollColumn(QMargins margins, QWidget* parent, int maxWidth)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* holder = new QWidget;
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(holder);
    m_content->setMaximumWidth(maxWidth);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(margins);
    m_column->setSpacing(0);
    centring->addWidget(m_content, 1);
    setWidget(holder);

    // Not a Tab stop of its own (it has no focus marker, and Tab scrolls to what it reaches);
    // the page scrolls by Page Up and Page Down wherever the focus is in it.
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        for (const auto& [key, direction] : { std::pair { Qt::Key_PageUp, -1 }, std::pair { Qt::Key_PageDown, 1 } }) {
            auto* shortcut = new QShortcut(QKeySequence(key), parent);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, direction = direction] {
                QScrollBar* bar = verticalScrollBar();
                bar->setValue(bar->value() + direction * bar->pageStep());
            });
        }
    }
}

} // namespace qm
