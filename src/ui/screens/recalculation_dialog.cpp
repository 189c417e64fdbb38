/*
 * Previews which stored values a recalculation would change and keeps the apply button in step
 * with that preview. Each refresh runs the plan function on a worker thread with the checkbox
 * state, and the watcher's finished signal brings the plan back to the GUI thread for display. One
 * run is active at a time; toggles during it are merged into a single follow-up run.
 */
#include "ui/screens/recalculation_dialog.h"

#include "ui/theme.h"
#include "ui/widgets/text_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace qm {

RecalculationDialog::RecalculationDialog(
    QWidget* parent, WaterType water, std::function<RecalculationPlan(bool)> planFor)
    : ModalDialog(parent, QStringLiteral("Neu berechnen"))
    , m_water(water)
    , m_planFor(std::move(planFor))
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_current = new QCheckBox(QStringLiteral("Aktuelle Einstellungen verwenden"), body);
    column->addWidget(m_current);
    // A read-only text the keyboard can enter and a screen reader can read line by line.
    m_changes = new QPlainTextEdit(body);
    m_changes->setReadOnly(true);
    m_changes->setAccessibleName(QStringLiteral("Änderungen"));
    m_changes->setTabChangesFocus(true);
    m_changes->setMinimumHeight(160);
    m_changes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    column->addWidget(m_changes);
    m_summary = makeTextLabel(QString(), quellmolchTheme.bodyPx, QFont::Normal, QColor(), body);
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    setContent(body);
    connect(m_current, &QCheckBox::toggled, this, &RecalculationDialog::refresh);
    connect(&m_job, &QFutureWatcherBase::finished, this, [this] {
        m_busy = false;
        // The result is already outdated here, so it is dropped. m_busy must be cleared first, or
        // refresh() would only set m_again and return. Three toggles during one run cause one
        // further run, with the final checkbox state.
        if (m_again) {
            m_again = false;
            refresh();
            return;
        }
        if (m_job.future().resultCount() > 0)
            showPlan(m_job.result());
    });
    // Comes after the connections so that the finished signal of this first run has a receiver.
    refresh();
}

RecalculationDialog::~RecalculationDialog()
{
    // Blocks until a running calculation ends, so none started here outlives the dialog.
    m_job.waitForFinished();
}

bool RecalculationDialog::currentSettings() const
{
    return m_current->isChecked();
}

// Works before, during or after a run: the button is enabled only if a non-empty plan is held.
// Null is accepted.
void RecalculationDialog::setApplyButton(QPushButton* button)
{
    m_apply = button;
    if (m_apply)
        m_apply->setEnabled(!m_plan.isEmpty());
}

QStringList RecalculationDialog::shownLines() const
{
    // Two changes give four lines, two from here and two from the summary.
    QStringList lines = m_changes->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    lines += m_summary->text().split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

void RecalculationDialog::refresh()
{
    if (m_busy) {
        m_again = true;
        return;
    }
    m_busy = true;
    // Dropping the old plan keeps a button set during the run disabled.
    m_plan = {};
    if (m_apply)
        m_apply->setEnabled(false);
    m_changes->setPlainText(QStringLiteral("Wird berechnet …"));
    m_summary->clear();
    m_job.setFuture(QtConcurrent::run(m_planFor, m_current->isChecked()));
}

void RecalculationDialog::showPlan(const RecalculationPlan& plan)
{
    m_plan = plan;
    QStringList lines;
    for (const RecalculatedValue& change : std::as_const(m_plan.changes))
        lines << Recalculation::describe(change, m_water);
    if (lines.isEmpty())
        lines << QStringLiteral("Alle Werte stimmen mit den aktuellen Tabellen überein.");
    m_changes->setPlainText(lines.join(u'\n'));
    QStringList summary;
    summary << QString::number(m_plan.savesWithoutReadings)
            + QStringLiteral(" ältere Messungen ohne gespeicherte Rohwerte bleiben unverändert.");
    summary << QString::number(m_plan.valuesWithoutTable)
            + QStringLiteral(" Werte ohne passende Tabelle bleiben unverändert.");
    m_summary->setText(summary.join(u'\n'));
    if (m_apply)
        m_apply->setEnabled(!m_plan.isEmpty());
    emit planShown();
}

} // namespace qm
