// A time for each of any number of sending addresses in a fixed table: each
// address is kept in two places picked by a hash under a secret drawn per
// table, so a crowd far larger than the table is still told apart from an
// address that never came, and nobody outside can aim an address at
// another's places. An address sharing both places with others reads a
// time of theirs; one with a place of its own reads 0 (none).
#pragma once
#include <cstdint>
#include <memory>

namespace plat {

class AddressStamps {
public:
    // Latest: an address reads the last time noted for it (the earlier of
    // its places). Earliest: the first time noted for it (the later of its
    // places; a place keeps the first time noted there).
    enum class Keep : uint8_t { Latest, Earliest };
    explicit AddressStamps(Keep keep);

    void note(uint32_t ip, uint64_t ms);
    // 0: nothing noted for the address; else the time noted, up to 8 ms late.
    uint64_t read(uint32_t ip) const;
    void clear();

    static constexpr int kPlaces = 1 << 15;

private:
    void places(uint32_t ip, uint32_t& a, uint32_t& b) const;

    Keep keep_;
    uint64_t secret_ = 0;
    std::unique_ptr<uint32_t[]> stamps_;  // ms / 8 + 1; 0: none
};

}  // namespace plat
