#pragma once
// The saves of one aquarium as a table: one row per test of its water type and the comment row
// last, one column per save, newest on the left. Reads the page's decoded history in place.

#include "core/measurement_history.h"
#include "core/target_range.h"
#include "core/water_test_catalogue.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

class HistoryTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HistoryTableModel(QObject* parent = nullptr);

    // The rows of a water type; the history is read through the pointer until the next call
    // (nullptr: no columns).
    void show(const QList<PageRow>& rows, const MeasurementHistory* history);
    // After the page removed a stamp from its history, or changed its values.
    void removeStamp(const QString& stamp);
    void refreshStamp(const QString& stamp);
    // The aquarium's target ranges: a value beyond its row's target is marked "▲" or "▼".
    void setTargets(TargetRanges targets);
    const TargetRanges& targets() const { return m_targets; }
    TargetPlace placeAt(const QModelIndex& index) const;

    QString stampAt(int column) const;
    int columnOf(const QString& stamp) const;
    QString rowKey(int row) const;
    bool isCommentRow(int row) const;
    // The comment as the "Kommentar" dialog shows it: the stored text, "-" without a comment piece.
    QString commentAt(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString storedValue(const QModelIndex& index) const;

    QList<PageRow> m_rows;
    const MeasurementHistory* m_history = nullptr;
    QStringList m_stamps; // newest first
    TargetRanges m_targets;
};

} // namespace qm
