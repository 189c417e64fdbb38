/*
 * Builds and paints a button that shows one overview entry as a column of labels. The constructor
 * keeps the id and lays the texts out once, so a changed entry needs a new card. The labels paint
 * themselves above what paintEvent draws: background, tint and frame. Mouse and Space go through
 * QAbstractButton, and keyPressEvent adds Return and Enter, so each of these ends in the same
 * clicked signal.
 */
#include "ui/screens/aquarium_overview_card.h"

#include "ui/theme.h"
#include "ui/widgets/text_label.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kPadding = 12;
constexpr qreal kRadius = 8;

} // namespace

AquariumOverviewCard::AquariumOverviewCard(const AquariumOverview::Entry& entry, QWidget* parent)
    : QAbstractButton(parent)
    , m_aquariumId(entry.aquariumId)
{
    const Theme& theme = quellmolchTheme;
    setAccessibleName(entry.lines().join(u'\n'));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint the card when the pointer enters or leaves; paintEvent reads underMouse(), so
    // the tint depends on those repaints.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding - 2, kPadding, kPadding - 2);
    layout->setSpacing(2);
    // A click on a line is a click on the card.
    const auto line = [this, layout](const QString& text, int pixelSize, QFont::Weight weight, const QColor& color) {
        QLabel* label = makeTextLabel(text, pixelSize, weight, color, this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label);
    };
    line(entry.name, theme.bodyLargePx, QFont::Bold, QColor());
    line(entry.lastSave, theme.bodyPx, QFont::Normal, theme.fieldLabel);
    if (!entry.outside.isEmpty())
        line(entry.outside, theme.bodyPx, QFont::Normal, theme.warningText);
    if (!entry.due.isEmpty())
        line(entry.due, theme.bodyPx, QFont::Normal, QColor());
}

void AquariumOverviewCard::paintEvent(QPaintEvent*)
{
    const Theme& theme = quellmolchTheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so that the 2 pixel focus pen, centred on this edge, just fits: on a 200
    // x 80 card the path is 198 x 78 and the pen reaches the widget's border without being cut.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.card);
    painter.drawRoundedRect(card, kRadius, kRadius);
    if (isDown() || underMouse()) {
        QColor tint = theme.primary;
        // Alpha out of 255: about 16 % while pressed and 8 % while hovered. Pressed wins when both
        // hold.
        tint.setAlpha(isDown() ? 41 : 20);
        painter.setBrush(tint);
        painter.drawRoundedRect(card, kRadius, kRadius);
    }
    painter.setBrush(Qt::NoBrush);
    // The focus frame is drawn where the outline is, so that it moves nothing.
    painter.setPen(hasFocus() ? QPen(theme.primary, 2) : QPen(theme.divider, 1));
    painter.drawRoundedRect(card, kRadius, kRadius);
}

void AquariumOverviewCard::keyPressEvent(QKeyEvent* event)
{
    // Space presses it as a button does; Enter too, as it does every button of the program.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key repeats, and the check on isAutoRepeat() keeps that to one click. Keypad
        // Enter carries KeypadModifier, which is masked out, while Ctrl, Shift or Alt send the key
        // on to the base class.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace qm
