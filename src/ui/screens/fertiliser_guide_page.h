#pragma once
// The help page: setting up, the pages, getting and reading a result, and a short glossary.

#include <QString>
#include <QStringList>
#include <QWidget>

namespace qm {

class FertiliserGuidePage final : public QWidget {
    Q_OBJECT
public:
    struct Section {
        QString heading;
        QStringList bullets;
    };
    static QList<Section> sections();

    explicit FertiliserGuidePage(QWidget* parent = nullptr);
};

} // namespace qm
