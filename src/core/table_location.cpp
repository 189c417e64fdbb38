/*
 * Builds the path of a calibration table from series, identifier and key, and reads such a path
 * back. relativePath() joins the parts without checking them, so a caller whose parts come from
 * outside has to ask isSafe() first; fromRelativePath() does so itself.
 */
#include "core/table_location.h"

#include "core/water_test_catalogue.h"

namespace qm {

namespace {

bool isAsciiDigits(const QString& text, qsizetype minLength, qsizetype maxLength)
{
    if (text.size() < minLength || text.size() > maxLength)
        return false;
    // Compared with '0' to '9' because QChar::isDigit() would also accept the digits of other
    // scripts.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

bool TableLocation::isSafeKey(const QString& text)
{
    // Generous for keys of our own (the longest has 16 characters), short enough for any file system.
    constexpr qsizetype maxKeyLength = 64;
    if (text.isEmpty() || text.size() > maxKeyLength)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

QString TableLocation::relativePath() const
{
    return QStringLiteral("Serie") + series + QStringLiteral("/R513/") + identifier + QLatin1Char('/') + key
        + QStringLiteral(".txt");
}

QString TableLocation::assetPath() const
{
    return QStringLiteral("assets/") + relativePath();
}

std::optional<TableLocation> TableLocation::fromRelativePath(QStringView path)
{
    const QList<QStringView> parts = path.split(QLatin1Char('/'));
    // The count is tested first because the indexing after it needs four parts.
    if (parts.size() != 4 || !parts[0].startsWith(QLatin1String("Serie")) || parts[1] != QLatin1String("R513")
        || !parts[3].endsWith(QLatin1String(".txt")))
        return std::nullopt;
    // 5 and 4 are the lengths of "Serie" and ".txt". A bare "Serie" folder leaves an empty series,
    // which isSafe() then refuses.
    TableLocation where { parts[0].mid(5).toString(), parts[2].toString(), parts[3].chopped(4).toString() };
    if (!where.isSafe() || !WaterTestCatalogue::find(where.key))
        return std::nullopt;
    return where;
}

bool TableLocation::isSafe() const
{
    return isAsciiDigits(series, 1, 3) && isAsciiDigits(identifier, 1, 4) && isSafeKey(key);
}

} // namespace qm
