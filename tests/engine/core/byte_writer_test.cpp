// The little-endian byte writer every stored and sent record goes through:
// values and packed records laid out in order, appended after whatever the
// vector already holds, across the vector's reallocations.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/le.h"

namespace {

#pragma pack(push, 1)
struct SmallRecord {
    uint8_t kind;
    int16_t amount;
    uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(SmallRecord) == 7);

using Bytes = std::vector<uint8_t>;

TEST(ByteWriter, ValuesAndRecordsAreLaidOutLittleEndianInOrder) {
    Bytes out;
    tavr::ByteWriter w(out);
    w.u8(0xA1);
    w.u16(0x1234);
    w.i16(-2);
    w.u32(0xDEADBEEF);
    w.i32(-1);
    w.record(SmallRecord{7, -300, 0x01020304});
    w.zeros(2);
    const Bytes want = {0xA1, 0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE, 0xFF, 0xFF, 0xFF, 0xFF,
                        0x07, 0xD4, 0xFE, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00};
    EXPECT_EQ(out, want);
    EXPECT_EQ(w.size(), want.size());
}

TEST(ByteWriter, AppendsAfterWhatTheVectorHoldsAndNothingForAnEmptyRange) {
    Bytes out = {9, 8, 7};
    tavr::ByteWriter w(out);
    w.bytes(nullptr, 0);
    const Bytes none;
    w.bytes(none.data(), none.size());
    EXPECT_EQ(out, (Bytes{9, 8, 7}));
    const uint8_t more[] = {1, 2};
    w.bytes(more, sizeof more);
    EXPECT_EQ(out, (Bytes{9, 8, 7, 1, 2}));
}

TEST(ByteWriter, ManyAppendsKeepEveryEarlierByte) {
    // Enough records to move the vector's storage several times over.
    Bytes out;
    tavr::ByteWriter w(out);
    for (int i = 0; i < 1000; ++i) w.record(SmallRecord{uint8_t(i), int16_t(-i), uint32_t(i * 7919)});
    ASSERT_EQ(out.size(), 1000 * sizeof(SmallRecord));
    tavr::ByteReader in(out);
    for (int i = 0; i < 1000; ++i) {
        SmallRecord r{};
        ASSERT_TRUE(in.record(r)) << i;
        // Copies: the record is packed, and a test's reference to one of
        // its fields would not be aligned.
        const uint8_t kind = r.kind;
        const int16_t amount = r.amount;
        const uint32_t flags = r.flags;
        EXPECT_EQ(kind, uint8_t(i));
        EXPECT_EQ(amount, int16_t(-i));
        EXPECT_EQ(flags, uint32_t(i * 7919));
    }
    EXPECT_EQ(in.remaining(), 0u);
}

}  // namespace
