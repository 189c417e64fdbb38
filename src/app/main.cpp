// Start-up: the record store in the documents folder is opened while the application object
// and the error handler are made, then the preferences are read while the window is made.
// Nothing is drawn before the store is open.
#include "core/clock.h"
#include "platform/desktop_clipboard.h"
#include "platform/desktop_file_dialogs.h"
#include "platform/desktop_known_folders.h"
#include "platform/desktop_screen_awake.h"
#include "platform/desktop_url_opener.h"
#include "platform/module_alarm_player.h"
#include "platform/termination_signals.h"
#include "storage/aquarium_store.h"
#include "storage/file_lock.h"
#include "storage/import_journal.h"
#include "storage/preference_store.h"
#include "storage/store_locks.h"
#include "ui/app_context.h"
#include "ui/error_handler.h"
#include "ui/main_window.h"
#include "ui/quellmolch_application.h"
#include "ui/startup_gate.h"
#include "ui/store_repair_dialog.h"
#include "ui/widgets/modal_dialog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtDebug>

#include <cstdio>
#include <future>
#include <memory>
#include <optional>

namespace {

constexpr int kExitStoreUnavailable = 1;
constexpr int kExitAlreadyRunning = 2;

// Without a screen (offscreen or minimal platform) nobody could close a dialog: the message
// goes to the console only, and the program ends instead of waiting forever.
bool canShowDialogs()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int refuseToStart(const QString& title, const QString& message, int exitCode)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (canShowDialogs()) {
        qm::ModalDialog dialog(nullptr, title);
        dialog.setText(message);
        dialog.addButton(QStringLiteral("OK"), QDialog::Accepted);
        dialog.exec();
    }
    return exitCode;
}

// Whether another running program holds the store: its lock cannot be taken now either.
bool heldByAnotherInstance(const QString& documents)
{
    qm::FileLock probe;
    QString error;
    const QString lockPath = QDir(documents).filePath(QStringLiteral("aquarien.lock"));
    return probe.acquire(lockPath, &error) == qm::FileLock::Outcome::HeldElsewhere;
}

int refuseBecauseInUse(bool byTheTool)
{
    return refuseToStart(QStringLiteral("Quellmolch"),
        byTheTool ? QStringLiteral("Die Daten werden gerade von quellmolch-tool verwendet.")
                  : QStringLiteral("Quellmolch läuft bereits."),
        kExitAlreadyRunning);
}

// For scripts/bench: with QM_STARTUP_TIMES set, the program prints when its first frame was
// drawn and when the home screen was ready for input (the steady clock, ms), then ends.
void reportStartupTimes(qm::StartupGate* gate)
{
    if (qEnvironmentVariableIsEmpty("QM_STARTUP_TIMES")) {
        return;
    }
    QObject::connect(gate, &qm::StartupGate::firstFrameDrawn, gate,
        [] { std::printf("first-frame %lld\n", static_cast<long long>(QDeadlineTimer::current().deadline())); });
    QObject::connect(gate, &qm::StartupGate::reminderDone, gate, [](bool shown) {
        std::printf("home-ready %lld reminder=%d\n", static_cast<long long>(QDeadlineTimer::current().deadline()),
            shown ? 1 : 0);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything asks QStandardPaths: the data folder is named after these.
    QCoreApplication::setOrganizationName(QStringLiteral("Quellmolch"));
    QCoreApplication::setApplicationName(QStringLiteral("Quellmolch"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.1"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quellmolch"));
    // Ties the window to the installed menu entry (its icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.Quellmolch"));

    // Reading and checking the record store (pictures included) takes about as long as making
    // the application object, which needs neither: both happen at once. The store is no QObject,
    // so the thread that opens it does not matter.
    qm::DesktopKnownFolders folders;
    const QString storeName = QString::fromLatin1(qm::AquariumStore::kAquariumsName);
    struct StoreAtStart {
        QString documents;
        bool folderMade = false;
        std::optional<qm::Result<std::shared_ptr<qm::AquariumStore>>> opened;
        qm::OpenReport report;
    };
    std::future<StoreAtStart> storeOpening = std::async(std::launch::async, [&folders, &storeName] {
        StoreAtStart atStart;
        atStart.documents = folders.documentsDir();
        atStart.folderMade = !atStart.documents.isEmpty() && QDir().mkpath(atStart.documents);
        if (atStart.folderMade)
            atStart.opened = qm::AquariumStore::open(atStart.documents, storeName, &atStart.report);
        return atStart;
    });

    qm::QuellmolchApplication app(argc, argv);
    qm::installErrorHandler();
    // A termination signal ends app.exec() below like closing the window: the pages' quit steps
    // run, and the stores flush and unlock as main returns.
    qm::TerminationSignals terminationSignals;

    StoreAtStart atStart = storeOpening.get();
    const QString documents = atStart.documents;
    if (!atStart.folderMade) {
        return refuseToStart(QStringLiteral("Quellmolch kann nicht starten"),
            QStringLiteral("Der Dokumente-Ordner kann nicht angelegt werden:\n%1")
                .arg(QDir::toNativeSeparators(documents)),
            kExitStoreUnavailable);
    }

    const QString depotPath = QDir(documents).filePath(QStringLiteral("aquarien.depot"));
    qm::OpenReport openReport = atStart.report;
    std::optional<qm::RepairReport> repaired;
    auto opened = std::move(*atStart.opened);
    if (!opened && openReport.damagedOffset) {
        // Intact entries follow the damage: nothing is cut without the user's word.
        const QString keepAs = qm::AquariumStore::damagedCopyPath(depotPath);
        if (!canShowDialogs()) {
            return refuseToStart(QStringLiteral("Quellmolch kann nicht starten"),
                qm::storeOpenFailureMessage(opened.error(), depotPath, openReport), kExitStoreUnavailable);
        }
        if (!qm::askToRepairStore(nullptr, depotPath, *openReport.damagedOffset, keepAs)) {
            return kExitStoreUnavailable;
        }
        auto result = qm::AquariumStore::repair(documents, storeName, keepAs);
        if (!result) {
            return refuseToStart(QStringLiteral("Quellmolch kann nicht starten"),
                QStringLiteral("Die Aquariendaten konnten nicht repariert werden.\n\nGrund: %1\n\nDatei: %2")
                    .arg(result.error(), QDir::toNativeSeparators(depotPath)),
                kExitStoreUnavailable);
        }
        repaired = std::move(result).value();
        opened = qm::AquariumStore::open(documents, storeName, &openReport);
    }
    if (!opened) {
        if (heldByAnotherInstance(documents)) {
            return refuseBecauseInUse(qm::storelocks::toolIsWorkingIn(documents));
        }
        return refuseToStart(QStringLiteral("Quellmolch kann nicht starten"),
            qm::storeOpenFailureMessage(opened.error(), depotPath, openReport), kExitStoreUnavailable);
    }
    std::shared_ptr<qm::AquariumStore> openedAquariums = std::move(opened).value();

    // The preference file has a lock of its own: the tool may work on these preferences with
    // another documents folder, and two writers would each put their copy back over the other's.
    const QString prefsPath = qm::PreferenceStore::defaultFilePath();
    const QString appData = QFileInfo(prefsPath).absolutePath();
    qm::FileLock preferencesLock;
    QString lockError;
    switch (qm::storelocks::lockPreferences(preferencesLock, appData, &lockError)) {
    case qm::FileLock::Outcome::Locked:
        break;
    case qm::FileLock::Outcome::HeldElsewhere:
        return refuseBecauseInUse(qm::storelocks::toolIsWorkingIn(appData));
    case qm::FileLock::Outcome::Failed:
        // Writing the preferences will fail there too, and say so; the program can still be used.
        qWarning().noquote() << "Die Einstellungsdatei kann nicht gesperrt werden:" << lockError;
        break;
    }
    // An import cut off by a crash is taken back before anything reads the stores.
    if (const qm::Status recovered = qm::ImportJournal::recover(prefsPath); !recovered) {
        return refuseToStart(QStringLiteral("Quellmolch kann nicht starten"), recovered.error(), kExitStoreUnavailable);
    }

    // Tests wait for this line: both stores are held from here on.
    qInfo().noquote() << "Aquarienspeicher geöffnet:" << QDir::toNativeSeparators(openedAquariums->filePath());
    // Read on the store's own thread from here on, while the window is made: with years of saves
    // the home screen waits for it.
    qm::PreferenceStore prefs(prefsPath);
    (void)prefs.load();
    qm::DesktopUrlOpener urlOpener;
    qm::DesktopScreenAwake screenAwake;
    qm::DesktopFileDialogs fileDialogs;
    qm::ModuleAlarmPlayer alarmPlayer;
    qm::DesktopClipboard clipboard;
    qm::SystemClock clock;
    qm::AppContext context { prefs, openedAquariums, folders, urlOpener, screenAwake, fileDialogs, alarmPlayer,
        clipboard, clock };

    qm::MainWindow window(context);
    if (const QString notice = qm::storeRepairNotice(openReport, repaired ? &*repaired : nullptr); !notice.isEmpty()) {
        window.gate()->addStartupNotice(notice);
    }
    reportStartupTimes(window.gate());
    window.show();
    return app.exec();
}
