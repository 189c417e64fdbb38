#pragma once
// The "Start" page: greeting, the maker's products and web site, help and imprint, contacts.

#include <QWidget>

class QVBoxLayout;

namespace qm {

struct AppContext;

class FragmentFive final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kAppVersion = "1.0.1";

    explicit FragmentFive(AppContext& context, QWidget* parent = nullptr);

    void setVersion();
    void _openWebsite();
    void openHelp();
    void openImpressum();

private:
    void buildKontaktSection(QVBoxLayout* column);
    void openLink(const QString& address);

    AppContext& m_context;
};

}  // namespace qm
