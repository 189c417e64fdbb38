#include "ui/screens/history_table_view.h"

#include "ui/theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace qm {

namespace {

// The stamps read from bottom to top, so that a narrow column holds date and time.
class UprightHeader final : public QHeaderView {
public:
    explicit UprightHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    { }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        painter->save();
        painter->fillRect(rect, quellmolchTheme.background);
        painter->setPen(quellmolchTheme.divider);
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        QFont font = painter->font();
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(quellmolchTheme.bodyText);
        painter->translate(rect.left(), rect.bottom() + 1);
        painter->rotate(-90);
        const QRect turned(0, 0, rect.height(), rect.width());
        painter->drawText(turned, Qt::AlignCenter, model()->headerData(logicalIndex, orientation()).toString());
        painter->restore();
    }

    QSize sectionSizeFromContents(int) const override
    {
        return { HistoryTableView::kColumnWidth, HistoryTableView::kHeaderHeight };
    }
};

// The row labels in bold, on two lines where one line of the 140 units does not hold them
// ("Magnesium 1:100", "Ammoniak 20min" in a large font), instead of being cut.
class WrappingLabels final : public QHeaderView {
public:
    explicit WrappingLabels(QWidget* parent)
        : QHeaderView(Qt::Vertical, parent)
    { }

    static constexpr int kPadding = 6;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        painter->save();
        painter->fillRect(rect, Qt::white);
        painter->setPen(quellmolchTheme.divider);
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        QFont bold = font(); // the header's own, which its viewport does not take over
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(quellmolchTheme.bodyText);
        painter->drawText(rect.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
            model()->headerData(logicalIndex, orientation()).toString());
        painter->restore();
    }
};

// The comment row's icon sits in the middle of its cell.
class CentredIconDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationSize = QSize(20, 20);
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

HistoryTableView::HistoryTableView(QWidget* parent)
    : QTableView(parent)
{
    setHorizontalHeader(new UprightHeader(this));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    horizontalHeader()->setHighlightSections(false);
    // A right click on a date opens the column's actions, as on its cells.
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int column = horizontalHeader()->logicalIndexAt(pos);
        const QModelIndex index = model() ? model()->index(0, column) : QModelIndex();
        if (column < 0 || !index.isValid())
            return;
        m_longPress->stop();
        m_pressed = QModelIndex();
        setCurrentIndex(index);
        emit optionsRequested(index);
    });
    setVerticalHeader(new WrappingLabels(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setFixedWidth(kLabelWidth);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setHighlightSections(false);
    setItemDelegate(new CentredIconDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    // The empty corner on white, like the cells and labels, instead of the raised header look.
    setStyleSheet(QStringLiteral("QTableCornerButton::section {"
                                 " background-color: white; border: none; border-right: 1px solid %1;"
                                 " border-bottom: 1px solid %1; padding-left: 4px; }")
                      .arg(cssColor(quellmolchTheme.divider)));

    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        const QModelIndex held = m_pressed;
        m_pressed = QModelIndex();
        if (held.isValid())
            emit optionsRequested(held);
    });
}

void HistoryTableView::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = indexAt(event->position().toPoint());
    m_pressPos = event->position().toPoint();
    if (m_pressed.isValid())
        m_longPress->start();
}

void HistoryTableView::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    // Moving away turns the press into a scroll or a slip, not a hold.
    if (m_pressed.isValid()
        && (event->position().toPoint() - m_pressPos).manhattanLength() > QApplication::startDragDistance()) {
        m_longPress->stop();
        m_pressed = QModelIndex();
    }
}

void HistoryTableView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_longPress->isActive())
        return;
    m_longPress->stop();
    const QModelIndex released = indexAt(event->position().toPoint());
    const QModelIndex pressed = m_pressed;
    m_pressed = QModelIndex();
    if (released.isValid() && released == pressed)
        emit tapped(released);
}

void HistoryTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click is a second tap.
    mousePressEvent(event);
}

void HistoryTableView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if ((shiftF10 || event->key() == Qt::Key_Menu) && current.isValid()) {
        emit optionsRequested(current);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && current.isValid()) {
        emit tapped(current);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void HistoryTableView::contextMenuEvent(QContextMenuEvent* event)
{
    // The context-menu key arrives here on some platforms after its key press was handled above.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        return;
    }
    m_longPress->stop();
    m_pressed = QModelIndex();
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) {
        setCurrentIndex(index);
        emit optionsRequested(index);
    }
    event->accept();
}

} // namespace qm
