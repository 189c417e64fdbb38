#pragma once
// The maker's legal notice and the program's privacy statement.

#include <QWidget>

namespace qm {

class ImprintPage final : public QWidget {
    Q_OBJECT
public:
    explicit ImprintPage(QWidget* parent = nullptr);

    // The privacy statement as shown, headings in bold (rich text).
    static QString privacyStatementHtml();
};

} // namespace qm
