/*
 * Serves texts and bytes by path, from the user's table folder on disk or from the Qt resources
 * under ":/". loadTable chooses between the two places; both text routes read the whole file,
 * decode it and keep the result in m_cache, where disk paths and resource paths are keys side by
 * side. loadBytes reads afresh on each call and leaves the cache alone. The load methods change
 * m_cache without a lock, so calls on one object must not overlap.
 */
#include "storage/asset_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace qm {

namespace {

// A calibration table has a few hundred lines; anything far larger is not one.
constexpr qint64 kMaxUserTableBytes = 1024 * 1024;

// Decodes UTF-8; a byte order mark, as some Windows editors write, is dropped.
QString decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

// A negative maxBytes means no limit. The size is compared before reading, so an oversized file is
// refused without being loaded.
Result<QByteArray> readWhole(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(file.errorString());
    if (maxBytes >= 0 && file.size() > maxBytes)
        return Result<QByteArray>::failure(QStringLiteral("Datei zu groß"));
    QByteArray bytes = file.readAll();
    // readAll() hands back whatever it got even after an error; without this test a cut-off text
    // would pass as complete and be cached.
    if (file.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure(file.errorString());
    return bytes;
}

// "assets/..." without "." or ".." segments, so that it names a bundled file and nothing else.
bool isBundledAssetPath(const QString& assetPath)
{
    if (!assetPath.startsWith(QLatin1String("assets/")))
        return false;
    const auto segments = QStringView(assetPath).split(u'/');
    for (const auto segment : segments) {
        // An empty segment is refused too, so "assets/" and "assets//a.wav" fail just as
        // "assets/../a.wav" does.
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return false;
    }
    return true;
}

} // namespace

AssetStore::AssetStore(QString userTablesDir)
    : m_userTablesDir(std::move(userTablesDir))
{ }

QString AssetStore::userTablesDirIn(const QString& appDataDir)
{
    return QDir(appDataDir).filePath(QStringLiteral("tables"));
}

Result<QString> AssetStore::loadTable(const TableLocation& where)
{
    // Must come before the relative path is joined to the user's folder below.
    if (!where.isSafe())
        return Result<QString>::failure(QStringLiteral("Unzulässiger Tabellenpfad"));
    if (!m_userTablesDir.isEmpty()) {
        const QString userPath = QDir(m_userTablesDir).filePath(where.relativePath());
        // A file of the user's takes precedence; one that cannot be read is reported rather
        // than silently replaced by the bundled sample.
        if (QFileInfo::exists(userPath))
            return loadUserFile(userPath);
    }
    return loadBundledText(QStringLiteral(":/") + where.assetPath());
}

Result<QString> AssetStore::loadUserFile(const QString& path)
{
    const QFileInfo info(path);
    // A folder with the table's name passes the exists() test in loadTable and ends here as an
    // error, not as the bundled table.
    if (!info.isFile())
        return Result<QString>::failure(QStringLiteral("Keine Datei: ") + path);
    const auto cached = m_cache.constFind(path);
    // Time and size must both match, so an edit that leaves the timestamp as it was is still
    // noticed when the length changes.
    if (cached != m_cache.cend() && cached->modified == info.lastModified() && cached->size == info.size())
        return cached->text;
    const auto bytes = readWhole(path, kMaxUserTableBytes);
    if (!bytes)
        return Result<QString>::fromStatus(bytes.status());
    Cached entry { decodeUtf8(*bytes), info.lastModified(), info.size() };
    m_cache.insert(path, entry);
    return entry.text;
}

Result<QString> AssetStore::loadBundledText(const QString& resourcePath)
{
    const auto cached = m_cache.constFind(resourcePath);
    if (cached != m_cache.cend())
        return cached->text;
    const auto bytes = readWhole(resourcePath, -1);
    if (!bytes)
        return Result<QString>::fromStatus(bytes.status());
    const QString text = decodeUtf8(*bytes);
    // No time and a size of -1 are enough here, since the lookup above does not compare them:
    // resources do not change while the program runs.
    m_cache.insert(resourcePath, Cached { text, {}, -1 });
    return text;
}

Result<QByteArray> AssetStore::loadBytes(const QString& assetPath)
{
    if (!isBundledAssetPath(assetPath))
        return Result<QByteArray>::failure(QStringLiteral("Unzulässiger Pfad: ") + assetPath);
    return readWhole(QStringLiteral(":/") + assetPath, -1);
}

Result<QString> AssetStore::loadText(const QString& assetPath)
{
    if (!isBundledAssetPath(assetPath))
        return Result<QString>::failure(QStringLiteral("Unzulässiger Pfad: ") + assetPath);
    return loadBundledText(QStringLiteral(":/") + assetPath);
}

} // namespace qm
