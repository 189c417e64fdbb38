/*
 * Builds the list of tabs, each pairing a label and icon name with the factory for its page.
 */
#include "ui/home_tab.h"

#include "ui/screens/aquarium_list_page.h"
#include "ui/screens/freshwater_page.h"
#include "ui/screens/history_page.h"
#include "ui/screens/seawater_page.h"
#include "ui/screens/settings_page.h"
#include "ui/screens/start_page.h"

namespace qm {

// The position is the tab's index in HomeScreen: the third entry, "Süß", has index 2 and opens
// with Ctrl+3. HomeScreen finds "Messwerte" by its label, so both places have to change together.
QList<HomeTab> homeTabs()
{
    // A page that is built later replaces its empty factory here: &makePage<AquariumListPage> and so on.
    return {
        { QStringLiteral("Start"), QStringLiteral("home"), &makePage<StartPage> },
        { QStringLiteral("Aquarien"), QStringLiteral("waves"), &makePage<AquariumListPage> },
        { QStringLiteral("Süß"), QStringLiteral("flask"), &makePage<FreshwaterPage> },
        { QStringLiteral("Meer"), QStringLiteral("flask"), &makePage<SeawaterPage> },
        { QStringLiteral("Messwerte"), QStringLiteral("table"), &makePage<HistoryPage> },
        { QStringLiteral("Einstellungen"), QStringLiteral("sliders"), &makePage<SettingsPage> },
    };
}

} // namespace qm
