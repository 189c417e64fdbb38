/*
 * Draws one aquarium as a rounded card and reports clicks and confirming keys through tapped. The
 * picture is decoded late: the first paint calls remakePicture, which fetches the bytes from
 * m_source and keeps just the cut-out in m_scaled. When the needed pixel size changes later,
 * paintEvent starts the m_remake timer and stretches the old cut-out until it fires. If decoding
 * fails on either path, dropPicture turns the card for good into one without a picture.
 */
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
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

namespace qm {

namespace {

constexpr int kPadding = 8;
constexpr qreal kCardRadius = 10;
constexpr qreal kPictureRadius = 8;

} // namespace

// Whether there is a picture is settled here without decoding it: a cut-out from an earlier card
// is enough, and pictureBytes is then not even looked at.
AquariumCard::AquariumCard(int position, const QString& shownName, const QByteArray& pictureBytes, PictureSource source,
    const QPixmap& shownBefore, QWidget* parent)
    : QFrame(parent)
    , m_position(position)
    , m_shownName(shownName)
    , m_hasPicture(!shownBefore.isNull() || isReadablePicture(pictureBytes))
    , m_scaled(shownBefore)
{
    if (m_hasPicture) {
        // The fallback lambda holds its own reference to the bytes, so they stay in memory as long
        // as the card has a picture.
        m_source = source ? std::move(source) : PictureSource([pictureBytes] { return pictureBytes; });
    }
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
        m_pictureSpace = new QSpacerItem(0, kPictureHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout->addSpacerItem(m_pictureSpace); // drawn by paintEvent
        // A resize or a move to another screen asks for a new cut-out: made once the size has
        // settled, the old one drawn stretched meanwhile, since each one decodes the whole picture.
        m_remake = new QTimer(this);
        m_remake->setSingleShot(true);
        m_remake->setInterval(150);
        connect(m_remake, &QTimer::timeout, this, [this] {
            if (!remakePicture()) {
                dropPicture();
            }
            update();
        });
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

// The size in device pixels, which m_scaled must have to be drawn unstretched. A card 400 wide has
// a picture box of 384 x 150; at a pixel ratio of 1.5 that gives 576 x 225.
QSize AquariumCard::picturePixels() const
{
    return (QSizeF(pictureRect().size()) * devicePixelRatioF()).toSize();
}

// Returns false only when the bytes do not decode; the callers answer that with dropPicture.
bool AquariumCard::remakePicture()
{
    const QSize pixels = picturePixels();
    // No room for a picture yet, or none any more after dropPicture, is not a failure: a timer
    // still running then does nothing.
    if (pixels.isEmpty()) {
        return true;
    }
    // Declared outside the block so that the local hold on the stored bytes ends before the
    // scaling needs memory of its own.
    QImage picture;
    {
        const QByteArray bytes = m_source ? m_source() : QByteArray();
        picture = decodePicture(bytes);
        if (picture.isNull()) {
            qWarning() << "Aquarienbild nicht darstellbar:" << bytes.size() << "Bytes";
            return false;
        }
    }
    // Filled and cut to the box, the middle of the picture kept.
    const QRectF source = coverSourceRect(picture.size(), pixels);
    // Cutting first means that only the visible part is scaled. The result has exactly the size
    // asked for, which ends the size mismatch that paintEvent looks for.
    m_scaled = QPixmap::fromImage(
        picture.copy(source.toRect()).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
}

void AquariumCard::dropPicture()
{
    // Bytes that looked like a picture but do not decode: the card goes without one.
    m_hasPicture = false;
    m_source = {};
    m_scaled = QPixmap();
    if (m_pictureSpace) {
        // The layout does not notice a changed spacer by itself; without invalidate the empty band
        // would stay.
        m_pictureSpace->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout()->invalidate();
        updateGeometry();
    }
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
    // The space left at the bottom is for the shadow: in a card 200 high the body ends at 198 and
    // the shadow, moved down by 1.5, at 199.5.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -2);
    // A soft edge below the card, as if it lay on the page.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 28));
    painter.drawRoundedRect(card.translated(0, 1.5), kCardRadius, kCardRadius);
    painter.setBrush(quellmolchTheme.card);
    painter.setPen(QPen(QColor(0, 0, 0, 20), 1));
    painter.drawRoundedRect(card, kCardRadius, kCardRadius);

    if (hasPicture() && m_scaled.isNull() && !remakePicture()) {
        dropPicture();
    }
    if (hasPicture() && !m_scaled.isNull()) {
        const QRect target = pictureRect();
        // A running timer is not started again, so a long resize decodes at most about once per
        // interval and not at each paint.
        if (m_scaled.size() != picturePixels() && !m_remake->isActive()) {
            m_remake->start();
        }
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
    // Any other button clears the mark, so a release counts as a tap only after a left press on
    // this card.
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
