/*
 * Shows the saves of one chosen aquarium as a table and offers what can be done with them: report,
 * CSV, chart, care events, recalculation, target ranges, and editing, deleting or undoing a save.
 * Choosing an aquarium fills m_history from the preferences, and the table model is shown a
 * pointer to it. Changes to the saves go through the measurement log and awaitWrite, which holds
 * m_writing while the disk is busy, so they run one after another. Memory and table follow only
 * after a write has succeeded, and only if the same aquarium is still selected. The last delete
 * and the last recalculation are kept for undoing.
 */
#include "ui/screens/history_page.h"

#include "core/aquarium_record.h"
#include "core/clock.h"
#include "core/history_csv.h"
#include "core/measurement_entry.h"
#include "core/measurement_report.h"
#include "core/net_volume.h"
#include "core/preference_keys.h"
#include "core/recalculation.h"
#include "core/water_test_catalogue.h"
#include "platform/clipboard.h"
#include "platform/file_dialogs.h"
#include "platform/known_folders.h"
#include "storage/aquarium_store.h"
#include "storage/asset_store.h"
#include "storage/atomic_file.h"
#include "storage/measurement_log.h"
#include "storage/preference_store.h"
#include "storage/target_range_book.h"
#include "ui/app_context.h"
#include "ui/screens/care_event_dialog.h"
#include "ui/screens/care_log_page.h"
#include "ui/screens/chart_page.h"
#include "ui/screens/history_table_model.h"
#include "ui/screens/history_table_view.h"
#include "ui/screens/recalculation_dialog.h"
#include "ui/screens/target_range_dialog.h"
#include "ui/theme.h"
#include "ui/when_finished.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/text_label.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtDebug>

namespace qm {

namespace {

// The names go into the debug line loadAquariums writes for a value it did not expect. The switch
// has no default, so a compiler can warn when an enumerator is added without a name; the return
// after it covers a value outside the enumeration.
QString typeName(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Int:
        return QStringLiteral("int");
    case Value::Type::Double:
        return QStringLiteral("double");
    case Value::Type::Bool:
        return QStringLiteral("bool");
    case Value::Type::Text:
        return QStringLiteral("text");
    case Value::Type::Bytes:
        return QStringLiteral("bytes");
    case Value::Type::List:
        return QStringLiteral("list");
    case Value::Type::Map:
        return QStringLiteral("map");
    }
    return QStringLiteral("unknown");
}

// The table, the edit dialog and the CSV export all take their rows from here, so they agree on
// which tests belong to a kind of water and in which order.
QList<PageRow> rowsFor(bool freshwater)
{
    return WaterTestCatalogue::pageRows(
        CataloguePage::MeasurementTable, freshwater ? WaterType::Freshwater : WaterType::Seawater);
}

// Confirming a value field only takes the focus away; it must not save the dialog.
class ReturnDropsFocus final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press, so it does not travel on to the dialog and press its
    // default button. The cast to QWidget is unchecked: install this filter on widgets only, as
    // editSave does on its value fields.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QWidget*>(watched)->clearFocus();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Builds the controls first, connects them, and loads the aquariums last, because loadAquariums
// fills the selector and the model that must exist by then.
HistoryPage::HistoryPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setAccessibleName(QStringLiteral("Messwerte"));
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    m_selector = new QComboBox(this);
    m_selector->setAccessibleName(QStringLiteral("Aquarium"));
    m_selector->setMinimumHeight(40);
    top->addWidget(m_selector, 1);
    m_share = makeElevatedButton(QStringLiteral("Teilen"), this);
    m_share->setIcon(tintedIcon(QStringLiteral("share"), quellmolchTheme.onPrimary, 20));
    m_share->setMinimumHeight(40);
    top->addWidget(m_share);
    layout->addLayout(top);

    m_chart = makeElevatedButton(QStringLiteral("Daten als Diagramm anzeigen"), this);
    QFont chartFont = m_chart->font();
    chartFont.setPixelSize(16);
    m_chart->setFont(chartFont);
    m_chart->setMinimumHeight(44);
    m_csv = makeElevatedButton(QStringLiteral("Als CSV exportieren"), this);
    m_csv->setIcon(tintedIcon(QStringLiteral("download"), quellmolchTheme.onPrimary, 20));
    m_csv->setFont(chartFont);
    m_csv->setMinimumHeight(44);
    m_addCare = makeElevatedButton(QStringLiteral("Pflege eintragen"), this);
    m_careLog = makeElevatedButton(QStringLiteral("Pflegebuch"), this);
    m_recalculate = makeElevatedButton(QStringLiteral("Neu berechnen …"), this);
    // The actions wrap onto a second line rather than cut their labels in a narrow window.
    auto* actions = new QWidget(this);
    auto* flow = new FlowLayout(actions);
    for (QPushButton* button : { m_chart, m_csv, m_addCare, m_careLog, m_recalculate }) {
        button->setMinimumHeight(44);
        button->setFont(chartFont);
        button->setParent(actions);
        flow->addWidget(button);
    }
    layout->addWidget(actions);

    m_model = new HistoryTableModel(this);
    m_table = new HistoryTableView(this);
    m_table->setAccessibleName(QStringLiteral("Messwerte"));
    m_table->setModel(m_model);
    layout->addWidget(m_table, 1);

    // QComboBox::activated fires for a choice the user makes, not for setCurrentIndex. Code that
    // moves the selector therefore has to load the history itself, as loadAquariums and
    // selectAquariumById do.
    connect(m_selector, &QComboBox::activated, this, &HistoryPage::selectAquarium);
    connect(m_share, &QPushButton::clicked, this, &HistoryPage::copyReport);
    connect(m_chart, &QPushButton::clicked, this, &HistoryPage::openChart);
    connect(m_csv, &QPushButton::clicked, this, &HistoryPage::exportCsv);
    connect(m_addCare, &QPushButton::clicked, this, &HistoryPage::addCareEvent);
    connect(m_careLog, &QPushButton::clicked, this, &HistoryPage::openCareLog);
    connect(m_recalculate, &QPushButton::clicked, this, &HistoryPage::recalculate);
    connect(m_table, &HistoryTableView::tapped, this, &HistoryPage::onTapped);
    // The view reports a column by index; it is turned into the save's stamp at once, since a
    // stamp still names the same save after columns have come or gone.
    connect(m_table, &HistoryTableView::optionsRequested, this,
        [this](const QModelIndex& index) { showColumnOptions(m_model->stampAt(index.column())); });
    connect(m_table, &HistoryTableView::rowOptionsRequested, this, &HistoryPage::showRowOptions);

    // With no history yet the table already gets its row labels, so it has its shape even when no
    // aquarium can be loaded.
    m_model->show(rowsFor(m_freshwater), nullptr);

    // The shortcut acts while the page or a widget within it has the focus, so another page or
    // window keeps its own Ctrl+Z.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, &HistoryPage::undoLast);

    // When the store does not open, m_store stays empty and the page still comes up: loadAquariums
    // then works on an empty list and nothing is selected.
    if (auto opened = m_context.aquariumStore()) {
        m_store = std::move(opened).value();
    } else {
        qWarning().noquote() << "Aquarien nicht geöffnet:" << opened.error();
    }
    loadAquariums();
}

HistoryPage::~HistoryPage()
{
    // Leaving the page ends the chance to undo a delete.
    if (m_undoNotice)
        m_undoNotice->dismiss();
}

// Fills the selector from the store's summaries and selects the first aquarium. m_choices and the
// selector's entries are built in the same order, so a selector index is also an index into
// m_choices; selectAquarium relies on that.
void HistoryPage::loadAquariums()
{
    const QList<Value> values = m_store ? m_store->summaries() : QList<Value>();
    m_choices = AquariumRecord::listed(values, [](const Value& value) {
        qDebug().noquote() << QStringLiteral("⚠️ Unerwarteter Datentyp in Box: ") + typeName(value);
    });

    m_selector->clear();
    for (const Choice& choice : std::as_const(m_choices))
        m_selector->addItem(choice.name, choice.id);
    // Without an aquarium the selection is emptied, and the other methods test m_selectedId before
    // they use it.
    if (m_choices.isEmpty()) {
        m_selectedId.reset();
        return;
    }
    m_selector->setCurrentIndex(0);
    m_selectedId = m_choices.first().id;
    m_freshwater = m_choices.first().freshwater;
    loadHistory();
}

// Reads the selected aquarium's saves and target ranges and shows them. Also the way back to the
// stored state after a recalculation or an undo, where more than one column may have changed.
void HistoryPage::loadHistory()
{
    if (!m_selectedId)
        return;
    // The preferences may still be loading when the page opens. The method then calls itself again
    // once they are there; it reads m_selectedId afresh at that point, so a choice made in the
    // meantime is the one that gets loaded.
    if (!m_context.prefs.isLoaded()) {
        whenFinished(m_context.prefs.load(), this, [this](const Status&) { loadHistory(); });
        return;
    }
    m_history = m_context.historyOf(*m_selectedId);
    m_model->setTargets(m_context.targetRanges().rangesOf(*m_selectedId));
    showHistory();
}

void HistoryPage::showHistory()
{
    // The model is given the address of m_history, not a list of its own from here. Whoever
    // changes m_history must tell the model afterwards: show for a whole new history, removeStamp
    // or refreshStamp for one save.
    m_model->show(rowsFor(m_freshwater), &m_history);
}

// Takes an index into m_choices and ignores one outside it, such as the -1 of a selector without a
// choice.
void HistoryPage::selectAquarium(int index)
{
    if (index < 0 || index >= m_choices.size())
        return;
    m_selectedId = m_choices.at(index).id;
    m_freshwater = m_choices.at(index).freshwater;
    // Old values and targets are cleared and the empty table shown before loading, because
    // loadHistory may have to wait for the preferences. Otherwise the previous aquarium's numbers
    // would stand under the new name meanwhile.
    m_history = MeasurementHistory();
    m_model->setTargets({});
    showHistory();
    loadHistory();
}

// Returns whether the aquarium is in the list; an unknown id leaves the selection as it was. If it
// is already selected, nothing is reloaded and the answer is still true.
bool HistoryPage::selectAquariumById(const QString& id)
{
    for (int i = 0; i < m_choices.size(); ++i) {
        if (m_choices.at(i).id != id)
            continue;
        if (m_selectedId != id) {
            // Moving the selector emits no activated signal, so selectAquarium is called by hand
            // to bring id, kind of water and history along.
            m_selector->setCurrentIndex(i);
            selectAquarium(i);
        }
        return true;
    }
    return false;
}

void HistoryPage::mousePressEvent(QMouseEvent* event)
{
    // A click beside every control takes the focus away from the field that had it.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// A tap opens the full text in the comment row; on a value it only hints at the long press that
// leads to editing and deleting.
void HistoryPage::onTapped(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (m_model->isCommentRow(index.row())) {
        showComment(m_model->stampAt(index.column()));
        return;
    }
    Notice::show(this, QStringLiteral("Zum Bearbeiten oder Löschen lange drücken"), Notice::kShortMs);
}

// Looks the column up again from the stamp and does nothing if the table no longer has it.
void HistoryPage::showComment(const QString& stamp)
{
    const int column = m_model->columnOf(stamp);
    if (column < 0)
        return;
    ModalDialog dialog(this, QStringLiteral("Kommentar"));
    dialog.setText(m_model->commentAt(column));
    dialog.addButton(QStringLiteral("Schließen"), QDialog::Accepted);
    dialog.exec();
}

// Asks what to do with one save and hands its stamp to editSave or deleteSave. While a write is
// running the question is not even asked, since both would turn the request down.
void HistoryPage::showColumnOptions(const QString& stamp)
{
    // An empty stamp is a column too (older imports have elements beginning with "|").
    if (!m_history.contains(stamp) || m_writing)
        return;
    // Starting at 1 keeps the answers apart from 0, which is QDialog::Rejected: dismissing the
    // dialog gives 0 and "Abbrechen" gives 1, and neither matches Edit (2) or Delete (3).
    enum { Cancel = 1, Edit, Delete };
    QPointer<HistoryPage> self(this);
    int answer = 0;
    {
        // The inner block destroys this dialog before the next step begins, so the edit dialog
        // does not open on top of it. Only the answer outlives the block.
        ModalDialog dialog(this, QStringLiteral("Aktion wählen"));
        dialog.setText(QStringLiteral("Was möchtest du mit dieser Spalte tun?"));
        dialog.addButton(QStringLiteral("Spalte bearbeiten"), Edit);
        dialog.addButton(QStringLiteral("Spalte löschen"), Delete);
        dialog.addButton(QStringLiteral("Abbrechen"), Cancel);
        answer = dialog.exec();
    }
    // exec runs an event loop in which the page itself may be deleted; self is then null and no
    // member may be touched.
    if (!self)
        return;
    if (answer == Edit)
        editSave(stamp);
    else if (answer == Delete)
        deleteSave(stamp);
}

// Opens the menu of one row, which sets a target range for the row's test. The comment row has no
// test and a row without a key cannot be stored, so neither gets a menu.
void HistoryPage::showRowOptions(int row)
{
    const QString key = m_model->rowKey(row);
    if (key.isEmpty() || m_model->isCommentRow(row) || !m_selectedId)
        return;
    // A menu still open from an earlier request is closed first, so that two never stand side by
    // side.
    if (m_rowMenu)
        m_rowMenu->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(m_model->headerData(row, Qt::Vertical).toString());
    QAction* target = menu->addAction(QStringLiteral("Zielbereich festlegen …"));
    // After the menu has closed, so that the dialog does not open inside the menu's own event.
    connect(target, &QAction::triggered, this, [this, key] {
        QMetaObject::invokeMethod(
            this, [this, key] { editTargetRange(key); }, Qt::QueuedConnection);
    });
    m_rowMenu = menu;
    HistoryRowLabels* labels = m_table->rowLabels();
    const int top = labels->sectionViewportPosition(row);
    // By default the menu opens in the middle of the row's label, which suits a request from the
    // keyboard: a label 120 wide and a row 40 high starting at 60 give the point (60, 80). If the
    // mouse pointer is over the labels, its position is taken instead.
    QPoint at = labels->viewport()->mapToGlobal(QPoint(labels->width() / 2, top + labels->sectionSize(row) / 2));
    if (labels->viewport()->rect().contains(labels->viewport()->mapFromGlobal(QCursor::pos())))
        at = QCursor::pos();
    menu->popup(at);
    // The entry is highlighted from the start, so Return chooses it without an arrow key first.
    menu->setActiveAction(target);
}

QMenu* HistoryPage::rowMenu() const
{
    return m_rowMenu;
}

// Lets the user set or remove the target range of one test. The aquarium's id is copied at the
// start, so the write goes to that aquarium whatever is selected when it ends.
void HistoryPage::editTargetRange(const QString& testKey)
{
    if (!m_selectedId)
        return;
    const QString aquariumId = *m_selectedId;
    // Falls back to the key itself when the rows of this kind of water have no such test.
    QString label = testKey;
    for (const PageRow& row : rowsFor(m_freshwater)) {
        if (row.key == testKey)
            label = row.label;
    }
    // A copy of the model's targets, because current points into it and must stay valid while the
    // dialog is open, even when a finished write gives the model new ones.
    const TargetRanges targets = m_model->targets();
    const TargetRange* current = targets.find(testKey);
    QPointer<HistoryPage> self(this);
    QPointer<TargetRangeDialog> open;
    // One write at a time; the dialog closes once the disk has it, and says so when it refused.
    auto write = [this, self, &open, aquariumId](const QFuture<Status>& written) {
        if (open)
            open->setEnabled(false);
        whenFinished(written, this, [this, open, aquariumId](const Status& status) {
            if (open)
                open->setEnabled(true);
            // Done before the status is looked at, so the table shows what the book holds after a
            // failed write as well.
            if (m_selectedId == aquariumId)
                m_model->setTargets(m_context.targetRanges().rangesOf(aquariumId));
            if (!status) {
                Notice::show(
                    open ? open->panel() : static_cast<QWidget*>(this), QStringLiteral("Fehler: ") + status.error());
                return;
            }
            if (open)
                open->done(QDialog::Accepted);
        });
    };
    TargetRangeDialog dialog(
        this, label, testKey, current,
        [&, self](const TargetRange& range) {
            if (self)
                write(m_context.targetRanges().setRange(aquariumId, range));
        },
        [&, self] {
            if (self)
                write(m_context.targetRanges().removeRange(aquariumId, testKey));
        });
    open = &dialog;
    dialog.exec();
}

// The common path for writes to the measurement log: sets m_writing, which makes the other changes
// turn back, and runs done with the result.
void HistoryPage::awaitWrite(const QFuture<Status>& written, std::function<void(const Status&)> done)
{
    m_writing = true;
    whenFinished(written, this, [this, done = std::move(done)](const Status& status) {
        // Cleared before done runs, so that whatever done offers or starts, such as an undo, is
        // not turned away as a second write. historyWritten follows last, when memory and table
        // are up to date.
        m_writing = false;
        done(status);
        emit historyWritten(status.ok());
    });
}

// Removes one save on disk first; the column disappears only once the write has succeeded. What
// was removed is kept, so undoLastDelete can put it back.
void HistoryPage::deleteSave(const QString& stamp)
{
    if (!m_selectedId || m_writing)
        return;
    const MeasurementLog::RemovalChange change = m_context.measurementLog().removeSave(*m_selectedId, stamp);
    awaitWrite(change.written, [this, stamp, removed = change.removal](const Status& status) {
        if (!status) {
            Notice::show(this, QStringLiteral("Fehler: ") + status.error());
            return;
        }
        // The user may have chosen another aquarium while the write ran. Its history must not lose
        // a save of the same stamp, but the delete can still be undone, because removed carries
        // the id of its own aquarium.
        if (m_selectedId == removed.aquariumId) {
            m_history.remove(stamp);
            m_model->removeStamp(stamp);
        }
        m_lastRemoved = removed;
        m_lastChange = LastChange::Delete;
        offerUndo(QStringLiteral("Spalte gelöscht"), &HistoryPage::undoLastDelete);
    });
}

// Shows a notice with an undo button that calls the given method. The notice is kept in
// m_undoNotice, so it can be withdrawn when the undo comes by the shortcut or the page goes away.
void HistoryPage::offerUndo(const QString& text, void (HistoryPage::*undo)())
{
    QPointer<HistoryPage> self(this);
    m_undoNotice
        = Notice::show(this, text, Notice::kUndoMs, Notice::Action { QStringLiteral("Rückgängig"), [self, undo] {
                                                                        if (self)
                                                                            (self.data()->*undo)();
                                                                    } });
}

void HistoryPage::undoLastDelete()
{
    if (!m_lastRemoved || m_writing)
        return;
    // Takes the removal out of the member, so a second press finds nothing and cannot put the save
    // back twice.
    const Removed removed = *std::exchange(m_lastRemoved, std::nullopt);
    // Undo then falls back to the other kept change. After a recalculation followed by a delete,
    // the first Ctrl+Z lands here and sets m_lastChange to Recalculation, and the next one calls
    // undoRecalculation.
    m_lastChange = m_lastRecalculated ? LastChange::Recalculation : LastChange::None;
    if (m_undoNotice)
        m_undoNotice->dismiss();
    undoDelete(removed);
}

// Undoes the newer of the two kept changes. With None it goes to undoLastDelete, which does
// nothing unless a removal is kept.
void HistoryPage::undoLast()
{
    if (m_lastChange == LastChange::Recalculation)
        undoRecalculation();
    else
        undoLastDelete();
}

// Works out new values from the stored lists in a dialog and writes them once the user accepts.
// Both lists are read before the dialog opens, so the plan, the write and the later undo all start
// from the same state.
void HistoryPage::recalculate()
{
    if (!m_selectedId) {
        Notice::show(this, QStringLiteral("Kein Aquarium ausgewählt"));
        return;
    }
    if (m_writing)
        return;
    const QString aquariumId = *m_selectedId;
    const WaterType water = m_freshwater ? WaterType::Freshwater : WaterType::Seawater;
    const QStringList history = prefkeys::historyList(m_context.prefs, aquariumId);
    const QStringList readings = prefkeys::readingsList(m_context.prefs, aquariumId);
    // On the dialog's worker: the preference store may be read from any thread, the tables come
    // from a table store of its own (the shared one caches without a lock).
    PreferenceStore& prefs = m_context.prefs;
    const QString userTables = m_context.assets().userTablesDir();
    RecalculationDialog dialog(this, water, [history, readings, water, &prefs, userTables](bool currentSettings) {
        AssetStore tables(userTables);
        return Recalculation::plan(history, readings, water, prefs, tables, currentSettings);
    });
    QPointer<HistoryPage> self(this);
    dialog.addButton(QStringLiteral("Abbrechen"), QDialog::Rejected);
    dialog.setApplyButton(dialog.addButton(QStringLiteral("Übernehmen"), QDialog::Accepted));
    // Nothing is written on cancel, when the page has gone, or when the plan is empty; in the last
    // case there would be nothing to undo either.
    if (dialog.exec() != QDialog::Accepted || !self || dialog.plan().isEmpty())
        return;
    const RecalculationPlan plan = dialog.plan();
    // Keeps the lists from before and after, with the id of their aquarium. That is all
    // undoRecalculation needs, whichever aquarium is selected by then.
    const Recalculated done { aquariumId, plan.history, plan.readings, history, readings };
    awaitWrite(m_context.measurementLog().replaceLists(aquariumId, history, readings, plan.history, plan.readings),
        [this, done](const Status& status) {
            if (!status) {
                Notice::show(this, QStringLiteral("Fehler: ") + status.error());
                return;
            }
            // loadHistory replaces the whole history, as a recalculation can touch many saves at
            // once.
            if (m_selectedId == done.aquariumId)
                loadHistory();
            m_lastRecalculated = done;
            m_lastChange = LastChange::Recalculation;
            offerUndo(QStringLiteral("Neu berechnet"), &HistoryPage::undoRecalculation);
        });
}

// The counterpart of recalculate: the same replaceLists call with the two pairs of lists swapped,
// so the recalculated lists are now the old state and the earlier ones the new.
void HistoryPage::undoRecalculation()
{
    if (!m_lastRecalculated || m_writing)
        return;
    const Recalculated done = *std::exchange(m_lastRecalculated, std::nullopt);
    m_lastChange = m_lastRemoved ? LastChange::Delete : LastChange::None;
    if (m_undoNotice)
        m_undoNotice->dismiss();
    awaitWrite(m_context.measurementLog().replaceLists(
                   done.aquariumId, done.history, done.readings, done.previousHistory, done.previousReadings),
        [this, done](const Status& status) {
            if (!status) {
                Notice::show(this, QStringLiteral("Fehler: ") + status.error());
                return;
            }
            if (m_selectedId == done.aquariumId)
                loadHistory();
        });
}

// Puts the removed elements back through the log and reloads, which returns the column to its
// place among the others. A removal without elements is ignored.
void HistoryPage::undoDelete(const Removed& removed)
{
    if (m_writing || removed.elements.isEmpty())
        return;
    awaitWrite(m_context.measurementLog().undoRemoval(removed), [this, removed](const Status& status) {
        if (!status) {
            m_lastRemoved = removed; // still there to put back
            Notice::show(this, QStringLiteral("Fehler: ") + status.error());
            return;
        }
        if (m_selectedId == removed.aquariumId)
            loadHistory();
    });
}

// Edits one save in a dialog with a field per row of the table. rows, fields and edits run in
// parallel: index i means the same test in each, so every row must append to both lists.
void HistoryPage::editSave(const QString& stamp)
{
    if (!m_selectedId || m_writing)
        return;
    // A copy of the values, so the dialog does not depend on m_history staying unchanged while it
    // is open. A stamp that is not there gives empty fields.
    const MeasurementValues* shown = m_history.find(stamp);
    const MeasurementValues values = shown ? *shown : MeasurementValues();
    const QList<PageRow> rows = rowsFor(m_freshwater);
    const WaterType water = m_freshwater ? WaterType::Freshwater : WaterType::Seawater;

    ModalDialog dialog(this, QStringLiteral("Messwerte bearbeiten (") + stamp + u')');
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(4);
    auto* returnFilter = new ReturnDropsFocus(&dialog);

    QPlainTextEdit* comment = nullptr;
    QList<QLineEdit*> fields; // beside edits, nullptr in the comment's place
    // What each field shows once filled (the comment field turns a stored no-break space into a
    // blank and "\r\n" into "\n"): a field that still shows it is one the user left alone.
    QList<MeasurementEntry::EditedField> edits;
    for (const PageRow& row : rows) {
        column->addWidget(makeTextLabel(row.label, quellmolchTheme.bodyPx, QFont::Normal, quellmolchTheme.fieldLabel));
        const QString text = MeasurementEntry::editText(values, row.key, water);
        if (row.key == MeasurementEntry::kCommentKey) {
            comment = new QPlainTextEdit(text);
            comment->setAccessibleName(row.label);
            comment->setTabChangesFocus(true);
            comment->setMinimumHeight(72);
            column->addWidget(comment);
            fields.append(nullptr);
            edits.append({ row.key, comment->toPlainText(), {} });
            continue;
        }
        auto* field = new QLineEdit(text);
        field->setAccessibleName(row.label);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
        field->installEventFilter(returnFilter);
        // An edit that does not form an acceptable number empties the whole field. textEdited is
        // emitted for the user's edits alone, so clear does not call this handler again.
        connect(field, &QLineEdit::textEdited, field, [field](const QString& edited) {
            if (!NetVolume::acceptsMeasureText(edited))
                field->clear();
        });
        column->addWidget(field);
        column->addSpacing(8);
        fields.append(field);
        edits.append({ row.key, field->text(), {} });
    }
    scroll->setWidget(content);
    // The fields scroll beyond 420 pixels of height. The width is the window's less 128 for the
    // space around them, kept between 240 and 360: a window of 400 gives 272, one of 300 gives
    // 240, one of 1000 gives 360.
    scroll->setMinimumHeight(std::min(420, content->sizeHint().height() + 4));
    scroll->setMinimumWidth(std::min(360, std::max(240, window()->width() - 2 * 40 - 48)));
    dialog.setContent(scroll);

    // Escape or a click beside the dialog would throw typed values away unasked; "Abbrechen" is
    // the one way to say so.
    dialog.setDismissCheck([&] {
        bool changed = false;
        for (qsizetype i = 0; i < edits.size() && !changed; ++i)
            changed = (fields.at(i) ? fields.at(i)->text() : comment->toPlainText()) != edits.at(i).shown;
        return !changed || ModalDialog::confirmDiscard(&dialog);
    });

    QPointer<HistoryPage> self(this);
    dialog.addButton(QStringLiteral("Abbrechen"), QDialog::Rejected);
    // Saving does not close the dialog at once. It stays open until the write has succeeded, so
    // after an error the typed values are still there for another try; a second press during the
    // write is ignored.
    dialog.addActionButton(QStringLiteral("Speichern"), [&, self] {
        if (!self || m_writing)
            return;
        // Read afresh on each press, since the user may have typed on after a failed attempt.
        // shown stays as first filled in, which keeps untouched fields recognisable.
        for (qsizetype i = 0; i < edits.size(); ++i)
            edits[i].edited = fields.at(i) ? fields.at(i)->text() : comment->toPlainText();
        const QString aquariumId = *m_selectedId;
        const MeasurementLog::Change change = m_context.measurementLog().editSave(aquariumId, stamp, water, edits);
        QPointer<ModalDialog> open(&dialog);
        awaitWrite(change.written, [this, open, stamp, element = change.element, aquariumId](const Status& status) {
            if (!status) {
                Notice::show(
                    open ? open->panel() : static_cast<QWidget*>(this), QStringLiteral("Fehler: ") + status.error());
                return;
            }
            if (m_selectedId == aquariumId) {
                // The table takes its values from the element that was written, not from the text
                // of the fields, so it shows the save as stored. m_history is updated before the
                // model is told to refresh.
                if (auto decoded = MeasurementEntry::decode(element)) {
                    m_history.insert(stamp, decoded->values);
                    m_model->refreshStamp(stamp);
                }
            }
            if (open)
                open->done(QDialog::Accepted);
        });
    });
    dialog.exec();
}

QList<Value> HistoryPage::selectedRecordOnly() const
{
    // The summaries leave the pictures out: only the selected aquarium's picture is read from
    // the file, not one of every aquarium for a report of one.
    if (!m_store || !m_selectedId)
        return {};
    // The summaries serve to find the record's position; the full value, picture included, is then
    // read for that position alone. An id that is not found gives an empty list.
    const std::optional<qsizetype> position = MeasurementReport::recordPosition(m_store->summaries(), *m_selectedId);
    return position ? QList<Value> { m_store->valueAt(int(*position)) } : QList<Value>();
}

// Copies a text report of the selected aquarium to the clipboard and writes its picture to a file
// in the private temporary folder. A reason to stop ends it with a notice before anything is
// written or copied.
void HistoryPage::copyReport()
{
    MeasurementReport::Input input;
    input.selectedId = m_selectedId;
    input.freshwater = m_freshwater;
    input.history = &m_history;
    input.storeValues = selectedRecordOnly();
    input.storedVersion = prefkeys::version(m_context.prefs);
    input.programVersion = QCoreApplication::applicationVersion();
    const MeasurementReport::Outcome report = MeasurementReport::buildReport(input);
    if (report.stop) {
        switch (*report.stop) {
        case MeasurementReport::Stop::NoAquariumSelected:
            Notice::show(this, QStringLiteral("Kein Aquarium ausgewählt"));
            break;
        case MeasurementReport::Stop::NoHistory:
            Notice::show(this, QStringLiteral("Keine Messdaten vorhanden"));
            break;
        case MeasurementReport::Stop::AquariumNotFound:
            Notice::show(this, QStringLiteral("Aquarium-Daten nicht gefunden"));
            break;
        case MeasurementReport::Stop::NoValues:
            Notice::show(this, QStringLiteral("Keine Messwerte gefunden"));
            break;
        }
        return;
    }

    // Trouble with the picture does not hold back the report: the text is copied in any case, and
    // the error is added to the closing notice.
    QString pictureError;
    if (!report.picture.isEmpty()) {
        const QString folder = m_context.folders.privateTempDir();
        const QString type = MeasurementReport::detectPictureType(report.picture);
        // The clock's milliseconds times 1000 go into the name, so the last three digits of that
        // number are zero: 1700000000000 becomes 1700000000000000.
        const QString name = MeasurementReport::pictureFileName(
            QStringLiteral("aquarium"), m_context.clock.now().toMSecsSinceEpoch() * 1000, type);
        if (folder.isEmpty()) {
            pictureError = QStringLiteral("Kein privater temporärer Ordner");
        } else {
            const QString path = folder + u'/' + name;
            if (const Status written = writeFileAtomically(path, report.picture); !written) {
                pictureError = written.error();
                qWarning().noquote() << "Aquarienbild nicht geschrieben:" << pictureError;
            } else {
                qDebug().noquote() << QStringLiteral("Teile Datei: ") + path.section(u'\\', -1)
                        + QStringLiteral(", Pfad: ") + path + QStringLiteral(", Größe: ")
                        + QString::number(QFileInfo(path).size()) + QStringLiteral(" bytes");
            }
        }
    }
    m_context.clipboard.setText(report.text);
    Notice::show(this,
        pictureError.isEmpty()
            ? QStringLiteral("In die Zwischenablage kopiert")
            : QStringLiteral("In die Zwischenablage kopiert (Bild nicht gespeichert: ") + pictureError + u')');
}

// Exports the history as it stands in memory, with the rows of the table. Having no aquarium and
// having no saves are told apart, so the notice says which it is.
void HistoryPage::exportCsv()
{
    if (!m_selectedId) {
        Notice::show(this, QStringLiteral("Kein Aquarium ausgewählt"));
        return;
    }
    if (m_history.isEmpty()) {
        Notice::show(this, QStringLiteral("Keine Messdaten vorhanden"));
        return;
    }
    QString name;
    for (const Choice& choice : std::as_const(m_choices)) {
        if (choice.id == *m_selectedId)
            name = choice.name;
    }
    // Built before the file dialog opens, so the file holds the saves as they were when the button
    // was pressed.
    const QByteArray bytes = HistoryCsv::build(m_history, rowsFor(m_freshwater));
    const std::optional<QString> path
        = m_context.fileDialogs.saveFile(this, QStringLiteral("Messwerte als CSV speichern"),
            HistoryCsv::suggestedFileName(name), { QStringLiteral("CSV (*.csv)") });
    // Cancelling the file dialog gives no path and ends quietly, without a notice.
    if (!path)
        return;
    if (const Status written = writeFileAtomically(*path, bytes); !written) {
        qWarning().noquote() << "CSV nicht geschrieben:" << written.error();
        Notice::show(this, QStringLiteral("Fehler: ") + written.error());
        return;
    }
    Notice::show(this, QStringLiteral("CSV gespeichert unter:\n") + *path);
}

// The name for the chart and care pages. "Unbekannt" stands in when nothing is selected, the id is
// not in the list, or the aquarium's name is empty.
QString HistoryPage::selectedName() const
{
    QString name = QStringLiteral("Unbekannt");
    for (const Choice& choice : std::as_const(m_choices)) {
        if (m_selectedId && choice.id == *m_selectedId)
            name = choice.name.isEmpty() ? name : choice.name;
    }
    return name;
}

void HistoryPage::openChart()
{
    if (!m_selectedId) {
        Notice::show(this, QStringLiteral("Kein Aquarium ausgewählt"));
        return;
    }
    // The chart page gets id, name and kind of water as they are now, so a later choice in the
    // selector here does not reach it through these values.
    PageStack::open(this, new ChartPage(m_context, *m_selectedId, selectedName(), m_freshwater));
}

void HistoryPage::addCareEvent()
{
    if (!m_selectedId) {
        Notice::show(this, QStringLiteral("Kein Aquarium ausgewählt"));
        return;
    }
    QPointer<HistoryPage> self(this);
    // The nullopt asks for a new event rather than the change of an existing one. The callback may
    // come after the page has gone, so it checks self before showing its notice there.
    CareEventDialog::ask(this, m_context, *m_selectedId, std::nullopt, [self](const CareEvent&) {
        if (self)
            Notice::show(self, QStringLiteral("Pflege eingetragen"));
    });
}

void HistoryPage::openCareLog()
{
    if (!m_selectedId) {
        Notice::show(this, QStringLiteral("Kein Aquarium ausgewählt"));
        return;
    }
    PageStack::open(this, new CareLogPage(m_context, *m_selectedId, selectedName()));
}

} // namespace qm
