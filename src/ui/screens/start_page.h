#pragma once
// The "Start" page: greeting, the maker's products and web site, help and imprint, contacts.

#include <QWidget>

class QVBoxLayout;

namespace qm {

struct AppContext;

class StartPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kAppVersion = "1.0.1";

    explicit StartPage(AppContext& context, QWidget* parent = nullptr);

    void setVersion();
    void openWebsite();
    void openHelp();
    void openImprint();

private:
    void buildContactSection(QVBoxLayout* column);
    void openLink(const QString& address);

    AppContext& m_context;
};

} // namespace qm
