/*
 * Lays out a page's top bar as one row: back arrow, title or left banner, a stretch, right banner,
 * then the action buttons in a nested layout of their own. The parts are added on demand and find
 * their place by looking at what the row already holds. The bar only reports the wish to go back,
 * through backRequested; acting on it is up to whoever connects to it.
 */
#include "ui/widgets/app_bar.h"

#include "ui/theme.h"
#include "ui/widgets/buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <QtDebug>

namespace qm {

AppBar::AppBar(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, quellmolchTheme.background);
    setPalette(p);
    setFixedHeight(quellmolchTheme.appBarHeight);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 4, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    m_layout->addLayout(m_actions);
}

QToolButton* AppBar::addBackButton()
{
    QToolButton* back = makeIconButton(QStringLiteral("arrow_back"), QStringLiteral("Zurück"), this);
    m_layout->setContentsMargins(4, 0, 4, 0);
    m_layout->insertWidget(0, back, 0, Qt::AlignVCenter);
    connect(back, &QToolButton::clicked, this, &AppBar::backRequested);
    // The shortcuts belong to the page, not the bar, so the keys work while the focus is anywhere
    // inside the page. Call this once per page: a second pair of equal keys would be ambiguous,
    // and activated would not fire.
    for (const QKeySequence& keys : { QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Back) }) {
        auto* shortcut = new QShortcut(keys, parentWidget() ? parentWidget() : this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &AppBar::backRequested);
    }
    return back;
}

void AppBar::setTitle(const QString& title)
{
    if (!m_title) {
        m_title = new QLabel(this);
        QFont font = m_title->font();
        font.setPixelSize(quellmolchTheme.appBarTitlePx);
        font.setBold(true);
        m_title->setFont(font);
        m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(quellmolchTheme.primary)));
        m_title->setContentsMargins(12, 0, 0, 0);
        // Without a back arrow, item 0 is the stretch or another widget; a stretch has a null
        // widget(), the cast gives null and the index is 0.
        const int afterBack
            = m_layout->count() > 0 && qobject_cast<QToolButton*>(m_layout->itemAt(0)->widget()) ? 1 : 0;
        m_layout->insertWidget(afterBack, m_title, 0, Qt::AlignVCenter);
    }
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

QPixmap AppBar::bannerPixmap(int height, qreal devicePixelRatio)
{
    QPixmap source(QStringLiteral(":/assets/images/appbar.jpg"));
    if (source.isNull()) {
        qWarning() << "Bannerbild fehlt: assets/images/appbar.jpg";
        return {};
    }
    // Scaled in device pixels, then marked with the ratio: height 56 at 1.5 gives 84 pixels that
    // are drawn 56 high.
    QPixmap scaled = source.scaledToHeight(qRound(height * devicePixelRatio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

void AppBar::addBanner(Qt::Alignment side)
{
    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setPixmap(bannerPixmap(quellmolchTheme.appBarHeight, devicePixelRatioF()));
    banner->setAccessibleName(QStringLiteral("Quellmolch"));
    banner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (side & Qt::AlignRight) {
        // right after the stretch, before the action buttons
        m_layout->insertWidget(m_layout->indexOf(m_actions), banner, 0, Qt::AlignVCenter);
        // Drops the right margin but keeps the left one. addBackButton() sets the right margin to
        // 4 again, so it has to be called before this.
        m_layout->setContentsMargins(m_layout->contentsMargins().left(), 0, 0, 0);
    } else {
        const int afterBack
            = m_layout->count() > 0 && qobject_cast<QToolButton*>(m_layout->itemAt(0)->widget()) ? 1 : 0;
        // setTitle() inserts at the same index, so of title and left banner the one added later
        // stands nearer the arrow.
        m_layout->insertWidget(afterBack, banner, 0, Qt::AlignVCenter);
    }
}

QToolButton* AppBar::addAction(const QString& iconName, const QString& name)
{
    QToolButton* button = makeIconButton(iconName, name, this);
    // Buttons stand from left to right in the order of the calls.
    m_actions->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

} // namespace qm
