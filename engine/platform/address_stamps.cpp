/*
 * Keeps recent times per address in a fixed table without allocating after construction. Both note
 * and read locate an address through find, which searches the two rows that rows derives from the
 * address and the table's secret. Times are held as 32-bit stamps in which 0 means none, and the
 * latest stamp of a place decides which address gives way when both rows are full.
 */
#include "engine/platform/address_stamps.h"

#include <algorithm>

#include "engine/platform/session_keys.h"

namespace plat {

namespace {

uint64_t mix(uint64_t x) {
    // Each step can be undone, so different inputs never give the same 64-bit result; only the
    // reduction to a row makes addresses share.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint32_t toStamp(uint64_t ms) {
    // The 1 added keeps time 0 apart from "none": 0 to 7 ms give 1, 1000 ms gives 126, which reads
    // back as 1008. Very late times stick at the largest stamp instead of wrapping to 0.
    const uint64_t s = ms / 8 + 1;
    return s > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(s);
}

}  // namespace

AddressStamps::AddressStamps(int fields) : fields_(std::clamp(fields, 1, kMostFields)), places_(new Place[kPlaces]()) {
    keys::randomBytes(reinterpret_cast<uint8_t*>(&secret_), sizeof secret_);
}

void AddressStamps::rows(uint32_t ip, uint32_t& a, uint32_t& b) const {
    constexpr uint32_t kRows = kPlaces / kWays;
    const uint64_t h = mix(uint64_t(ip) ^ secret_);
    uint32_t ra = uint32_t(h) % kRows, rb = uint32_t(h >> 32) % kRows;
    // The two rows must differ, or the address would have only eight places; row 4095 is followed
    // by row 0.
    if (rb == ra) rb = (ra + 1) % kRows;
    a = ra * kWays;
    b = rb * kWays;
}

int AddressStamps::find(uint32_t ip) const {
    uint32_t a, b;
    rows(ip, a, b);
    for (uint32_t row : {a, b})
        for (uint32_t p = row; p < row + kWays; ++p)
            if (places_[p].last != 0 && places_[p].ip == ip) return int(p);
    return -1;
}

void AddressStamps::note(uint32_t ip, int field, uint64_t ms) {
    if (field < 0 || field >= fields_) return;
    const int found = find(ip);
    Place* at = found >= 0 ? &places_[found] : nullptr;
    if (!at) {
        // A free place in the row with more of them, else the place noted
        // longest ago (a free one reads 0, below any time).
        uint32_t a, b;
        rows(ip, a, b);
        auto used = [&](uint32_t row) {
            int n = 0;
            for (uint32_t p = row; p < row + kWays; ++p) n += places_[p].last != 0;
            return n;
        };
        const uint32_t first = used(b) < used(a) ? b : a, second = first == a ? b : a;
        for (uint32_t row : {first, second})
            for (uint32_t p = row; p < row + kWays; ++p)
                if (!at || places_[p].last < at->last) at = &places_[p];
        *at = Place{};
        at->ip = ip;
    }
    const uint32_t s = toStamp(ms);
    at->stamp[field] = s;
    // An earlier time noted later replaces its own field but does not make the place look older.
    at->last = std::max(at->last, s);
}

uint64_t AddressStamps::read(uint32_t ip, int field) const {
    if (field < 0 || field >= fields_) return 0;
    const int at = find(ip);
    if (at < 0 || places_[at].stamp[field] == 0) return 0;
    return uint64_t(places_[at].stamp[field]) * 8;  // within 8 ms after the time noted
}

}  // namespace plat
