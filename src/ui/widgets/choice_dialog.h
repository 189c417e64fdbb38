#pragma once
// A modal list of options under a title; choosing one closes it. A click beside it or Escape
// dismisses it without a choice. The first option has the focus; the arrow keys move it.

#include "ui/widgets/modal_dialog.h"

#include <QStringList>

#include <optional>

namespace qm {

class ChoiceDialog final : public ModalDialog {
    Q_OBJECT
public:
    ChoiceDialog(QWidget* parent, const QString& title, const QStringList& options);

    QStringList options() const { return m_options; }
    // The option's button (its accessible name is the option's text), or nullptr.
    QPushButton* optionButton(int index) const;

    // Waits for the choice: the index of the chosen option, or nothing when dismissed.
    static std::optional<int> choose(QWidget* parent, const QString& title, const QStringList& options);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kFirstOption = 100; // results below are the dialog's own
    QStringList m_options;
    QList<QPushButton*> m_buttons;
};

} // namespace qm
