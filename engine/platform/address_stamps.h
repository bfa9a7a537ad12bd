// Times noted for each of any number of sending addresses, in a fixed
// table: each address has two rows of eight places, picked by a hash under a
// secret drawn per table, and is kept in one of those places together with
// the address itself, so an address reads only what was noted for it, and
// one never noted reads nothing. When all sixteen places of a new address
// hold others, it takes the place of the one noted longest ago, which then
// reads as never noted: a crowd larger than the table makes the host forget
// the addresses it heard from longest ago, never take a new one for an
// address it knows. Nobody outside can aim an address at another's places.
#pragma once
#include <cstdint>
#include <memory>

namespace plat {

class AddressStamps {
public:
    // `fields` times an address (at most kMostFields), each the last noted.
    explicit AddressStamps(int fields);

    void note(uint32_t ip, int field, uint64_t ms);
    // 0: nothing noted in that field for the address (or it was put out
    // since); else the time noted, up to 8 ms late.
    uint64_t read(uint32_t ip, int field) const;

    static constexpr int kPlaces = 1 << 15;
    static constexpr int kWays = 8;  // places in a row
    static constexpr int kMostFields = 4;

private:
    struct Place {
        uint32_t ip = 0;
        uint32_t stamp[kMostFields] = {};  // ms / 8 + 1; 0: none
        uint32_t last = 0;                 // the latest of them; 0: a free place
    };
    int find(uint32_t ip) const;                             // its place; -1: none
    void rows(uint32_t ip, uint32_t& a, uint32_t& b) const;  // the first place of each

    int fields_;
    uint64_t secret_ = 0;
    std::unique_ptr<Place[]> places_;
};

}  // namespace plat
