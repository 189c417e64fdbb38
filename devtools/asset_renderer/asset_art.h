#pragma once
// The program's own artwork, painted from its emblem: the logo and the app bar banner.

#include <QImage>

namespace qm {

// The emblem above the name, height pixels high, on a transparent ground.
QImage paintLogo(int height);
// The banner of the app bar: emblem, name and motto on white, height pixels high.
QImage paintBanner(int height);

} // namespace qm
