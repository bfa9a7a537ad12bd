#include "engine/platform/address_stamps.h"

#include <algorithm>

#include "engine/platform/session_keys.h"

namespace plat {

namespace {

uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint32_t toStamp(uint64_t ms) {
    const uint64_t s = ms / 8 + 1;
    return s > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(s);
}

}  // namespace

AddressStamps::AddressStamps(Keep keep) : keep_(keep), stamps_(new uint32_t[kPlaces]()) {
    keys::randomBytes(reinterpret_cast<uint8_t*>(&secret_), sizeof secret_);
}

void AddressStamps::places(uint32_t ip, uint32_t& a, uint32_t& b) const {
    const uint64_t h = mix(uint64_t(ip) ^ secret_);
    a = uint32_t(h) & (kPlaces - 1);
    b = uint32_t(h >> 32) & (kPlaces - 1);
    if (b == a) b = (a + 1) & (kPlaces - 1);
}

void AddressStamps::note(uint32_t ip, uint64_t ms) {
    uint32_t a, b;
    places(ip, a, b);
    const uint32_t s = toStamp(ms);
    for (uint32_t p : {a, b})
        if (keep_ == Keep::Latest || stamps_[p] == 0) stamps_[p] = s;
}

uint64_t AddressStamps::read(uint32_t ip) const {
    uint32_t a, b;
    places(ip, a, b);
    const uint32_t x = stamps_[a], y = stamps_[b];
    if (x == 0 || y == 0) return 0;
    const uint32_t s = keep_ == Keep::Latest ? std::min(x, y) : std::max(x, y);
    return uint64_t(s) * 8;  // within 8 ms after the time noted
}

void AddressStamps::clear() { std::fill(stamps_.get(), stamps_.get() + kPlaces, 0u); }

}  // namespace plat
