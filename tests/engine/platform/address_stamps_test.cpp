// What a host knows of the sending addresses of joins: times kept for any
// number of addresses in a fixed table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/platform/address_stamps.h"

namespace {

constexpr int kFields = 4;

// An address reads what was noted for it alone: however large the crowd
// noted before (a sixteenth of the table, half of it, three times it), an
// address never noted reads nothing in any field, and with the table half
// full every address noted reads its own times.
TEST(AddressStamps, AnAddressReadsWhatWasNotedForItAloneWhateverTheCrowd) {
    struct Case {
        uint32_t crowd;
        bool allKept;  // every address of the crowd still reads its times
    } cases[] = {{2048, true}, {uint32_t(plat::AddressStamps::kPlaces / 2), true}, {100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.crowd) + " addresses noted");
        plat::AddressStamps stamps(kFields);
        const uint32_t first = 0x0A000001;  // 10.0.0.1 and up
        for (uint32_t i = 0; i < c.crowd; ++i) stamps.note(first + i, int(i % kFields), 1000 + i);
        uint32_t takenForKnown = 0;
        for (uint32_t i = 0; i < 100000; ++i) {
            const uint32_t fresh = 0x7F000001 + i * 7;  // 127.0.0.1 and on, never noted
            for (int f = 0; f < kFields; ++f) takenForKnown += stamps.read(fresh, f) != 0;
        }
        EXPECT_EQ(takenForKnown, 0u) << "a new address read as one noted before";
        if (!c.allKept) continue;
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < c.crowd; ++i)
            for (int f = 0; f < kFields; ++f) {
                const uint64_t got = stamps.read(first + i, f);
                const bool noted = f == int(i % kFields);
                wrong += noted ? got <= 1000 + i || got > 1000 + i + 8 : got != 0;
            }
        EXPECT_EQ(wrong, 0u) << "fields read wrong";
    }
}

// Each field keeps the last time noted; an address put out of the table by
// a crowd larger than it is one heard from long ago: after 100,000
// addresses one after another, the last thousand still read their times.
TEST(AddressStamps, EachFieldKeepsTheLastTimeAndTheLatestAddressesStay) {
    plat::AddressStamps stamps(kFields);
    stamps.note(0x0A000001, 2, 500);
    stamps.note(0x0A000001, 2, 9000);
    stamps.note(0x0A000001, 0, 700);
    EXPECT_EQ(stamps.read(0x0A000001, 2), 9000u / 8 * 8 + 8);
    EXPECT_EQ(stamps.read(0x0A000001, 0), 700u / 8 * 8 + 8);
    EXPECT_EQ(stamps.read(0x0A000001, 1), 0u);
    EXPECT_EQ(stamps.read(0x0A000001, kFields), 0u) << "no such field";

    constexpr uint32_t kCrowd = 100000, kLatest = 1024;
    for (uint32_t i = 0; i < kCrowd; ++i) stamps.note(0x0B000000 + i, 1, 10000 + i);
    uint32_t lost = 0;
    for (uint32_t i = kCrowd - kLatest; i < kCrowd; ++i) lost += stamps.read(0x0B000000 + i, 1) == 0;
    EXPECT_EQ(lost, 0u);
}

}  // namespace
