#pragma once
// Pages side by side, one shown at a time: dragged with the mouse (or swiped on a touchpad),
// moved by the arrow keys, or animated to a page.

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QList>
#include <QWidget>

class QVariantAnimation;

namespace qm {

class SwipeView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 300;

    explicit SwipeView(QWidget* parent = nullptr);

    void addPage(QWidget* page);
    int count() const { return m_pages.size(); }
    QWidget* page(int index) const { return m_pages.value(index); }
    // The page that fills most of the view; follows a drag or an animation while it runs.
    int currentIndex() const { return m_current; }
    // Where the view is headed: the page an animation ends on, else the current page.
    int targetIndex() const;
    qreal offset() const { return m_offset; }
    bool isAnimating() const;
    QEasingCurve easingCurve() const;
    int animationMs() const;

    // 300 ms on the ease curve (cubic Bézier (0.25, 0.1), (0.25, 1.0)).
    void animateTo(int index);
    void jumpTo(int index);

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setOffset(qreal offset);
    void layoutPages();

    QList<QWidget*> m_pages;
    QVariantAnimation* m_animation = nullptr;
    qreal m_offset = 0;
    int m_current = 0;
    int m_target = 0;

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    qreal m_pressOffset = 0;
    QPointF m_lastPos;
    qreal m_velocity = 0; // px per second, positive to the right
    QElapsedTimer m_moveClock;
    int m_wheelX = 0;
};

} // namespace qm
