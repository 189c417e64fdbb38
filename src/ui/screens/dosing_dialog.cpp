/*
 * Asks for the aquarium's volume, the supplement's strength and the target value, and shows the
 * resulting doses while the user types. The caller's facts fill the fields at the start and also
 * supply the unit, the slope and the newest value, which cannot be changed here. Each change of a
 * field runs recalculate, which reads all four fields again and passes them to Dosing. The dialog
 * stores nothing itself: the caller reads typedStrength after it has closed.
 */
#include "ui/screens/dosing_dialog.h"

#include "core/decimal_text.h"
#include "ui/theme.h"
#include "ui/widgets/accessible_value.h"
#include "ui/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qm {

namespace {

// All four are the fields' accessible names; the volume and the target also use theirs as the
// visible caption.
const QString kVolume = QStringLiteral("Beckenvolumen (l)");
const QString kMillilitres = QStringLiteral("Mittel: Milliliter");
const QString kRaise = QStringLiteral("Mittel: Erhöhung je 100 l");
const QString kTarget = QStringLiteral("Zielwert");

// The volume and the target as the program shows them elsewhere, two decimals at most; the
// strength as it was typed, which may need more.
QString shownRounded(std::optional<double> value)
{
    return value ? TargetRanges::typedNumber(*value) : QString();
}

QString shownExactly(std::optional<double> value)
{
    if (!value)
        return {};
    // The shortest digits that read back as the same number: 0.125 becomes "0.125" and then
    // "0,125". Rounding here would change the strength merely by opening and closing the dialog.
    // The format 'f' avoids an exponent, which the field's validator would not take.
    QString text = QString::number(*value, 'f', QLocale::FloatingPointShortest);
    text.replace(u'.', u',');
    return text;
}

std::optional<double> numberIn(const QLineEdit* field)
{
    return parseDecimalInput(field->text());
}

QLabel* caption(const QString& text, QWidget* parent)
{
    return makeTextLabel(text, quellmolchTheme.bodyPx, QFont::Normal, quellmolchTheme.fieldLabel, parent);
}

} // namespace

DosingDialog::DosingDialog(QWidget* parent, const Facts& facts)
    : ModalDialog(parent, QStringLiteral("Dosierrechner"))
    , m_facts(facts)
{
    setText(facts.testLabel);
    // Made before the first numberField or resultLabel, since both take m_form as parent;
    // resultLabel also needs its layout to be there.
    m_form = new QWidget;
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 8, 0, 0); // apart from the test's name above
    column->setSpacing(4);

    QLabel* volumeCaption = caption(kVolume, m_form);
    m_volume = numberField(kVolume, shownRounded(facts.volume));
    volumeCaption->setBuddy(m_volume);
    column->addWidget(volumeCaption);
    column->addWidget(m_volume);
    column->addSpacing(8);

    // As the label of the bottle says it: "<a> ml erhöhen 100 l um <b> <unit>".
    column->addWidget(caption(QStringLiteral("Wirkung des Mittels (laut Etikett)"), m_form));
    auto* strength = new QHBoxLayout;
    strength->setSpacing(6);
    // The two strength fields are filled together or both left empty, as a strength has both
    // numbers or does not exist.
    m_millilitres = numberField(
        kMillilitres, shownExactly(facts.strength ? std::optional(facts.strength->millilitres) : std::nullopt));
    m_raise = numberField(kRaise, shownExactly(facts.strength ? std::optional(facts.strength->raise) : std::nullopt));
    QLabel* between = makeTextLabel(QStringLiteral("ml erhöhen 100 l um"), quellmolchTheme.bodyPx);
    between->setWordWrap(false);
    between->setBuddy(m_raise);
    strength->addWidget(m_millilitres, 1);
    strength->addWidget(between);
    strength->addWidget(m_raise, 1);
    if (!facts.unit.isEmpty())
        strength->addWidget(makeTextLabel(facts.unit, quellmolchTheme.bodyPx));
    column->addLayout(strength);
    column->addSpacing(8);

    QLabel* targetCaption = caption(kTarget, m_form);
    m_target = numberField(kTarget, shownRounded(facts.target));
    targetCaption->setBuddy(m_target);
    column->addWidget(targetCaption);
    auto* target = new QHBoxLayout;
    target->setSpacing(6);
    target->addWidget(m_target, 1);
    if (!facts.unit.isEmpty())
        target->addWidget(makeTextLabel(facts.unit, quellmolchTheme.bodyPx));
    column->addLayout(target);
    column->addSpacing(12);

    // Each call appends its label to the form's layout, so the order of these calls is the order
    // on the screen, below the fields.
    m_consumption = resultLabel(QStringLiteral("Verbrauch"));
    m_daily = resultLabel(QStringLiteral("Tagesdosis"));
    m_gap = resultLabel(QStringLiteral("Abstand zum Zielwert"));
    m_once = resultLabel(QStringLiteral("Einmalige Dosis"));
    m_missing = resultLabel(QStringLiteral("Hinweis"));
    m_missing->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(quellmolchTheme.warningText)));
    setContent(m_form);

    // Connected only after the result labels exist, because recalculate writes to all of them. The
    // prefilled texts therefore trigger nothing, and the call at the end gives the first results.
    for (QLineEdit* field : { m_volume, m_millilitres, m_raise, m_target })
        connect(field, &QLineEdit::textChanged, this, &DosingDialog::recalculate);
    // Enter in a field closes, as in any small form; nothing typed is lost by closing.
    addButton(QStringLiteral("Schließen"), QDialog::Accepted)->setDefault(true);
    recalculate();
}

// "1,5", ".5" and an empty field pass the validator; "-1" and "1,5,2" cannot be typed. Numbers
// below zero thus do not come from typing.
QLineEdit* DosingDialog::numberField(const QString& name, const QString& text)
{
    auto* field = new QLineEdit(text, m_form);
    field->setAccessibleName(name);
    // Digits with one "," or "."; what a field holds is read again at each change.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*([.,]\\d*)?$")), field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
    field->setMinimumWidth(64);
    return field;
}

QLabel* DosingDialog::resultLabel(const QString& name)
{
    QLabel* label = makeTextLabel(QString(), quellmolchTheme.bodyLargePx, QFont::Normal, QColor(), m_form);
    label->setAccessibleName(name);
    m_form->layout()->addWidget(label);
    return label;
}

// Both numbers must be there and above zero: "10" and "0,5" give { 10, 0.5 }, while "10" and "0"
// or an empty field give nullopt. Written as !(x > 0), the test would also turn away a NaN.
std::optional<Dosing::Strength> DosingDialog::typedStrength() const
{
    const std::optional<double> a = numberIn(m_millilitres);
    const std::optional<double> b = numberIn(m_raise);
    if (!a || !b || !(*a > 0) || !(*b > 0))
        return std::nullopt;
    return Dosing::Strength { *a, *b };
}

void DosingDialog::recalculate()
{
    // The values are matched by position alone: volume, millilitres, raise, slope, target, newest.
    // Swapping two of them would still compile and give wrong doses. A field without a number is
    // passed on as missing and not replaced by zero.
    const Dosing::Outcome outcome = Dosing::compute({ numberIn(m_volume), numberIn(m_millilitres), numberIn(m_raise),
        m_facts.slopePerDay, numberIn(m_target), m_facts.newest });
    const Dosing::Texts texts = Dosing::texts(outcome, m_facts.unit);
    const std::pair<QLabel*, QString> shown[] = { { m_consumption, texts.consumption }, { m_daily, texts.daily },
        { m_gap, texts.gap }, { m_once, texts.once }, { m_missing, texts.missing } };
    // A label without text is hidden, so that it leaves no gap in the form, and comes back as soon
    // as a later change gives it text.
    for (const auto& [label, text] : shown) {
        showValue(label, text);
        label->setVisible(!text.isEmpty());
    }
}

} // namespace qm
