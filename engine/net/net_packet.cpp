/*
 * Sealing and checking share one XOR routine, so both ends treat a packet's tail bytes alike.
 */
#include "engine/net/net_packet.h"

#include "engine/core/le.h"

uint32_t xPacketXor(const uint8_t* p, size_t n, size_t first) {
    uint32_t x = 0;
    size_t i = first;
    for (; i + 4 <= n; i += 4) x ^= tavr::getU32(p + i);
    if (i < n) {
        uint8_t tail[4] = {0, 0, 0, 0};
        for (size_t k = 0; i + k < n; ++k) tail[k] = p[i + k];
        x ^= tavr::getU32(tail);
    }
    return x;
}

// Starts past the check word, so its old value is ignored: words 5 and 3 give 6, and 6^5^3 is 0.
void xPacketSeal(uint8_t* p, size_t n) { tavr::putU32(p, xPacketXor(p, n, 4)); }

bool xPacketValid(const uint8_t* p, size_t n) {
    return p && n >= size_t(kPacketControlBytes) && n <= size_t(kPacketMaxBytes) && xPacketXor(p, n, 0) == 0;
}

void xBuildControlPacket(uint8_t* out, int16_t id, int16_t sender, int32_t value) {
    tavr::putU32(out, 0);
    tavr::putU16(out + 4, uint16_t(id));
    tavr::putU16(out + 6, uint16_t(sender));
    tavr::putU32(out + 8, uint32_t(value));
    // Sealed last, since the check word covers the fields above.
    xPacketSeal(out, kPacketControlBytes);
}
