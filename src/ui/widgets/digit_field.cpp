#include "ui/widgets/digit_field.h"

#include "ui/theme.h"
#include "ui/widgets/accessible_value.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace qm {

namespace {
constexpr int kHintGap = 4;
} // namespace

// QLineEdit hands every edit to its validator before it shows it: the validator may change the
// text (drop letters, cut a paste) or refuse the edit, which QLineEdit then undoes. Whether the
// edit is a keystroke into a full field needs the text and selection from before the edit; by
// the time validate() runs QLineEdit has already dropped the selection, but it only signals the
// change afterwards, so the state kept from the signals is still that of before the edit.
class DigitFilter final : public QValidator {
public:
    DigitFilter(QLineEdit* field, int maxDigits)
        : QValidator(field)
        , m_maxDigits(maxDigits)
    {
        connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            m_previous = text;
            m_hadSelection = field->hasSelectedText();
        });
        connect(
            field, &QLineEdit::selectionChanged, this, [this, field] { m_hadSelection = field->hasSelectedText(); });
    }

    void setCutInsteadOfRefusing(bool cut) { m_cutInsteadOfRefusing = cut; }

    State validate(QString& input, int& pos) const override
    {
        QString digits;
        digits.reserve(input.size());
        int digitsBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                digits.append(c);
                if (i < pos) {
                    ++digitsBeforeCursor;
                }
            }
        }
        if (m_maxDigits > 0 && digits.size() > m_maxDigits) {
            if (!m_cutInsteadOfRefusing && m_previous.size() == m_maxDigits && !m_hadSelection) {
                return Invalid; // one more character into a full field
            }
            digits.truncate(m_maxDigits);
        }
        // An edit that only added characters that were dropped changes nothing: refusing it keeps
        // the field from announcing a change that is none.
        if (digits == m_previous && input != m_previous && !m_cutInsteadOfRefusing) {
            return Invalid;
        }
        input = digits;
        pos = qMin<int>(digitsBeforeCursor, int(digits.size()));
        return Acceptable;
    }

private:
    int m_maxDigits;
    QString m_previous;
    bool m_hadSelection = false;
    bool m_cutInsteadOfRefusing = false;
};

DigitField::DigitField(int maxDigits, QWidget* parent)
    : QLineEdit(parent)
    , m_maxDigits(maxDigits)
    , m_filter(new DigitFilter(this, maxDigits))
{
    setValidator(m_filter);
    setInputMethodHints(Qt::ImhDigitsOnly);
}

void DigitField::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool refused = !typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isDigit()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QLineEdit::keyPressEvent(event);
    if (refused) {
        showHint();
    }
}

void DigitField::hideEvent(QHideEvent* event)
{
    if (m_hint) {
        m_hint->hide();
    }
    QLineEdit::hideEvent(event);
}

QLabel* DigitField::shownHint() const
{
    return m_hint && m_hint->isVisible() ? m_hint.data() : nullptr;
}

void DigitField::showHint()
{
    QWidget* host = window();
    if (!m_hint || m_hint->parentWidget() != host) {
        delete m_hint.data();
        m_hint = new QLabel(QString::fromLatin1(kRefusedHint), host);
        m_hint->setObjectName(QStringLiteral("digitHint"));
        m_hint->setAccessibleName(QStringLiteral("Hinweis"));
        m_hint->setStyleSheet(
            QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 4px; padding: 4px 8px; }")
                .arg(cssColor(quellmolchTheme.hintBackground), cssColor(quellmolchTheme.hintText)));
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hint->setFocusPolicy(Qt::NoFocus);
        showValue(m_hint, m_hint->text());
        connect(this, &QObject::destroyed, m_hint, &QObject::deleteLater);
    }
    if (!m_hintTimer) {
        m_hintTimer = new QTimer(this);
        m_hintTimer->setSingleShot(true);
        connect(m_hintTimer, &QTimer::timeout, this, [this] {
            if (m_hint) {
                m_hint->hide();
            }
        });
    }
    // One hint at a time: the one of the field typed into last.
    for (QLabel* other : host->findChildren<QLabel*>(QStringLiteral("digitHint"))) {
        if (other != m_hint) {
            other->hide();
        }
    }
    m_hint->setWordWrap(false);
    m_hint->adjustSize();
    std::optional<QRect> place = hintPlace(m_hint->size());
    if (!place) {
        // A narrow window: on two lines in the room right of the field.
        const QRect field(mapTo(host, QPoint(0, 0)), size());
        const int room = host->width() - field.right() - 2 * kHintGap;
        m_hint->setWordWrap(true);
        const int width = qMax(m_hint->minimumSizeHint().width(), room);
        place = hintPlace(QSize(width, m_hint->heightForWidth(width)));
    }
    if (!place) {
        // Nowhere free (a window crowded with fields): over the field's own right end, where a
        // click still reaches the field through the hint.
        const QRect field(mapTo(host, QPoint(0, 0)), size());
        m_hint->setWordWrap(false);
        m_hint->adjustSize();
        place = QRect(QPoint(qMax(0, field.right() - m_hint->width()), field.center().y() - m_hint->height() / 2),
            m_hint->size());
    }
    m_hint->setGeometry(*place);
    m_hint->show();
    m_hint->raise();
    m_hintTimer->start(kHintMs);
}

std::optional<QRect> DigitField::hintPlace(QSize size) const
{
    QWidget* host = window();
    const QRect field(mapTo(host, QPoint(0, 0)), this->size());
    // The fields of the window (this one too, whose text must stay readable), where a click must
    // land on the field itself.
    QList<QRect> fields;
    const auto widgets = host->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        const bool input = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w)
            || qobject_cast<const QTextEdit*>(w);
        if (input && w->isVisible() && (w == this || (!w->isAncestorOf(this) && !isAncestorOf(w)))) {
            fields.append(QRect(w->mapTo(host, QPoint(0, 0)), w->size()));
        }
    }
    constexpr int kGap = kHintGap;
    const int middle = field.center().y() - size.height() / 2;
    const int below = field.bottom() + 1 + kGap;
    const int above = field.top() - kGap - size.height();
    // Beside the field first; pushed back into the window where the field stands near its edge.
    const int right = qMin(field.right() + 1 + kGap, host->width() - size.width() - kGap);
    const int left = qMax(kGap, field.left() - kGap - size.width());
    const QList<QRect> candidates {
        QRect(QPoint(right, middle), size),
        QRect(QPoint(left, middle), size),
        QRect(QPoint(right, below), size),
        QRect(QPoint(right, above), size),
        QRect(QPoint(left, below), size),
        QRect(QPoint(left, above), size),
    };
    for (const QRect& place : candidates) {
        if (!host->rect().contains(place)) {
            continue;
        }
        const bool free = std::none_of(
            fields.begin(), fields.end(), [&place](const QRect& other) { return other.intersects(place); });
        if (free) {
            return place;
        }
    }
    return std::nullopt;
}

void DigitField::setFilteredText(const QString& text)
{
    m_filter->setCutInsteadOfRefusing(true);
    setText(text);
    m_filter->setCutInsteadOfRefusing(false);
}

} // namespace qm
