#pragma once
// "Zielbereich: <test>": where the keeper wants a test's value and how often it is measured.
// The page writes what the dialog hands it and closes the dialog once it is written.

#include "core/result.h"
#include "core/target_range.h"
#include "ui/widgets/modal_dialog.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class TargetRangeDialog final : public ModalDialog {
    Q_OBJECT
public:
    // `current` is the test's setting, nullptr when it has none.
    TargetRangeDialog(QWidget* parent, const QString& rowLabel, const QString& testKey, const TargetRange* current,
        std::function<void(const TargetRange&)> save, std::function<void()> remove);

    QLineEdit* lowField() const { return m_low; }
    QLineEdit* highField() const { return m_high; }
    QLineEdit* intervalField() const { return m_interval; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* removeButton() const { return m_remove; }

    // The setting the fields describe, or why it cannot be saved.
    Result<TargetRange> typedRange() const;
    // Shows why the fields were not saved and puts the keyboard into the field to mend; the
    // dialog stays open.
    void showError(const QString& text, QLineEdit* field = nullptr);

private:
    Result<TargetRange> typedRange(QLineEdit*& wrongField) const;
    QLineEdit* addField(const QString& caption, const QString& text, const QString& pattern);

    QString m_testKey;
    QLineEdit* m_low = nullptr;
    QLineEdit* m_high = nullptr;
    QLineEdit* m_interval = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_remove = nullptr;
    QWidget* m_form = nullptr;
};

} // namespace qm
