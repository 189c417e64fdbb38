/*
 * Puts a short message over the bottom edge of a host widget and takes it away after a time, on a
 * click on its action or when the next one is shown. show() dismisses what is there, creates the
 * notice as a child of the host, places it and announces it to assistive technology. All ways out
 * go through dismiss(), and a filter on the host keeps the notice in place when the host is
 * resized.
 */
#include "ui/widgets/notice.h"

#include "ui/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace qm {

namespace {

const char* const kHostProperty = "qm_noticeHost";
constexpr int kMargin = 8;
constexpr int kMaxWidth = 640;

// Starts with the widget itself, so a host may pass itself; from must not be null.
QWidget* hostFor(QWidget* from)
{
    for (QWidget* w = from; w; w = w->parentWidget()) {
        if (w->property(kHostProperty).toBool()) {
            return w;
        }
    }
    return from->window();
}

} // namespace

void Notice::markAsHost(QWidget* host)
{
    host->setProperty(kHostProperty, true);
}

Notice* Notice::current(const QWidget* widget)
{
    if (!widget) {
        return nullptr;
    }
    const auto notices = widget->window()->findChildren<Notice*>();
    for (Notice* notice : notices) {
        // A dismissed notice remains a child of the window until its deferred deletion runs, so it
        // has to be skipped here.
        if (!notice->m_dismissed) {
            return notice;
        }
    }
    return nullptr;
}

Notice* Notice::show(QWidget* from, const QString& text, int durationMs, std::optional<Action> action)
{
    // Ends because dismiss() sets the flag that current() checks, even though the old notice still
    // exists.
    while (Notice* shown = current(from)) {
        shown->dismiss();
    }
    auto* notice = new Notice(hostFor(from), text, durationMs, std::move(action));
    // Placed before it is shown, so that it does not appear elsewhere first. QFrame::show() is
    // named in full because the static show() hides the inherited one.
    notice->place();
    notice->QFrame::show();
    notice->raise();
    // A keyboard user reaches the action with one Tab from where they are.
    if (QWidget* focused = QApplication::focusWidget();
        notice->m_actionButton && focused && focused->window() == notice->window()) {
        QWidget::setTabOrder(focused, notice->m_actionButton);
    }
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    return notice;
}

Notice::Notice(QWidget* host, const QString& text, int durationMs, std::optional<Action> action)
    : QFrame(host)
    , m_durationMs(durationMs)
{
    const Theme& theme = quellmolchTheme;
    setObjectName(QStringLiteral("Hinweis"));
    setAccessibleName(QStringLiteral("Hinweis"));
    setAccessibleDescription(text);
    setAttribute(Qt::WA_StyledBackground);
    // Qt style sheets write the :: of a namespace as two hyphens. The arguments go by number, not
    // by position in the text: %2 is the button colour, %3 the label colour.
    setStyleSheet(
        QStringLiteral("qm--Notice { background-color: %1; border-radius: 4px; }"
                       "QLabel { color: %3; background: transparent; }"
                       "QPushButton { background: transparent; color: %2; font-weight: bold;"
                       " padding: 6px 8px; border: none; border-radius: 4px; min-height: 0px; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(255, 255, 255, 25); }")
            .arg(cssColor(theme.noticeBackground), cssColor(theme.primary.lighter(135)), cssColor(theme.noticeText)));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 8, 6);
    layout->setSpacing(8);
    m_label = new QLabel(text, this);
    m_label->setWordWrap(true);
    m_label->setMinimumHeight(36);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_label, 1);
    if (action) {
        m_run = std::move(action->run);
        m_actionButton = new QPushButton(action->label, this);
        m_actionButton->setAccessibleName(action->label);
        m_actionButton->setCursor(Qt::PointingHandCursor);
        connect(m_actionButton, &QPushButton::clicked, this, [this] {
            // The function is copied and the notice dismissed first, so run may show a follow-up
            // notice and nothing of this one is needed afterwards.
            const auto run = m_run;
            dismiss();
            if (run) {
                run();
            }
        });
        layout->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    }

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Notice::dismiss);
    m_timer->start(durationMs);
    host->installEventFilter(this);
}

QString Notice::text() const
{
    return m_label->text();
}

void Notice::dismiss()
{
    // Timer, action and a newer notice can all lead here; only the first call has an effect.
    // Deletion is deferred because the call may come from the notice's own button or timer.
    if (m_dismissed) {
        return;
    }
    m_dismissed = true;
    m_timer->stop();
    hide();
    deleteLater();
}

void Notice::place()
{
    QWidget* host = parentWidget();
    // A host 400 wide gives a notice of 384 at x = 8; one 1000 wide gives 640 at x = 180. The
    // height follows the wrapped text at that width but is at least 48.
    const int width = qMin(kMaxWidth, host->width() - 2 * kMargin);
    const int height = qMax(48, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    setGeometry((host->width() - width) / 2, host->height() - height - kMargin, width, height);
}

bool Notice::eventFilter(QObject* watched, QEvent* event)
{
    // The host already has its new size when this event arrives, so place() can read it.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace qm
