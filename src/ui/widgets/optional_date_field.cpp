/*
 * Keeps an optional date behind a button that opens a modal calendar, with a second button that
 * takes the date away. The calendar, the clear button and outside callers all go through setDate,
 * which stores the value and lets refresh derive text, colour and the clear button's visibility
 * from m_date. The two user paths emit dateEdited after setDate, so listeners already read the new
 * value. setDate itself emits nothing, so a form can fill the field without that looking like an
 * edit.
 */
#include "ui/widgets/optional_date_field.h"

#include "ui/theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/modal_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace qm {

namespace {

const QString kShownFormat = QStringLiteral("dd.MM.yyyy");

// Like the text fields around it; the invitation in the hint colour, a date in the text colour.
QString fieldStyle(const QColor& textColor)
{
    const Theme& t = quellmolchTheme;
    // The focused border is 1px thicker and the padding 1px smaller, so the text does not shift: 1
    // + 8 and 2 + 7 both put it 9px from the left edge.
    return QStringLiteral("QPushButton { background-color: %1; color: %2; font-weight: normal; text-align: left;"
                          " border: 1px solid %3; border-radius: 4px; padding: 6px 8px; }"
                          "QPushButton:hover { background-color: %4; }"
                          "QPushButton:focus { border: 2px solid %5; padding: 5px 7px; }")
        .arg(
            cssColor(t.background), cssColor(textColor), cssColor(t.outline), cssColor(t.surface), cssColor(t.primary));
}

} // namespace

OptionalDateField::OptionalDateField(const QString& name, QDate today, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_today(today)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    // A button, because nothing is typed into it.
    m_field = new QPushButton(this);
    m_field->setAccessibleName(name);
    m_field->setCursor(Qt::PointingHandCursor);
    m_field->setIcon(tintedIcon(QStringLiteral("calendar"), quellmolchTheme.fieldLabel, 20));
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_field, &QPushButton::clicked, this, &OptionalDateField::openCalendar);
    row->addWidget(m_field, 1);

    m_clear = makeIconButton(QStringLiteral("close"), QStringLiteral("Datum entfernen"), this);
    m_clear->setIcon(tintedIcon(QStringLiteral("close"), quellmolchTheme.icon));
    connect(m_clear, &QToolButton::clicked, this, [this] {
        setDate(std::nullopt);
        // setDate has just hidden the clear button, so the focus is put on the field rather than
        // left for Qt to move elsewhere.
        m_field->setFocus(Qt::OtherFocusReason);
        emit dateEdited();
    });
    row->addWidget(m_clear);
    refresh();
}

void OptionalDateField::setDate(std::optional<QDate> date)
{
    // An invalid QDate counts as no date, so m_date is either empty or valid and refresh can
    // format it without a further check.
    m_date = date && date->isValid() ? date : std::nullopt;
    refresh();
}

void OptionalDateField::refresh()
{
    m_field->setText(m_date ? m_date->toString(kShownFormat) : QStringLiteral("Datum wählen"));
    // The accessible name stays the field's label, so the chosen date is offered as the
    // description, which is empty while there is none.
    m_field->setAccessibleDescription(m_date ? m_date->toString(kShownFormat) : QString());
    m_field->setStyleSheet(fieldStyle(m_date ? quellmolchTheme.bodyText : quellmolchTheme.hint));
    m_clear->setVisible(m_date.has_value());
}

void OptionalDateField::openCalendar()
{
    ModalDialog dialog(this, m_name);
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    calendar->setSelectedDate(m_date.value_or(m_today));
    dialog.setContent(calendar);
    dialog.addButton(QStringLiteral("Abbrechen"), QDialog::Rejected);
    dialog.addButton(QStringLiteral("OK"), QDialog::Accepted);
    // A double click or Enter on a day chooses it at once.
    connect(calendar, &QCalendarWidget::activated, &dialog, [&dialog] { dialog.done(QDialog::Accepted); });
    // exec runs an event loop of its own in which this field may be deleted; the pointer is then
    // null and the return below keeps setDate from touching a dead object.
    QPointer<OptionalDateField> self(this);
    const int answer = dialog.exec();
    if (!self || answer != QDialog::Accepted) {
        return;
    }
    setDate(calendar->selectedDate());
    emit dateEdited();
}

} // namespace qm
