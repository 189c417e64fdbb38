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
    beginResetModel();
    m_rows = rows;
    m_history = history;
    m_stamps = history ? history->stampsNewestFirst() : QStringList();
    endResetModel();
}

void HistoryTableModel::removeStamp(const QString& stamp)
{
    const int column = columnOf(stamp);
    if (column < 0)
        return;
    beginRemoveColumns(QModelIndex(), column, column);
    m_stamps.removeAt(column);
    endRemoveColumns();
}

void HistoryTableModel::refreshStamp(const QString& stamp)
{
    const int column = columnOf(stamp);
    if (column >= 0 && !m_rows.isEmpty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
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
    return rowKey(row) == MeasurementEntry::kCommentKey;
}

QString HistoryTableModel::commentAt(int column) const
{
    const MeasurementValues* values = m_history ? m_history->find(stampAt(column)) : nullptr;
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
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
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
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const MeasurementValues* values = m_history ? m_history->find(m_stamps.at(index.column())) : nullptr;
        const auto value = values ? values->find(m_rows.at(index.row()).key) : std::nullopt;
        return value ? value->toString() : QString(MeasurementEntry::kNoValue);
    }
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
