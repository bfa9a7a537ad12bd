// ITEM.DAT, the item files and ITEM.INI: round trips, which items load,
// where ITEM.INI puts them, and the random land square.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/state/item_files.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_pictures.h"

namespace {

using testenv::bytesOf;
using testenv::kDeepWater;
using testenv::kLand;
using testenv::kPeaks;
using testenv::kWater;

// The tests write their files with the helpers below, call setUpItems and then look at g.nItem and
// g.Item.
class ItemFilesTest : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        std::filesystem::create_directories("ITEMS");
        xRollDice(1, 2, 0);  // the first roll of a run takes its seed from the clock
    }
    // An item on no square and with no holder. The record starts zero filled so that bytes no test
    // sets are equal in two records and bytesOf can be compared. The short name becomes the file
    // name, as in ITEMS/sword.ITM.
    static ItemRecord itemRecord(const char* shortName) {
        ItemRecord it{};
        rec::setName(it.name, shortName);
        rec::setName(it.shortName, shortName);
        it.x = it.y = -1;
        it.holder = -1;
        it.valueClass = 1;
        it.setPicture(5);
        it.effect[0].opcode = 8;
        return it;
    }
    // ASSERT_TRUE leaves only this helper: after a failed write the names that follow are not
    // written, and the calling test goes on with the failure recorded.
    static void writeItems(std::initializer_list<const char*> names) {
        for (const char* n : names) ASSERT_TRUE(writeItemRecord(itemRecord(n)));
    }
    // Slots without a name stay zero, an empty name. Names fill each list from slot 0, and the
    // slot later decides the item's origin.
    static ItemListFile itemList(std::vector<const char*> always, std::vector<const char*> chance = {},
                                 std::vector<const char*> special = {}, int percent = 100) {
        ItemListFile l{};
        l.percent = int16_t(percent);
        for (size_t i = 0; i < always.size(); ++i) rec::setName(l.always[i], always[i]);
        for (size_t i = 0; i < chance.size(); ++i) rec::setName(l.chance[i], chance[i]);
        for (size_t i = 0; i < special.size(); ++i) rec::setName(l.special[i], special[i]);
        return l;
    }
    // how picks the one flag that is set: 0 a random square, 1 a hero, 2 a ruin. target is the
    // hero's or ruin's name and stays empty for a square.
    static ItemPlacement placement(const char* item, int how, const char* target = "", int percent = 100) {
        ItemPlacement p{};
        rec::setName(p.shortName, item);
        p.toRandomSquare = how == 0;
        p.toHero = how == 1;
        p.toRuin = how == 2;
        p.percent = int16_t(percent);
        rec::setName(p.target, target);
        return p;
    }
    static int itemNamed(const char* name) { return findItemByName(name); }
};

TEST_F(ItemFilesTest, ItemFilesReadBackAndRewriteToTheSameBytes) {
    ItemListFile list = itemList({"sword", "ring"}, {"cloak"}, {"crown"});
    ASSERT_TRUE(writeItemList(list));
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/ITEM.DAT"), bytesOf(list));
    ItemRecord sword = itemRecord("sword");
    sword.setState(kItemOnMap);
    ASSERT_TRUE(writeItemRecord(sword));
    std::string swordBytes = testenv::readFile("ITEMS/sword.ITM");
    ASSERT_EQ(swordBytes.size(), 216u);
    // Byte 176 holds the state in its low two bits and the picture above them, so picture 5 with
    // no state is 5 << 2 = 20.
    EXPECT_EQ(uint8_t(swordBytes[176]), 5u << 2) << "state bits cleared, picture cell kept";
    writeItems({"ring", "cloak", "crown"});
    // Neither record can place its item: no hero is called Nobody, and the sword has 0 percent.
    // The sword therefore stays as its file has it and can be compared after the load.
    std::vector<ItemPlacement> placements{placement("ring", 1, "Nobody"), placement("sword", 0, "", 0)};
    ASSERT_TRUE(writeItemIni(placements));
    std::string iniBytes = testenv::readFile("SCENARIO/Isles/ITEM.INI");
    // The file is a 16-bit count, low byte first, then the records as they lie in memory.
    EXPECT_EQ(iniBytes, std::string("\x02\x00", 2) + bytesOf(placements[0]) + bytesOf(placements[1]));

    testenv::RecordingPictures pics;
    setUpItems();
    const testenv::RecordingPictures::Load itemsBitmap{kBitmapItems, std::string(), 0};
    EXPECT_EQ(pics.loads.front(), itemsBitmap);
    ASSERT_EQ(g.nItem, 4);
    // The origin is the slot in ITEM.DAT, not the index in g.Item: always slots count from 0,
    // chance slots from 16 and special slots from 32. The crown, fourth to load, so has 32.
    EXPECT_EQ(g.Item[0].origin, 0);
    EXPECT_EQ(g.Item[1].origin, 1);
    EXPECT_EQ(g.Item[2].origin, 16);
    EXPECT_EQ(g.Item[3].origin, 32);
    EXPECT_EQ(g.Item[0].state(), kItemNowhere);
    EXPECT_EQ(g.Item[0].picture(), 5u);
    ASSERT_TRUE(writeItemRecord(g.Item[0]));
    // The two comparisons step over byte 177, where the origin is kept.
    EXPECT_EQ(testenv::readFile("ITEMS/sword.ITM").substr(0, 177), swordBytes.substr(0, 177));
    EXPECT_EQ(testenv::readFile("ITEMS/sword.ITM").substr(178), swordBytes.substr(178)) << "all but the origin";
    ASSERT_TRUE(writeItemIni(placements));
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/ITEM.INI"), iniBytes);
}

TEST_F(ItemFilesTest, AnEditorsLongerItemFileIsReadAsItsFirst216Bytes) {
    ItemRecord it = itemRecord("staff");
    testenv::writeFile("ITEMS/staff.ITM", bytesOf(it) + "\x7\x7");
    testenv::writeFile("ITEMS/stub.ITM", bytesOf(it).substr(0, 215));
    ASSERT_TRUE(writeItemList(itemList({"staff", "stub", "nofile"})));
    setUpItems();
    ASSERT_EQ(g.nItem, 1) << "a short or missing item file is skipped";
    // The staff stands in always slot 0, so the origin it gets is the 0 it had already and the
    // whole record can be compared.
    EXPECT_EQ(bytesOf(g.Item[0]), bytesOf(it));
    EXPECT_STREQ(loadErrorText(), "");
}

TEST_F(ItemFilesTest, TheChanceListByItsPercentAndSpecialsNowhere) {
    writeItems({"a", "b", "c", "gem"});
    struct Case {
        int percent;
        int loaded;
    };
    // 0 and 100 percent leave nothing to the dice. At 0 only the special gem loads; at 100 a, b
    // and the gem do, which makes 3. c has a file but is in no list.
    for (const Case& c : {Case{0, 1}, Case{100, 3}}) {
        SCOPED_TRACE(c.percent);
        ASSERT_TRUE(writeItemList(itemList({}, {"a", "b"}, {"gem"}, c.percent)));
        ASSERT_TRUE(writeItemIni({placement("gem", 0)}));
        setUpItems();
        EXPECT_EQ(g.nItem, c.loaded);
        int gem = itemNamed("gem");
        ASSERT_GE(gem, 0);
        EXPECT_EQ(g.Item[gem].state(), kItemNowhere) << "ITEM.INI never places a special";
        EXPECT_EQ(g.Item[gem].origin, 32);
    }
}

TEST_F(ItemFilesTest, PlacementsByRandomSquareHeroAndRuin) {
    writeItems({"ring", "orb", "artred", "bell"});
    addHero(0, 3, 3, 6);
    rec::setName(g.Hero[6].name, "Marn");
    int tomb = addRuin(9, 9, "Tomb");
    int crypt = addRuin(12, 3, "Crypt");
    ASSERT_TRUE(writeItemList(itemList({"ring", "orb", "artred", "bell"})));
    // The ring's first record fails at 0 percent, the second finds Marn although the case differs,
    // and the third is then passed over, which leaves Tomb free for the orb. nosuch names no
    // loaded item and does not disturb the rest.
    ASSERT_TRUE(
        writeItemIni({placement("ring", 1, "Marn", 0), placement("ring", 1, "mARN"), placement("ring", 2, "Tomb"),
                      placement("orb", 2, "Tomb"), placement("artred", 2, "Crypt"), placement("bell", 1, "Nobody"),
                      placement("bell", 2, "tomb"), placement("nosuch", 0)}));
    setUpItems();
    const ItemRecord& ring = g.Item[itemNamed("ring")];
    EXPECT_EQ(ring.state(), kItemCarried) << "the first record that succeeds places it";
    EXPECT_EQ(ring.holder, 6);
    const ItemRecord& orb = g.Item[itemNamed("orb")];
    EXPECT_EQ(orb.state(), kItemInRuin);
    EXPECT_EQ(orb.holder, tomb);
    EXPECT_EQ(g.Ruin[tomb].content, kRuinItem);
    // The link runs both ways: the ruin keeps the item's index in g.Item, and the item's holder is
    // the ruin's index.
    EXPECT_EQ(g.Ruin[tomb].itemOrAllies, itemNamed("orb"));
    EXPECT_EQ(g.Ruin[crypt].content, kRuinGold) << "a side-colour artifact never waits in a ruin";
    EXPECT_EQ(g.Ruin[crypt].itemOrAllies, 0);
    EXPECT_EQ(g.Item[itemNamed("bell")].state(), kItemNowhere) << "no such hero; ruin names are exact";
}

TEST_F(ItemFilesTest, RandomLandSquaresAreNeverWaterPeaksOrFeatures) {
    paint(0, 0, 15, 11, kWater);
    paint(0, 0, 3, 3, kLand);
    paint(4, 0, 5, 3, kDeepWater);
    paint(6, 0, 7, 3, kPeaks);
    addCity(0, 0, 1);
    addRuin(2, 2, "Tomb");
    g.Site[0] = SiteRecord{};
    g.Site[0].x = 3;
    g.Site[0].y = 3;
    g.nSite = 1;
    // The 16 land squares less the city's 2 x 2, the ruin's one and the site's one leave 10.
    int free = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) free += (x > 1 || y > 1) && !(x == 2 && y == 2) && !(x == 3 && y == 3);
    ASSERT_EQ(free, 10);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 200; ++i) {
        int x = -1, y = -1;
        ASSERT_TRUE(randomLandSquare(x, y));
        ASSERT_EQ(cell(x, y).terrain(), kLand) << x << "," << y;
        ASSERT_LT(findCityAt(x, y), 0);
        ASSERT_LT(findRuinAt(x, y), 0);
        ASSERT_LT(findSiteAt(x, y), 0);
        seen.insert({x, y});
    }
    // A draw that kept returning one good square would pass the checks above, so the 200 draws
    // must also reach more than half of the 10 squares.
    EXPECT_GT(seen.size(), 5u);

    paint(0, 0, 15, 11, kWater);
    int x = -1, y = -1;
    EXPECT_FALSE(randomLandSquare(x, y)) << "no land: gives up after its draws";
    writeItems({"ring"});
    ASSERT_TRUE(writeItemList(itemList({"ring"})));
    ASSERT_TRUE(writeItemIni({placement("ring", 0)}));
    setUpItems();
    EXPECT_EQ(g.Item[0].state(), kItemNowhere) << "the record is skipped";
}

TEST_F(ItemFilesTest, WithoutItemDatTheScenarioHasNoItems) {
    // Starting from 5 shows that the first call itself sets the count to 0 when the list cannot be
    // used.
    g.nItem = 5;
    testenv::writeFile("SCENARIO/Isles/ITEM.DAT", std::string(361, 'a'));
    setUpItems();
    EXPECT_EQ(g.nItem, 0);
    std::remove("SCENARIO/Isles/ITEM.DAT");
    setUpItems();
    EXPECT_EQ(g.nItem, 0);
    EXPECT_STREQ(loadErrorText(), "");
}

}  // namespace
