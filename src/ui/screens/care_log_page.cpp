/*
 * Shows one aquarium's care events, newest first, and lets the user add, edit, delete and export
 * them. m_events is the list on screen; reload() replaces it and rebuilds every row, so entries
 * are addressed by their stamp and not by pointer or index. Deleting and undoing share m_writing,
 * which keeps a second change from starting while one is being written, and m_lastRemoved, which
 * holds what undo can put back. logWritten tells listeners how a write ended.
 */
#include "ui/screens/care_log_page.h"

#include "platform/file_dialogs.h"
#include "storage/atomic_file.h"
#include "storage/care_book.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/screens/care_event_dialog.h"
#include "ui/theme.h"
#include "ui/when_finished.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/scroll_column.h"
#include "ui/widgets/text_label.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <utility>

namespace qm {

// The title is built from m_name because shownName has been moved from by then. This relies on
// m_name being declared before m_title, as members are initialised in the order of their
// declaration.
CareLogPage::CareLogPage(AppContext& context, QString aquariumId, QString shownName, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_aquariumId(std::move(aquariumId))
    , m_name(std::move(shownName))
    , m_title(QStringLiteral("Pflegebuch – ") + m_name)
{
    setAccessibleName(m_title);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new AppBar(this);
    m_bar->addBackButton();
    m_bar->setTitle(m_title);
    connect(m_bar, &AppBar::backRequested, this, [this] { PageStack::close(this); });
    layout->addWidget(m_bar);

    auto* scroll = new ScrollColumn(QMargins(16, 16, 16, 16), this);
    layout->addWidget(scroll, 1);
    QVBoxLayout* column = scroll->column();
    QWidget* content = scroll->content();
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    m_add = makeElevatedButton(QStringLiteral("Pflege eintragen"), content);
    m_add->setMinimumHeight(40);
    m_csv = makeElevatedButton(QStringLiteral("Als CSV exportieren"), content);
    m_csv->setIcon(tintedIcon(QStringLiteral("download"), quellmolchTheme.onPrimary, 20));
    m_csv->setMinimumHeight(40);
    actions->addWidget(m_add, 1);
    actions->addWidget(m_csv, 1);
    column->addLayout(actions);
    column->addSpacing(16);
    m_list = new QWidget(content);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    column->addWidget(m_list);
    column->addStretch(1);

    connect(m_add, &QPushButton::clicked, this, &CareLogPage::addEvent);
    connect(m_csv, &QPushButton::clicked, this, &CareLogPage::exportCsv);
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    // Ctrl+Z or its platform equivalent works only while the focus is on this page or inside it,
    // so it does not undo a deletion from elsewhere in the window.
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, &CareLogPage::undoLastDelete);

    if (m_context.prefs.isLoaded())
        reload();
    else
        whenFinished(m_context.prefs.load(), this, [this](const Status&) { reload(); });
}

CareLogPage::~CareLogPage()
{
    // The notice offers an undo that acts on this page, so it must not outlast it.
    if (m_undoNotice)
        m_undoNotice->dismiss();
}

// Builds the text for a row, which also serves as the description of its buttons. An unreadable
// time falls back to the raw stamp and an empty kind to "Sonstiges"; an empty amount is left out
// together with its separator, and a note goes on a line of its own.
QString CareLogPage::describe(const CareEvent& event)
{
    const QDateTime time = CareLog::timeOf(event);
    QStringList head { time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : event.stamp };
    head << (event.kind.isEmpty() ? QStringLiteral("Sonstiges") : event.kind);
    if (!event.amount.isEmpty())
        head << event.amount;
    QString text = head.join(QStringLiteral(" · "));
    if (!event.note.isEmpty())
        text += u'\n' + event.note;
    return text;
}

void CareLogPage::reload()
{
    m_events = CareLog::newestFirst(m_context.careBook().eventsOf(m_aquariumId));
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        // Each row is one frame, so deleting it takes its label and buttons along. This happens at
        // once, which focusEntry() relies on.
        delete item->widget();
        delete item;
    }
    if (m_events.isEmpty()) {
        m_listLayout->addWidget(makeTextLabel(QStringLiteral("Noch keine Pflege eingetragen."),
            quellmolchTheme.bodyLargePx, QFont::Normal, quellmolchTheme.fieldLabel, m_list));
        return;
    }
    for (const CareEvent& event : std::as_const(m_events)) {
        auto* entry = new QFrame(m_list);
        entry->setFrameShape(QFrame::StyledPanel);
        // The name limits the style to the frame. QLabel is a QFrame too, and a rule without the
        // selector would put a border around the text as well.
        entry->setObjectName(QStringLiteral("careEntry"));
        entry->setStyleSheet(
            QStringLiteral("#careEntry { background: white; border: 1px solid %1; border-radius: 6px; }")
                .arg(cssColor(quellmolchTheme.divider)));
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(12, 8, 8, 8);
        const QString text = describe(event);
        QLabel* label = makeTextLabel(text, quellmolchTheme.bodyPx, QFont::Normal, QColor(), entry);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(label, 1);
        QPushButton* edit = makeTextButton(QStringLiteral("Bearbeiten"), entry);
        QPushButton* remove = makeTextButton(QStringLiteral("Löschen"), entry);
        // Each button says which event it acts on; its shown text alone would not.
        edit->setAccessibleDescription(text);
        remove->setAccessibleDescription(text);
        row->addWidget(edit);
        row->addWidget(remove);
        // Copied for the handlers, since `event` refers into m_events, which the next reload()
        // replaces.
        const QString stamp = event.stamp;
        connect(edit, &QPushButton::clicked, this, [this, stamp] { editEvent(stamp); });
        connect(remove, &QPushButton::clicked, this, [this, stamp] { deleteEvent(stamp); });
        m_listLayout->addWidget(entry);
    }
}

void CareLogPage::addEvent()
{
    ask(std::nullopt);
}

void CareLogPage::editEvent(const QString& stamp)
{
    // Searched anew by stamp; if the event is no longer listed, nothing happens. ask() receives a
    // copy, so a reload while the dialog is open does not pull the event away.
    const auto found
        = std::find_if(m_events.cbegin(), m_events.cend(), [&stamp](const CareEvent& e) { return e.stamp == stamp; });
    if (found != m_events.cend())
        ask(*found);
}

void CareLogPage::ask(const std::optional<CareEvent>& current)
{
    // No dialog opens while a deletion or an undo is still being written.
    if (m_writing)
        return;
    QPointer<CareLogPage> self(this);
    // Runs only after a successful write, hence the fixed true; the dialog reports failures
    // itself. The page may have been closed by then, so it is reached through the guarded pointer.
    CareEventDialog::ask(this, m_context, m_aquariumId, current, [self](const CareEvent&) {
        if (self) {
            self->reload();
            emit self->logWritten(true);
        }
    });
}

// Deletes without asking first and offers an undo afterwards. The row stays on screen until the
// write has succeeded, so a failure needs no repair of the list.
void CareLogPage::deleteEvent(const QString& stamp)
{
    if (m_writing)
        return;
    m_writing = true;
    const CareBook::RemovalChange change = m_context.careBook().removeEvent(m_aquariumId, stamp);
    whenFinished(change.written, this, [this, removal = change.removal](const Status& status) {
        // Cleared before anything else, so that neither outcome leaves the page locked.
        m_writing = false;
        emit logWritten(status.ok());
        if (!status) {
            Notice::show(this, QStringLiteral("Fehler: ") + status.error());
            return;
        }
        // Looked up before reload(), while m_events still holds the deleted event. Deleting index
        // 2 of 5 puts the focus on the new index 2; deleting index 4 leaves four rows, and
        // focusEntry() goes to index 3. max() turns "not found" into the first row.
        const qsizetype place = std::max<qsizetype>(0, indexOf(removal));
        reload();
        // The pressed button went with its entry; the keyboard goes on at the entry that took
        // its place (or the one before), not nowhere.
        focusEntry(place, QStringLiteral("Löschen"));
        // Holds one removal, so a later deletion replaces it and the earlier one can no longer be
        // undone here.
        m_lastRemoved = removal;
        QPointer<CareLogPage> self(this);
        m_undoNotice = Notice::show(this, QStringLiteral("Eintrag gelöscht"), Notice::kUndoMs,
            Notice::Action { QStringLiteral("Rückgängig"), [self] {
                                if (self)
                                    self->undoLastDelete();
                            } });
    });
}

// Decodes the first removed element and compares stamps. The result is -1 when nothing was
// removed, the element does not decode or the event is not listed; callers clamp that before using
// it as an index.
qsizetype CareLogPage::indexOf(const CareBook::Removal& removal) const
{
    if (removal.elements.isEmpty())
        return -1;
    const std::optional<CareEvent> gone = CareLog::decode(removal.elements.constFirst().second);
    for (qsizetype i = 0; gone && i < m_events.size(); ++i) {
        if (m_events.at(i).stamp == gone->stamp)
            return i;
    }
    return -1;
}

void CareLogPage::focusEntry(qsizetype index, const QString& button)
{
    // Finds just the new buttons, because reload() has already deleted the old ones. They are
    // matched by their shown text, so the name passed in has to equal the one set in reload().
    // `index` must not be negative; too large a value ends at the last row, and an empty list
    // sends the focus to m_add.
    const QList<QPushButton*> buttons = m_list->findChildren<QPushButton*>();
    QList<QPushButton*> matching;
    for (QPushButton* b : buttons) {
        if (b->text() == button)
            matching << b;
    }
    // findChildren keeps the order of creation, which is the listed order.
    if (!matching.isEmpty())
        matching.at(std::min(index, matching.size() - 1))->setFocus(Qt::OtherFocusReason);
    else
        m_add->setFocus(Qt::OtherFocusReason);
}

void CareLogPage::undoLastDelete()
{
    if (!m_lastRemoved || m_writing)
        return;
    // Taken out before the write starts, so the shortcut and the notice's button cannot put the
    // same event back twice. A failed write stores it again.
    const CareBook::Removal removal = *std::exchange(m_lastRemoved, std::nullopt);
    if (m_undoNotice)
        m_undoNotice->dismiss();
    if (removal.elements.isEmpty())
        return;
    m_writing = true;
    whenFinished(m_context.careBook().undoRemoval(removal), this, [this, removal](const Status& status) {
        m_writing = false;
        emit logWritten(status.ok());
        if (!status) {
            m_lastRemoved = removal; // still there to put back
            Notice::show(this, QStringLiteral("Fehler: ") + status.error());
            return;
        }
        // Read before reload(), which deletes the focused button if it is in the list.
        const bool hadFocus = m_list->isAncestorOf(QApplication::focusWidget());
        reload();
        // Moves the focus only if it was in the list or is nowhere now; a user who has gone on to
        // another control is left there. Unlike after a deletion, the index is looked up after
        // reload(), since the restored event appears only in the new list.
        if (hadFocus || !QApplication::focusWidget())
            focusEntry(std::max<qsizetype>(0, indexOf(removal)), QStringLiteral("Löschen"));
    });
}

// Exports the events as last loaded into m_events, without asking the care book again. An empty
// list is reported before a file name is asked for, and cancelling the file dialog ends without a
// message.
void CareLogPage::exportCsv()
{
    if (m_events.isEmpty()) {
        Notice::show(this, QStringLiteral("Keine Pflege eingetragen"));
        return;
    }
    const std::optional<QString> path
        = m_context.fileDialogs.saveFile(this, QStringLiteral("Pflegebuch als CSV speichern"),
            CareLog::suggestedCsvName(m_name), { QStringLiteral("CSV (*.csv)") });
    if (!path)
        return;
    // A failure goes to the log as well as to the user, and the message naming the saved file
    // appears only once the write has succeeded.
    if (const Status written = writeFileAtomically(*path, CareLog::csv(m_events)); !written) {
        qWarning().noquote() << "CSV nicht geschrieben:" << written.error();
        Notice::show(this, QStringLiteral("Fehler: ") + written.error());
        return;
    }
    Notice::show(this, QStringLiteral("CSV gespeichert unter:\n") + *path);
}

} // namespace qm
