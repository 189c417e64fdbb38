#include "ui/widgets/choice_dialog.h"

#include "ui/theme.h"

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
    for (int i = 0; i < options.size(); ++i) {
        auto* option = new QPushButton(options.at(i), list);
        option->setProperty("variant", QStringLiteral("option"));
        option->setAccessibleName(options.at(i));
        option->setCursor(Qt::PointingHandCursor);
        option->setStyleSheet(QStringLiteral(
            "QPushButton { background: transparent; color: %1; font-weight: normal; text-align: left;"
            " border: none; border-radius: 4px; padding: 10px 8px; }"
            "QPushButton:hover { background-color: rgba(0, 0, 0, 15); }"
            "QPushButton:focus { background-color: rgba(52, 122, 183, 36); border: none; padding: 10px 8px; }")
                                  .arg(cssColor(quellmolchTheme.bodyText)));
        QFont font = option->font();
        font.setPixelSize(quellmolchTheme.bodyLargePx);
        option->setFont(font);
        connect(option, &QPushButton::clicked, this, [this, i] { done(kFirstOption + i); });
        column->addWidget(option);
        m_buttons.append(option);
    }
    // A long list (many aquariums) scrolls inside the dialog instead of pushing it off screen.
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(420);
    scroll->setMinimumHeight(qMin(420, list->sizeHint().height()));
    setContent(scroll);
}

QPushButton* ChoiceDialog::optionButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

std::optional<int> ChoiceDialog::choose(QWidget* parent, const QString& title, const QStringList& options)
{
    ChoiceDialog dialog(parent, title, options);
    const int result = dialog.exec();
    if (result >= kFirstOption && result < kFirstOption + options.size()) {
        return result - kFirstOption;
    }
    return std::nullopt;
}

} // namespace qm
