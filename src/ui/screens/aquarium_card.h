#pragma once
// One row of the aquarium list: the picture (when there is one), the shown name and the grip by
// which the row is dragged to another place. A click on the card asks what to do with it.

#include <QByteArray>
#include <QFrame>
#include <QPixmap>

#include <functional>

class QSpacerItem;
class QTimer;

namespace qm {

class DragHandle;

class AquariumCard final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPictureHeight = 150;

    // Gives the stored picture's bytes again whenever the card must cut it anew.
    using PictureSource = std::function<QByteArray()>;

    // pictureBytes: the stored picture, empty for a row without one; only looked at here.
    // source: where the card gets them again (without one, it keeps them). shownBefore: what a
    // card of the same picture drew before the list was rebuilt, so that it need not be decoded
    // again.
    AquariumCard(int position, const QString& shownName, const QByteArray& pictureBytes, PictureSource source = {},
        const QPixmap& shownBefore = {}, QWidget* parent = nullptr);

    int position() const { return m_position; }
    QString shownName() const { return m_shownName; }
    bool hasPicture() const { return m_hasPicture; }
    // Where the picture is drawn, in the card's coordinates; empty without a picture.
    QRect pictureRect() const;
    DragHandle* handle() const { return m_handle; }
    // The picture as last drawn (cut to pictureRect at the screen's pixel ratio); null before
    // the first paint.
    QPixmap shownPicture() const { return m_scaled; }
    // Drawn faded while the card is being dragged to another place.
    void setLifted(bool lifted);

signals:
    void tapped(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize picturePixels() const;
    bool remakePicture();
    void dropPicture();

    int m_position;
    QString m_shownName;
    // Only the cut-out drawn is kept, not the stored bytes nor the decoded picture: a decoded
    // camera picture is many times larger than the band a card shows of it.
    PictureSource m_source;
    bool m_hasPicture = false;
    QPixmap m_scaled; // the picture cut to pictureRect at the screen's pixel ratio
    QSpacerItem* m_pictureSpace = nullptr;
    QTimer* m_remake = nullptr;
    DragHandle* m_handle = nullptr;
    bool m_pressed = false;
    bool m_lifted = false;
};

} // namespace qm
