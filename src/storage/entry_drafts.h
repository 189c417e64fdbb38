#pragma once
// What the user typed on an entry page and has not saved yet, kept for the program's run so that
// switching tabs (which discards the page) does not lose it. An import or a reset replaces the
// stored data the drafts were typed against, and clears them with it.

#include <QString>

namespace qm {

struct EntryDrafts {
    QString freshwaterComment;
    QString seawaterComment;

    void clear() { *this = {}; }
};

} // namespace qm
