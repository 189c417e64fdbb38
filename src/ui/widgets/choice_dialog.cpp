/*
 * Shows the options as a column of buttons and turns the clicked one into a dialog result. Each
 * result is the option's index plus an offset, which choose() subtracts again after the dialog
 * closes. Key presses on the buttons pass through the event filter first, so the arrow keys can
 * move the focus and scroll the list along.
 */
#include "ui/widgets/choice_dialog.h"

#include "ui/theme.h"
#include "ui/widgets/elided_label.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

ChoiceDialog::ChoiceDialog(QWidget* parent, const QString& title, const QStringList& options)
    : ModalDialog(parent, title)
    , m_options(options)
{
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QFont optionFont = font();
    optionFont.setPixelSize(quellmolchTheme.bodyLargePx);
    // An aquarium's name can be longer than any window: one line each, cut with "…".
    const int room = bodyWidth() - 2 * 8;
    for (int i = 0; i < options.size(); ++i) {
        // The 16 px taken off the room match the 8 px of side padding in the style below. The text
        // is measured with the font the button gets later; change them together or the cut will
        // not fit.
        auto* option = new QPushButton(elidedText(options.at(i), optionFont, room), list);
        // Only a shortened option needs the tooltip; the accessible name holds the full text
        // either way.
        if (option->text() != options.at(i)) {
            option->setToolTip(options.at(i));
        }
        option->setProperty("variant", QStringLiteral("option"));
        option->setAccessibleName(options.at(i));
        option->setCursor(Qt::PointingHandCursor);
        option->setStyleSheet(QStringLiteral(
            "QPushButton { background: transparent; color: %1; font-weight: normal; text-align: left;"
            " border: none; border-radius: 4px; padding: 10px 8px; }"
            "QPushButton:hover { background-color: rgba(0, 0, 0, 15); }"
            "QPushButton:focus { background-color: rgba(52, 122, 183, 36); border: none; padding: 10px 8px; }")
                                  .arg(cssColor(quellmolchTheme.bodyText)));
        option->setFont(optionFont);
        // The offset keeps choices apart from QDialog's Rejected (0) and Accepted (1): the third
        // option ends with 102.
        connect(option, &QPushButton::clicked, this, [this, i] { done(kFirstOption + i); });
        column->addWidget(option);
        option->installEventFilter(this);
        m_buttons.append(option);
    }
    // A long list (many aquariums) scrolls inside the dialog instead of pushing it off screen.
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(420);
    // A list 120 px high gets a minimum of 120, one of 900 px stops at 420 and scrolls.
    scroll->setMinimumHeight(qMin(420, list->sizeHint().height()));
    setContent(scroll);
    // The arrow keys work at once, without a Tab first.
    if (!m_buttons.isEmpty()) {
        m_buttons.first()->setFocus(Qt::OtherFocusReason);
    }
}

bool ChoiceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The cast pointer is only compared, never used as a button; another watched object gives
        // -1 and goes on to the base class.
        const int at = m_buttons.indexOf(static_cast<QPushButton*>(watched));
        if (at >= 0 && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            // Stops at the ends instead of wrapping round: Down on the last option stays there.
            const int next = qBound(0, at + (key == Qt::Key_Down ? 1 : -1), int(m_buttons.size()) - 1);
            m_buttons.at(next)->setFocus(Qt::TabFocusReason);
            if (auto* scroll = findChild<QScrollArea*>()) {
                scroll->ensureWidgetVisible(m_buttons.at(next));
            }
            // Consumes the key, so that the button's own arrow handling does not move the focus a
            // second time.
            return true;
        }
    }
    return ModalDialog::eventFilter(watched, event);
}

QPushButton* ChoiceDialog::optionButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

std::optional<int> ChoiceDialog::choose(QWidget* parent, const QString& title, const QStringList& options)
{
    ChoiceDialog dialog(parent, title, options);
    const int result = dialog.exec();
    // With three options only 100 to 102 count as a choice; a dismissal with Rejected falls
    // through to nullopt.
    if (result >= kFirstOption && result < kFirstOption + options.size()) {
        return result - kFirstOption;
    }
    return std::nullopt;
}

} // namespace qm
