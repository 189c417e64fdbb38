/*
 * Shows a panel with a title, a body and a row of buttons as a modal dialog. With a parent, the
 * dialog is a frameless window laid exactly over the parent's window; it paints a picture of that
 * window, dims it and leaves the panel in the middle. While visible it filters the owner's events,
 * and changes behind it lead to a new picture through a short timer. Clicks beside the panel and a
 * plain Escape take one path: the dismissible flag, the optional check, then done().
 */
#include "ui/widgets/modal_dialog.h"

#include "ui/theme.h"
#include "ui/widgets/elided_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace qm {

namespace {

constexpr int kPanelMinWidth = 280;
constexpr int kPanelPreferredWidth = 420; // long texts wrap less
constexpr int kPanelMaxWidth = 560;
constexpr int kRadius = 4;

} // namespace

ModalDialog::ModalDialog(QWidget* parent, const QString& title)
    : QDialog(parent ? parent->window() : nullptr)
    , m_title(title)
    , m_owner(parent ? parent->window() : nullptr)
    , m_preferredPanelWidth(kPanelPreferredWidth)
{
    setWindowTitle(title);
    setAccessibleName(title);
    setWindowModality(Qt::ApplicationModal);
    // Without an owner this stays an ordinary framed dialog. With one, paintEvent() fills the
    // whole area, so no system background is needed.
    if (m_owner) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#dialogPanel { background-color: %1; border-radius: %2px; }")
                               .arg(cssColor(quellmolchTheme.background), QString::number(kRadius)));
    m_panel->setMinimumWidth(kPanelMinWidth);
    m_panel->setMaximumWidth(kPanelMaxWidth);

    auto* panelLayout = new QVBoxLayout(m_panel);
    // The right margin is only 8 so that the buttons sit near the edge; title and body add 16 of
    // their own, which makes 24 on both sides.
    panelLayout->setContentsMargins(24, 20, 8, 8);
    panelLayout->setSpacing(0);
    m_titleLabel = new QLabel(title, m_panel);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setContentsMargins(0, 0, 16, 0);
    panelLayout->addWidget(m_titleLabel);
    panelLayout->addSpacing(16);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 16, 0);
    panelLayout->addLayout(m_body, 1);
    panelLayout->addSpacing(20);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(8);
    m_buttons->addStretch(1);
    panelLayout->addLayout(m_buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(m_owner ? 40 : 0, m_owner ? 40 : 0, m_owner ? 40 : 0, m_owner ? 40 : 0);
    outer->addWidget(m_panel, 0, Qt::AlignCenter);

    // Starting the timer again begins its 30 ms afresh, so a burst of events ends in one grab.
    m_backdropTimer = new QTimer(this);
    m_backdropTimer->setSingleShot(true);
    m_backdropTimer->setInterval(30);
    connect(m_backdropTimer, &QTimer::timeout, this, &ModalDialog::refreshBackdrop);
}

ModalDialog::~ModalDialog() = default;

void ModalDialog::setText(const QString& text)
{
    // Made on first use and put at index 0, the text stands above content that was added earlier.
    if (!m_textLabel) {
        m_textLabel = new QLabel(m_panel);
        m_textLabel->setWordWrap(true);
        m_textLabel->setTextFormat(Qt::PlainText);
        m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_textLabel->setFont(bodyFont());
        m_textLabel->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 153);"));
        m_body->insertWidget(0, m_textLabel);
    }
    m_textLabel->setText(text);
    setAccessibleDescription(text);
}

QString ModalDialog::text() const
{
    return m_textLabel ? m_textLabel->text() : QString();
}

void ModalDialog::setContent(QWidget* content)
{
    m_body->addWidget(content);
}

void ModalDialog::setTitle(const QString& title)
{
    m_title = title;
    if (m_elidedTitle) {
        m_elidedTitle->setFullText(title);
    } else {
        m_titleLabel->setText(title);
    }
    setWindowTitle(title);
    setAccessibleName(title);
}

void ModalDialog::setElidedTitle(const QString& title)
{
    // The first call swaps the labels, copying font and margins while the old one still exists.
    // From then on setTitle() takes the eliding branch too.
    if (!m_elidedTitle) {
        m_elidedTitle = new ElidedLabel(title, m_panel);
        m_elidedTitle->setFont(m_titleLabel->font());
        m_elidedTitle->setContentsMargins(m_titleLabel->contentsMargins());
        // replaceWidget() hands the old layout item to the caller to delete; the old label is not
        // deleted with it.
        delete m_panel->layout()->replaceWidget(m_titleLabel, m_elidedTitle);
        delete m_titleLabel;
        m_titleLabel = m_elidedTitle;
    }
    setTitle(title);
}

namespace {

// The panel gets the owner's width less the two outer margins of 40, held between 280 and the
// preferred width. With 420 preferred, an owner 400 wide gives 320 and a body of 272; one 300 wide
// gives 220, raised to 280, and a body of 232.
int bodyWidthIn(const QWidget* owner, int preferredPanelWidth)
{
    // The panel's margins and the body's own right margin.
    constexpr int kInside = 24 + 8 + 16;
    const int panel = owner ? qBound(kPanelMinWidth, owner->width() - 80, preferredPanelWidth) : preferredPanelWidth;
    return panel - kInside;
}

} // namespace

int ModalDialog::bodyWidth() const
{
    return bodyWidthIn(m_owner, m_preferredPanelWidth);
}

int ModalDialog::bodyWidthOver(const QWidget* parent)
{
    return bodyWidthIn(parent ? parent->window() : nullptr, kPanelPreferredWidth);
}

QFont ModalDialog::bodyFont()
{
    QFont font;
    font.setPixelSize(quellmolchTheme.bodyLargePx);
    return font;
}

QPushButton* ModalDialog::addButton(const QString& label, int result)
{
    return addActionButton(label, [this, result] { done(result); });
}

QPushButton* ModalDialog::addActionButton(const QString& label, std::function<void()> action)
{
    auto* button = new QPushButton(label, m_panel);
    button->setProperty("variant", QStringLiteral("text"));
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, std::move(action));
    m_buttons->addWidget(button);
    return button;
}

QPushButton* ModalDialog::button(const QString& label) const
{
    // The search covers the whole panel, so push buttons inside the content are found as well.
    const auto buttons = m_panel->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        // An answer that is an elided name is found by its whole name too.
        if (b->text() == label || b->accessibleName() == label) {
            return b;
        }
    }
    return nullptr;
}

ModalDialog* ModalDialog::showInfo(
    QWidget* parent, const QString& title, const QString& text, std::function<void()> onClosed)
{
    auto* dialog = new ModalDialog(parent, title);
    // The dialog deletes itself after closing, so the returned pointer must not be used beyond
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setText(text);
    dialog->addButton(QStringLiteral("OK"), QDialog::Accepted);
    if (onClosed) {
        connect(dialog, &QDialog::finished, dialog, [onClosed = std::move(onClosed)](int) { onClosed(); });
    }
    dialog->open();
    return dialog;
}

bool ModalDialog::confirmDiscard(QWidget* parent)
{
    return confirm(parent, QStringLiteral("Änderungen verwerfen?"), QString(), QStringLiteral("Ja"),
        QStringLiteral("Nein"), Focus::No);
}

bool ModalDialog::confirm(
    QWidget* parent, const QString& title, const QString& text, const QString& yes, const QString& no, Focus focus)
{
    ModalDialog dialog(parent, title);
    if (!text.isEmpty()) {
        dialog.setText(text);
    }
    // The refusing button is added first and so stands to the left. A dismissal gives the same
    // result as this button.
    QPushButton* noButton = dialog.addButton(no, QDialog::Rejected);
    QPushButton* yesButton = dialog.addButton(yes, QDialog::Accepted);
    (focus == Focus::Yes ? yesButton : noButton)->setFocus(Qt::OtherFocusReason);
    return dialog.exec() == QDialog::Accepted;
}

void ModalDialog::coverOwner()
{
    if (m_owner) {
        setGeometry(m_owner->geometry());
        // Brings the panel to the width that bodyWidth() counts on; a word-wrapped label alone
        // would let it be narrower.
        m_panel->setMinimumWidth(qBound(kPanelMinWidth, m_owner->width() - 80, m_preferredPanelWidth));
    }
}

void ModalDialog::refreshBackdrop()
{
    if (!m_owner || m_grabbing) {
        return;
    }
    // While this is set, eventFilter() ignores update and layout requests, as otherwise one grab
    // could bring about the next.
    m_grabbing = true;
    m_backdrop = m_owner->grab();
    m_grabbing = false;
    update();
}

void ModalDialog::showEvent(QShowEvent* event)
{
    // The picture is taken before the first paint, which therefore already has it. The filter
    // lasts only as long as the dialog is visible: hideEvent() removes it and stops the timer.
    if (m_owner) {
        coverOwner();
        refreshBackdrop();
        m_owner->installEventFilter(this);
    }
    QDialog::showEvent(event);
}

void ModalDialog::hideEvent(QHideEvent* event)
{
    if (m_owner) {
        m_owner->removeEventFilter(this);
    }
    m_backdropTimer->stop();
    QDialog::hideEvent(event);
}

bool ModalDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // The dialog follows at once, the picture only after the timer; until then the old one
            // is stretched to the new size.
            coverOwner();
            m_backdropTimer->start();
            break;
        case QEvent::UpdateRequest:
        case QEvent::LayoutRequest:
            // The window behind changed (a page was replaced, a spinner turned): show it as it is.
            if (!m_grabbing) {
                m_backdropTimer->start();
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ModalDialog::paintEvent(QPaintEvent* event)
{
    if (!m_owner) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_backdrop.isNull()) {
        painter.drawPixmap(rect(), m_backdrop);
    } else {
        painter.fillRect(rect(), quellmolchTheme.background);
    }
    painter.fillRect(rect(), quellmolchTheme.scrim);
    // A soft shadow under the panel.
    const QRectF panel = m_panel->geometry();
    // Eight layers of faint black, each one pixel larger on every side, add up near the panel and
    // thin out further away. As they are shifted down by 3, the largest reaches 5 above the panel
    // and 11 below it.
    for (int i = 1; i <= 8; ++i) {
        QPainterPath path;
        path.addRoundedRect(panel.adjusted(-i, -i + 3, i, i + 3), kRadius + i, kRadius + i);
        painter.fillPath(path, QColor(0, 0, 0, 10));
    }
}

void ModalDialog::mousePressEvent(QMouseEvent* event)
{
    // Presses on the panel that no child accepts arrive here too, so the position decides.
    if (m_owner && !m_panel->geometry().contains(event->position().toPoint())) {
        if (m_dismissible && mayDismiss()) {
            done(Dismissed);
        }
        return;
    }
    QDialog::mousePressEvent(event);
}

void ModalDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape by itself, so the key is kept from it even when the dialog
    // stays open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_dismissible && mayDismiss()) {
            done(Dismissed);
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ModalDialog::mayDismiss()
{
    if (!m_mayDismiss) {
        return true;
    }
    // The question is a dialog of its own; the check is not asked twice meanwhile.
    const std::function<bool()> check = std::exchange(m_mayDismiss, {});
    // The dialog may be destroyed while the check runs, so the check is put back only if the
    // dialog still exists.
    QPointer<ModalDialog> self(this);
    const bool yes = check();
    if (self) {
        m_mayDismiss = check;
    }
    return yes;
}

} // namespace qm
