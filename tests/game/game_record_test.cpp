// g as a saved game holds it: the whole block written and read back, stored
// little-endian at its fixed offsets, and refused when a count does not fit.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/file.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "tests/support/test_env.h"

namespace {

// g is a global shared by the whole test program, so the fixture clears it on both sides of each
// test. A test can then set just the fields it cares about and take the rest as zero.
class GameRecordTest : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        clearGameRecord();
    }
    void TearDown() override {
        // Cleared before the base class winds down, so the byte pattern and the odd counts written
        // below do not reach whichever test runs next.
        clearGameRecord();
        Headless::TearDown();
    }

    // Writes g to a file through the record library and reads the file back.
    std::vector<uint8_t> saveAndReload(const char* name) {
        // The buffer is sized from the reopened file and not from sizeof g, so a record written
        // too long or too short shows up as a different size in the caller.
        rec::RecordWriter w;
        writeGameRecord(w.out(), g);
        EXPECT_TRUE(w.save(name, 0));
        rec::RecordReader r;
        EXPECT_TRUE(r.open(name, 0));
        std::vector<uint8_t> bytes(r.size());
        EXPECT_TRUE(r.bytes(bytes.data(), bytes.size()));
        return bytes;
    }
};

TEST_F(GameRecordTest, ZeroedRecordSurvivesAFileRoundTrip) {
    std::vector<uint8_t> bytes = saveAndReload("ZERO.SAV");
    ASSERT_EQ(bytes.size(), 186516u);
    EXPECT_EQ(xcFile("ZERO.SAV", xFILE_READ, 0).xGetSize(), 186516u);

    // Read over a record full of other bytes: every byte comes back zero.
    std::memset(&g, 0xA5, sizeof g);
    tavr::ByteReader in(bytes);
    auto scratch = std::make_unique<GameRecord>();
    // The target starts as 0x5A in every byte. A byte that the reader skipped would keep that
    // value and fail the comparison with zeros.
    std::memset(scratch.get(), 0x5A, sizeof *scratch);
    ASSERT_TRUE(readGameRecord(in, *scratch));
    std::vector<uint8_t> zeros(sizeof(GameRecord), 0);
    EXPECT_EQ(std::memcmp(scratch.get(), zeros.data(), zeros.size()), 0);
}

TEST_F(GameRecordTest, EveryByteKeepsItsPlace) {
    // A pattern that differs from byte to byte, with counts that fit, finds
    // any byte that is dropped, doubled or moved on the way.
    auto* raw = reinterpret_cast<uint8_t*>(&g);
    // Neighbours differ by 7, and the i / 251 term shifts the pattern by one in each further block
    // of 251 bytes. Byte 0 holds 0 but byte 251 holds (1757 + 1) % 251 = 1, so a block moved by
    // exactly 251 bytes is noticed too.
    for (size_t i = 0; i < sizeof g; ++i) raw[i] = uint8_t((i * 7 + i / 251) % 251);
    // The pattern would leave nonsense in the counts and the reader would refuse the record. They
    // are overwritten with values that fit, several of them the largest allowed: 80 cities pass
    // here, 81 are refused below.
    g.nCity = 80;
    g.nArmy = 1000;
    g.nRuin = 50;
    g.nSite = 0;
    g.nItem = 40;
    for (int s = 0; s < 9; ++s) g.nArmyType[s] = g.nGroup3Type[s] = g.nGroup4Type[s] = g.nSpecialType[s] = 1;
    for (int s = 0; s < 8; ++s) g.nHeroSet[s] = 4;
    g.ProductionReport.count = 100;
    g.ProductionReport.side = g.currentSide = g.viewingSide = g.surrenderSide = 7;
    g.surrender.cityCount = g.surrender.sideCount = 8;
    for (auto& b : g.battleReportSide) b.count = b.lastSlot = 3;
    ASSERT_EQ(findBadCount(g), nullptr);

    std::vector<uint8_t> expected(raw, raw + sizeof g);
    std::vector<uint8_t> bytes = saveAndReload("PATTERN.SAV");
    EXPECT_EQ(bytes, expected);

    tavr::ByteReader in(bytes);
    auto back = std::make_unique<GameRecord>();
    ASSERT_TRUE(readGameRecord(in, *back));
    EXPECT_EQ(std::memcmp(back.get(), &g, sizeof g), 0);
}

TEST_F(GameRecordTest, WordsAreStoredLittleEndianWhereTheFormatPutsThem) {
    g.Side[1].control = -1;
    g.Side[2].gold = 0x01020304;
    g.Army[1].kind = 0x1234;
    g.AiSide[7].giftGold[7] = 0xBEEF;
    std::vector<uint8_t> bytes;
    tavr::ByteWriter out(bytes);
    writeGameRecord(out, g);
    ASSERT_EQ(bytes.size(), 186516u);
    // Side records are 504 bytes apart from offset 0, so Side[1] starts at 504 and Side[2] at
    // 1008. In 0x01020304 the low byte 04 comes first, at 228, and 01 last, at 231.
    EXPECT_EQ(bytes[504 + 226], 0xFF);
    EXPECT_EQ(bytes[504 + 227], 0xFF);
    EXPECT_EQ(bytes[1008 + 228], 0x04);
    EXPECT_EQ(bytes[1008 + 231], 0x01);
    // The army table starts at 103202 with 28 bytes a record; Army[1] is one record in and its
    // kind lies 12 bytes further.
    EXPECT_EQ(bytes[103202 + 28 + 12], 0x34);
    EXPECT_EQ(bytes[103202 + 28 + 13], 0x12);
    // Counted back from the end: the last AiSide record takes the final 1178 bytes, giftGold
    // starts 682 into it, and entry 7 of 16-bit values is 14 bytes on.
    EXPECT_EQ(bytes[186516 - 1178 + 682 + 14], 0xEF);
    EXPECT_EQ(bytes[186516 - 1178 + 682 + 15], 0xBE);
}

TEST_F(GameRecordTest, RecordWithACountBeyondItsTableIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(GameRecord&)> spoil;
    };
    // Each row breaks one count, mostly by a single step past its limit, and names the text
    // findBadCount gives for it. A bad nGroup3Type is reported under nArmyType.
    const Case cases[] = {
        {"nCity", [](GameRecord& r) { r.nCity = 81; }},
        {"nCity", [](GameRecord& r) { r.nCity = -1; }},
        {"nArmy", [](GameRecord& r) { r.nArmy = 1001; }},
        {"nRuin", [](GameRecord& r) { r.nRuin = 51; }},
        {"nSite", [](GameRecord& r) { r.nSite = 51; }},
        {"nItem", [](GameRecord& r) { r.nItem = 41; }},
        {"nArmyType", [](GameRecord& r) { r.nArmyType[8] = 9; }},
        {"nArmyType", [](GameRecord& r) { r.nGroup3Type[0] = 4; }},
        {"nHeroSet", [](GameRecord& r) { r.nHeroSet[7] = 5; }},
        {"ProductionReport.count", [](GameRecord& r) { r.ProductionReport.count = 101; }},
        {"ProductionReport.side", [](GameRecord& r) { r.ProductionReport.side = 8; }},
        {"currentSide", [](GameRecord& r) { r.currentSide = -2; }},
        {"viewingSide", [](GameRecord& r) { r.viewingSide = 8; }},
        {"surrender.cityCount", [](GameRecord& r) { r.surrender.cityCount = 9; }},
        {"surrender.sideCount", [](GameRecord& r) { r.surrender.sideCount = 9; }},
        {"battleReportSide", [](GameRecord& r) { r.battleReportSide[3].lastSlot = kBattleReports; }},
    };
    for (const Case& c : cases) {
        auto bad = std::make_unique<GameRecord>();
        c.spoil(*bad);
        EXPECT_STREQ(findBadCount(*bad), c.what);
        std::vector<uint8_t> bytes;
        tavr::ByteWriter out(bytes);
        writeGameRecord(out, *bad);

        // 3 is a value no spoiled record holds in nCity (they have 81, -1 or 0), so a reader that
        // copied before checking would be caught.
        g.nCity = 3;
        tavr::ByteReader in(bytes);
        EXPECT_FALSE(readGameRecord(in, g)) << c.what;
        EXPECT_EQ(g.nCity, 3) << c.what;
    }
}

TEST_F(GameRecordTest, ShortRecordIsRefused) {
    std::vector<uint8_t> bytes;
    tavr::ByteWriter out(bytes);
    writeGameRecord(out, g);
    bytes.pop_back();
    // Set after the bytes were written, so they hold 0 armies while g holds 12. One missing byte
    // must stop the read before anything reaches g.
    g.nArmy = 12;
    tavr::ByteReader in(bytes);
    EXPECT_FALSE(readGameRecord(in, g));
    EXPECT_EQ(g.nArmy, 12);
}

}  // namespace
