#pragma once
// The measurement table: stamps turned upright above the columns, labels on the left, cells of
// fixed size so that years of saves scroll smoothly. A click on a cell is a tap; holding it, a
// right click, the context-menu key or Shift+F10 asks for the column's options.

#include <QModelIndex>
#include <QPoint>
#include <QTableView>

class QTimer;

namespace qm {

class HistoryTableView final : public QTableView {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 140;
    static constexpr int kColumnWidth = 80;
    static constexpr int kHeaderHeight = 140;
    static constexpr int kRowHeight = 40;
    static constexpr int kLongPressMs = 500;

    explicit HistoryTableView(QWidget* parent = nullptr);

signals:
    void tapped(const QModelIndex& index);
    void optionsRequested(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTimer* m_longPress = nullptr;
    QModelIndex m_pressed;
    QPoint m_pressPos;
};

} // namespace qm
