#pragma once

#include <QWidget>

namespace qm {

// One small rounded bar per page: the current one wide and blue, the others narrow and grey.
class PageIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit PageIndicator(int count, QWidget* parent = nullptr);

    int count() const { return m_count; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // Width of the bar at index as drawn (8 for the current page, 4 for the others).
    int barWidth(int index) const;
    QColor barColor(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current = 0;
};

} // namespace qm
