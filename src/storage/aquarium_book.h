#pragma once
// Every change to the aquariums: one saved with its water-type flag and fertiliser-capsule date,
// the list put in a new order, one removed. The pages ask and show the outcome; none writes a
// record itself.

#include "core/result.h"
#include "core/value.h"

#include <QDate>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace qm {

class AquariumStore;
class PreferenceStore;

class AquariumBook {
public:
    // store: the open record store, or null with the reason it could not be opened.
    AquariumBook(std::shared_ptr<AquariumStore> store, QString unopenedReason, PreferenceStore& prefs);

    struct Entry {
        Value record; // with its name and id
        std::optional<int> position; // the record replaced, or none for a new aquarium
        bool freshwater = true;
        std::optional<QDate> capsuleDate;
        bool capsuleDateMayGo = false; // no date given: remove a stored one
    };
    struct Saved {
        Status record; // written (synced) when the call returns
        QFuture<Status> details; // the flag and the date; not started when the record failed
    };
    // The record first: when the disk refuses it nothing else is written, and the user can try
    // again with everything typed still there. Then the flag and the date, in that order.
    Saved save(const Entry& entry);

    // Moves the aquarium at `from` to the gap `gap` (0 = before the first, count = after the
    // last) in one atomic rewrite: a failure or a crash keeps the old order whole.
    Status move(int from, int gap);
    Status remove(int position);

private:
    Status unopened() const;

    std::shared_ptr<AquariumStore> m_store;
    QString m_unopenedReason;
    PreferenceStore& m_prefs;
};

} // namespace qm
