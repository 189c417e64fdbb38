#pragma once
// The keeper's target ranges and measuring intervals, per aquarium and test. A page asks here
// and shows the outcome; when the disk refuses, memory keeps what it had.

#include "core/result.h"
#include "core/target_range.h"

#include <QFuture>
#include <QObject>
#include <QString>

namespace qm {

class PreferenceStore;

class TargetRangeBook final : public QObject {
    Q_OBJECT
public:
    explicit TargetRangeBook(PreferenceStore& prefs, QObject* parent = nullptr);

    TargetRanges rangesOf(const QString& aquariumId) const;
    // Sets the test's range and interval; an empty setting removes the test's element.
    QFuture<Status> setRange(const QString& aquariumId, const TargetRange& range);
    QFuture<Status> removeRange(const QString& aquariumId, const QString& testKey);

private:
    PreferenceStore& m_prefs;
};

} // namespace qm
