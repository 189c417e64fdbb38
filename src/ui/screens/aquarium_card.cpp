#include "ui/screens/aquarium_card.h"

#include "ui/theme.h"
#include "ui/widgets/drag_handle.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/picture_decoding.h"
#include "ui/widgets/text_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kPadding = 8;
constexpr qreal kCardRadius = 10;
constexpr qreal kPictureRadius = 8;

} // namespace

AquariumCard::AquariumCard(int position, const QString& shownName, const QImage& picture, QWidget* parent)
    : QFrame(parent)
    , m_position(position)
    , m_shownName(shownName)
    , m_picture(picture)
{
    setObjectName(QStringLiteral("aquarium_") + QString::number(position));
    setAccessibleName(shownName);
    setAccessibleDescription(QStringLiteral("Bearbeiten oder löschen"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding / 2, kPadding / 2);
    layout->setSpacing(kPadding / 2);
    if (hasPicture()) {
        layout->addSpacing(kPictureHeight); // drawn by paintEvent
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kPadding, 0, 0, 0);
    auto* name = new ElidedLabel(shownName, this);
    QFont nameFont = name->font();
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(quellmolchTheme.bodyText)));
    name->setObjectName(QStringLiteral("name"));
    row->addWidget(name, 1);
    m_handle = new DragHandle(QStringLiteral("Verschieben: ") + shownName, this);
    row->addWidget(m_handle, 0, Qt::AlignVCenter);
    layout->addLayout(row);
}

QRect AquariumCard::pictureRect() const
{
    if (!hasPicture()) {
        return {};
    }
    return { kPadding, kPadding, width() - 2 * kPadding, kPictureHeight };
}

void AquariumCard::setLifted(bool lifted)
{
    m_lifted = lifted;
    update();
}

void AquariumCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_lifted) {
        painter.setOpacity(0.35);
    }
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -2);
    // A soft edge below the card, as if it lay on the page.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 28));
    painter.drawRoundedRect(card.translated(0, 1.5), kCardRadius, kCardRadius);
    painter.setBrush(quellmolchTheme.card);
    painter.setPen(QPen(QColor(0, 0, 0, 20), 1));
    painter.drawRoundedRect(card, kCardRadius, kCardRadius);

    if (hasPicture()) {
        const QRect target = pictureRect();
        const qreal dpr = devicePixelRatioF();
        const QSize pixels = (QSizeF(target.size()) * dpr).toSize();
        if (m_scaled.size() != pixels) {
            // Filled and cut to the box, the middle of the picture kept.
            const QRectF source = coverSourceRect(m_picture.size(), target.size());
            QImage cut
                = m_picture.copy(source.toRect()).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaled = QPixmap::fromImage(cut);
        }
        m_scaled.setDevicePixelRatio(dpr);
        QPainterPath clip;
        clip.addRoundedRect(target, kPictureRadius, kPictureRadius);
        painter.setClipPath(clip);
        painter.drawPixmap(target, m_scaled);
        painter.setClipping(false);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(quellmolchTheme.primary, 2));
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), kCardRadius, kCardRadius);
    }
}

void AquariumCard::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void AquariumCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped(m_position);
    }
}

void AquariumCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit tapped(m_position);
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace qm
