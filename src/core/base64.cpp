/*
 * Base64 runs through lookup tables here: encoding grows the caller's buffer once and writes into
 * it, and decoding ORs one table entry per character into a 24-bit group. The decoder handles the
 * regular form only; whatever departs from it restarts from the beginning in Qt's decoder, which
 * then decides between a result and nullopt.
 */
#include "core/base64.h"

#include <array>
#include <cstring>

namespace qm::base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Bit 31 lies above the 24 bits a group can fill, so it survives the OR of four entries and one
// test covers them all.
constexpr quint32 kInvalid = 0x80000000u;

// The value of each character shifted to its place in a group of four; kInvalid for the others.
using Places = std::array<std::array<quint32, 256>, 4>;
constexpr Places kPlaces = [] {
    Places places {};
    for (int place = 0; place < 4; ++place) {
        places[size_t(place)].fill(kInvalid);
        // The shifts are 18, 12, 6 and 0: "B" (value 1) in the second place is stored as 1 << 12 =
        // 4096.
        for (int v = 0; v < 64; ++v)
            places[size_t(place)][static_cast<unsigned char>(kAlphabet[v])] = quint32(v) << (18 - 6 * place);
    }
    return places;
}();

} // namespace

void append(QByteArray& out, QByteArrayView bytes)
{
    const qsizetype start = out.size();
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The resize may move
    // the storage, so the write pointer is taken afterwards, and bytes must not view out itself.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* to = out.data() + start;
    const auto* from = reinterpret_cast<const uchar*>(bytes.data());
    // Twelve bits at a time: the two characters of every value in one lookup.
    static const auto kPairs = [] {
        std::array<std::array<char, 2>, 4096> pairs {};
        for (size_t v = 0; v < pairs.size(); ++v)
            pairs[v] = { kAlphabet[v >> 6], kAlphabet[v & 0x3F] };
        return pairs;
    }();
    const qsizetype whole = bytes.size() / 3 * 3;
    for (qsizetype i = 0; i < whole; i += 3) {
        // The bytes 4D 61 6E make 0x4D616E; its halves 0x4D6 and 0x16E look up "TW" and "Fu".
        const quint32 v = quint32(from[i]) << 16 | quint32(from[i + 1]) << 8 | from[i + 2];
        std::memcpy(to, kPairs[v >> 12].data(), 2);
        std::memcpy(to + 2, kPairs[v & 0xFFF].data(), 2);
        to += 4;
    }
    const qsizetype rest = bytes.size() - whole;
    if (rest > 0) {
        // Absent bytes count as zero bits: a lone 4D gives "TQ==".
        const quint32 v = quint32(from[whole]) << 16 | (rest == 2 ? quint32(from[whole + 1]) << 8 : 0);
        *to++ = kAlphabet[v >> 18];
        *to++ = kAlphabet[(v >> 12) & 0x3F];
        *to++ = rest == 2 ? kAlphabet[(v >> 6) & 0x3F] : '=';
        *to++ = '=';
    }
}

std::optional<QByteArray> decodeStrict(QByteArrayView text)
{
    const auto qtDecoded = [text]() -> std::optional<QByteArray> {
        auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return std::move(*decoded);
    };
    const qsizetype n = text.size();
    // This also keeps the look at the last two characters below within the text.
    if (n == 0 || n % 4 != 0)
        return qtDecoded();
    const auto* in = reinterpret_cast<const uchar*>(text.data());
    const int padding = in[n - 1] != '=' ? 0 : in[n - 2] != '=' ? 1 : 2;
    QByteArray out(n / 4 * 3, Qt::Uninitialized);
    auto* to = reinterpret_cast<uchar*>(out.data());
    // A padded group stays out of the loop, since "=" is invalid in every table.
    const qsizetype whole = padding == 0 ? n : n - 4;
    for (qsizetype i = 0; i < whole; i += 4) {
        const quint32 v = kPlaces[0][in[i]] | kPlaces[1][in[i + 1]] | kPlaces[2][in[i + 2]] | kPlaces[3][in[i + 3]];
        if (v & kInvalid)
            return qtDecoded();
        to[0] = uchar(v >> 16);
        to[1] = uchar(v >> 8);
        to[2] = uchar(v);
        to += 3;
    }
    if (padding > 0) {
        // The last group: two or three characters, then the padding. Bits beyond the bytes
        // they give are ignored, as Qt ignores them.
        const uchar* last = in + n - 4;
        quint32 v = kPlaces[0][last[0]] | kPlaces[1][last[1]];
        if (padding == 1)
            v |= kPlaces[2][last[2]];
        if (v & kInvalid)
            return qtDecoded();
        *to++ = uchar(v >> 16);
        if (padding == 1)
            *to++ = uchar(v >> 8);
    }
    // The buffer was sized as if unpadded: "TQ==" reserves 3 bytes and keeps 1.
    out.truncate(reinterpret_cast<char*>(to) - out.constData());
    return out;
}

} // namespace qm::base64
