/*
 * Declares a small fixed-size widget that animates itself while it is visible and needs no calls
 * beyond show and hide.
 */
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace qm {

// A turning arc, shown while something loads.
class ProgressIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 40, 40 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_spin = nullptr;
    // Place in the current loop, from 0 to 1: written by the animation, read by paintEvent.
    qreal m_phase = 0;
};

} // namespace qm
