#pragma once
// The mouse wheel scrolls the page: a selector, spin box or slider under the pointer changes its
// value by the wheel only while it has the keyboard focus. Otherwise scrolling a page across the
// settings' series would quietly change and store them.

class QApplication;

namespace qm {

// Once per application; a second call does nothing.
void installWheelNeedsFocus(QApplication& app);

} // namespace qm
