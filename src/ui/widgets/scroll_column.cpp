#include "ui/widgets/scroll_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

ScrollColumn::ScrollColumn(QMargins margins, QWidget* parent, int maxWidth)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* holder = new QWidget;
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(holder);
    m_content->setMaximumWidth(maxWidth);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(margins);
    m_column->setSpacing(0);
    centring->addWidget(m_content, 1);
    setWidget(holder);
}

}  // namespace qm
