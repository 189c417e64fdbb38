#pragma once
// A text field for whole numbers typed as digits: every other character is dropped from an
// edit, and with a length limit a keystroke into a full field is refused while a longer paste
// is cut to the limit. A typed character that is dropped shows a short hint, so that "2,5"
// does not silently become "25".

#include <QLineEdit>
#include <QPointer>

#include <optional>

class QLabel;
class QTimer;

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

    // Shown beside the field for a moment when a typed character is not a digit.
    static constexpr const char* kRefusedHint = "Nur ganze Zahlen";
    static constexpr int kHintMs = 2500;
    // The hint while it is shown, else nullptr. It lies over no other input field and lets
    // clicks through: the user goes on typing into the next row while it is still there.
    QLabel* shownHint() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showHint();
    // Beside the field where no other field lies, or nothing.
    std::optional<QRect> hintPlace(QSize size) const;

    int m_maxDigits;
    DigitFilter* m_filter = nullptr;
    QPointer<QLabel> m_hint; // a child of the window, so that it may stand over the cells beside
    QTimer* m_hintTimer = nullptr;
};

} // namespace qm
