#pragma once
// A text field for whole numbers typed as digits: every other character is dropped from an
// edit, and with a length limit a keystroke into a full field is refused while a longer paste
// is cut to the limit. A typed character that is dropped shows a short hint, so that "2,5"
// does not silently become "25".

#include <QLineEdit>

namespace qm {

class DigitFilter;

class DigitField final : public QLineEdit {
    Q_OBJECT
public:
    // maxDigits 0: no limit.
    explicit DigitField(int maxDigits, QWidget* parent = nullptr);

    int maxDigits() const { return m_maxDigits; }
    // Shows a text that did not come from the keyboard (a stored value): it is filtered and cut
    // like a paste, never refused.
    void setFilteredText(const QString& text);

    // Shown at the field for a moment when a typed character is not a digit.
    static constexpr const char* kRefusedHint = "Nur ganze Zahlen";

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_maxDigits;
    DigitFilter* m_filter = nullptr;
};

} // namespace qm
