/*
 * Checks how armies enter and leave the army table and what a deletion does to whatever refers to
 * the army: shortcuts, selection, hero, spells and carried items. The tests build a small world
 * with the fixture's helpers, call the game function and read the shared state g back. Deletion
 * frees a slot without moving other armies, so the indices held by a test stay valid. Further
 * tests cover stack leaders, group ids and the sounds armies play.
 */
#include <gtest/gtest.h>

#include "engine/media/media.h"
#include "game/rules/army_messages.h"
#include "game/state/army_table.h"
#include "game/state/effects.h"
#include "game/state/item_lookups.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;
using ArmyTable = World;

TEST_F(ArmyTable, AFreedSlotIsTakenAgainAndTheCountStays) {
    for (int i = 0; i < 5; ++i) addArmy(0, 1, 1);
    // Slot 0 is not handed out, so five armies fill slots 1 to 5 and the count of 6 is one past
    // the last slot used, not the number of living armies; that is why reuse of slot 3 leaves it
    // alone.
    EXPECT_EQ(g.nArmy, 6);
    deleteArmy(3, false);
    ArmyRecord* a = allocArmy(2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(armyIndexOf(a), 3);
    EXPECT_EQ(g.nArmy, 6);
    EXPECT_EQ(a->owner(), 2);
    EXPECT_TRUE(a->inUse() && a->active());
}

TEST_F(ArmyTable, AFullTableRefusesTheThousandthArmy) {
    for (int i = 1; i < kArmySlots; ++i) ASSERT_NE(allocArmy(0), nullptr);
    EXPECT_EQ(g.nArmy, 1000);
    EXPECT_EQ(allocArmy(0), nullptr);
    EXPECT_FALSE(g.Army[0].inUse());
}

TEST_F(ArmyTable, InitialisationClearsOnlyTheStatusFields) {
    ArmyRecord a;
    std::memset(&a, 0xFF, sizeof a);
    initArmyRecord(a);
    EXPECT_EQ(a.special, 0);
    EXPECT_EQ(a.group, 0);
    EXPECT_EQ(a.originCity, 255);
    EXPECT_EQ(a.transitCity, 255);
    EXPECT_EQ(a.moves, 0x7FFE);   // visited and active cleared
    EXPECT_EQ(a.use, 0x7F7F);     // waiting and caster cleared
    EXPECT_EQ(a.flags, 0x07F0);   // bits 4-10 stay
    EXPECT_EQ(a.marks, 0x03FC);   // bits 0, 1, 10-15 cleared
    EXPECT_EQ(a.aiCity, 0);
    EXPECT_EQ(a.aiOrder, 0);
    EXPECT_EQ(a.aiValue1, 0);
    EXPECT_EQ(a.aiValue2, 0xFF);
    EXPECT_EQ(a.kind, 0xFFFF);
}

TEST_F(ArmyTable, DeletionClearsShortcutsAndTheSelectionAndFreesTheSlot) {
    int a = addArmy(1, 2, 2, 3);
    int b = addArmy(1, 2, 2);
    g.StackShortcut[1][4] = int16_t(a);
    // Row 5 is not the owner's, yet its shortcut must go as well, or it would later point at
    // whichever army takes the freed slot.
    g.StackShortcut[5][0] = int16_t(a);
    g.StackShortcut[1][5] = int16_t(b);
    select(1, {b, a});
    deleteArmy(a, false);
    EXPECT_EQ(int(g.StackShortcut[1][4]), 0);
    EXPECT_EQ(int(g.StackShortcut[5][0]), 0);
    EXPECT_EQ(int(g.StackShortcut[1][5]), b);
    // The deleted army was second in the selection, yet the leader and the first entry are emptied
    // too, although b is still alive.
    EXPECT_EQ(gStackSelection[1].leader, 0);
    EXPECT_EQ(gStackSelection[1].army[0], 0);
    const ArmyRecord& r = g.Army[a];
    EXPECT_FALSE(r.inUse());
    EXPECT_EQ(r.x, -1);
    EXPECT_EQ(r.y, -1);
    EXPECT_EQ(r.owner(), kNoSide);
    EXPECT_EQ(r.type(), 3);
    EXPECT_EQ(r.strength(), 5);
}

TEST_F(ArmyTable, AnArmyStandingNowhereIsStillFreed) {
    int a = addArmy(0, -3, -3);
    deleteArmy(a, true);
    EXPECT_FALSE(g.Army[a].inUse());
}

TEST_F(ArmyTable, ADeadHeroLeavesPlayWithItsSpells) {
    int h = addHero(2, 4, 4, 7);
    g.ActiveSpell[3].inUse = 1;
    g.ActiveSpell[3].caster = int16_t(h);
    g.ActiveSpell[4].inUse = 1;
    g.ActiveSpell[4].caster = 99;
    markSpellCasters();
    deleteArmy(h, false);
    EXPECT_FALSE(g.Hero[7].inPlay());
    // A spell's caster is an army index, so it has to match h and not hero number 7; the spell of
    // caster 99 goes on.
    EXPECT_EQ(g.ActiveSpell[3].inUse, 0);
    EXPECT_EQ(g.ActiveSpell[4].inUse, 1);
}

struct DropCase {
    const char* name;
    int terrain;
    int feature;
    bool staysThere;
};

class DroppedItems : public World, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DroppedItems, AnOrdinaryItemStaysOnLandBridgesAndCitiesAndIsLostAtSea) {
    const DropCase& c = GetParam();
    cell(5, 5).setTerrain(c.terrain);
    cell(5, 5).setFeature(c.feature);
    int h = addHero(0, 5, 5, 1);
    int item = addItem("sword");
    // giveItem takes the hero number passed last to addHero, while deleteArmy takes the army index
    // that addHero returns.
    giveItem(item, 1);
    deleteArmy(h, false);
    const ItemRecord& it = g.Item[item];
    if (c.staysThere) {
        EXPECT_EQ(it.state(), kItemOnMap);
        EXPECT_EQ(it.x, 5);
        EXPECT_EQ(it.y, 5);
    } else {
        EXPECT_EQ(it.state(), kItemNowhere);
        EXPECT_EQ(it.x, -1);
        EXPECT_EQ(it.y, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Squares, DroppedItems,
                         ::testing::Values(DropCase{"land", testenv::kLand, kFeatureNone, true},
                                           DropCase{"sea", testenv::kWater, kFeatureNone, false},
                                           DropCase{"bridge", testenv::kWater, kFeatureRoad, true},
                                           DropCase{"harbour", testenv::kWater, kFeatureCity, true},
                                           DropCase{"deep", testenv::kDeepWater, kFeatureNone, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArmyTable, AnItemOfAnotherHeroIsNotDropped) {
    int h = addHero(0, 5, 5, 1);
    int mine = addItem("ring");
    int other = addItem("axe");
    giveItem(mine, 1);
    giveItem(other, 2);
    deleteArmy(h, true);
    EXPECT_EQ(g.Item[mine].state(), kItemOnMap);
    EXPECT_EQ(g.Item[other].state(), kItemCarried);
}

TEST_F(ArmyTable, ADrownedSideArtifactDriftsAshore) {
    // Later calls paint over earlier ones. The result is water up to column 11, cut by deep water
    // at column 6, and land from column 12, so the artifact must get from column 3 past the deep
    // strip.
    paint(0, 0, 15, 11, testenv::kWater);
    paint(12, 0, 15, 11, testenv::kLand);
    paint(6, 0, 6, 11, testenv::kDeepWater);
    int h = addHero(0, 3, 6, 1);
    int art = addItem("ARTRED");
    // The colour number is the side index plus one, leaving 0 for no side: 4 here means Side[3],
    // whose capital the next test sets.
    ASSERT_EQ(getItemColourSide(art), 4);
    giveItem(art, 1);
    deleteArmy(h, false);
    const ItemRecord& it = g.Item[art];
    ASSERT_EQ(it.state(), kItemOnMap);
    EXPECT_EQ(cell(it.x, it.y).terrain(), testenv::kLand);
}

TEST_F(ArmyTable, AnArtifactWithNoShoreGoesToItsSidesCapitalOrStaysLost) {
    paint(0, 0, 15, 11, testenv::kWater);
    int h = addHero(0, 3, 6, 1);
    int art = addItem("artred");
    giveItem(art, 1);
    deleteArmy(h, false);
    EXPECT_EQ(g.Item[art].state(), kItemNowhere);

    // The first death found neither land nor a capital. With a capital for Side[3], the same death
    // puts the artifact on that city's square.
    int capital = addCity(10, 2, 3);
    g.Side[3].capital = int16_t(capital);
    h = addHero(0, 3, 6, 2);
    giveItem(art, 2);
    deleteArmy(h, false);
    EXPECT_EQ(g.Item[art].state(), kItemOnMap);
    EXPECT_EQ(g.Item[art].x, 10);
    EXPECT_EQ(g.Item[art].y, 2);
}

TEST_F(ArmyTable, TheColourOfAnArtifactNeedsAPresentSide) {
    int art = addItem("artblack");
    EXPECT_EQ(getItemColourSide(art), 8);
    g.Side[7].present = 0;
    EXPECT_EQ(getItemColourSide(art), 0);
    EXPECT_EQ(getItemColourSide(addItem("artblac")), 0);
    EXPECT_EQ(getItemColourSide(-1), 0);
    EXPECT_EQ(getItemColourSide(39), 0);
}

TEST_F(ArmyTable, TheLeaderIsTheFirstOfTheHighestOrderValue) {
    int16_t* order = g.Side[1].armyTypeOrder;
    order[0] = 3;
    order[2] = 7;
    order[4] = 7;
    int count = -1;
    EXPECT_EQ(findStackLeader(3, 3, &count), 0);
    EXPECT_EQ(count, 0);
    addArmy(1, 3, 3, 0);
    // Types 2 and 4 tie at order value 7, and the type 4 army wins because it comes first in the
    // table. The army on the next square is not counted, which gives 3.
    int second = addArmy(1, 3, 3, 4);
    addArmy(1, 3, 3, 2);
    addArmy(1, 4, 3, 2);
    EXPECT_EQ(findStackLeader(3, 3, &count), second);
    EXPECT_EQ(count, 3);
}

TEST_F(ArmyTable, GroupIdsRunOutAt254AndOnlyArmiesOnTheMapHoldThem) {
    EXPECT_EQ(findFreeGroupId(0), 2);
    for (int id = 2; id <= 254; ++id) g.Army[addArmy(0, 1, 1)].group = uint8_t(id);
    EXPECT_EQ(findFreeGroupId(0), 0);
    EXPECT_EQ(findFreeGroupId(1), 2);
    // Armies start at slot 1 and ids at 2, so army 40 holds id 41; taking it off the map makes
    // that id the lowest free one.
    g.Army[40].x = -2;  // group 41 travels off the map
    EXPECT_EQ(findFreeGroupId(0), 41);
}

TEST_F(ArmyTable, ALoneArmyLeavesItsGroup) {
    int a = addArmy(0, 1, 1), b = addArmy(0, 1, 1), c = addArmy(0, 2, 2), d = addArmy(1, 3, 3);
    g.Army[a].group = g.Army[b].group = 9;
    g.Army[c].group = 10;
    g.Army[d].group = 11;
    // Only side 0 is swept, so d keeps group 11 although it is alone there. Group 9 still has two
    // members until b is deleted, and the second sweep then clears it.
    clearLoneGroupIds(0);
    EXPECT_EQ(g.Army[a].group, 9);
    EXPECT_EQ(g.Army[c].group, 0);
    EXPECT_EQ(g.Army[d].group, 11);
    deleteArmy(b, true);
    clearLoneGroupIds(0);
    EXPECT_EQ(g.Army[a].group, 0);
}

TEST_F(ArmyTable, DisbandingAHeroMarksItsSideAndTheMap) {
    int h = addHero(2, 6, 6, 3);
    rebuildMapOwnership();
    ASSERT_TRUE(cell(6, 6).occupied());
    msgDisbandArmy(h);
    EXPECT_EQ(g.Side[2].heroDisbanded, 1);
    EXPECT_FALSE(g.Army[h].inUse());
    EXPECT_FALSE(cell(6, 6).occupied());
    EXPECT_EQ(cell(6, 6).owner(), kNoSide);
}

TEST_F(ArmyTable, HandlersRefuseArmiesOutsideTheTableOrNotInUse) {
    int a = addArmy(0, 1, 1);
    ArmyRecord before = g.Army[a];
    for (int bad : {0, -1, int(g.nArmy), kArmySlots, 5000}) msgDisbandArmy(bad);
    g.Army[a + 1].x = 7;  // a slot never used
    msgDisbandArmy(a + 1);
    EXPECT_EQ(std::memcmp(&before, &g.Army[a], sizeof before), 0);
    EXPECT_EQ(g.Army[a + 1].x, 7);
}

TEST_F(ArmyTable, AYesDisbandsTheWholeSelectedStack) {
    int a = addArmy(0, 1, 1), b = addArmy(0, 1, 1), c = addArmy(0, 1, 1);
    select(0, {a, b});
    // Answer 0 keeps the stack and 1 disbands it; c shares the square but was not selected, so it
    // survives.
    disbandStackAnswer(0);
    EXPECT_TRUE(g.Army[a].inUse());
    disbandStackAnswer(1);
    EXPECT_FALSE(g.Army[a].inUse());
    EXPECT_FALSE(g.Army[b].inUse());
    EXPECT_TRUE(g.Army[c].inUse());
    EXPECT_EQ(gStackSelection[0].leader, 0);
}

}  // namespace

namespace {

// A media entry that records nothing but its fields.
class QuietMedia : public xcMedia {
public:
    explicit QuietMedia(int32_t mediaId) { id = mediaId; }
    void xPlay() override {}
    void xStop() override { playing = 0; }
    uint16_t xLoad() override { return 0; }
    void xUnload() override {}
    void xPause() override {}
    void xResume() override {}
    void xSetVolume(int32_t) override {}
};

class ArmySounds : public World {
protected:
    void SetUp() override {
        World::SetUp();
        for (int id = 30; id < 34; ++id) media[id - 30] = xMediaList.xAddMedia(new QuietMedia(id));
    }
    void TearDown() override {
        xMediaList.xReset();
        World::TearDown();
    }
    xcMedia* media[4] = {};
};

// The place of an event code in the soundEvent list picks the media entry, counted from id 30.
// Code 7 is third for the hero and second for the orc, hence media[2] and media[1]. The file name
// is the sound name of the hero set or the short name of the army type, then that place, then a
// last digit, 0 here: GRUNT20, Orc10. Codes missing from the list write nothing.
TEST_F(ArmySounds, TheSoundOfTheEventGoesIntoItsMediaEntry) {
    HeroSetRecord& set = g.HeroSet[2 * kHeroSetsPerSide + 1];
    std::strcpy(set.soundName, "GRUNT");
    const uint8_t heroCodes[4] = {0, 5, 7, 9};
    std::copy(heroCodes, heroCodes + 4, set.soundEvent);
    set.soundVariants[2] = 1;
    int hero = addHero(2, 1, 1, 0);
    g.Hero[0].setHeroSet(1);
    ArmyTypeRecord& type = g.ArmyType[2 * kArmyTypesPerSide + 4];
    std::strcpy(type.shortName, "Orc");
    type.soundEvent[0] = 3;
    type.soundEvent[1] = 7;
    int orc = addArmy(2, 1, 1, 4);

    playArmySound(hero, 7);
    EXPECT_STREQ(media[2]->fileName, "GRUNT20");
    EXPECT_EQ(media[2]->kind, 1);
    playArmySound(orc, 7);
    EXPECT_STREQ(media[1]->fileName, "Orc10");
    EXPECT_EQ(media[1]->kind, 1);

    media[0]->playing = 1;  // busy: left alone
    playArmySound(orc, 3);
    EXPECT_STREQ(media[0]->fileName, "");
    playArmySound(orc, 8);  // no such event
    playArmySound(hero, 1);
    EXPECT_STREQ(media[3]->fileName, "");
}

}  // namespace
