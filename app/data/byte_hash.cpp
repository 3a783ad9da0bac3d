#include "data/byte_hash.h"

#include <QtEndian>

#include <cstring>

namespace keyquill {

namespace {

// Odd constants with about half their bits set, one per lane.
constexpr quint64 keys[4] = {0xa0761d6478bd642fULL, 0xe7037ed1a0b428dbULL, 0x8ebc6af09c88c6e3ULL,
                             0x589965cc75374cc3ULL};

// The 128-bit product of the two words, its halves folded together.
inline quint64 mix(quint64 a, quint64 b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return quint64(product) ^ quint64(product >> 64);
}

inline quint64 word(const uchar* p) {
    return qFromLittleEndian<quint64>(p);
}

} // namespace

quint64 hashBytes(QByteArrayView bytes, quint64 seed) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    size_t left = size_t(bytes.size());
    quint64 lane[4] = {seed ^ keys[0], seed ^ keys[1], seed ^ keys[2], seed ^ keys[3]};
    // Sixty-four bytes a step, sixteen to each lane: the four multiplies do not wait for each
    // other.
    for (; left >= 64; p += 64, left -= 64) {
        for (int i = 0; i < 4; ++i)
            lane[i] = mix(word(p + 16 * i) ^ keys[i], word(p + 16 * i + 8) ^ lane[i]);
    }
    for (; left >= 16; p += 16, left -= 16)
        lane[0] = mix(word(p) ^ keys[0], word(p + 8) ^ lane[0]);
    // The last 0 to 15 bytes, padded with zeros; the length below tells the padding apart.
    uchar tail[16] = {};
    if (left > 0)
        std::memcpy(tail, p, left);
    lane[1] = mix(word(tail) ^ keys[1], word(tail + 8) ^ lane[1]);

    const quint64 folded =
        mix(lane[0] ^ keys[2], lane[1] ^ keys[3]) ^ mix(lane[2] ^ keys[0], lane[3] ^ keys[1]);
    return mix(folded ^ keys[0], quint64(bytes.size()) ^ keys[2]);
}

} // namespace keyquill
