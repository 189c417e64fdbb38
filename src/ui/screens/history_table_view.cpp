/*
 * Shows a table whose column titles read upwards and whose row labels can hold the keyboard focus,
 * and turns mouse and key input into signals. The table and its labels each keep a pressed place
 * and a single-shot timer: a press starts the timer, and moving away, releasing or a context menu
 * stops it before it can report a hold. The labels drive the table's vertical scroll bar to keep
 * their current row in sight. Focus goes to the labels through focusRowLabel() and comes back, or
 * leaves the table, through signals that the table's constructor connects.
 */
#include "ui/screens/history_table_view.h"

#include "ui/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <utility>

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
        // The matching restore() keeps the rotation and the bold font inside this one section.
        painter->save();
        painter->fillRect(rect, quellmolchTheme.background);
        painter->setPen(quellmolchTheme.divider);
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        QFont font = painter->font();
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(quellmolchTheme.bodyText);
        // The origin moves to the lower left corner and the axes turn a quarter to the left, so x
        // runs up the section and y runs to the right. A section 80 wide and 140 high thus offers
        // a text box 140 wide and 80 high. The + 1 is there because QRect::bottom() is the last
        // row inside the rectangle.
        painter->translate(rect.left(), rect.bottom() + 1);
        painter->rotate(-90);
        const QRect turned(0, 0, rect.height(), rect.width());
        painter->drawText(turned, Qt::AlignCenter, model()->headerData(logicalIndex, orientation()).toString());
        painter->restore();
    }

    QSize sectionSizeFromContents(int) const override
    {
        // The same size whatever the title, so a long stamp cannot widen its column.
        return { HistoryTableView::kColumnWidth, HistoryTableView::kHeaderHeight };
    }
};

// The comment row's icon sits in the middle of its cell.
class CentredIconDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model's data, alignment and icon size included,
        // so it has to run before the settings below or it could replace them.
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationSize = QSize(20, 20);
        option->displayAlignment = Qt::AlignCenter;
    }
};

// A screen reader hears the label the keyboard rests on, as a row header.
class RowLabelsAccessible final : public QAccessibleWidget {
public:
    explicit RowLabelsAccessible(QWidget* labels)
        : QAccessibleWidget(labels, QAccessible::RowHeader)
    { }

    QString text(QAccessible::Text t) const override
    {
        // The cast holds because rowLabelsAccessible() creates this interface only for an object
        // that reports the class name of HistoryRowLabels.
        const auto* labels = static_cast<const HistoryRowLabels*>(widget());
        switch (t) {
        case QAccessible::Name:
            return labels->currentRow() >= 0 ? labels->labelAt(labels->currentRow())
                                             : QStringLiteral("Zeilenbeschriftungen");
        case QAccessible::Description:
            return QStringLiteral("Zeilenbeschriftung");
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// Qt offers objects of many classes to an installed factory. A null answer leaves the object to
// the other factories, so other widgets keep their usual interface.
QAccessibleInterface* rowLabelsAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(HistoryRowLabels::staticMetaObject.className()) && object && object->isWidgetType())
        return new RowLabelsAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

bool isMenuKey(const QKeyEvent* event)
{
    // F10 counts with Shift as the sole modifier; Ctrl+Shift+F10 does not match.
    return event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

} // namespace

HistoryRowLabels::HistoryRowLabels(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // A static local is initialised once per process, so a second table does not install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&rowLabelsAccessible);
        return true;
    }();
    (void)installed;
    // Reached by the arrow keys from the cells and by a click, not as a Tab stop of its own:
    // the table is one stop.
    setFocusPolicy(Qt::ClickFocus);
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(HistoryTableView::kLongPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        // The row is taken out before the signal goes out, so a slot that opens a dialog finds no
        // press still pending.
        const int held = std::exchange(m_pressedRow, -1);
        if (held >= 0)
            emit rowOptionsRequested(held);
    });
}

QString HistoryRowLabels::labelAt(int row) const
{
    // Without a model, or with a row outside 0 to count() - 1, the answer is an empty string.
    return model() && row >= 0 && row < count() ? model()->headerData(row, orientation()).toString() : QString();
}

// Accepts a row out of range and clamps it: of 10 rows, 12 becomes 9 and -3 becomes 0, while an
// empty table gives -1. The key handler relies on this when it steps past either end.
void HistoryRowLabels::setCurrentRow(int row)
{
    const int rows = count();
    row = rows > 0 ? std::clamp(row, 0, rows - 1) : -1;
    if (row == m_current)
        return;
    m_current = row;
    if (row >= 0) {
        // Keep it in sight: the labels scroll with the table's cells.
        auto* table = qobject_cast<QAbstractScrollArea*>(parentWidget());
        QScrollBar* bar = table ? table->verticalScrollBar() : nullptr;
        // Positions count from the top of all rows, and offset() is how far they are scrolled. Row
        // 12 at 40 pixels a row spans 480 to 520; with a viewport of 400 at offset 0 it lies too
        // low, and the bar goes to 520 - 400 = 120, which puts the row at the lower edge.
        const int top = sectionPosition(row);
        const int bottom = top + sectionSize(row);
        if (bar && top < offset())
            bar->setValue(top);
        else if (bar && bottom > offset() + viewport()->height())
            bar->setValue(bottom - viewport()->height());
    }
    // The whole viewport, because the focus frame leaves one row and appears on another.
    viewport()->update();
    announce();
}

// The focus stays on the same widget while the row changes, so Qt has no focus change of its own
// to report. The name event says that text() now gives another label, and the focus event makes a
// screen reader turn to it. Without the focus nothing is said.
void HistoryRowLabels::announce()
{
    if (!hasFocus())
        return;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent focused(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}

void HistoryRowLabels::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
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
    // On two lines where one line of the 140 units does not hold the label ("Magnesium 1:100",
    // "Ammoniak 20min" in a large font), instead of cutting it.
    painter->drawText(rect.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
        model()->headerData(logicalIndex, orientation()).toString());
    // m_current outlives the loss of focus, so the frame depends on both and comes back on the
    // same row.
    if (hasFocus() && logicalIndex == m_current) {
        painter->setPen(QPen(quellmolchTheme.primary, 2));
        painter->setBrush(Qt::NoBrush);
        // Half of the two-pixel pen falls on either side of the outline. For a label of 140 by 40
        // at the origin the outline runs from 1 to 138 and 1 to 38, the stroke from 0 to 139 and 0
        // to 39, which leaves the divider in the last pixel free.
        painter->drawRect(QRectF(rect).adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

void HistoryRowLabels::keyPressEvent(QKeyEvent* event)
{
    const int rows = count();
    // The inner max() prevents a division by zero, the outer one makes a page at least one row. A
    // viewport of 400 with rows of 40 gives 10.
    const int pageRows = std::max(1, viewport()->height() / std::max(1, defaultSectionSize()));
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrentRow(std::max(0, m_current - 1));
        break;
    case Qt::Key_Down:
        // From -1, no row yet, this leads to row 0; on the last row the clamp keeps it there.
        setCurrentRow(m_current + 1);
        break;
    case Qt::Key_PageUp:
        setCurrentRow(std::max(0, m_current - pageRows));
        break;
    case Qt::Key_PageDown:
        setCurrentRow(m_current + pageRows);
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(rows - 1);
        break;
    case Qt::Key_Right:
        if (m_current >= 0)
            emit cellsWanted(m_current);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current >= 0)
            emit rowOptionsRequested(m_current);
        break;
    default:
        if (isMenuKey(event)) {
            if (m_current >= 0)
                emit rowOptionsRequested(m_current);
            break;
        }
        // The base class decides about other keys, so they must not reach the accept() below.
        QHeaderView::keyPressEvent(event);
        return;
    }
    // Accepted even where nothing moved, such as Up on the first row: an ignored key would be
    // passed on to the parent widget.
    event->accept();
}

void HistoryRowLabels::focusInEvent(QFocusEvent* event)
{
    QHeaderView::focusInEvent(event);
    // The first visit needs a row, or there would be neither a frame to draw nor a label to read
    // out.
    if (m_current < 0 && count() > 0)
        setCurrentRow(0);
    // setCurrentRow() returns early for an unchanged row, so the frame needs this repaint when the
    // focus comes back.
    viewport()->update();
}

void HistoryRowLabels::focusOutEvent(QFocusEvent* event)
{
    QHeaderView::focusOutEvent(event);
    viewport()->update();
}

bool HistoryRowLabels::focusNextPrevChild(bool next)
{
    // Backwards from here would land on the table, which hands the focus straight back; and the
    // labels need not follow the table in the focus chain.
    emit leaveWanted(next);
    // True tells Qt that the key is dealt with, even if no other control took the focus.
    return true;
}

void HistoryRowLabels::mousePressEvent(QMouseEvent* event)
{
    QHeaderView::mousePressEvent(event);
    const int row = logicalIndexAt(event->position().toPoint());
    if (row >= 0) {
        // The focus comes before the row, because announce() is silent without it.
        setFocus(Qt::MouseFocusReason);
        setCurrentRow(row);
    }
    // Any button moves the current row, but only a left press can become a hold.
    if (event->button() != Qt::LeftButton || row < 0)
        return;
    m_pressedRow = row;
    m_pressPos = event->position().toPoint();
    m_longPress->start();
}

void HistoryRowLabels::mouseMoveEvent(QMouseEvent* event)
{
    QHeaderView::mouseMoveEvent(event);
    if (m_pressedRow >= 0
        && (event->position().toPoint() - m_pressPos).manhattanLength() > QApplication::startDragDistance()) {
        // The distance is the sum of both directions: with a drag distance of 10, a move of 6
        // across and 5 down makes 11 and ends the hold.
        m_longPress->stop();
        m_pressedRow = -1;
    }
}

// A release before the timer fires emits nothing: a short click on a label only makes it current.
void HistoryRowLabels::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    m_longPress->stop();
    m_pressedRow = -1;
}

void HistoryRowLabels::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The context-menu key was answered as a key press already.
    if (event->reason() == QContextMenuEvent::Keyboard)
        return;
    // Ends a hold that is still running, so that the options are not asked for twice.
    m_longPress->stop();
    m_pressedRow = -1;
    const int row = logicalIndexAt(event->pos());
    if (row >= 0) {
        setCurrentRow(row);
        emit rowOptionsRequested(row);
    }
}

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
        // The cell in the first row stands for its column. With no rows there is no such index,
        // and the click does nothing.
        const QModelIndex index = model() ? model()->index(0, column) : QModelIndex();
        if (column < 0 || !index.isValid())
            return;
        // The timer is created further down in this constructor; that is early enough, as this
        // runs only on a later click.
        m_longPress->stop();
        m_pressed = QModelIndex();
        setCurrentIndex(index);
        emit optionsRequested(index);
    });
    m_labels = new HistoryRowLabels(this);
    // What a screen reader hears is the label the keyboard rests on; this names the widget.
    m_labels->setAccessibleName(QStringLiteral("Zeilenbeschriftungen"));
    // Has to come before the verticalHeader() calls below, which would otherwise set up the
    // table's default header.
    setVerticalHeader(m_labels);
    connect(m_labels, &HistoryRowLabels::rowOptionsRequested, this, &HistoryTableView::rowOptionsRequested);
    connect(m_labels, &HistoryRowLabels::cellsWanted, this, [this](int row) {
        if (!model() || model()->columnCount() == 0)
            return;
        // The leftmost column in sight, so that coming back from the labels does not scroll to the
        // oldest position. columnAt() gives -1 where no column lies, which becomes 0.
        const int column = std::max(0, columnAt(0));
        // The cell is set before the focus arrives, so that the table does not first rest on
        // another one.
        setCurrentIndex(model()->index(row, column));
        setFocus(Qt::OtherFocusReason);
    });
    connect(m_labels, &HistoryRowLabels::leaveWanted, this, &HistoryTableView::focusBesideTable);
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
    // HistoryRowLabels::setCurrentRow() writes pixel positions to the vertical bar and needs this
    // mode; by items, the bar would count rows.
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
        // Copied and cleared before the signal, so that no press is pending while a slot runs. The
        // later release finds the timer stopped and emits no tap, so a hold asks for options and
        // nothing else.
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
    // A press beside the cells starts no timer and so can become neither a tap nor a hold.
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
    // A timer still running shows that the press was short and stayed in place; after a hold or a
    // move it is stopped.
    if (event->button() != Qt::LeftButton || !m_longPress->isActive())
        return;
    m_longPress->stop();
    const QModelIndex released = indexAt(event->position().toPoint());
    const QModelIndex pressed = m_pressed;
    m_pressed = QModelIndex();
    // Press and release must meet in the same cell; a small slip across a border is no tap.
    if (released.isValid() && released == pressed)
        emit tapped(released);
}

// Qt reports the second press of a quick pair as a double click instead of a press. Passing it on
// starts the timer again, without which the following release would emit nothing.
void HistoryTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click is a second tap.
    mousePressEvent(event);
}

void HistoryTableView::focusRowLabel(int row)
{
    // The row is set first, so that the labels already have the right name when the focus event is
    // announced.
    m_labels->setCurrentRow(row);
    m_labels->setFocus(Qt::OtherFocusReason);
}

void HistoryTableView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Without a save there is no cell to rest on; the labels still offer their actions.
    if (model() && model()->columnCount() == 0 && model()->rowCount() > 0)
        focusRowLabel(std::max(0, m_labels->currentRow()));
}

// The focus chain is a ring, so the walk ends at the table at the latest, and then the focus stays
// where it is. Skipped are the table's own inner widgets, as well as controls that are hidden,
// disabled or not reached by Tab.
void HistoryTableView::focusBesideTable(bool forward)
{
    for (QWidget* w = forward ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window()) || !w->isEnabled())
            continue;
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

void HistoryTableView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (isMenuKey(event) && current.isValid()) {
        emit optionsRequested(current);
        event->accept();
        return;
    }
    // Left from the first column goes on to the row's label.
    if (event->key() == Qt::Key_Left && event->modifiers() == Qt::NoModifier
        && (!current.isValid() || current.column() == 0)) {
        // With no current cell the first row's label takes the focus.
        focusRowLabel(current.isValid() ? current.row() : 0);
        event->accept();
        return;
    }
    // Without a current cell these keys fall through to the base class.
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
        // Makes the clicked cell current, so that the table marks the one the options belong to.
        setCurrentIndex(index);
        emit optionsRequested(index);
    }
    // Accepted beside the cells too, so that the event does not travel on to the parent widget.
    event->accept();
}

} // namespace qm
