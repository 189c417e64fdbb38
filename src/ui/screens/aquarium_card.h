#pragma once
// One row of the aquarium list: the picture (when there is one), the shown name and the grip by
// which the row is dragged to another place. A click on the card asks what to do with it.

#include <QFrame>
#include <QImage>
#include <QPixmap>

namespace qm {

class DragHandle;

class AquariumCard final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPictureHeight = 150;

    // picture: null for a row without one.
    AquariumCard(int position, const QString& shownName, const QImage& picture, QWidget* parent = nullptr);

    int position() const { return m_position; }
    QString shownName() const { return m_shownName; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // Where the picture is drawn, in the card's coordinates; empty without a picture.
    QRect pictureRect() const;
    DragHandle* handle() const { return m_handle; }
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
    int m_position;
    QString m_shownName;
    QImage m_picture;
    QPixmap m_scaled; // the picture cut to pictureRect at the screen's pixel ratio
    DragHandle* m_handle = nullptr;
    bool m_pressed = false;
    bool m_lifted = false;
};

} // namespace qm
