#include "storage/preference_store.h"

#include "storage/file_calls.h"
#include "storage/preference_json.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace qm {

namespace {

// A list this long (a history, its kept readings, a care log) is decoded when it is first read:
// at start-up the home screen needs only part of ten years of data.
constexpr qsizetype kUndecodedFrom = 64 * 1024;

} // namespace

// All state sits behind one mutex: the owner thread reads and changes it, the worker takes a
// snapshot of it for each rewrite. The snapshot is an implicitly shared copy of the member
// list, so taking it costs a reference count, and the values inside (the long history lists)
// are never copied on either side.
class PreferenceStore::Impl {
public:
    explicit Impl(QString path)
        : m_path(std::move(path))
    {
        m_pool.setMaxThreadCount(1);
    }

    ~Impl()
    {
        // A failure has been logged and reported to whoever waited; nobody is left to tell.
        (void)flush();
        m_pool.waitForDone();
        // The worker's last step was to unlock this mutex; taking it here makes that order
        // visible to race checkers, which cannot look inside the pool's own locking.
        const QMutexLocker lock(&m_mutex);
    }

    QFuture<Status> load()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_loadStarted) {
            m_loadStarted = true;
            m_loadPromise.start();
            m_loadFuture = m_loadPromise.future();
            m_pool.start([this] { runLoad(); });
        }
        return m_loadFuture;
    }

    void ensureLoaded()
    {
        if (m_loaded.load(std::memory_order_acquire))
            return;
        QMutexLocker lock(&m_mutex);
        if (!m_loadStarted) {
            m_loadStarted = true;
            m_loadPromise.start();
            m_loadFuture = m_loadPromise.future();
            lock.unlock();
            runLoad();
            return;
        }
        QFuture<Status> future = m_loadFuture;
        lock.unlock();
        future.waitForFinished();
    }

    bool isLoaded() const { return m_loaded.load(std::memory_order_acquire); }

    std::optional<PrefValue> value(const QString& key)
    {
        ensureLoaded();
        QMutexLocker lock(&m_mutex);
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            return std::nullopt;
        PreferenceMember& member = m_members[*it];
        // Years of kept readings and histories stay undecoded until someone asks for them.
        PreferenceJson::decode(member);
        if (member.kind != PreferenceMember::Kind::Value)
            return std::nullopt;
        return member.value;
    }

    template <class T> std::optional<T> read(const QString& key)
    {
        std::optional<PrefValue> v = value(key);
        if (!v)
            return std::nullopt;
        if (T* typed = std::get_if<T>(&*v))
            return std::move(*typed);
        return std::nullopt;
    }

    QStringList keys()
    {
        ensureLoaded();
        QMutexLocker lock(&m_mutex);
        QStringList result;
        for (const PreferenceMember& member : std::as_const(m_members)) {
            if (member.kind == PreferenceMember::Kind::Value)
                result.append(member.key);
        }
        return result;
    }

    QFuture<Status> write(const QString& key, const PrefValue& value)
    {
        ensureLoaded();
        if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d)) {
            qWarning().noquote() << "Einstellung" << key << "nicht gespeichert: JSON kennt keinen Wert" << *d;
            return enqueue(Status::failure(
                QStringLiteral("Die Einstellung „%1“ hat keinen endlichen Zahlenwert und wurde nicht gespeichert.")
                    .arg(key)));
        }
        QMutexLocker lock(&m_mutex);
        if (inSyncLocked() && holdsLocked(key, value))
            return finishedWrite();
        PreferenceMember member;
        member.key = key;
        member.value = value;
        PreferenceMember replaced;
        if (const auto it = m_index.constFind(key); it != m_index.constEnd()) {
            replaced = std::exchange(m_members[*it], std::move(member));
        } else {
            m_index.insert(key, m_members.size());
            m_members.append(std::move(member));
        }
        return enqueueLocked(std::nullopt, std::move(replaced));
    }

    QFuture<Status> writeAll(const QList<std::pair<QString, PrefValue>>& values)
    {
        ensureLoaded();
        for (const auto& [key, value] : values) {
            if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d)) {
                qWarning().noquote() << "Einstellungen nicht gespeichert: JSON kennt keinen Wert" << *d << "für" << key;
                return enqueue(Status::failure(QStringLiteral(
                    "Die Einstellung „%1“ hat keinen endlichen Zahlenwert; keine der Einstellungen wurde "
                    "gespeichert.")
                                                   .arg(key)));
            }
        }
        QMutexLocker lock(&m_mutex);
        if (inSyncLocked() && std::all_of(values.begin(), values.end(), [this](const auto& kv) {
                return holdsLocked(kv.first, kv.second);
            }))
            return finishedWrite();
        for (const auto& [key, value] : values) {
            PreferenceMember member;
            member.key = key;
            member.value = value;
            if (const auto it = m_index.constFind(key); it != m_index.constEnd()) {
                m_members[*it] = std::move(member);
            } else {
                m_index.insert(key, m_members.size());
                m_members.append(std::move(member));
            }
        }
        return enqueueLocked(std::nullopt);
    }

    QFuture<Status> remove(const QString& key)
    {
        ensureLoaded();
        QMutexLocker lock(&m_mutex);
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            return enqueueLocked(std::nullopt);
        PreferenceMember removed = m_members.takeAt(*it);
        reindexLocked(); // members behind it moved up by one
        return enqueueLocked(std::nullopt, std::move(removed));
    }

    QFuture<Status> clear()
    {
        ensureLoaded();
        QMutexLocker lock(&m_mutex);
        m_members.removeIf([](const PreferenceMember& m) { return m.kind != PreferenceMember::Kind::Foreign; });
        m_index.clear();
        return enqueueLocked(std::nullopt);
    }

    Status flush()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_loadStarted)
            return Status::success();
        // After a failed rewrite the file lags behind memory; try once more so that waiting for
        // everything (at exit, too) also means trying to save it.
        if (m_unsaved && m_pending.empty())
            (void)enqueueLocked(std::nullopt);
        QFuture<Status> last = m_lastFuture;
        lock.unlock();
        last.waitForFinished();
        lock.relock();
        return m_lastRewrite;
    }

    const QString m_path;

private:
    struct Pending {
        QPromise<Status> promise;
        // Set for a write that was refused: it completes in its turn with this status.
        std::optional<Status> refused;
        // What the write replaced, released on the worker: dropping the last reference to a
        // history of a thousand entries would otherwise cost the caller more than the write.
        PreferenceMember replaced;
    };

    // The file holds exactly what memory holds: nothing queued, nothing being written, the last
    // rewrite worked and no unreadable file waits to be set aside.
    bool inSyncLocked() const { return m_pending.empty() && !m_rewriting && !m_unsaved && !m_mustMoveAside; }

    bool holdsLocked(const QString& key, const PrefValue& value) const
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            return false;
        const PreferenceMember& member = m_members.at(*it);
        if (member.kind != PreferenceMember::Kind::Value || member.isUndecoded())
            return false;
        // -0.0 equals 0.0 but is written differently.
        const double* held = std::get_if<double>(&member.value);
        const double* wanted = std::get_if<double>(&value);
        if (held && wanted)
            return std::bit_cast<quint64>(*held) == std::bit_cast<quint64>(*wanted);
        return member.value == value;
    }

    // Writing a value the file already holds would rewrite megabytes of history for nothing
    // (the start page writes the version at every start).
    static QFuture<Status> finishedWrite()
    {
        QPromise<Status> promise;
        promise.start();
        promise.addResult(Status::success());
        promise.finish();
        return promise.future();
    }

    QFuture<Status> enqueue(std::optional<Status> refused)
    {
        QMutexLocker lock(&m_mutex);
        return enqueueLocked(std::move(refused));
    }

    QFuture<Status> enqueueLocked(std::optional<Status> refused, PreferenceMember replaced = {})
    {
        Pending pending;
        pending.promise.start();
        pending.refused = std::move(refused);
        pending.replaced = std::move(replaced);
        QFuture<Status> future = pending.promise.future();
        m_lastFuture = future;
        m_pending.push_back(std::move(pending));
        if (!m_writerActive) {
            m_writerActive = true;
            m_pool.start([this] { runWriter(); });
        }
        return future;
    }

    void reindexLocked()
    {
        m_index.clear();
        for (qsizetype i = 0; i < m_members.size(); ++i) {
            if (m_members[i].kind != PreferenceMember::Kind::Foreign)
                m_index.insert(m_members[i].key, i);
        }
    }

    void runLoad()
    {
        PreferenceMembers members;
        const Status status = readFile(members);
        {
            QMutexLocker lock(&m_mutex);
            m_members = std::move(members);
            reindexLocked();
            m_loaded.store(true, std::memory_order_release);
        }
        m_loadPromise.addResult(status);
        m_loadPromise.finish();
    }

    Status readFile(PreferenceMembers& members)
    {
        QFile file(m_path);
        if (!file.exists())
            return Status::success();
        if (!file.open(QIODevice::ReadOnly)) {
            const QString why = file.errorString();
            return setAside(QStringLiteral("Die Einstellungsdatei konnte nicht gelesen werden: %1").arg(why));
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            const QString why = file.errorString();
            file.close();
            return setAside(QStringLiteral("Die Einstellungsdatei konnte nicht gelesen werden: %1").arg(why));
        }
        file.close();
        PreferenceJson::Parsed parsed = PreferenceJson::parse(bytes, kUndecodedFrom);
        switch (parsed.outcome) {
        case PreferenceJson::Outcome::Object:
            members = std::move(parsed.members);
            return Status::success();
        case PreferenceJson::Outcome::Empty:
            return Status::success();
        case PreferenceJson::Outcome::NotObject:
            return setAside(QStringLiteral("Die Einstellungsdatei enthält kein JSON-Objekt."));
        case PreferenceJson::Outcome::Invalid:
            break;
        }
        return setAside(QStringLiteral("Die Einstellungsdatei ist beschädigt: %1").arg(parsed.error));
    }

    // A file we cannot use would be overwritten by the next write; its bytes go beside it first.
    // Until that has worked, no rewrite may replace it.
    Status setAside(const QString& problem)
    {
        QString asideAs;
        const bool moved = moveAside(&asideAs);
        if (moved) {
            qWarning().noquote() << problem << "Sie wurde als" << asideAs
                                 << "beiseitegelegt; die Einstellungen beginnen leer.";
            return Status::failure(QStringLiteral("%1 Sie wurde als %2 aufbewahrt.").arg(problem, asideAs));
        }
        QMutexLocker lock(&m_mutex);
        m_mustMoveAside = true;
        qWarning().noquote() << problem << "Sie konnte nicht beiseitegelegt werden und wird nicht überschrieben.";
        return Status::failure(
            QStringLiteral("%1 Sie konnte nicht beiseitegelegt werden und wird nicht überschrieben.").arg(problem));
    }

    bool moveAside(QString* asideAs)
    {
        const QString base = m_path + QStringLiteral(".damaged-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // Two damaged files within one second must not overwrite each other's copy.
        for (int n = 1; n < 100; ++n) {
            const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
            if (QFileInfo::exists(target))
                continue;
            if (!QFile::rename(m_path, target))
                return false;
            *asideAs = target;
            return true;
        }
        return false;
    }

    void runWriter()
    {
        for (;;) {
            PreferenceMembers snapshot;
            std::vector<Pending> batch;
            bool mustMoveAside = false;
            bool changed = false;
            {
                QMutexLocker lock(&m_mutex);
                if (m_pending.empty()) {
                    m_writerActive = false;
                    return;
                }
                batch.swap(m_pending);
                snapshot = m_members;
                mustMoveAside = m_mustMoveAside;
                changed
                    = std::any_of(batch.begin(), batch.end(), [](const Pending& p) { return !p.refused.has_value(); });
                m_rewriting = changed;
            }
            if (changed) {
                const Status status = rewrite(snapshot, mustMoveAside);
                // Drop our reference before the futures complete, so that a caller who waited
                // can change the store without copying the member list.
                snapshot = {};
                QMutexLocker lock(&m_mutex);
                m_rewriting = false;
                m_lastRewrite = status;
                m_unsaved = !status.ok();
                if (mustMoveAside && status.ok())
                    m_mustMoveAside = false;
            }
            for (Pending& pending : batch) {
                QMutexLocker lock(&m_mutex);
                pending.promise.addResult(pending.refused ? *pending.refused : m_lastRewrite);
                lock.unlock();
                pending.promise.finish();
            }
        }
    }

    Status rewrite(const PreferenceMembers& snapshot, bool mustMoveAside)
    {
        const auto failed = [this](const QString& why) {
            qWarning().noquote() << "Einstellungen nicht gespeichert:" << m_path << why;
            return Status::failure(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden: %1").arg(why));
        };
        if (mustMoveAside && QFileInfo::exists(m_path)) {
            QString asideAs;
            if (!moveAside(&asideAs))
                return failed(QStringLiteral("Die unlesbare Einstellungsdatei konnte nicht beiseitegelegt werden."));
            qWarning().noquote() << "Unlesbare Einstellungsdatei beiseitegelegt als" << asideAs;
        }
        const QString folder = QFileInfo(m_path).absolutePath();
        if (Status made = filecalls::makeFolders(folder); !made)
            return failed(made.error());
        QSaveFile file(m_path);
        // Unbuffered, so that a short write (full disk) shows in write()'s count: through the
        // buffer, Qt 6.4 drops the error and commit() would rename a cut-off file into place.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return failed(file.errorString());
        // Written as it is serialised: the whole file in memory would be tens of megabytes
        // beside the preferences themselves.
        qint64 written = 0;
        const bool whole = PreferenceJson::serialize(snapshot, [&file, &written](QByteArrayView piece) {
            if (file.write(piece.data(), piece.size()) != piece.size())
                return false;
            written += piece.size();
            return true;
        });
        if (!whole || file.size() != written) {
            const QString why = file.error() != QFileDevice::NoError
                ? file.errorString()
                : QStringLiteral("Die Datei wurde nicht vollständig geschrieben.");
            file.cancelWriting();
            return failed(why);
        }
#ifndef Q_OS_WIN
        // Qt 6.4's commit() renames even when its own sync fails, so a disk error that shows
        // only at sync time would pass for success: the sync is ours, and decides.
        if (filecalls::dataSync(int(file.handle()), m_path) != 0) {
            const QString why = qt_error_string(-1);
            file.cancelWriting();
            return failed(why);
        }
#endif
        if (!file.commit())
            return failed(file.errorString());
        // Until the folder is synced, a power cut can bring back the old file, or none at all.
        if (Status synced = filecalls::syncFolder(folder); !synced)
            return failed(synced.error());
        return Status::success();
    }

    mutable QMutex m_mutex;
    std::atomic<bool> m_loaded { false };
    bool m_loadStarted = false;
    QPromise<Status> m_loadPromise;
    QFuture<Status> m_loadFuture;

    PreferenceMembers m_members;
    QHash<QString, qsizetype> m_index; // our members (also unreadable ones) by key

    std::vector<Pending> m_pending;
    bool m_writerActive = false;
    bool m_rewriting = false; // a batch is being written: the file is not yet what memory holds
    bool m_unsaved = false; // the last rewrite failed: the file lags behind memory
    bool m_mustMoveAside = false; // an unusable file is still in the way of the next rewrite
    QFuture<Status> m_lastFuture;
    Status m_lastRewrite;

    // Last member: destroyed first, after the destructor has waited for it.
    QThreadPool m_pool;
};

PreferenceStore::PreferenceStore(QString filePath, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>(std::move(filePath)))
{ }

PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

const QString& PreferenceStore::filePath() const
{
    return d->m_path;
}

QFuture<Status> PreferenceStore::load()
{
    return d->load();
}

void PreferenceStore::ensureLoaded() const
{
    d->ensureLoaded();
}

bool PreferenceStore::isLoaded() const
{
    return d->isLoaded();
}

std::optional<QString> PreferenceStore::readString(const QString& key) const
{
    return d->read<QString>(key);
}

std::optional<bool> PreferenceStore::readBool(const QString& key) const
{
    return d->read<bool>(key);
}

std::optional<QStringList> PreferenceStore::readStringList(const QString& key) const
{
    return d->read<QStringList>(key);
}

std::optional<qint64> PreferenceStore::readInt(const QString& key) const
{
    return d->read<qint64>(key);
}

std::optional<double> PreferenceStore::readDouble(const QString& key) const
{
    return d->read<double>(key);
}

std::optional<PrefValue> PreferenceStore::value(const QString& key) const
{
    return d->value(key);
}

bool PreferenceStore::contains(const QString& key) const
{
    return d->value(key).has_value();
}

QStringList PreferenceStore::keys() const
{
    return d->keys();
}

QFuture<Status> PreferenceStore::writeString(const QString& key, const QString& value)
{
    return d->write(key, PrefValue(std::in_place_type<QString>, value));
}

QFuture<Status> PreferenceStore::writeBool(const QString& key, bool value)
{
    return d->write(key, PrefValue(std::in_place_type<bool>, value));
}

QFuture<Status> PreferenceStore::writeStringList(const QString& key, const QStringList& value)
{
    return d->write(key, PrefValue(std::in_place_type<QStringList>, value));
}

QFuture<Status> PreferenceStore::writeInt(const QString& key, qint64 value)
{
    return d->write(key, PrefValue(std::in_place_type<qint64>, value));
}

QFuture<Status> PreferenceStore::writeDouble(const QString& key, double value)
{
    return d->write(key, PrefValue(std::in_place_type<double>, value));
}

QFuture<Status> PreferenceStore::write(const QString& key, const PrefValue& value)
{
    return d->write(key, value);
}

QFuture<Status> PreferenceStore::writeAll(const QList<std::pair<QString, PrefValue>>& values)
{
    return d->writeAll(values);
}

QFuture<Status> PreferenceStore::remove(const QString& key)
{
    return d->remove(key);
}

QFuture<Status> PreferenceStore::clear()
{
    return d->clear();
}

Status PreferenceStore::flush()
{
    return d->flush();
}

} // namespace qm
