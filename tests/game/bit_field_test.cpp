// Packed fields of the army record and the map cell: each accessor writes
// only its own bits, whatever the neighbours hold and whatever it is given.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "game/state/army.h"
#include "game/state/hero.h"
#include "game/state/item.h"
#include "game/state/map_cell.h"

namespace {

// A table row ties one setter and getter to the 16-bit word that holds the field and to the
// field's mask, and checkField takes each row through the same rounds: word full, word empty,
// value too large. The lambdas of a row refer to one record local to the test, so rows share its
// memory and leave their results behind; this does no harm because each round first fills the
// whole word. The last two tests work without a table, on side numbers that have no bit and on
// byte-wide groups of fields.
struct FieldCase {
    std::string name;
    uint32_t mask;                            // the field's bits in its word
    std::function<void(uint32_t)> setWord;    // fills the whole word
    std::function<uint32_t()> word;
    std::function<void(int)> set;
    std::function<int()> get;
};

void checkField(const FieldCase& c) {
    SCOPED_TRACE(c.name);
    // The number of set bits gives the width: 0x01E0 has four, so max is 15. This works only for
    // masks of adjacent bits, so a new row must keep to that.
    const int width = __builtin_popcount(c.mask);
    const int max = (1 << width) - 1;

    // All neighbours set: writing 0 clears exactly the field.
    c.setWord(0xFFFFFFFFu);
    // Read back instead of assumed, because the word is narrower than the 32 bits passed in:
    // 0xFFFFFFFF arrives as 0xFFFF, and the comparison below needs that value.
    uint32_t full = c.word();
    c.set(0);
    EXPECT_EQ(c.get(), 0);
    EXPECT_EQ(c.word(), full & ~c.mask);

    // The largest value fills exactly the field.
    c.setWord(0);
    c.set(max);
    EXPECT_EQ(c.get(), max);
    EXPECT_EQ(c.word(), c.mask);

    // A value wider than the field, or negative, stays inside it.
    c.setWord(0);
    // For a four-bit field this is 18, binary 10010, of which the low four bits are 2. A one-bit
    // field gets 4 and keeps 0, which is why the expected value is 2 & max and not plain 2.
    c.set(max + 1 + 2);
    EXPECT_EQ(c.word() & ~c.mask, 0u);
    EXPECT_EQ(c.get(), 2 & max);
    // In two's complement -1 has every bit set, so cutting it to the field leaves max, and the
    // whole mask must be filled with nothing outside it.
    c.set(-1);
    EXPECT_EQ(c.word(), c.mask);
}

// A field of a 16-bit word of a record, reached through its accessors.
template <class R>
FieldCase field16(R& r, std::string name, uint16_t R::*word, uint32_t mask, std::function<void(int)> set,
                  std::function<int()> get) {
    // The record is captured by reference, so it must outlive the case. Writing and reading the
    // raw word goes round the accessors on purpose: a setter and getter that agreed on the wrong
    // bits would pass a round trip but fail against the mask.
    return FieldCase{name, mask, [&r, word](uint32_t v) { r.*word = uint16_t(v); },
                     [&r, word] { return uint32_t(r.*word); }, set, get};
}

TEST(BitFieldTest, ArmyRecordFieldsStayInTheirBits) {
    alignas(8) ArmyRecord a{};
    auto field = [&](std::string name, uint16_t ArmyRecord::*word, uint32_t mask, std::function<void(int)> set,
                     std::function<int()> get) { return field16(a, name, word, mask, set, get); };
    // One-bit rows pass v & 1, since a bool parameter would turn the test value 4 into true where
    // the check expects the cut value 0. The rows of kind, moves and use each cover their word
    // completely without overlap, for example 0x001F, 0x01E0, 0x1E00 and 0xE000 make 0xFFFF; flags
    // and marks have bits that no row names.
    FieldCase cases[] = {
        field("type", &ArmyRecord::kind, 0x001F, [&](int v) { a.setType(v); }, [&] { return a.type(); }),
        field("owner", &ArmyRecord::kind, 0x01E0, [&](int v) { a.setOwner(v); }, [&] { return a.owner(); }),
        field("strength", &ArmyRecord::kind, 0x1E00, [&](int v) { a.setStrength(v); }, [&] { return a.strength(); }),
        field("hits", &ArmyRecord::kind, 0xE000, [&](int v) { a.setHits(v); }, [&] { return a.hits(); }),
        field("visited", &ArmyRecord::moves, 0x0001, [&](int v) { a.setVisited(v & 1); },
              [&] { return int(a.visited()); }),
        field("view", &ArmyRecord::moves, 0x000E, [&](int v) { a.setView(v); }, [&] { return a.view(); }),
        field("upkeep", &ArmyRecord::moves, 0x00F0, [&](int v) { a.setUpkeep(v); }, [&] { return a.upkeep(); }),
        field("movesLeft", &ArmyRecord::moves, 0x7F00, [&](int v) { a.setMovesLeft(v); },
              [&] { return a.movesLeft(); }),
        field("active", &ArmyRecord::moves, 0x8000, [&](int v) { a.setActive(v & 1); },
              [&] { return int(a.active()); }),
        field("baseMoves", &ArmyRecord::use, 0x007F, [&](int v) { a.setBaseMoves(v); }, [&] { return a.baseMoves(); }),
        field("waiting", &ArmyRecord::use, 0x0080, [&](int v) { a.setWaiting(v & 1); },
              [&] { return int(a.waiting()); }),
        field("heroIndex", &ArmyRecord::use, 0x3F00, [&](int v) { a.setHeroIndex(v); }, [&] { return a.heroIndex(); }),
        field("inUse", &ArmyRecord::use, 0x4000, [&](int v) { a.setInUse(v & 1); }, [&] { return int(a.inUse()); }),
        field("caster", &ArmyRecord::use, 0x8000, [&](int v) { a.setCaster(v & 1); }, [&] { return int(a.caster()); }),
        field("bonus", &ArmyRecord::flags, 0x0007, [&](int v) { a.setBonus(v); }, [&] { return a.bonus(); }),
        field("led", &ArmyRecord::flags, 0x4000, [&](int v) { a.setFlag(14, v & 1); }, [&] { return int(a.flag(14)); }),
        field("giveBack", &ArmyRecord::marks, 0xC000, [&](int v) { a.setGiveBack(v); }, [&] { return a.giveBack(); }),
        field("aiStackMarks", &ArmyRecord::marks, 0x3C00, [&](int v) { a.setAiStackMarks(v); },
              [&] { return a.aiStackMarks(); }),
    };
    for (const FieldCase& c : cases) checkField(c);
    // A flag number beyond the word changes nothing.
    a.flags = 0x1234;
    // 16 is the first number past the word, and 40 is past a 32-bit int too, where a plain shift
    // would be undefined. The accessors must therefore leave the word alone and answer false for
    // such numbers.
    a.setFlag(16, true);
    EXPECT_EQ(a.flags, 0x1234);
    EXPECT_FALSE(a.flag(40));
}

TEST(BitFieldTest, MapCellFieldsStayInTheirBits) {
    alignas(8) MapCell c{};
    auto field = [&](std::string name, uint16_t MapCell::*word, uint32_t mask, std::function<void(int)> set,
                     std::function<int()> get) { return field16(c, name, word, mask, set, get); };
    // The rows of the data word overlap because it is read in four ways: city, road, ruin and site
    // fields all start at bit 0. Fields of one group are apart from each other, but writing a road
    // field changes what the city fields read, so a cell can hold only one group at a time.
    FieldCase cases[] = {
        field("terrain", &MapCell::ground, 0x001F, [&](int v) { c.setTerrain(v); }, [&] { return c.terrain(); }),
        field("piece", &MapCell::ground, 0x03E0, [&](int v) { c.setPiece(v); }, [&] { return c.piece(); }),
        field("owner", &MapCell::ground, 0x3C00, [&](int v) { c.setOwner(v); }, [&] { return c.owner(); }),
        field("siteMark", &MapCell::ground, 0x4000, [&](int v) { c.setSiteMark(v & 1); },
              [&] { return int(c.siteMark()); }),
        field("occupied", &MapCell::ground, 0x8000, [&](int v) { c.setOccupied(v & 1); },
              [&] { return int(c.occupied()); }),
        field("area", &MapCell::marks, 0x00FF, [&](int v) { c.setArea(v); }, [&] { return c.area(); }),
        field("feature", &MapCell::marks, 0x0700, [&](int v) { c.setFeature(v); }, [&] { return c.feature(); }),
        field("visible1", &MapCell::marks, 0x0800, [&](int v) { c.setVisible1(v & 1); },
              [&] { return int(c.visible1()); }),
        field("visible2", &MapCell::marks, 0x1000, [&](int v) { c.setVisible2(v & 1); },
              [&] { return int(c.visible2()); }),
        field("fogged", &MapCell::marks, 0x2000, [&](int v) { c.setFogged(v & 1); }, [&] { return int(c.fogged()); }),
        field("wooded", &MapCell::marks, 0x4000, [&](int v) { c.setWooded(v & 1); }, [&] { return int(c.wooded()); }),
        field("overlayKind", &MapCell::overlay, 0x0007, [&](int v) { c.setOverlayKind(v); },
              [&] { return c.overlayKind(); }),
        field("overlayPiece", &MapCell::overlay, 0x00F8, [&](int v) { c.setOverlayPiece(v); },
              [&] { return c.overlayPiece(); }),
        field("cityCorner", &MapCell::data, 0x0007, [&](int v) { c.setCityCorner(v); }, [&] { return c.cityCorner(); }),
        field("cityOwner", &MapCell::data, 0x0078, [&](int v) { c.setCityOwner(v); }, [&] { return c.cityOwner(); }),
        field("cityRazed", &MapCell::data, 0x0080, [&](int v) { c.setCityRazed(v & 1); },
              [&] { return int(c.cityRazed()); }),
        field("cityStatus", &MapCell::data, 0x0300, [&](int v) { c.setCityStatus(v); }, [&] { return c.cityStatus(); }),
        field("cityKind", &MapCell::data, 0x0C00, [&](int v) { c.setCityKind(v); }, [&] { return c.cityKind(); }),
        field("roadSet", &MapCell::data, 0x000F, [&](int v) { c.setRoadSet(v); }, [&] { return c.roadSet(); }),
        field("roadPiece", &MapCell::data, 0x03E0, [&](int v) { c.setRoadPiece(v); }, [&] { return c.roadPiece(); }),
        field("ruinKnown", &MapCell::data, 0x00FF, [&](int v) { c.setRuinKnown(v); }, [&] { return c.ruinKnown(); }),
        field("ruinKind", &MapCell::data, 0x0E00, [&](int v) { c.setRuinKind(v); }, [&] { return c.ruinKind(); }),
        field("siteKind", &MapCell::data, 0x0007, [&](int v) { c.setSiteKind(v); }, [&] { return c.siteKind(); }),
        field("siteState", &MapCell::data, 0x0008, [&](int v) { c.setSiteState(v & 1); },
              [&] { return int(c.siteState()); }),
        field("siteFlagA", &MapCell::data, 0x0010, [&](int v) { c.setSiteFlagA(v & 1); },
              [&] { return int(c.siteFlagA()); }),
        field("siteFlagB", &MapCell::data, 0x0020, [&](int v) { c.setSiteFlagB(v & 1); },
              [&] { return int(c.siteFlagB()); }),
    };
    for (const FieldCase& f : cases) checkField(f);
}

TEST(BitFieldTest, ExploredBitsBelongToOneSideEachAndIgnoreOtherSides) {
    MapCell c{};
    c.explored = 0xFF;
    // Side n has bit n, so side 3 is 0x08 and 0xFF without it is 0xF7.
    c.setExploredBy(3, false);
    EXPECT_EQ(c.explored, 0xF7);
    EXPECT_FALSE(c.exploredBy(3));
    EXPECT_TRUE(c.exploredBy(4));
    c.setExploredBy(8, false);  // the neutral side explores nothing
    // Neither 8 nor -1 may be wrapped into the byte: 8 & 7 would clear side 0's bit and give 0xF6.
    c.setExploredBy(-1, false);
    EXPECT_EQ(c.explored, 0xF7);
    EXPECT_FALSE(c.exploredBy(8));
    EXPECT_EQ(c.spare5, 0);
}

TEST(BitFieldTest, HeroAndItemBytesKeepTheirNeighbours) {
    HeroRecord h{};
    h.first = 0xFF;
    h.setLevel(0);
    EXPECT_EQ(h.first, 0xF0);
    // 25 is 0x19, so the low four bits store 9 and the upper half stays 0xF.
    h.setLevel(25);  // wider than four bits
    EXPECT_EQ(h.first, 0xF9);
    // Clears the top two bits, 0xF9 to 0x39. The 0x30 that remains is what the two checks below
    // depend on, as the rest of the record is zero.
    h.setHeroSet(0);
    EXPECT_EQ(h.first, 0x39);
    EXPECT_TRUE(h.inPlay());
    EXPECT_TRUE(h.female());

    ItemRecord it{};
    it.stateByte = 0xFF;
    // The state takes the low two bits, here 01, which turns 0xFF into 0xFD.
    it.setState(kItemCarried);
    EXPECT_EQ(it.stateByte, 0xFD);
    // The picture takes the six bits above the state, so clearing it leaves just the state's 0x01.
    it.setPicture(0);
    EXPECT_EQ(it.stateByte, 0x01);
    EXPECT_EQ(it.state(), kItemCarried);
}

}  // namespace
