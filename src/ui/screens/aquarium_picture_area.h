#pragma once
// The picture at the top of the aquarium form. Without a picture a grey 16:9 box invites the user
// to choose one; with one, the whole picture is shown on white, at most 600 wide, 400 high and
// 85 % of the available width high. A click anywhere chooses anew.

#include <QByteArray>
#include <QImage>
#include <QWidget>

namespace qm {

class AquariumPictureArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 600;
    static constexpr int kMaxPictureHeight = 400;

    explicit AquariumPictureArea(QWidget* parent = nullptr);

    // Empty bytes: no picture. Bytes that do not decode here keep the grey box.
    void setPictureBytes(const QByteArray& bytes);
    // A picture already decoded from its bytes (a null image: the grey box).
    void setPictureImage(const QImage& image);
    bool showsPicture() const { return !m_image.isNull(); }

    // The box is never taller than this (0: no limit beyond the usual ones); a box without a
    // picture keeps its 16:9 and gets narrower.
    void setHeightLimit(int limit);

    // The box inside a row of the given width, centred.
    QRect boxFor(int availableWidth) const;
    QRect box() const { return boxFor(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage m_image;
    bool m_pressed = false;
    int m_heightLimit = 0;
};

} // namespace qm
