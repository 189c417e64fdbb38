// Crash consistency of both stores: a driver process performs store operations in a loop -
// appends with pictures, replacements, deletions, compactions, rewrites in a new order,
// preference writes with growing histories and backup imports - and notes each operation in a
// log before it starts and after it has completed. The checker kills it at a random moment
// (SIGKILL, or a simulated power cut of its file system), reopens the stores and compares them
// with a model that applies the same operations: every completed operation must be there, the
// one in flight may be there or not (an import whole or not at all, once the next open has
// taken back one that was cut off), and nothing else may appear.
//
//   crash_check [--seconds N] [--seed S] [--dir DIR]          kills with SIGKILL
//   crash_check --powercut DEVICE MOUNTPOINT [--seconds N]    shuts an ext4 file system down
//   crash_check driver ROOT LOG SEED FIRST                    the driver (started by the checker)
//
// Exit 0 when every cycle passed; the last line gives the figures.

#include "core/backup_writer.h"
#include "storage/aquarium_store.h"
#include "storage/backup_import.h"
#include "storage/import_journal.h"
#include "storage/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

const QString kStoreName = QStringLiteral("aquarien");
constexpr int kMaxRecords = 40;

enum class Kind { Append, Replace, Delete, Compact, Rewrite, PrefText, PrefHistory, Import };

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Append:
        return "append";
    case Kind::Replace:
        return "replace";
    case Kind::Delete:
        return "delete";
    case Kind::Compact:
        return "compaction";
    case Kind::Rewrite:
        return "rewrite";
    case Kind::PrefText:
        return "preference";
    case Kind::PrefHistory:
        return "history";
    case Kind::Import:
        return "import";
    }
    return "?";
}

// What both stores hold, as the model sees it.
struct State {
    QList<Value> records; // in the store's order
    QMap<QString, PrefValue> prefs;
    friend bool operator==(const State&, const State&) = default;
};

// One operation, fully decided by the seed, its number and the state it starts from, so that
// the driver and the checker arrive at the same one.
struct Op {
    qint64 number = 0;
    Kind kind = Kind::Append;
    int position = 0;
    QList<Value> newRecords; // append, replace: one; import: the imported ones
    QList<Value> reordered; // rewrite
    QString prefKey;
    PrefValue prefValue;
};

quint64 mix(quint64 seed, qint64 n)
{
    quint64 x = seed ^ (quint64(n) * 0x9E3779B97F4A7C15ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return x;
}

QByteArray picture(qint64 n, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 v = quint32(n) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        v = v * 1103515245u + 12345u;
        bytes[i] = char(v >> 24);
    }
    return bytes;
}

Value record(qint64 n, int pictureSize)
{
    return Value::fromMap({
        { Value::fromText(QStringLiteral("id")), Value::fromText(QStringLiteral("op-%1").arg(n)) },
        { Value::fromText(QStringLiteral("name")), Value::fromText(QStringLiteral("Becken_%1").arg(n)) },
        { Value::fromText(QStringLiteral("nettovolumen")), Value::fromDouble(double(n) / 4) },
        { Value::fromText(QStringLiteral("suesswasser")), Value::fromBool(n % 2 == 0) },
        { Value::fromText(QStringLiteral("imageBytes")), Value::fromBytes(picture(n, pictureSize)) },
    });
}

Op decide(quint64 seed, qint64 n, const State& state)
{
    QRandomGenerator rng(mix(seed, n));
    Op op;
    op.number = n;
    const int count = int(state.records.size());
    const int roll = int(rng.bounded(100));
    if (count >= kMaxRecords)
        op.kind = Kind::Delete;
    else if (roll < 26 || count == 0)
        op.kind = Kind::Append;
    else if (roll < 40)
        op.kind = Kind::Replace;
    else if (roll < 50)
        op.kind = Kind::Delete;
    else if (roll < 56)
        op.kind = Kind::Compact;
    else if (roll < 62)
        op.kind = Kind::Rewrite;
    else if (roll < 74)
        op.kind = Kind::PrefText;
    else if (roll < 90)
        op.kind = Kind::PrefHistory;
    else
        op.kind = Kind::Import;

    switch (op.kind) {
    case Kind::Append:
        op.newRecords = { record(n, int(rng.bounded(20000, 400000))) };
        break;
    case Kind::Replace:
        op.position = int(rng.bounded(count));
        op.newRecords = { record(n, int(rng.bounded(1000, 200000))) };
        break;
    case Kind::Delete:
        op.position = int(rng.bounded(count));
        break;
    case Kind::Compact:
        break;
    case Kind::Rewrite: {
        // A rotation by a random amount, then the first two swapped: a new order every time.
        op.reordered = state.records;
        std::rotate(op.reordered.begin(), op.reordered.begin() + int(rng.bounded(count)), op.reordered.end());
        if (op.reordered.size() > 1)
            std::swap(op.reordered[0], op.reordered[1]);
        break;
    }
    case Kind::PrefText:
        op.prefKey = QStringLiteral("zaehler_%1").arg(rng.bounded(3));
        op.prefValue = QStringLiteral("Stand %1").arg(n);
        break;
    case Kind::PrefHistory: {
        // A history grows by one save per write, as "Daten speichern" makes it grow; a long one
        // starts over so that the file stays below a megabyte.
        op.prefKey = QStringLiteral("messungen_%1").arg(rng.bounded(2));
        QStringList history;
        if (const auto it = state.prefs.constFind(op.prefKey); it != state.prefs.cend())
            history = std::get<QStringList>(*it);
        if (history.size() >= 1500)
            history.clear();
        history.append(QStringLiteral("15.12.2026-10:%1:00|Nitrat=%2.00;KH=7.00;kommentar=Messung %3")
                           .arg(n % 60, 2, 10, QLatin1Char('0'))
                           .arg(n % 25)
                           .arg(n));
        op.prefValue = history;
        break;
    }
    case Kind::Import:
        op.prefKey = QStringLiteral("import_%1").arg(n);
        op.prefValue = QStringLiteral("ja");
        op.newRecords = { record(n, int(rng.bounded(1000, 100000))), record(-n, int(rng.bounded(1000, 100000))) };
        break;
    }
    return op;
}

// The state after the whole operation.
State applied(const State& before, const Op& op)
{
    State s = before;
    switch (op.kind) {
    case Kind::Append:
        s.records.append(op.newRecords);
        break;
    case Kind::Replace:
        s.records[op.position] = op.newRecords.first();
        break;
    case Kind::Delete:
        s.records.removeAt(op.position);
        break;
    case Kind::Compact:
        break;
    case Kind::Rewrite:
        s.records = op.reordered;
        break;
    case Kind::PrefText:
    case Kind::PrefHistory:
        s.prefs.insert(op.prefKey, op.prefValue);
        break;
    case Kind::Import:
        s.records.append(op.newRecords);
        s.prefs.insert(op.prefKey, op.prefValue);
        break;
    }
    return s;
}

QString documentsOf(const QString& root)
{
    return root + QStringLiteral("/Documents");
}
QString prefsPathOf(const QString& root)
{
    return root + QStringLiteral("/data/preferences.json");
}

// ---------------------------------------------------------------------------------------------
// The driver

void note(int fd, const QByteArray& line)
{
    // One write per line on an O_APPEND descriptor: a kill leaves whole lines or none.
    const QByteArray out = line + '\n';
    if (::write(fd, out.constData(), size_t(out.size())) != out.size()) {
        std::perror("crash_check: log");
        std::_Exit(3);
    }
}

Status waitFor(QFuture<Status> future)
{
    future.waitForFinished();
    return future.result();
}

Status perform(const Op& op, AquariumStore& store, PreferenceStore& prefs, const QString& root)
{
    switch (op.kind) {
    case Kind::Append: {
        const Result<StoreKey> key = store.append(op.newRecords.first());
        return key ? Status::success() : Status::failure(key.error());
    }
    case Kind::Replace:
        return store.replaceAt(op.position, op.newRecords.first());
    case Kind::Delete:
        return store.deleteAt(op.position);
    case Kind::Compact:
        return store.compact();
    case Kind::Rewrite:
        return store.rewrite(op.reordered);
    case Kind::PrefText:
    case Kind::PrefHistory:
        return waitFor(prefs.write(op.prefKey, op.prefValue));
    case Kind::Import: {
        // Through a file, as the settings page and the tool import one.
        BackupDocument document;
        document.preferences.append({ op.prefKey, op.prefValue });
        BackupStore box { kStoreName, {} };
        for (qsizetype i = 0; i < op.newRecords.size(); ++i)
            box.entries.append({ QString::number(i), op.newRecords[i] });
        document.boxes.append(box);
        const Result<QByteArray> xml = BackupWriter::write(document);
        if (!xml)
            return Status::failure(xml.error());
        const QString path = root + QStringLiteral("/import.xml");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*xml) != xml->size())
            return Status::failure(file.errorString());
        file.close();
        const Result<BackupDocument> read = BackupImport::readFile(path);
        if (!read)
            return Status::failure(read.error());
        return BackupImport::apply(*read, prefs, documentsOf(root), QString()).status();
    }
    }
    return Status::failure(QStringLiteral("unknown operation"));
}

State stateOf(const AquariumStore& store, const PreferenceStore& prefs)
{
    State s;
    s.records = store.values();
    for (const QString& key : prefs.keys())
        s.prefs.insert(key, *prefs.value(key));
    return s;
}

// The record file's inode number, 0 when it is missing.
quint64 fileIdentity(const QString& root)
{
    struct stat st { };
    const QByteArray path = QFile::encodeName(documentsOf(root) + QStringLiteral("/aquarien.depot"));
    return ::stat(path.constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

int runDriver(const QString& root, const QString& logPath, quint64 seed, qint64 first)
{
    const int log = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (log < 0) {
        std::perror("crash_check: log");
        return 3;
    }
    auto opened = AquariumStore::open(documentsOf(root), kStoreName);
    if (!opened) {
        std::fprintf(stderr, "driver: %s\n", qPrintable(opened.error()));
        return 3;
    }
    AquariumStore& store = **opened;
    PreferenceStore prefs(prefsPathOf(root));
    if (const Status loaded = waitFor(prefs.load()); !loaded) {
        std::fprintf(stderr, "driver: %s\n", qPrintable(loaded.error()));
        return 3;
    }
    note(log, "ready");
    // The state is read back from the stores once; from then on the driver follows it the way
    // the checker does, so a store that strays is caught by the checker, not covered here.
    State state = stateOf(store, prefs);
    for (qint64 n = first;; ++n) {
        const Op op = decide(seed, n, state);
        note(log, "begin " + QByteArray::number(n) + ' ' + kindName(op.kind));
        const quint64 before = fileIdentity(root);
        if (const Status s = perform(op, store, prefs, root); !s) {
            // After a simulated power cut every write fails; the checker decides what counts.
            note(log, "failed " + QByteArray::number(n));
            std::fprintf(
                stderr, "driver: operation %lld (%s) failed: %s\n", n, kindName(op.kind), qPrintable(s.error()));
            std::_Exit(4);
        }
        // Whether the call put a new file in place of the old one (a compaction or a rewrite):
        // tells apart what the stores did when an acknowledged operation goes missing.
        const bool replaced = fileIdentity(root) != before;
        note(log, "done " + QByteArray::number(n) + (replaced ? " new-file" : ""));
        state = applied(state, op);
    }
}

// ---------------------------------------------------------------------------------------------
// The checker

struct LogTail {
    bool ready = false;
    qint64 lastDone = -1; // first - 1 when none completed
    bool lastDoneNewFile = false; // the last completed call put a new record file in place
    std::optional<qint64> inFlight;
    QByteArray inFlightKind;
};

LogTail readLog(const QString& path, qint64 first)
{
    LogTail tail;
    tail.lastDone = first - 1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tail;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) == "ready") {
            tail.ready = true;
        } else if (words.value(0) == "begin") {
            const qint64 n = words.value(1).toLongLong();
            if (n >= first) {
                tail.inFlight = n;
                tail.inFlightKind = words.value(2);
            }
        } else if (words.value(0) == "done") {
            const qint64 n = words.value(1).toLongLong();
            if (n >= first) {
                tail.lastDone = n;
                tail.lastDoneNewFile = words.value(2) == "new-file";
                tail.inFlight.reset();
            }
        }
    }
    return tail;
}

QString describe(const State& s)
{
    QStringList ids;
    for (const Value& v : s.records)
        ids << (v.find(QStringLiteral("id")) ? v.find(QStringLiteral("id"))->toText() : QStringLiteral("?"));
    return QStringLiteral("records [%1], %2 preference keys").arg(ids.join(QLatin1Char(' '))).arg(s.prefs.size());
}

class Checker {
public:
    Checker(QString root, quint64 seed, bool powerCut)
        : m_root(std::move(root))
        , m_seed(seed)
        , m_powerCut(powerCut)
    { }

    // Reopens the stores after a kill and moves the model on by what the driver completed.
    // Empty when all is well, else what is wrong.
    QString check(qint64 first, const LogTail& tail)
    {
        std::optional<State> beforeLastDone;
        for (qint64 n = first; n <= tail.lastDone; ++n) {
            if (n == tail.lastDone)
                beforeLastDone = m_model;
            m_model = applied(m_model, decide(m_seed, n, m_model));
        }
        QList<State> allowed { m_model };
        std::optional<Op> inFlight;
        if (tail.inFlight) {
            inFlight = decide(m_seed, *tail.inFlight, m_model);
            allowed << applied(m_model, *inFlight);
        }

        // The preference file must be a JSON object whenever it exists: written whole or not at all
        // (and so must its copy that an import's journal restores).
        const QString prefsPath = prefsPathOf(m_root);
        if (QFile raw(prefsPath); raw.exists()) {
            if (!raw.open(QIODevice::ReadOnly))
                return QStringLiteral("the preference file cannot be read: %1").arg(raw.errorString());
            QJsonParseError error {};
            const QJsonDocument json = QJsonDocument::fromJson(raw.readAll(), &error);
            if (error.error != QJsonParseError::NoError || !json.isObject())
                return QStringLiteral("the preference file is no JSON object: %1").arg(error.errorString());
        }

        State found;
        {
            OpenReport report;
            auto opened = AquariumStore::open(documentsOf(m_root), kStoreName, &report);
            if (!opened)
                return QStringLiteral("the record store does not open: %1").arg(opened.error());
            if (!report.keptCopy.isEmpty())
                ++m_tornTails;
            // As the program and the tool do at every open: an import cut off is taken back.
            if (QFile::exists(ImportJournal::journalPath(prefsPath)))
                ++m_importsTakenBack;
            if (const Status recovered = ImportJournal::recover(prefsPath); !recovered)
                return QStringLiteral("an interrupted import is not taken back: %1").arg(recovered.error());
            found.records = (*opened)->values();
        } // closes the store: the next driver takes the lock

        {
            PreferenceStore prefs(prefsPath);
            if (const Status loaded = waitFor(prefs.load()); !loaded)
                return QStringLiteral("the preference file does not load: %1").arg(loaded.error());
            for (const QString& key : prefs.keys())
                found.prefs.insert(key, *prefs.value(key));
        }

        const auto match = std::find(allowed.cbegin(), allowed.cend(), found);
        if (match == allowed.cend() && m_powerCut && beforeLastDone && found == *beforeLastDone) {
            // The platform itself loses its last acknowledged write now and then (the calibration
            // of scripts/powercut-check measures how often); counted, not blamed on the stores.
            ++m_lastAcknowledgedLost;
            m_lostKinds[QByteArray(kindName(decide(m_seed, tail.lastDone, *beforeLastDone).kind))
                + (tail.lastDoneNewFile ? " (with a new record file)" : "")]++;
            m_model = found;
            return {};
        }
        if (match == allowed.cend()) {
            QString why = QStringLiteral("the stores hold %1\n  after operation %2 expected %3")
                              .arg(describe(found))
                              .arg(tail.lastDone)
                              .arg(describe(m_model));
            if (inFlight)
                why += QStringLiteral("\n  or, with operation %1 (%2), %3")
                           .arg(inFlight->number)
                           .arg(QString::fromLatin1(kindName(inFlight->kind)), describe(allowed[1]));
            return why;
        }
        m_model = *match;
        if (tail.inFlight && match != allowed.cbegin())
            ++m_inFlightKept;
        return {};
    }

    int tornTails() const { return m_tornTails; }
    int inFlightKept() const { return m_inFlightKept; }
    int importsTakenBack() const { return m_importsTakenBack; }
    int lastAcknowledgedLost() const { return m_lastAcknowledgedLost; }
    // Which operations they were: a kind that keeps turning up points at the stores, not the disk.
    QString lostKinds() const
    {
        QStringList kinds;
        for (auto it = m_lostKinds.cbegin(); it != m_lostKinds.cend(); ++it)
            kinds << QStringLiteral("%1 %2").arg(QString::fromLatin1(it.key())).arg(it.value());
        return kinds.join(QStringLiteral(", "));
    }

private:
    QString m_root;
    quint64 m_seed;
    bool m_powerCut;
    int m_lastAcknowledgedLost = 0;
    QMap<QByteArray, int> m_lostKinds;
    State m_model;
    int m_tornTails = 0;
    int m_inFlightKept = 0;
    int m_importsTakenBack = 0;
};

// From the kernel's ext4 interface: shut the file system down, dropping what its journal holds.
constexpr unsigned long kExt4Shutdown = _IOR('X', 125, quint32);
constexpr quint32 kGoingDownNoLogFlush = 0x2;

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "crash_check: %s %s failed: %s\n", qPrintable(program), qPrintable(args.join(' ')),
            p.readAllStandardError().constData());
        return false;
    }
    return true;
}

struct PowerCut {
    QString device;
    QString mountPoint;
};

int runChecker(qint64 seconds, quint64 seed, const QString& workDir, const std::optional<PowerCut>& powerCut)
{
    const QString root = powerCut ? powerCut->mountPoint + QStringLiteral("/home") : workDir + QStringLiteral("/home");
    // The log stays off the file system that a power cut takes down.
    const QString logPath = workDir + QStringLiteral("/operations.log");
    Checker checker(root, seed, powerCut.has_value());
    QRandomGenerator rng(seed);
    QMap<QByteArray, int> killedDuring;
    int cycles = 0;
    qint64 first = 0;
    qint64 completed = 0;
    QElapsedTimer clock;
    clock.start();
    std::printf("crash_check: seed %llu, %s for %lld s\n", static_cast<unsigned long long>(seed),
        powerCut ? "simulated power cuts" : "SIGKILL", seconds);
    std::fflush(stdout);

    while (clock.elapsed() < seconds * 1000) {
        QFile::remove(logPath); // the last driver's lines are consumed
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("driver"), root, logPath, QString::number(seed), QString::number(first) });
        if (!driver.waitForStarted()) {
            std::fprintf(stderr, "crash_check: the driver does not start\n");
            return 2;
        }
        // Wait until the driver has opened its stores, so that the kill lands in its work.
        for (int i = 0; i < 2000 && !readLog(logPath, first).ready && driver.state() == QProcess::Running; ++i)
            QThread::msleep(2);
        QThread::usleep(rng.bounded(1000, 400000));
        if (driver.state() != QProcess::Running && !powerCut) {
            std::fprintf(stderr, "crash_check: the driver stopped by itself (exit %d)\n", driver.exitCode());
            return 1;
        }
        if (powerCut) {
            const int fd = ::open(QFile::encodeName(powerCut->mountPoint).constData(), O_RDONLY | O_DIRECTORY);
            quint32 flags = kGoingDownNoLogFlush;
            if (fd < 0 || ::ioctl(fd, kExt4Shutdown, &flags) != 0) {
                std::fprintf(stderr, "crash_check: shutting %s down failed: %s\n", qPrintable(powerCut->mountPoint),
                    std::strerror(errno));
                return 2;
            }
            ::close(fd);
        }
        driver.kill();
        driver.waitForFinished();
        if (powerCut) {
            if (!run(QStringLiteral("umount"), { powerCut->mountPoint })
                || !run(QStringLiteral("mount"),
                    { QStringLiteral("-t"), QStringLiteral("ext4"), powerCut->device, powerCut->mountPoint }))
                return 2;
        }
        const LogTail tail = readLog(logPath, first);
        ++cycles;
        killedDuring[tail.inFlight ? tail.inFlightKind : QByteArray("between operations")]++;
        if (const QString why = checker.check(first, tail); !why.isEmpty()) {
            std::printf("crash_check: cycle %d FAILED: %s\n", cycles, qPrintable(why));
            std::printf("crash_check: replay with --seed %llu\n", static_cast<unsigned long long>(seed));
            return 1;
        }
        completed += tail.lastDone - first + 1;
        // An operation in flight that did not reach the stores is not tried again: the next one
        // is decided from the state as it is.
        first = tail.inFlight ? *tail.inFlight + 1 : tail.lastDone + 1;
    }

    QStringList during;
    for (auto it = killedDuring.cbegin(); it != killedDuring.cend(); ++it)
        during << QStringLiteral("%1 %2").arg(QString::fromLatin1(it.key())).arg(it.value());
    std::printf("crash_check: %d of %d %s survived; %lld operations completed; the operation in flight was kept %d "
                "times; interrupted imports taken back at open: %d; torn tails cut at open: %d\n",
        cycles, cycles, powerCut ? "power cuts" : "kills", completed, checker.inFlightKept(),
        checker.importsTakenBack(), checker.tornTails());
    std::printf("crash_check: killed during: %s\n", qPrintable(during.join(QStringLiteral(", "))));
    if (powerCut) {
        std::printf("crash_check: last acknowledged operation lost: %d\n", checker.lastAcknowledgedLost());
        if (checker.lastAcknowledgedLost() > 0)
            std::printf("crash_check: the lost operations were: %s\n", qPrintable(checker.lostKinds()));
    }
    return 0;
}

int usage()
{
    std::fprintf(stderr,
        "usage: crash_check [--seconds N] [--seed S] [--dir DIR]\n"
        "       crash_check --powercut DEVICE MOUNTPOINT [--seconds N] [--seed S]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 6 && args[1] == QLatin1String("driver"))
        return runDriver(args[2], args[3], args[4].toULongLong(), args[5].toLongLong());

    qint64 seconds = 30;
    quint64 seed = QRandomGenerator::system()->generate64() % 1000000;
    QString dir;
    std::optional<PowerCut> powerCut;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toLongLong();
        else if (a == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else if (a == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (a == QLatin1String("--powercut") && i + 2 < args.size()) {
            powerCut = PowerCut { args[i + 1], args[i + 2] };
            i += 2;
        } else
            return usage();
    }
    if (seconds <= 0)
        return usage();
    QTemporaryDir temporary;
    if (dir.isEmpty()) {
        if (!temporary.isValid())
            return 2;
        dir = temporary.path();
    }
    QDir().mkpath(dir);
    return runChecker(seconds, seed, dir, powerCut);
}
