#pragma once
// An on/off switch: a rounded track with a round thumb that sits right when on.

#include <QAbstractButton>
#include <QColor>

namespace qm {

class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    // The track's colour while on (the thumb takes it too); off is grey.
    void setOnColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QColor m_onColor;
};

} // namespace qm
