#pragma once
// The grip at the end of a list row by which the row is dragged to another place. It reports
// the pointer in global coordinates; the list decides where the row lands. With the keyboard,
// Up and Down move the row by one place.

#include <QPoint>
#include <QWidget>

namespace qm {

class DragHandle final : public QWidget {
    Q_OBJECT
public:
    explicit DragHandle(const QString& accessibleName, QWidget* parent = nullptr);

    bool isDragging() const { return m_dragging; }
    QSize sizeHint() const override;

signals:
    // Once the pointer has moved the drag distance with the button held.
    void dragStarted(QPoint globalPos);
    void dragMoved(QPoint globalPos);
    void dropped(QPoint globalPos);
    // Escape during a drag: the row stays where it was.
    void dragCancelled();
    void stepRequested(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cancel();

    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_dragging = false;
};

} // namespace qm
