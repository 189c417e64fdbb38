#include "ui/widgets/digit_field.h"

#include <QKeyEvent>
#include <QToolTip>
#include <QValidator>

namespace qm {

// QLineEdit hands every edit to its validator before it shows it: the validator may change the
// text (drop letters, cut a paste) or refuse the edit, which QLineEdit then undoes. Whether the
// edit is a keystroke into a full field needs the text and selection from before the edit; by
// the time validate() runs QLineEdit has already dropped the selection, but it only signals the
// change afterwards, so the state kept from the signals is still that of before the edit.
class DigitFilter final : public QValidator {
public:
    DigitFilter(QLineEdit* field, int maxDigits)
        : QValidator(field)
        , m_maxDigits(maxDigits)
    {
        connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            m_previous = text;
            m_hadSelection = field->hasSelectedText();
        });
        connect(
            field, &QLineEdit::selectionChanged, this, [this, field] { m_hadSelection = field->hasSelectedText(); });
    }

    void setCutInsteadOfRefusing(bool cut) { m_cutInsteadOfRefusing = cut; }

    State validate(QString& input, int& pos) const override
    {
        QString digits;
        digits.reserve(input.size());
        int digitsBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                digits.append(c);
                if (i < pos) {
                    ++digitsBeforeCursor;
                }
            }
        }
        if (m_maxDigits > 0 && digits.size() > m_maxDigits) {
            if (!m_cutInsteadOfRefusing && m_previous.size() == m_maxDigits && !m_hadSelection) {
                return Invalid; // one more character into a full field
            }
            digits.truncate(m_maxDigits);
        }
        // An edit that only added characters that were dropped changes nothing: refusing it keeps
        // the field from announcing a change that is none.
        if (digits == m_previous && input != m_previous && !m_cutInsteadOfRefusing) {
            return Invalid;
        }
        input = digits;
        pos = qMin<int>(digitsBeforeCursor, int(digits.size()));
        return Acceptable;
    }

private:
    int m_maxDigits;
    QString m_previous;
    bool m_hadSelection = false;
    bool m_cutInsteadOfRefusing = false;
};

DigitField::DigitField(int maxDigits, QWidget* parent)
    : QLineEdit(parent)
    , m_maxDigits(maxDigits)
    , m_filter(new DigitFilter(this, maxDigits))
{
    setValidator(m_filter);
    setInputMethodHints(Qt::ImhDigitsOnly);
}

void DigitField::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool refused = !typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isDigit()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QLineEdit::keyPressEvent(event);
    if (refused) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), QString::fromLatin1(kRefusedHint), this, QRect(), 2500);
    }
}

void DigitField::setFilteredText(const QString& text)
{
    m_filter->setCutInsteadOfRefusing(true);
    setText(text);
    m_filter->setCutInsteadOfRefusing(false);
}

} // namespace qm
