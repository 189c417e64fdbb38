/*
 * Builds an AppContext from real stores in a temporary folder and from fakes for the platform
 * services. The stores open before the context that uses them and close after it; restart repeats
 * this on the same folder, so saved data carries over while the fakes keep their records.
 */
#include "test_context.h"

#include "storage/aquarium_store.h"
#include "storage/preference_store.h"

#include <QDir>
#include <QTest>

namespace qm {

QDateTime TestContext::defaultNow()
{
    return QDateTime(QDate(2025, 3, 5), QTime(10, 0));
}

TestContext::TestContext(const QDateTime& now)
    : folders(m_dir.path())
    , clock(now)
{
    if (!m_dir.isValid()) {
        qFatal("TestContext: no temporary folder");
    }
    QDir().mkpath(folders.documentsDir());
    QDir().mkpath(folders.appDataDir());
    openStores();
}

void TestContext::openStores()
{
    m_prefs = std::make_unique<PreferenceStore>(prefsPath());
    auto opened = AquariumStore::open(folders.documentsDir(), QString::fromLatin1(AquariumStore::kAquariumsName));
    if (!opened) {
        qFatal("TestContext: record store does not open: %s", qPrintable(opened.error()));
    }
    m_aquarien = std::move(opened).value();
    m_context = std::make_unique<AppContext>(AppContext {
        *m_prefs, m_aquarien, folders, urlOpener, screenAwake, fileDialogs, alarmPlayer, clipboard, clock });
}

void TestContext::restart()
{
    m_context.reset();
    // A count above 1 means someone besides m_aquarien still holds the store; the reset below
    // would then not destroy it, and openStores would open the same files a second time.
    if (m_aquarien.use_count() > 1) {
        qFatal("TestContext: the record store is still in use and cannot close");
    }
    m_aquarien.reset();
    m_prefs.reset(); // waits for pending writes
    openStores();
}

TestContext::~TestContext()
{
    m_context.reset();
    m_aquarien.reset();
    m_prefs.reset(); // waits for pending writes
}

QString TestContext::prefsPath() const
{
    return QDir(folders.appDataDir()).filePath(QStringLiteral("preferences.json"));
}

// A second store on the same path shows what reached the file, not what m_prefs holds in memory.
std::unique_ptr<PreferenceStore> TestContext::reopenPrefs()
{
    (void)m_prefs->flush();
    auto fresh = std::make_unique<PreferenceStore>(prefsPath());
    fresh->ensureLoaded();
    return fresh;
}

} // namespace qm
