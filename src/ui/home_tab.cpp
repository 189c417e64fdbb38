#include "ui/home_tab.h"

#include "ui/screens/fragment_five.h"
#include "ui/screens/fragment_four.h"
#include "ui/screens/fragment_one.h"
#include "ui/screens/fragment_three.h"

namespace qm {

QList<HomeTab> homeTabs()
{
    // A page that is built later replaces its empty factory here: &makePage<FragmentThree> and so on.
    return {
        { QStringLiteral("Start"), QStringLiteral("home"), &makePage<FragmentFive> },
        { QStringLiteral("Aquarien"), QStringLiteral("waves"), &makePage<FragmentThree> },
        { QStringLiteral("Süß"), QStringLiteral("flask"), &makePage<FragmentOne> },
        { QStringLiteral("Meer"), QStringLiteral("flask"), &makePage<FragmentFour> },
        { QStringLiteral("Messwerte"), QStringLiteral("table"), {} },
        { QStringLiteral("Einstellungen"), QStringLiteral("sliders"), {} },
    };
}

}  // namespace qm
