#include "ui/widgets/custom_timer_dialog.h"

#include "ui/widgets/digit_field.h"
#include "ui/widgets/notice.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qm {

namespace {

// As tall as its content while the window has room for it; in a lower window the steps scroll
// and the buttons stay in sight.
class FittingScroll final : public QScrollArea {
public:
    explicit FittingScroll(QWidget* content)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(content);
        content->installEventFilter(this);
    }

    QSize sizeHint() const override
    {
        const QSize content = widget()->sizeHint();
        return { content.width() + verticalScrollBar()->sizeHint().width(), content.height() };
    }
    QSize minimumSizeHint() const override { return { widget()->minimumSizeHint().width(), 60 }; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry(); // a step field more or less
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

// A field under its label, in a box of their own so that both go together; the field is named
// after the label for screen readers.
DigitField* labelledField(const QString& label, QVBoxLayout* column)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(4);
    auto* caption = new QLabel(label, box);
    caption->setProperty("variant", QStringLiteral("fieldLabel"));
    auto* field = new DigitField(0, box);
    field->setAccessibleName(label);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    column->addWidget(box);
    // The done key only ends the typing, it does not answer the dialog.
    QObject::connect(field, &QLineEdit::returnPressed, field, &QWidget::clearFocus);
    return field;
}

} // namespace

CustomTimerDialog::CustomTimerDialog(QWidget* parent)
    : ModalDialog(parent, QStringLiteral("Eigenen Test konfigurieren"))
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_count = labelledField(QStringLiteral("Anzahl der Schritte"), column);
    connect(m_count, &QLineEdit::textChanged, this, &CustomTimerDialog::updateStepFields);

    m_durationColumn = new QVBoxLayout;
    m_durationColumn->setContentsMargins(0, 0, 0, 0);
    m_durationColumn->setSpacing(4);
    column->addLayout(m_durationColumn);

    m_automatic = new QCheckBox(QStringLiteral("Automatisch weiterschalten"), body);
    m_automatic->setAccessibleName(m_automatic->text());
    column->addWidget(m_automatic);
    setContent(new FittingScroll(body));
    m_count->setFocus();

    const QList<QPushButton*> buttons { addActionButton(QStringLiteral("Okay"), [this] { confirm(); }),
        addButton(QStringLiteral("Abbrechen"), QDialog::Rejected) };
    for (QPushButton* button : buttons) {
        button->setAutoDefault(false); // Enter in a field must not press a button
    }
}

void CustomTimerDialog::updateStepFields()
{
    const StepTimer::StepCount count = StepTimer::customStepCount(m_count->text());
    if (count.correctedText && m_count->text() != *count.correctedText) {
        m_count->setFilteredText(*count.correctedText); // comes back here with the corrected text
        return;
    }
    for (DigitField* field : std::as_const(m_durations)) {
        delete field->parentWidget();
    }
    m_durations.clear();
    QWidget* previous = m_count;
    for (int step = 1; step <= count.count; ++step) {
        DigitField* field = labelledField(QStringLiteral("Dauer Schritt %1 (Sekunden)").arg(step), m_durationColumn);
        m_durations.append(field);
        setTabOrder(previous, field); // Tab goes through the steps in order, then to the check box
        previous = field;
    }
    setTabOrder(previous, m_automatic);
    update(); // the panel changed its height: the shadow around it too
}

void CustomTimerDialog::confirm()
{
    QStringList durations;
    for (const DigitField* field : std::as_const(m_durations)) {
        durations.append(field->text());
    }
    const Result<StepTimerDefinition> timer
        = StepTimer::customTimer(m_count->text(), durations, m_automatic->isChecked());
    if (!timer) {
        Notice::show(panel(), timer.error());
        return;
    }
    const StepTimerDefinition definition = timer.value();
    accept();
    emit timerConfigured(definition);
}

} // namespace qm
