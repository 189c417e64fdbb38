/*
 * Lets the user set the lower bound, upper bound and measuring interval of one test, and checks
 * the input before handing it on. typedRange turns the three texts into a TargetRange or into an
 * error with the field it concerns; saving and the question on dismissal both rely on it. The
 * dialog stores nothing itself: a valid range goes to the save callback, a removal to the remove
 * callback.
 */
#include "ui/screens/target_range_dialog.h"

#include "ui/theme.h"
#include "ui/widgets/text_label.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qm {

namespace {

const QString kLow = QStringLiteral("Untergrenze");
const QString kHigh = QStringLiteral("Obergrenze");
const QString kInterval = QStringLiteral("Messintervall (Tage)");

} // namespace

TargetRangeDialog::TargetRangeDialog(QWidget* parent, const QString& rowLabel, const QString& testKey,
    const TargetRange* current, std::function<void(const TargetRange&)> save, std::function<void()> remove)
    : ModalDialog(parent, QStringLiteral("Zielbereich: ") + rowLabel)
    , m_testKey(testKey)
{
    // Must exist with its layout before the first addField, which appends to it.
    m_form = new QWidget;
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Made before the fields, which hide it again as soon as the user mends what it says.
    m_error = makeTextLabel(QString(), quellmolchTheme.bodyPx, QFont::Normal, quellmolchTheme.warningText, m_form);
    m_error->setWordWrap(true);
    m_error->setAccessibleName(QStringLiteral("Hinweis"));
    m_error->hide();
    // Digits with one "," or "." and two decimals at most; the typed text is read again on saving.
    const QString bound = QStringLiteral("^\\d*([.,]\\d{0,2})?$");
    // No setting at all and a setting without this bound look the same: an empty field. The
    // pattern therefore accepts empty text. It admits "7", "7,25" and ",5", but neither "7,255"
    // nor a minus sign.
    m_low = addField(kLow, current && current->low ? TargetRanges::typedNumber(*current->low) : QString(), bound);
    m_high = addField(kHigh, current && current->high ? TargetRanges::typedNumber(*current->high) : QString(), bound);
    // The pattern only limits the length, so 999 can be typed; readTypedInterval decides on saving
    // whether the days are accepted.
    m_interval
        = addField(kInterval, current && current->intervalDays ? QString::number(*current->intervalDays) : QString(),
            QStringLiteral("^\\d{0,3}$"));
    column->addWidget(m_error);
    setContent(m_form);

    // A copy of what the dialog opened with, as `current` may be gone when the dialog is
    // dismissed.
    const TargetRange shown = current ? *current : TargetRange { testKey, {}, {}, {} };
    // Ranges are compared, not texts, so a value changed and then typed back asks nothing. Fields
    // that cannot be read count as changed.
    setDismissCheck([this, shown] {
        const Result<TargetRange> typed = typedRange();
        return (typed && *typed == shown) || ModalDialog::confirmDiscard(this);
    });

    addButton(QStringLiteral("Abbrechen"), QDialog::Rejected);
    m_remove = addActionButton(QStringLiteral("Entfernen"), [remove = std::move(remove)] { remove(); });
    m_remove->setEnabled(current != nullptr);
    QPushButton* saveButton = addActionButton(QStringLiteral("Speichern"), [this, save = std::move(save)] {
        QLineEdit* wrongField = nullptr;
        const Result<TargetRange> typed = typedRange(wrongField);
        if (!typed) {
            showError(typed.error(), wrongField);
            return;
        }
        m_error->hide();
        save(*typed);
    });
    // Enter in a field saves, as in any small form; the dialog would otherwise pick the first
    // button, "Abbrechen", and drop what was typed.
    saveButton->setDefault(true);
}

QLineEdit* TargetRangeDialog::addField(const QString& caption, const QString& text, const QString& pattern)
{
    auto* column = static_cast<QVBoxLayout*>(m_form->layout());
    QLabel* label = makeTextLabel(caption, quellmolchTheme.bodyPx, QFont::Normal, quellmolchTheme.fieldLabel, m_form);
    auto* field = new QLineEdit(text, m_form);
    field->setAccessibleName(caption);
    // setValidator does not take ownership; as a child of the field the validator is deleted with
    // it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
    label->setBuddy(field);
    // textEdited comes only from the user's typing, not from text set by the program.
    connect(field, &QLineEdit::textEdited, m_error, &QWidget::hide);
    column->addWidget(label);
    column->addWidget(field);
    column->addSpacing(8);
    return field;
}

Result<TargetRange> TargetRangeDialog::typedRange() const
{
    QLineEdit* field = nullptr;
    return typedRange(field);
}

// Checks in the order of the fields and stops at the first mistake. wrongField is written only on
// failure, so callers start it at nullptr.
Result<TargetRange> TargetRangeDialog::typedRange(QLineEdit*& wrongField) const
{
    auto wrong = [&wrongField](QLineEdit* field, const QString& text) {
        wrongField = field;
        return Result<TargetRange>::failure(text);
    };
    const auto low = TargetRanges::readTypedBound(m_low->text());
    if (!low)
        return wrong(m_low, QStringLiteral("Die Untergrenze ist keine Zahl."));
    const auto high = TargetRanges::readTypedBound(m_high->text());
    if (!high)
        return wrong(m_high, QStringLiteral("Die Obergrenze ist keine Zahl."));
    const auto interval = TargetRanges::readTypedInterval(m_interval->text());
    if (!interval)
        return wrong(m_interval, QStringLiteral("Das Messintervall muss zwischen 1 und 365 Tagen liegen."));
    // Compared only when both bounds are set; equal bounds pass. With 8 and 7,5 both texts are
    // numbers, but 8 > 7.5, and the lower field is reported.
    if (low->value && high->value && *low->value > *high->value)
        return wrong(m_low, QStringLiteral("Die Untergrenze ist größer als die Obergrenze."));
    return TargetRange { m_testKey, low->value, high->value, interval->days };
}

void TargetRangeDialog::showError(const QString& text, QLineEdit* field)
{
    m_error->setText(text);
    m_error->show();
    // Back to the field to mend, so that typing goes on where the mistake is.
    if (field) {
        field->setFocus(Qt::OtherFocusReason);
        // With all of it selected, the next key replaces the wrong text.
        field->selectAll();
    }
    // The focus goes to the field, not to the message, so a screen reader has to be told of it.
    // Sent last, when the text is set and visible.
    QAccessibleEvent alert(m_error, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace qm
