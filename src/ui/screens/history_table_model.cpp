/*
 * Serves one aquarium's saves to a table view, one column per stamp and one row per page row. The
 * model keeps its own copy of the rows and of the stamp order, but looks each value up in the
 * caller's history through a pointer whenever a cell is asked for. show() therefore has to come
 * first, and that history must outlive its use here. After the history changes, removeStamp() or
 * refreshStamp() brings the view in line. Target ranges are held separately and only affect how a
 * value is marked, coloured and described.
 */
#include "ui/screens/history_table_model.h"

#include "core/measurement_entry.h"
#include "ui/theme.h"
#include "ui/widgets/icons.h"

#include <QFont>
#include <QIcon>

namespace qm {

namespace {

const QString kShowComment = QStringLiteral("Kommentar anzeigen");

QFont boldFont()
{
    QFont font;
    font.setBold(true);
    return font;
}

} // namespace

HistoryTableModel::HistoryTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

void HistoryTableModel::show(const QList<PageRow>& rows, const MeasurementHistory* history)
{
    // The reset brackets all three members, so a view never pairs new rows with old stamps.
    // Without a history the stamp list is empty and the table has no columns.
    beginResetModel();
    m_rows = rows;
    m_history = history;
    m_stamps = history ? history->stampsNewestFirst() : QStringList();
    endResetModel();
}

void HistoryTableModel::removeStamp(const QString& stamp)
{
    // An unknown stamp gives -1 and is ignored, so removing the same stamp twice does no harm to
    // the columns.
    const int column = columnOf(stamp);
    if (column < 0)
        return;
    // First and last are inclusive, so passing the column twice removes just one. Qt needs this
    // call before the list shrinks.
    beginRemoveColumns(QModelIndex(), column, column);
    m_stamps.removeAt(column);
    endRemoveColumns();
}

void HistoryTableModel::refreshStamp(const QString& stamp)
{
    const int column = columnOf(stamp);
    // Without rows the last index would be row -1, so nothing is emitted. With 5 rows and column
    // 2, the signal spans (0,2) to (4,2).
    if (column >= 0 && !m_rows.isEmpty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void HistoryTableModel::setTargets(TargetRanges targets)
{
    m_targets = std::move(targets);
    // The targets are kept even when the table is empty; only the signal is skipped, as there is
    // no cell to repaint.
    if (!m_rows.isEmpty() && !m_stamps.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString HistoryTableModel::storedValue(const QModelIndex& index) const
{
    // The column may briefly outlive its save, between the history's change and removeStamp(). A
    // missing save and a missing test both end as the "no value" text. The index must already be
    // in range, since at() does not tolerate others.
    const MeasurementValues* values = m_history ? m_history->find(m_stamps.at(index.column())) : nullptr;
    const auto value = values ? values->find(m_rows.at(index.row()).key) : std::nullopt;
    return value ? value->toString() : QString(MeasurementEntry::kNoValue);
}

TargetPlace HistoryTableModel::placeAt(const QModelIndex& index) const
{
    // Inside doubles as "nothing to mark": it is also the answer for an invalid index, the comment
    // row and a test without a target.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || isCommentRow(index.row()))
        return TargetPlace::Inside;
    const TargetRange* target = m_targets.find(m_rows.at(index.row()).key);
    return target ? TargetRanges::placeOf(*target, storedValue(index)) : TargetPlace::Inside;
}

QString HistoryTableModel::stampAt(int column) const
{
    return column >= 0 && column < m_stamps.size() ? m_stamps.at(column) : QString();
}

int HistoryTableModel::columnOf(const QString& stamp) const
{
    return int(m_stamps.indexOf(stamp));
}

QString HistoryTableModel::rowKey(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).key : QString();
}

bool HistoryTableModel::isCommentRow(int row) const
{
    // The row is recognised by its key, not by its position, so the order of the rows can change
    // freely.
    return rowKey(row) == MeasurementEntry::kCommentKey;
}

QString HistoryTableModel::commentAt(int column) const
{
    const MeasurementValues* values = m_history ? m_history->find(stampAt(column)) : nullptr;
    // Two different blanks: a save without a comment gives the "no value" text, while a stamp not
    // found in the history gives a null string.
    return values ? values->value(QString(MeasurementEntry::kCommentKey), QString(MeasurementEntry::kNoValue))
                  : QString();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_stamps.size());
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    // This guards the unchecked at() calls below, as it rejects rows and columns outside the
    // current table.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The comment row shows an icon instead of text, so the comment itself is never returned from
    // here; commentAt() supplies it.
    if (isCommentRow(index.row())) {
        switch (role) {
        case Qt::DecorationRole:
            return tintedIcon(QStringLiteral("info"), quellmolchTheme.primary, 20);
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return kShowComment;
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole: {
        // The arrow says it without the colour.
        const TargetPlace place = placeAt(index);
        return place == TargetPlace::Inside ? storedValue(index)
                                            : storedValue(index) + u' ' + TargetRanges::mark(place);
    }
    case Qt::AccessibleTextRole:
        // The bare value without the arrow; the description role below puts its meaning into
        // words.
        return storedValue(index);
    case Qt::AccessibleDescriptionRole: {
        const TargetPlace place = placeAt(index);
        if (place == TargetPlace::Inside)
            return {};
        // The target can be dereferenced without a null test, because placeAt() returns something
        // other than Inside only after finding one for this row.
        return storedValue(index) + QStringLiteral(", ")
            + TargetRanges::placeText(*m_targets.find(m_rows.at(index.row()).key), place);
    }
    case Qt::ForegroundRole:
        // An empty variant leaves the colour to the view's own default.
        return placeAt(index) == TargetPlace::Inside ? QVariant() : QVariant(quellmolchTheme.warningText);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_stamps.size())
            return {};
        switch (role) {
        case Qt::DisplayRole: {
            // Date above time.
            QString text = m_stamps.at(section);
            // Only the first dash becomes a line break, so "a-b-c" shows as "a" above "b-c". The
            // text is a copy, which leaves the stored stamp intact as the lookup key.
            const qsizetype dash = text.indexOf(u'-');
            if (dash >= 0)
                text[dash] = u'\n';
            return text;
        }
        case Qt::AccessibleTextRole:
            return m_stamps.at(section);
        case Qt::FontRole:
            return boldFont();
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }
    if (section < 0 || section >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_rows.at(section).label;
    case Qt::FontRole:
        return boldFont();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags HistoryTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Selectable so that the keyboard focus can rest on a cell; the values are edited in a dialog.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace qm
