/*
 * Builds a row of checkable tool buttons, one per entry, and derives their look from a single
 * index, m_current. A click restyles the row and emits tapped(), but m_current changes only in
 * setCurrentIndex(), so the selection moves when the owner answers the signal with that call.
 * m_buttons and m_entries run in parallel: the same index means the same entry in both.
 */
#include "ui/widgets/bottom_navigation.h"

#include "ui/theme.h"
#include "ui/widgets/icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace qm {

namespace {
constexpr int kSelectedLabelPx = 12;
constexpr int kLabelPx = 11;
} // namespace

BottomNavigation::BottomNavigation(const QList<Entry>& entries, QWidget* parent)
    : QWidget(parent)
    , m_entries(entries)
{
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    // The free pixel row at the top is where paintEvent() draws the divider; buttons paint over
    // their parent and could cover it.
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < entries.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(entries[i].label);
        button->setAccessibleName(entries[i].label);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        button->setMinimumHeight(56);
        // Ignored drops the label's width from the calculation, so the equal stretch factors give
        // equal shares however long a label is.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, i] {
            // A click must not un-check the shown entry; the owner decides what is selected.
            restyle();
            emit tapped(i);
        });
        layout->addWidget(button, 1);
        m_buttons << button;
    }
    restyle();
}

void BottomNavigation::setCurrentIndex(int index)
{
    // The index is stored as it comes: one without a button, such as -1, leaves every entry
    // unselected.
    m_current = index;
    restyle();
}

QToolButton* BottomNavigation::entryButton(int index) const
{
    return m_buttons.value(index);
}

void BottomNavigation::restyle()
{
    const Theme& theme = quellmolchTheme;
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton* button = m_buttons[i];
        const bool selected = i == m_current;
        const QColor color = selected ? theme.primary : theme.unselected;
        // setChecked() does not emit clicked(), so restyling cannot set off tapped().
        button->setChecked(selected);
        button->setIcon(tintedIcon(m_entries[i].iconName, color));
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: %2px; border: none;"
                                             " background: transparent; padding: 6px 2px 4px 2px; }"
                                             "QToolButton:hover { background: rgba(0, 0, 0, 10); }"
                                             "QToolButton:focus { background: rgba(52, 122, 183, 30); }")
                                  .arg(cssColor(color))
                                  .arg(selected ? kSelectedLabelPx : kLabelPx));
    }
}

void BottomNavigation::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(quellmolchTheme.divider);
    painter.drawLine(0, 0, width(), 0);
}

} // namespace qm
