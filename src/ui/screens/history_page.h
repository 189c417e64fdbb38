#pragma once
// The "Messwerte" page: pick an aquarium and see its saves as a table, newest on the left.
// A column can be edited or deleted (with a short chance to undo), the history shown as a chart,
// and a text report of the newest saves copied to share.

#include "core/aquarium_record.h"
#include "core/measurement_history.h"
#include "core/value.h"
#include "storage/measurement_log.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QMenu;
class QPushButton;

namespace qm {

struct AppContext;
class AquariumStore;
class HistoryTableModel;
class HistoryTableView;
class Notice;
class Status;

class HistoryPage final : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPage(AppContext& context, QWidget* parent = nullptr);
    ~HistoryPage() override;

    using Choice = ListedAquarium;

    void loadAquariums();
    void loadHistory();
    void selectAquarium(int index);
    // Shows the aquarium of that id, as a choice in the selector would; false when it is not
    // among the choices.
    bool selectAquariumById(const QString& id);

    void showColumnOptions(const QString& stamp);
    void showComment(const QString& stamp);
    void editSave(const QString& stamp);
    void deleteSave(const QString& stamp);
    // Ctrl+Z: puts back what the last delete shown with "Rückgängig" removed, once.
    void undoLastDelete();
    // The actions of a test's row: "Zielbereich festlegen …".
    void showRowOptions(int row);
    void editTargetRange(const QString& testKey);
    QMenu* rowMenu() const;
    void copyReport();
    QList<Value> selectedRecordOnly() const;
    // "Als CSV exportieren": the selected aquarium's saves, oldest first, through a save dialog.
    void exportCsv();
    void openChart();
    // "Neu berechnen …": the selected aquarium's history calculated again from its kept
    // readings; "Übernehmen" writes it, with a chance to undo.
    void recalculate();
    void undoRecalculation();
    QPushButton* recalculateButton() const { return m_recalculate; }
    // "Pflege eintragen" and "Pflegebuch" for the selected aquarium.
    void addCareEvent();
    void openCareLog();

    const QList<Choice>& choices() const { return m_choices; }
    std::optional<QString> selectedId() const { return m_selectedId; }
    const MeasurementHistory& history() const { return m_history; }
    HistoryTableModel* model() const { return m_model; }
    HistoryTableView* table() const { return m_table; }
    QComboBox* aquariumSelector() const { return m_selector; }
    QPushButton* shareButton() const { return m_share; }
    QPushButton* chartButton() const { return m_chart; }
    QPushButton* csvButton() const { return m_csv; }
    QPushButton* addCareButton() const { return m_addCare; }
    QPushButton* careLogButton() const { return m_careLog; }

signals:
    // A delete, an edit or an undo has been written (or failed to be).
    void historyWritten(bool ok);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    using Removed = MeasurementLog::Removal;

    void showHistory();
    QString selectedName() const;
    void onTapped(const QModelIndex& index);
    // Waits for a change of the history list, one at a time, and tells how it went.
    void awaitWrite(const QFuture<Status>& written, std::function<void(const Status&)> done);
    void undoDelete(const Removed& removed);

    AppContext& m_context;
    std::shared_ptr<AquariumStore> m_store;
    QList<Choice> m_choices;
    std::optional<QString> m_selectedId;
    bool m_freshwater = true;
    MeasurementHistory m_history;
    bool m_writing = false;
    QPointer<Notice> m_undoNotice;
    QPointer<QMenu> m_rowMenu;
    std::optional<Removed> m_lastRemoved;
    // The lists before and after the last recalculation, to put back.
    struct Recalculated {
        QString aquariumId;
        QStringList history, readings, previousHistory, previousReadings;
    };
    std::optional<Recalculated> m_lastRecalculated;
    // What Ctrl+Z undoes: the last of the two.
    enum class LastChange { None, Delete, Recalculation } m_lastChange = LastChange::None;
    void undoLast();
    // "<text>" with "Rückgängig", long enough to be found.
    void offerUndo(const QString& text, void (HistoryPage::*undo)());

    QComboBox* m_selector = nullptr;
    QPushButton* m_share = nullptr;
    QPushButton* m_chart = nullptr;
    QPushButton* m_csv = nullptr;
    QPushButton* m_addCare = nullptr;
    QPushButton* m_recalculate = nullptr;
    QPushButton* m_careLog = nullptr;
    HistoryTableModel* m_model = nullptr;
    HistoryTableView* m_table = nullptr;
};

} // namespace qm
