#pragma once
// The row of page entries at the bottom of the home screen: equal widths, icon above label.

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QToolButton;

namespace qm {

class BottomNavigation final : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString label;
        QString iconName;
    };

    explicit BottomNavigation(const QList<Entry>& entries, QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    // Marks the entry as selected (no signal).
    void setCurrentIndex(int index);
    QToolButton* entryButton(int index) const;
    int count() const { return m_buttons.size(); }

signals:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    QList<QToolButton*> m_buttons;
    QList<Entry> m_entries;
    int m_current = 0;
};

} // namespace qm
