/*
 * Shows a small form for one care event and saves it through the care book. ask() runs the dialog
 * and blocks until it closes, while the write reports back through a callback. The dialog stays
 * open and disabled until then: success closes it and calls `written`, failure enables it again
 * with the input intact. typedEvent() and typedTime() read the fields both for saving and for
 * noticing unsaved changes.
 */
#include "ui/screens/care_event_dialog.h"

#include "core/clock.h"
#include "storage/care_book.h"
#include "ui/app_context.h"
#include "ui/theme.h"
#include "ui/when_finished.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/text_label.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

const QString kTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");

} // namespace

CareEventDialog::CareEventDialog(QWidget* parent, const std::optional<CareEvent>& current, const QDateTime& now)
    : ModalDialog(parent, current ? QStringLiteral("Pflege bearbeiten") : QStringLiteral("Pflege eintragen"))
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Adds a label and its field to the column, so the order of the calls is the order on screen.
    // The buddy link lets a mnemonic in the label reach the field, and the accessible name gives
    // screen readers the same caption.
    auto caption = [&](const QString& text, QWidget* field) {
        QLabel* label = makeTextLabel(text, quellmolchTheme.bodyPx, QFont::Normal, quellmolchTheme.fieldLabel, form);
        label->setBuddy(field);
        field->setAccessibleName(text);
        column->addWidget(label);
        column->addWidget(field);
        column->addSpacing(8);
    };

    m_kind = new QComboBox(form);
    m_kind->addItems(CareLog::kinds());
    m_kind->setMinimumHeight(36);
    // A kind another program wrote stays what it was.
    if (current && !current->kind.isEmpty() && m_kind->findText(current->kind) < 0)
        m_kind->addItem(current->kind);
    // findText() returns -1 for an empty kind, which has not been added above; max() turns that
    // into the first entry.
    if (current)
        m_kind->setCurrentIndex(std::max(0, m_kind->findText(current->kind)));
    caption(QStringLiteral("Art"), m_kind);

    m_amount = new QLineEdit(current ? current->amount : QString(), form);
    m_amount->setPlaceholderText(QStringLiteral("z. B. 30 % oder 5 ml"));
    caption(QStringLiteral("Menge"), m_amount);

    m_note = new QLineEdit(current ? current->note : QString(), form);
    caption(QStringLiteral("Notiz"), m_note);

    m_time = new QDateTimeEdit(form);
    m_time->setDisplayFormat(kTimeFormat);
    m_time->setCalendarPopup(true);
    // An event whose time cannot be read is shown with `now` instead of an invalid time.
    const QDateTime shown = current && CareLog::timeOf(*current).isValid() ? CareLog::timeOf(*current) : now;
    m_time->setDateTime(shown);
    m_time->setMinimumHeight(36);
    caption(QStringLiteral("Zeitpunkt"), m_time);
    setContent(form);

    // The state to compare with is read back from the filled fields, not from `current`. The
    // fields trim their text and carry no stamp, so a stored note with a trailing space would
    // otherwise look like a change nobody made. It has to stay below the last field set up.
    const CareEvent before = typedEvent();
    const QDateTime beforeTime = typedTime();
    setDismissCheck([this, before, beforeTime] {
        return (typedEvent() == before && typedTime() == beforeTime) || ModalDialog::confirmDiscard(this);
    });
}

CareEvent CareEventDialog::typedEvent() const
{
    // The stamp stays empty; on a change ask() hands over the old stamp and the time separately.
    return { QString(), m_kind->currentText(), m_amount->text().trimmed(), m_note->text().trimmed() };
}

QDateTime CareEventDialog::typedTime() const
{
    // The field shows minutes; the seconds it was given stay unless the user changes the time.
    return m_time->dateTime();
}

void CareEventDialog::ask(QWidget* parent, AppContext& context, const QString& aquariumId,
    const std::optional<CareEvent>& current, std::function<void(const CareEvent&)> written)
{
    CareEventDialog dialog(parent, current, context.clock.now());
    // The callback below may run after the dialog or the parent has gone, so it holds both as
    // guarded pointers and checks them before use.
    QPointer<CareEventDialog> open(&dialog);
    QPointer<QWidget> owner(parent);
    dialog.addButton(QStringLiteral("Abbrechen"), QDialog::Rejected);
    QPushButton* save = dialog.addActionButton(QStringLiteral("Speichern"), [&] {
        CareBook& book = context.careBook();
        const CareBook::Change change = current
            ? book.editEvent(aquariumId, current->stamp, dialog.typedEvent(), dialog.typedTime())
            : book.addEvent(aquariumId, dialog.typedEvent(), dialog.typedTime());
        // Blocks a second save and further typing while the write is under way.
        dialog.setEnabled(false);
        // Tied to the parent, or to the care book without one, rather than to the dialog, so the
        // outcome can still be handled once the dialog is closed. The event is captured by value
        // because the fields cannot be read by then.
        whenFinished(change.written, owner ? owner.data() : static_cast<QObject*>(&context.careBook()),
            [open, owner, written, event = change.event](const Status& status) {
                if (open)
                    open->setEnabled(true);
                if (!status) {
                    if (open || owner)
                        Notice::show(open ? open->panel() : owner.data(), QStringLiteral("Fehler: ") + status.error());
                    return;
                }
                if (open)
                    open->done(QDialog::Accepted);
                if (written)
                    written(event);
            });
    });
    // Enter in a field saves, as in any small form.
    save->setDefault(true);
    // Blocks in its own event loop, which keeps the locals captured by reference alive for as long
    // as the save button can be pressed.
    dialog.exec();
}

} // namespace qm
