#pragma once
// Enter presses the focused button on pages as it does in dialogs, so that the program can be
// used by keyboard alone (Qt lets only Space press a button outside a dialog).

class QApplication;

namespace qm {

// Once per application; a second call does nothing.
void installEnterPressesButtons(QApplication& app);

} // namespace qm
