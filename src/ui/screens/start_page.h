#pragma once
// The "Start" page: greeting, an overview of the keeper's aquariums, the maker's products and
// web site, help and imprint, contacts.

#include "core/aquarium_overview.h"

#include <QFutureWatcher>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace qm {

struct AppContext;

class StartPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kAppVersion = "1.0.1";

    explicit StartPage(AppContext& context, QWidget* parent = nullptr);
    ~StartPage() override;

    void setVersion();
    void openWebsite();
    void openHelp();
    void openImprint();

signals:
    // An aquarium of the overview was pressed: its saves are to be shown.
    void aquariumChosen(const QString& aquariumId);
    // The overview of the aquariums is in place (its cards are made after the rest of the page).
    void overviewShown();

private:
    void loadOverview();
    void showOverview(const QList<AquariumOverview::Entry>& entries);
    void moveOverviewInTabOrder();
    void buildContactSection(QVBoxLayout* column);
    void openLink(const QString& address);

    AppContext& m_context;
    QVBoxLayout* m_overview = nullptr;
    QList<QWidget*> m_cards;
    QWidget* m_afterOverview = nullptr; // the first stop of Tab below the overview
    QFutureWatcher<QList<AquariumOverview::Entry>> m_overviewJob;
};

} // namespace qm
