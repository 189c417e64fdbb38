#pragma once
// The measurement table: stamps turned upright above the columns, labels on the left, cells of
// fixed size so that years of saves scroll smoothly. A click on a cell is a tap; holding it, a
// right click, the context-menu key or Shift+F10 asks for the column's options. The same on a
// row's label asks for the row's: the labels take the keyboard focus too (Left from the first
// column, Right back into the cells).

#include <QHeaderView>
#include <QModelIndex>
#include <QPoint>
#include <QTableView>

class QTimer;

namespace qm {

class HistoryRowLabels final : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kPadding = 6;

    explicit HistoryRowLabels(QWidget* parent);

    // The label the keyboard rests on (-1: none yet).
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QString labelAt(int row) const;

signals:
    void rowOptionsRequested(int row);
    // Right arrow: back into the cells of that row.
    void cellsWanted(int row);
    // Tab and Shift+Tab: out of the table, on or back.
    void leaveWanted(bool forward);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void announce();

    int m_current = -1;
    QTimer* m_longPress = nullptr;
    int m_pressedRow = -1;
    QPoint m_pressPos;
};

class HistoryTableView final : public QTableView {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 140;
    static constexpr int kColumnWidth = 80;
    static constexpr int kHeaderHeight = 140;
    static constexpr int kRowHeight = 40;
    static constexpr int kLongPressMs = 500;

    explicit HistoryTableView(QWidget* parent = nullptr);

    HistoryRowLabels* rowLabels() const { return m_labels; }
    // Gives the keyboard focus to a row's label.
    void focusRowLabel(int row);

signals:
    void tapped(const QModelIndex& index);
    void optionsRequested(const QModelIndex& index);
    // A row's label was held, right-clicked, or asked with the context-menu key or Shift+F10.
    void rowOptionsRequested(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // To the control after or before the table: where the chain goes after the table itself,
    // whatever order its inner parts have in it.
    void focusBesideTable(bool forward);

    HistoryRowLabels* m_labels = nullptr;
    QTimer* m_longPress = nullptr;
    QModelIndex m_pressed;
    QPoint m_pressPos;
};

} // namespace qm
