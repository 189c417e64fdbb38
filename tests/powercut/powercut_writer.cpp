// The writing half of the power-cut check: writes through the real stores into a folder on a
// file system that the check then shuts down at once, without flushing its journal, as a power
// cut would; after the remount, `verify` says whether every acknowledged write survived.
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// From the kernel's ext4 interface: shut the file system down, dropping what its journal holds.
constexpr unsigned long kExt4Shutdown = _IOR('X', 125, quint32);
constexpr quint32 kGoingDownNoLogFlush = 0x2;

qm::Value record(int n)
{
    return qm::Value::fromMap(
        { { qm::Value::fromText(QStringLiteral("name")), qm::Value::fromText(QStringLiteral("Becken_%1").arg(n)) } });
}

int fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

int shutDown(const QString& mountPoint)
{
    const int fd = ::open(QFile::encodeName(mountPoint).constData(), O_RDONLY | O_DIRECTORY);
    quint32 flags = kGoingDownNoLogFlush;
    if (fd < 0 || ::ioctl(fd, kExt4Shutdown, &flags) != 0)
        return fail(QStringLiteral("shutdown of %1 failed: %2").arg(mountPoint, qt_error_string(-1)));
    ::close(fd);
    return 0;
}

// Every step below is acknowledged (its write reported success) before the next one starts, and
// the file system goes down right after the last acknowledgement.
int write(const QString& mountPoint)
{
    const QString root = mountPoint + QStringLiteral("/home");
    {
        // A new record file, appends, and a rewrite in a new order.
        auto store = qm::AquariumStore::open(root + QStringLiteral("/Documents"), QStringLiteral("aquarien"));
        if (!store)
            return fail(store.error());
        for (int n = 0; n < 3; ++n) {
            if (!store.value()->append(record(n)))
                return fail(QStringLiteral("append failed"));
        }
        if (qm::Status s = store.value()->rewrite({ record(2), record(0), record(1) }); !s)
            return fail(s.error());
        if (!store.value()->append(record(3)))
            return fail(QStringLiteral("append failed"));
    }
    {
        // A first-ever preference write into folders made for it, then a replacement.
        qm::PreferenceStore prefs(root + QStringLiteral("/data/Quellmolch/preferences.json"));
        auto first = prefs.writeString(QStringLiteral("a"), QStringLiteral("1"));
        first.waitForFinished();
        if (!first.result().ok())
            return fail(first.result().error());
        auto second = prefs.writeString(QStringLiteral("b"), QStringLiteral("2"));
        second.waitForFinished();
        if (!second.result().ok())
            return fail(second.result().error());
        // The preference write is the last one: no later sync of another file may carry its
        // folder entry to the disk by chance.
        std::printf("acknowledged\n");
        std::fflush(stdout);
        return shutDown(mountPoint);
    }
}

int verify(const QString& mountPoint)
{
    const QString root = mountPoint + QStringLiteral("/home");
    int lost = 0;
    qm::PreferenceStore prefs(root + QStringLiteral("/data/Quellmolch/preferences.json"));
    if (prefs.readString(QStringLiteral("a")) != QStringLiteral("1")
        || prefs.readString(QStringLiteral("b")) != QStringLiteral("2")) {
        std::printf("preferences lost: the file holds %s\n",
            QFile::exists(prefs.filePath()) ? "an older state" : "nothing (it is gone)");
        ++lost;
    }
    auto store = qm::AquariumStore::open(root + QStringLiteral("/Documents"), QStringLiteral("aquarien"));
    QStringList names;
    if (store) {
        for (const qm::Value& v : store.value()->values())
            names << (v.find(QStringLiteral("name")) ? v.find(QStringLiteral("name"))->toText() : QString());
    }
    const QStringList expected { "Becken_2", "Becken_0", "Becken_1", "Becken_3" };
    if (names != expected) {
        std::printf("records lost: [%s] instead of [%s]%s\n", qPrintable(names.join(QStringLiteral(", "))),
            qPrintable(expected.join(QStringLiteral(", "))),
            store ? "" : qPrintable(QStringLiteral(" (") + store.error() + QLatin1Char(')')));
        ++lost;
    }
    if (lost == 0)
        std::printf("intact\n");
    return lost == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("write"))
        return write(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("verify"))
        return verify(args[2]);
    std::fprintf(stderr, "usage: powercut_writer write|verify MOUNTPOINT\n");
    return 2;
}
