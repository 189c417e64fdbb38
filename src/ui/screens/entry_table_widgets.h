#pragma once
// The two widgets of the entry pages' table that Qt does not have as they are needed.

#include <QLabel>
#include <QScrollArea>

namespace qm {

// The table scrolls sideways on its own, and is exactly as high as its rows (plus the scroll
// bar while one is needed), so that the page around it scrolls only up and down.
class SidewaysScroll final : public QScrollArea {
public:
    explicit SidewaysScroll(QWidget* table, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A result cell in the page's text size; only a word too long for its column (the photometer
// identifier message) is drawn smaller, so that it is never cut.
class ResultCell final : public QLabel {
public:
    using QLabel::QLabel;

    void setBasePixelSize(int size);
    void setResultText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    int m_base = 0;
};

} // namespace qm
