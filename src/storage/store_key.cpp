#include "storage/store_key.h"

namespace qm {

namespace {

// Text keys order by Unicode code points, which is also the order of their UTF-8 bytes;
// QString's own comparison works on UTF-16 units and would put U+E000..U+FFFF after astral
// characters.
std::strong_ordering compareCodePoints(const QString& a, const QString& b)
{
    const auto ua = a.toStdU32String();
    const auto ub = b.toStdU32String();
    return ua <=> ub;
}

} // namespace

std::strong_ordering operator<=>(const StoreKey& a, const StoreKey& b)
{
    if (a.m_isText != b.m_isText)
        return a.m_isText ? std::strong_ordering::greater : std::strong_ordering::less;
    if (!a.m_isText)
        return a.m_int <=> b.m_int;
    return compareCodePoints(a.m_text, b.m_text);
}

} // namespace qm
