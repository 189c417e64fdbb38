#pragma once
// A one-line label for a text of the user's (an aquarium name) that may be longer than any
// window: cut with "…" where it does not fit, the whole text as tooltip and accessible name.

#include <QFont>
#include <QLabel>

namespace qm {

class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    bool isElided() const { return text() != m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_full;
};

// The text cut with "…" to at most width pixels in font (unchanged when it fits).
QString elidedText(const QString& text, const QFont& font, int width);

} // namespace qm
