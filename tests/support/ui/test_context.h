#pragma once
// An AppContext on a fresh temporary folder: real stores in it, test doubles for the platform,
// and a clock fixed at 5 March 2025, 10:00.

#include "core/clock.h"
#include "fake_alarm_player.h"
#include "fake_clipboard.h"
#include "fake_file_dialogs.h"
#include "fake_known_folders.h"
#include "fake_screen_awake.h"
#include "fake_url_opener.h"
#include "ui/app_context.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace qm {

class AquariumStore;
class PreferenceStore;

class TestContext {
public:
    static QDateTime defaultNow();

    explicit TestContext(const QDateTime& now = defaultNow());
    ~TestContext();
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    AppContext& context() { return *m_context; }
    PreferenceStore& prefs() { return *m_prefs; }
    AquariumStore& aquarien() { return *m_aquarien; }
    QString root() const { return m_dir.path(); }
    QString prefsPath() const;

    // What the next start would read from the preference file (after pending writes landed).
    std::unique_ptr<PreferenceStore> reopenPrefs();

    // Ends the run as the program does at exit (pending writes land, the record store closes and
    // unlocks) and starts the next one on the same files: both stores are read from disk again.
    // Every widget built on the old context must be gone; context() is a new object afterwards.
    void restart();

private:
    QTemporaryDir m_dir;

public:
    FakeKnownFolders folders;
    FakeUrlOpener urlOpener;
    FakeScreenAwake screenAwake;
    FakeFileDialogs fileDialogs;
    FakeAlarmPlayer alarmPlayer;
    FakeClipboard clipboard;
    FixedClock clock;

private:
    void openStores();

    std::unique_ptr<PreferenceStore> m_prefs;
    std::shared_ptr<AquariumStore> m_aquarien;
    std::unique_ptr<AppContext> m_context;
};

} // namespace qm
