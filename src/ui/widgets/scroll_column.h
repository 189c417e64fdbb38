#pragma once

#include <QMargins>
#include <QScrollArea>

class QVBoxLayout;

namespace qm {

// A page's content as one vertically scrolling column. On a wide window the column keeps a
// readable width and stays centred.
class ScrollColumn final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kReadableWidth = 760;

    explicit ScrollColumn(QMargins margins, QWidget* parent = nullptr, int maxWidth = kReadableWidth);
    QVBoxLayout* column() const { return m_column; }
    QWidget* content() const { return m_content; }

private:
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
};

} // namespace qm
