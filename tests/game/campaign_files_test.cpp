// A campaign's files as the game reads them (CAMPAIGN.DAT and a reward,
// each a table of good and refused forms), and what the campaign side
// carries from one scenario into the next: the heroes chosen and their
// items, the items given back to them, the army upgrades applied.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/state/campaign_file.h"
#include "game/state/campaign_items.h"
#include "game/state/campaign_state.h"
#include "game/state/data_dir.h"
#include "game/frontend/option_presets.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "tests/support/test_env.h"

namespace {

// The parser tests fill a record, turn it into raw bytes and check the verdict; for the campaign
// file they also check that a refusal leaves the output as it was. The CampaignCarry tests work on
// two globals: g, the scenario in play, and gCampaignState, which holds what passes between
// scenarios. They fill one, call a carry-over function and read the result from the other or from
// g itself. Record numbers in g may differ from one scenario to the next, so heroes, items and
// army types are matched by name. The campaign name set in SetUp must be in place before the
// options are read or upgrades applied.
CampaignFile goodFile() {
    CampaignFile f{};
    rec::setName(f.folder, "TRIAL");
    rec::setName(f.title, "The Last Keep");
    f.scenarioCount = 2;
    rec::setName(f.scenario[0], "LASTKEEP");
    rec::setName(f.scenario[1], "FRAY");
    rec::setName(f.textBefore[0], "TRIAL0");
    rec::setName(f.worldType, "Realm");
    return f;
}

// Copies the record's memory as it stands, so the parser's input has the layout of the struct and
// is exactly sizeof f long.
std::vector<uint8_t> bytesOf(const CampaignFile& f) {
    std::vector<uint8_t> b(sizeof f);
    std::memcpy(b.data(), &f, sizeof f);
    return b;
}

TEST(CampaignFile, OnlyAWholeFileOfPlainEndedNamesIsRead) {
    struct Case {
        const char* what;
        void (*change)(CampaignFile&);
        bool read;
        // Compared only in rows that are read; the 0 in refused rows has no meaning.
        int count;  // as read
    };
    // An unended name is refused even where the count does not reach it: videoAfter[4] is filled
    // while the file counts two scenarios. The title is the exception and is cut to fit.
    const Case cases[] = {
        {"as written", [](CampaignFile&) {}, true, 2},
        {"a count of 11 reads 10",
         [](CampaignFile& f) {
             f.scenarioCount = 11;
             // goodFile names only two scenarios, and an empty one within the count gets the file
             // refused, so all slots are filled to leave the count as the only thing tested.
             for (auto& s : f.scenario) rec::setName(s, "FRAY");
         },
         true, 10},
        {"a count of 0", [](CampaignFile& f) { f.scenarioCount = 0; }, false, 0},
        {"a negative count", [](CampaignFile& f) { f.scenarioCount = -3; }, false, 0},
        {"a scenario of the count without a folder", [](CampaignFile& f) { f.scenario[1][0] = 0; }, false, 0},
        {"an unended scenario name", [](CampaignFile& f) { std::memset(f.scenario[0], 'A', 9); }, false, 0},
        {"an unended video name", [](CampaignFile& f) { std::memset(f.videoAfter[4], 'V', 9); }, false, 0},
        {"a text name that leaves its folder", [](CampaignFile& f) { rec::setName(f.textAfter[0], "..\\X"); }, false, 0},
        {"a scenario name with a path", [](CampaignFile& f) { rec::setName(f.scenario[1], "A/B"); }, false, 0},
        {"an unended title is cut", [](CampaignFile& f) { std::memset(f.title, 'T', sizeof f.title); }, true, 2},
    };
    for (const Case& c : cases) {
        CampaignFile f = goodFile();
        c.change(f);
        const std::vector<uint8_t> b = bytesOf(f);
        CampaignFile out{};
        // A value that no row produces, so a parser that wrote the count before refusing the file
        // would be noticed.
        out.scenarioCount = 77;
        EXPECT_EQ(parseCampaignFile(b.data(), b.size(), out), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(out.scenarioCount, c.count) << c.what;
            EXPECT_LT(std::strlen(out.title), sizeof out.title) << c.what;
        } else {
            EXPECT_EQ(out.scenarioCount, 77) << c.what << ": a refused file leaves the record";
        }
    }
    const std::vector<uint8_t> b = bytesOf(goodFile());
    CampaignFile out{};
    // The content is good, so only the missing last byte can cause the refusal.
    EXPECT_FALSE(parseCampaignFile(b.data(), b.size() - 1, out)) << "a short file";
}

TEST(CampaignFile, ARewardHoldsUpToFourKindsOfOneToFiveWithPointsUpTo99) {
    struct Case {
        int16_t count, kind, points;
        bool read;
    };
    // The first row has kind 0, which the sixth refuses, yet it is read because its count is 0:
    // pairs beyond the count are not judged. The row 4, 5, 99 holds all upper limits at once, and
    // the refused rows each step over one limit.
    const Case cases[] = {{0, 0, 0, true},   {1, 1, 3, true},  {4, 5, 99, true}, {5, 1, 1, false},
                          {-1, 1, 1, false}, {1, 0, 1, false}, {1, 6, 1, false}, {1, 2, 100, false},
                          {1, 2, -1, false}};
    for (const Case& c : cases) {
        CampaignReward r{};
        r.count = c.count;
        // Every pair gets the same values, so whichever pairs the count takes in hold the values
        // under test.
        for (auto& p : r.pair) p = {c.kind, c.points};
        uint8_t bytes[sizeof r];
        std::memcpy(bytes, &r, sizeof r);
        CampaignReward out{};
        EXPECT_EQ(parseCampaignReward(bytes, sizeof bytes, out), c.read)
            << "count " << c.count << " kind " << c.kind << " points " << c.points;
    }
}

// ---- carry-over ----------------------------------------------------------------------

class CampaignCarry : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        ASSERT_TRUE(setCampaignName("TRIAL"));
        // Side 1 is the human side and so the campaign's. Side 0 also plays and comes first, so
        // code that simply took the first playing side would pick the wrong one.
        g.Side[1].playing = 1;
        g.Side[1].control = kControlHuman;
        g.Side[0].playing = 1;  // a computer side before it
        g.Side[0].control = 0;
        // Index 0 is left out, so the first army added gets number 1.
        g.nArmy = 1;
    }

    // A hero army of `side` on the map with hero record `hero`.
    int addHero(int side, int hero, const char* name, int level, int experience) {
        // The army takes the next free number while the hero record is the caller's choice, which
        // lets a test bring the same hero back under another record.
        const int i = g.nArmy++;
        ArmyRecord& a = g.Army[i];
        a.setType(kHeroArmyType);
        a.setOwner(side);
        a.setInUse(true);
        a.setHeroIndex(hero);
        // Strength, hits, view and moves belong to the army, level and experience to the hero
        // record; a carried hero is put together from both.
        a.setStrength(4);
        a.setHits(2);
        a.setView(3);
        a.setBaseMoves(17);
        HeroRecord& h = g.Hero[hero];
        rec::setName(h.name, name);
        h.setInPlay(true);
        h.setLevel(level);
        h.experience = int16_t(experience);
        return i;
    }
    void addItem(const char* shortName, unsigned state, int holder) {
        ItemRecord& it = g.Item[g.nItem++];
        rec::setName(it.shortName, shortName);
        it.setState(state);
        // The holder is a hero record number, or -1 for none. It counts only together with the
        // carried state.
        it.holder = int16_t(holder);
    }
    static std::vector<std::string> carriedNames() {
        std::vector<std::string> out;
        for (int k = 0; k < gCampaignState.carriedCount; ++k) out.push_back(rec::nameOf(gCampaignState.carried[k].name));
        return out;
    }
};

// A campaign scenario's options are read as every options file is: whole and
// with every value in its range, else not at all; the difficulty the kit
// writes into them is the one the set-up reads back.
TEST_F(CampaignCarry, ScenarioOptionsAreReadWholeAndInRangeOnly) {
    registerGamePaths();  // the campaign folder kind
    GameOptions good{};
    ASSERT_TRUE(applyOptionPreset(0, good));
    GameOptions outOfRange = good;
    outOfRange.byte[0] = 9;  // a preset that is none
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        // The contents are built with an explicit length, since options may hold zero bytes that
        // would end a plain C string early.
        bool read;
    } const cases[] = {
        {"a whole file", std::string(reinterpret_cast<const char*>(&good), sizeof good), true},
        {"a value out of its range", std::string(reinterpret_cast<const char*>(&outOfRange), sizeof outOfRange), false},
        {"one byte short", std::string(reinterpret_cast<const char*>(&good), sizeof good - 1), false},
        {"one byte long", std::string(reinterpret_cast<const char*>(&good), sizeof good) + "x", false},
        {"no file", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the file of the row before, otherwise the last row would still find one.
        // Removing a file that does not exist is no error.
        std::filesystem::remove("CAMPAIGN/TRIAL/" + campaignOptionsName(3));
        if (!c.bytes.empty()) testenv::writeFile("CAMPAIGN/TRIAL/" + campaignOptionsName(3), c.bytes);
        GameOptions o;
        std::memset(&o, 0xEE, sizeof o);
        EXPECT_EQ(readCampaignOptions(3, o), c.read);
        // The first reader uses the campaign set in SetUp and this one is given the name, so both
        // must come to the same verdict.
        EXPECT_EQ(readCampaignOptionsOf("TRIAL", 3, o), c.read);
        if (c.read) {
            EXPECT_EQ(std::memcmp(&o, &good, sizeof o), 0);
        } else {
            EXPECT_EQ(o.byte[0], 0xEE) << "a refused file changes nothing";
        }
    }
    EXPECT_FALSE(writeCampaignOptions("TRIAL", 3, outOfRange)) << "the writer writes nothing its reader refuses";
    // Two bits can tell four values apart, and these four presets are sent through the file and
    // back.
    for (int preset : {0, 4, 5, 6}) {
        GameOptions o = good;
        setCampaignDifficultyPreset(o, preset);
        EXPECT_TRUE(writeCampaignOptions("TRIAL", 2, o));
        GameOptions back{};
        ASSERT_TRUE(readCampaignOptions(2, back));
        EXPECT_EQ(campaignDifficultyPreset(back.byte[1]), preset);
        EXPECT_EQ(back.byte[1] & ~0x60, good.byte[1] & ~0x60) << "only bits 5-6 carry it";
    }
}

TEST_F(CampaignCarry, TheThreeHighestLevelsGoOnAndATieGoesToExperience) {
    addHero(1, 0, "Low", 1, 500);
    addHero(1, 1, "TieLess", 4, 100);
    addHero(0, 2, "OtherSide", 9, 900);
    addHero(1, 3, "Top", 6, 0);
    addHero(1, 4, "TieMore", 4, 300);
    addHero(1, 5, "Lowest", 0, 999);
    // Top leads with level 6, then the two at level 4 follow by experience, 300 before 100. Low
    // finds the three places taken, Lowest shows that 999 experience does not outweigh level 0,
    // and OtherSide is passed over in spite of the highest level.
    collectCarriedHeroes();
    EXPECT_EQ(carriedNames(), (std::vector<std::string>{"Top", "TieMore", "TieLess"}));
    const CarriedHero& c = gCampaignState.carried[0];
    EXPECT_EQ(c.level, 6);
    EXPECT_EQ(c.strength, 4);
    EXPECT_EQ(c.moves, 17);
    EXPECT_EQ(c.unused[0], -1);
}

TEST_F(CampaignCarry, AHeroKeepsTheNamesOfItsFirstSixteenItemsOnly) {
    addHero(1, 7, "Keeper", 2, 0);
    // Names hero 7 as holder but lies on the map, and comes first in the item list; if it were
    // counted, it0 would not be at place 0.
    addItem("onmap", kItemOnMap, 7);
    // Four more than the list holds: it0 to it15 are kept, it16 to it19 are dropped.
    for (int i = 0; i < 20; ++i) addItem(("it" + std::to_string(i)).c_str(), kItemCarried, 7);
    addItem("other", kItemCarried, 8);
    collectCarriedHeroes();
    ASSERT_EQ(gCampaignState.carriedCount, 1);
    EXPECT_EQ(rec::nameOf(gCampaignState.carriedItems[0][0]), "it0");
    EXPECT_EQ(rec::nameOf(gCampaignState.carriedItems[0][15]), "it15");
}

TEST_F(CampaignCarry, AnItemGoesBackOnlyToTheSameHeroByName) {
    addHero(1, 7, "Keeper", 2, 50);
    collectCarriedHeroes();
    // Written straight into the first carried hero's list, as if the hero had ended the last
    // scenario with this item.
    rec::setName(gCampaignState.carriedItems[0][0], "lantern");
    // The next scenario: the hero again (another record, any case), an item
    // of its list and one of none.
    std::memset(&g.Army, 0, sizeof g.Army);
    // Only the scenario's records are emptied; the carried hero and its list in gCampaignState
    // must survive for the match below.
    std::memset(&g.Hero, 0, sizeof g.Hero);
    g.nArmy = 1;
    g.nItem = 0;
    addHero(1, 12, "KEEPER", 2, 50);
    addItem("LANTERN", kItemOnMap, -1);
    addItem("sword", kItemOnMap, -1);
    EXPECT_TRUE(giveCampaignItem(0));
    EXPECT_EQ(g.Item[0].state(), kItemCarried);
    // The holder is the hero's record in the new scenario, 12, not the 7 it had when collected.
    EXPECT_EQ(g.Item[0].holder, 12);
    EXPECT_FALSE(giveCampaignItem(1)) << "an unmatched item stays where the scenario put it";
    EXPECT_EQ(g.Item[1].state(), kItemOnMap);

    // The name and level still agree, but 51 against the carried 50 is enough to break the match.
    g.Hero[12].experience = 51;  // no longer the same hero
    // Back on the map as before the first call, so the refusal comes from the hero and not from an
    // item already carried.
    g.Item[0].setState(kItemOnMap);
    EXPECT_FALSE(giveCampaignItem(0));
}

TEST_F(CampaignCarry, UpgradesAddTheirStepsAndStayInBounds) {
    // Army types lie side by side in blocks of kArmyTypesPerSide, so this is type 2 of side 1. The
    // same type of side 0 is given the same name below to show that the name alone does not earn
    // the upgrade.
    ArmyTypeRecord& spear = g.ArmyType[1 * kArmyTypesPerSide + 2];
    rec::setName(spear.shortName, "spear");
    spear.strength = 8;
    spear.moves = 48;
    spear.hits = 1;
    spear.view = 2;
    spear.buildTime = 1;
    ArmyTypeRecord& untouched = g.ArmyType[0 * kArmyTypesPerSide + 2];
    rec::setName(untouched.shortName, "spear");
    untouched.strength = 3;
    // Slot 5 of the campaign's list stands for type 2 of the side: the place does not matter, and
    // neither does the case of the name.
    rec::setName(gCampaignState.armyType[5], "SPEAR");
    int16_t* level = gCampaignState.upgradeLevel[5];
    // Index 1 is the strength upgrade, taken twice at 2 points a step; the other four are taken
    // once each.
    level[1] = 2, level[2] = 1, level[3] = 1, level[4] = 1, level[5] = 1;
    applyCampaignUpgrades();
    EXPECT_EQ(spear.strength, 9) << "8 + 2 x 2 stops at 9";
    EXPECT_EQ(spear.moves, 50) << "48 + 5 stops at 50";
    EXPECT_EQ(spear.hits, 2);
    EXPECT_EQ(spear.view, 5);
    EXPECT_EQ(spear.buildTime, 1) << "the build time stays at least 1";
    EXPECT_EQ(untouched.strength, 3) << "only the campaign side's types";

    setCampaignName("");
    // Lowered first because at 9 the upper limit would hide an upgrade; from 3 the two steps would
    // show as 7.
    spear.strength = 3;
    applyCampaignUpgrades();
    EXPECT_EQ(spear.strength, 3) << "nothing outside a campaign";
}

}  // namespace
