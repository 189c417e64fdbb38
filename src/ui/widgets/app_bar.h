#pragma once
// The white bar at the top of a page: an optional back arrow, the maker's banner or a title,
// and icon buttons at the right end.

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace qm {

class AppBar final : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(QWidget* parent = nullptr);

    // A back arrow at the left end; it emits backRequested, as do Escape and Alt+Left on the page.
    QToolButton* addBackButton();
    void setTitle(const QString& title);
    // The banner picture, scaled to the bar's height, at the left or the right end.
    void addBanner(Qt::Alignment side);
    QToolButton* addAction(const QString& iconName, const QString& name);

    static QPixmap bannerPixmap(int height, qreal devicePixelRatio);

signals:
    void backRequested();

private:
    QHBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QLabel* m_title = nullptr;
};

} // namespace qm
