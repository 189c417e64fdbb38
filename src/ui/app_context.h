#pragma once
// Everything a page needs from outside itself, built once in main and handed to every page by
// reference. Tests build their own on a temporary folder with test doubles.

#include "core/decoded_histories.h"
#include "core/result.h"
#include "storage/entry_drafts.h"

#include <QString>

#include <memory>

namespace qm {

class PreferenceStore;
class AquariumStore;
class KnownFolders;
class UrlOpener;
class ScreenAwake;
class FileDialogs;
class AlarmPlayer;
class Clipboard;
class Clock;
class AssetStore;
class MeasurementLog;
class TargetRangeBook;
class CareBook;

struct AppContext {
    PreferenceStore& prefs;
    std::shared_ptr<AquariumStore> openedAquariums;
    KnownFolders& folders;
    UrlOpener& urlOpener;
    ScreenAwake& screenAwake;
    FileDialogs& fileDialogs;
    AlarmPlayer& alarmPlayer;
    Clipboard& clipboard;
    Clock& clock;

    // What the entry pages hold unsaved for the run; an import and a reset clear it themselves.
    EntryDrafts drafts {};

    // The history last decoded: "Messwerte" and the chart page opened from it decode a history
    // once between two changes of it.
    DecodedHistories decodedHistories {};
    MeasurementHistory historyOf(const QString& aquariumId);

    // The calibration tables, shared by both entry pages so that a table is read once per run.
    // The store looks at the user's table file on every lookup, so a table the user adds,
    // changes or removes counts at the next calculation. Made at first use, in the folder the
    // context's known folders name.
    AssetStore& assets();
    // Where the user's own calibration tables lie (in the data folder).
    QString tablesDir() const;
    std::shared_ptr<AssetStore> assetStore {};

    // Every change to a history list goes through it, so that a list the disk refused is taken
    // back out of memory the same way wherever it was changed. Made at first use.
    MeasurementLog& measurementLog();
    std::shared_ptr<MeasurementLog> measurementLogService {};

    // The target ranges and measuring intervals of every aquarium. Made at first use.
    TargetRangeBook& targetRanges();
    std::shared_ptr<TargetRangeBook> targetRangeService {};

    // The care log of every aquarium. Made at first use.
    CareBook& careBook();
    std::shared_ptr<CareBook> careBookService {};

    // The aquariums' record store. Start-up opens it (asking before any repair) and hands it in;
    // a context made without it opens it here at first use, in the documents folder, and keeps
    // it, so that every page and job of the run works on one store and its lock. A failure is
    // not kept: the next call tries again.
    Result<std::shared_ptr<AquariumStore>> aquariumStore();
};

} // namespace qm
