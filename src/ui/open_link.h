#pragma once
// Handing an address (web site, "tel:", "mailto:") to the system, and saying so when nothing on
// this computer takes it: a click that does nothing at all looks like a broken program.

class QUrl;
class QWidget;

namespace qm {

class UrlOpener;

enum class AskFirst { No, Yes };

// askFirst: ask the system whether it can open the address before trying (web sites).
// Returns whether something took it; otherwise the notice "Link konnte nicht geöffnet werden:
// <address>" shows over from.
bool openLink(UrlOpener& opener, const QUrl& address, QWidget* from, AskFirst askFirst = AskFirst::No);

} // namespace qm
