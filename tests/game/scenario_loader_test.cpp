// The scenario loader's own steps on a hand-built world: the new game's
// header and game type, the side states, the flag and screen-size pictures,
// the views' layout by screen width, the special city and the side
// artifacts. The stages' order and failures on the samples are in
// tests/integration/scenario_load_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/ai/computer_player.h"
#include "game/state/computer_turn_state.h"
#include "game/state/host_settings.h"
#include "game/frontend/program_hooks.h"
#include "game/map/strategic_map_view.h"
#include "game/state/data_dir.h"
#include "game/state/fog.h"
#include "game/state/item_files.h"
#include "game/state/save_header.h"
#include "game/rules/scenario_loader.h"
#include "game/state/side_sets.h"
#include "game/state/special_modes.h"
#include "game/state/start_city_moves.h"
#include "game/screens/view_layout.h"
#include "tests/game/strategic_surface_recorder.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_pictures.h"

namespace {

// Runs single steps of the scenario loader on a small world built in the global game record and
// checks what each leaves there. The base class fixes the dice so that rolls repeat. The tests go
// through the new game's header, computer turn estimates, side states, pictures and view layout.
// Two further classes build on each other: one adds a map with two capitals for the special city,
// the next adds item files for the side artifacts. Many tests plant wrong values first, so that a
// step that does nothing fails.
class LoaderSteps : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        xRollDice(1, 2, 0);  // the first roll of a run takes its seed from the clock
        // Has to follow the roll above. Set earlier, this seed would be replaced by the clock's
        // and the rolls would differ from run to run.
        xSetSeed(77);
    }
    void TearDown() override {
        // The campaign name outlasts the world, and with one set every later game would count as a
        // campaign.
        setCampaignName("");
        World::TearDown();
    }
};

// ---- step 1 --------------------------------------------------------------------

TEST_F(LoaderSteps, TheGameTypeFollowsEmailNetworkAndCampaign) {
    // The rows fix the order of precedence: a campaign name beats both other settings, and e-mail
    // beats network, as when both are on and the type is e-mail.
    struct Case {
        bool email, network;
        const char* campaign;
        int16_t type;
    };
    const Case cases[] = {
        {false, false, "", kGameLocal},   {true, false, "", kGameEmail},      {false, true, "", kGameNetwork},
        {true, true, "", kGameEmail},     {false, true, "CAMP", kGameCampaign}, {true, false, "CAMP", kGameCampaign},
    };
    for (const Case& c : cases) {
        g.Options.byte[3] = c.email ? 0x01 : 0x08;  // the time-limit bits do not count
        gNetworkGame = c.network ? 1 : 0;
        ASSERT_TRUE(setCampaignName(c.campaign));
        EXPECT_EQ(newGameType(), c.type) << c.email << c.network << c.campaign;
    }
}

TEST_F(LoaderSteps, ANewGameStartsFromAnEmptyHeaderAndClearedTables) {
    // Everything the reset should clear is made non-zero first, including an old read error, whose
    // text must be empty afterwards.
    gSaveHeader.saveName[0] = 'x';
    gSaveHeader.fileName[0] = 'y';
    gSaveHeader.saveNameSet = 1;
    gSaveHeader.continueCampaign = 1;
    gSaveHeader.turnsToKeep = 7;
    gSaveHeaderWords[0] = gSaveHeaderWords[1] = 5;
    gStartCityMove[3] = StartCityMove{1, 1, 2, 3, 4};
    g.StackShortcut[2][4] = 99;
    readError(kReadFileMissing, "OLD.DAT");
    ASSERT_TRUE(setCampaignName("CAMP"));
    g.campaignScenario = 3;

    resetForNewGame();

    EXPECT_EQ(int(gSaveHeader.saveName[0]), 0);
    EXPECT_EQ(int(gSaveHeader.fileName[0]), 0);
    EXPECT_EQ(int(gSaveHeader.saveNameSet), 0);
    EXPECT_EQ(int(gSaveHeader.continueCampaign), 0);
    EXPECT_EQ(int(gSaveHeader.turnsToKeep), 0);
    EXPECT_EQ(int(gSaveHeader.gameType), kGameCampaign);
    EXPECT_EQ(int(gSaveHeader.campaignValue), 3);
    // The game number is drawn at random, so its range is checked and not a value.
    EXPECT_GE(int(gSaveHeader.gameNumber), 1);
    EXPECT_LE(int(gSaveHeader.gameNumber), 10000);
    EXPECT_EQ(gSaveHeaderWords[0], 0);
    EXPECT_EQ(gSaveHeaderWords[1], 0);
    for (const StartCityMove& m : gStartCityMove) {
        EXPECT_EQ(m.on, 0);
        // Cleared coordinates are -1 because 0 is a real map position.
        EXPECT_EQ(m.oldX, -1);
        EXPECT_EQ(m.newY, -1);
    }
    EXPECT_EQ(int(g.StackShortcut[2][4]), 0);
    EXPECT_STREQ(loadErrorText(), "");

    // Outside a campaign the campaign value stays 0.
    ASSERT_TRUE(setCampaignName(""));
    // The first reset left campaignValue at 3, so a 0 here shows that the value does not carry
    // over from the campaign.
    resetForNewGame();
    EXPECT_EQ(int(gSaveHeader.campaignValue), 0);
}

TEST_F(LoaderSteps, TheHostsSettingsReachTheNewHeaderOnlyInANetworkGame) {
    gHostSettings.received = true;
    gHostSettings.turnsToKeep = 5;
    rec::setName(gHostSettings.saveName, "league");
    // The settings count as received in both rounds, so the network flag alone decides whether
    // they are copied. Without it the header keeps 0 and an empty name.
    for (bool network : {false, true}) {
        gNetworkGame = network ? 1 : 0;
        resetForNewGame();
        EXPECT_EQ(int(gSaveHeader.turnsToKeep), network ? 5 : 0);
        EXPECT_STREQ(gSaveHeader.fileName, network ? "league" : "");
    }
}

TEST_F(LoaderSteps, ComputerTurnEstimatesCountEachSidesArmies) {
    addArmy(0, 1, 1);
    addArmy(0, 2, 1);
    int gone = addArmy(1, 3, 1);
    addArmy(kNeutralSide, 4, 1);
    deleteArmy(gone, false);
    for (bool hidden : {false, true}) {
        g.Options.byte[2] = hidden ? 0x10 : 0;
        initComputerTurnEstimates();
        // Each army adds 10 to a base of 200, or 300 with the hidden map. Side 0 with two armies
        // gets 220 or 320, the neutral side with one gets 210 or 310, and side 1, whose army was
        // deleted, stays at the base.
        const int base = hidden ? 300 : 200;
        EXPECT_EQ(computerTurnState().turnEstimate[0], base + 20);
        EXPECT_EQ(computerTurnState().turnEstimate[1], base);
        EXPECT_EQ(computerTurnState().turnEstimate[kNeutralSide], base + 10);
    }
}

TEST_F(LoaderSteps, SideStatesFollowPresenceControlAndTheHiddenMap) {
    struct Case {
        uint8_t present, playing;
        int16_t control;
        uint8_t wantPresent, wantPlaying;
    };
    // An absent side stops playing, and a side whose control is kControlOut loses both marks. A
    // side that is present but not playing stays so: the step takes marks away and adds none.
    const Case cases[] = {
        {1, 1, 0, 1, 1}, {0, 1, 0, 0, 0}, {1, 1, kControlOut, 0, 0}, {1, 0, kControlHuman, 1, 0}, {0, 0, 2, 0, 0},
    };
    for (bool hidden : {false, true}) {
        g.Options.byte[2] = hidden ? 0x10 : 0;
        for (const Case& c : cases) {
            for (SideRecord& s : g.Side) {
                s.present = c.present;
                s.playing = c.playing;
                s.control = c.control;
                for (int16_t& v : s.armyTypeOrder) v = 9;
                // Set to the opposite of the expected result, so the step has to write it: with
                // the hidden map no side knows the whole map, otherwise all do.
                s.knowsWholeMap = hidden ? 1 : 0;
                s.heroDisbanded = s.spare197 = 1;
                s.heroesHired = 4;
            }
            initSideStates();
            for (int side = 0; side < kSidesWithNeutral; ++side) {
                const SideRecord& s = g.Side[side];
                // The neutral side is left as the front end set it.
                EXPECT_EQ(int(s.present), int(side < kSides ? c.wantPresent : c.present)) << side;
                EXPECT_EQ(int(s.playing), int(side < kSides ? c.wantPlaying : c.playing)) << side;
                // The army order becomes 0 to 16 for the neutral side too; just its presence and
                // playing marks are left alone.
                for (int i = 0; i < 17; ++i) EXPECT_EQ(int(s.armyTypeOrder[i]), i);
                EXPECT_EQ(int(s.knowsWholeMap), int(hidden ? 0 : 1));
                EXPECT_EQ(int(s.heroDisbanded + s.spare197 + s.heroesHired), 0);
            }
        }
    }
}

// ---- pictures ------------------------------------------------------------------

TEST_F(LoaderSteps, FlagsOfPresentSidesAndTheNeutralSideGoIntoTheirBitmaps) {
    testenv::RecordingPictures pics;
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        g.Side[s].present = s == 1 || s == 4;
        rec::setName(g.Side[s].flagName, ("FLAG" + std::to_string(s)).c_str());
    }
    // Nine bytes are copied: eight letters and the closing zero, the longest name the loader must
    // pass on uncut.
    std::memcpy(g.Side[4].flagName, "ABCDEFGH", 9);  // all 8 characters of the field
    g.Side[8].present = 0;                           // the neutral side's flag loads regardless
    rec::setName(g.Side[1].flagName, "");            // none named: the bitmap's own picture

    ASSERT_EQ(loadFlagPictures(), 1);
    using Load = testenv::RecordingPictures::Load;
    // The bitmap number is 95 plus the side: 96 for side 1, 99 for side 4, 103 for the neutral
    // side 8. Side 1 has no flag name, so its entry has an empty name and folder 0. The absent
    // sides load nothing.
    EXPECT_EQ(pics.loads, (std::vector<Load>{{96, "", 0}, {99, "ABCDEFGH", kFolderFlags}, {103, "FLAG8", kFolderFlags}}));

    // One picture that cannot be loaded makes the whole step fail, and the error text names it.
    pics.missing.insert("ABCDEFGH");
    EXPECT_EQ(loadFlagPictures(), 0);
    EXPECT_EQ(std::string(loadErrorText()), testenv::readErrorText(kReadPictureMissing, "ABCDEFGH"));
}

TEST_F(LoaderSteps, ScreenSizePicturesAreReloadedForTheLaidOutWidth) {
    struct Case {
        int width;
        std::vector<int> ids;
    };
    // A width takes the largest layout that fits: 900 uses the set of 800 and 1280 that of 1024.
    // Below 640 there is no layout and nothing is touched.
    const Case cases[] = {{640, {90, 91, 92, 93}},
                          {800, {148, 150, 151, 149}},
                          {1024, {152, 154, 155, 153}},
                          {1280, {152, 154, 155, 153}},
                          {900, {148, 150, 151, 149}},
                          {600, {}}};
    for (const Case& c : cases) {
        testenv::RecordingPictures pics;
        reloadScreenSizePictures(c.width);
        // The same bitmaps are unloaded and loaded again in the same order; the empty name asks
        // for each one's own picture.
        EXPECT_EQ(pics.unloaded, c.ids) << c.width;
        EXPECT_TRUE(pics.emptied.empty()) << c.width;  // the pieces keep their pictures
        std::vector<int> loaded;
        for (const auto& l : pics.loads) {
            EXPECT_EQ(l.name, "");
            loaded.push_back(l.id);
        }
        EXPECT_EQ(loaded, c.ids) << c.width;
    }
}

// ---- views -----------------------------------------------------------------------

TEST_F(LoaderSteps, ViewsAreLaidOutByTheScreenWidth) {
    testenv::RecordingCanvas canvas;  // the view bitmap loads
    struct Case {
        int width;
        bool ok;
        ViewRect map, strategic, status;
    };
    // Each rectangle is left, top, width, height. At 1024 the status panel starts at 815 and is
    // 209 wide, so it ends at the screen edge; 1280 gets the same places, and 600 is refused.
    const Case cases[] = {
        {640, true, {0, 0, 528, 480}, {534, 4, 100, 125}, {530, 242, 107, 237}},
        {800, true, {0, 0, 576, 576}, {584, 20, 200, 250}, {583, 383, 209, 131}},
        {1024, true, {0, 0, 816, 768}, {816, 20, 200, 250}, {815, 384, 209, 131}},
        {1280, true, {0, 0, 816, 768}, {816, 20, 200, 250}, {815, 384, 209, 131}},
        {600, false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Both views are reset so that isSetUp() tells about this width and not the one before it.
        mainMapView().reset();
        mainStrategicMap().reset();
        EXPECT_EQ(layoutGameViews(c.width), c.ok) << c.width;
        EXPECT_EQ(mainMapView().isSetUp(), c.ok);
        EXPECT_EQ(mainStrategicMap().isSetUp(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(mainMapView().rect(), c.map) << c.width;
        EXPECT_EQ(mainMapView().margins(), (MapView::Margins{1, 2, 1, 1}));
        EXPECT_EQ(mainStrategicMap().rect(), c.strategic) << c.width;
        EXPECT_EQ(statusPanelArea(), c.status) << c.width;
    }
}

TEST_F(LoaderSteps, TheMainScreenFramesAChangedPartOfTheOverview) {
    // A revealed area gets a one-pixel frame in the mark colour around it;
    // a redraw of the whole picture gets none.
    testenv::RecordingCanvas canvas;
    ASSERT_TRUE(layoutGameViews(800));
    testenv::RecordingSurface surface;
    const StrategicMapChangeFn decorate = mainStrategicMap().changeCallback();
    ASSERT_NE(decorate, nullptr);
    // Four times -1 stands for the whole picture, which gets no frame.
    decorate(40, 584, 20, -1, -1, -1, -1);
    EXPECT_TRUE(surface.ops.empty());
    decorate(40, 584, 20, 30, 44, 12, 9);
    // The part at 30, 44 of size 12 by 9 is framed one pixel outside: it starts at 29, 43 and
    // measures 14 by 11. The view's own origin, 584 and 20, is not added.
    EXPECT_EQ(surface.ops, (std::vector<testenv::SurfaceOp>{{"rect 15", 40, 29, 43, 14, 11}}));
}

// ---- the special city ------------------------------------------------------------

class SpecialCity : public LoaderSteps {
protected:
    void SetUp() override {
        LoaderSteps::SetUp();
        makeMap(24, 16);
        for (int s = 0; s < kSides; ++s) g.Side[s].present = s < 2;
        g.Side[0].capital = int16_t(addCity(0, 0, 0));
        g.Side[1].capital = int16_t(addCity(8, 0, 1));
    }
    static int armiesOn(int side, int x, int y) {
        int n = 0;
        // Looks from slot 1 up and skips slots no longer in use; the guards test finds its sixteen
        // armies this way.
        for (int a = 1; a < g.nArmy; ++a)
            if (g.Army[a].inUse() && g.Army[a].owner() == side && g.Army[a].x == x && g.Army[a].y == y) ++n;
        return n;
    }
};

TEST_F(SpecialCity, TheCityFarthestFromEveryCapitalWins) {
    addCity(4, 3, 0);                 // 4 from both capitals
    addCity(0, 3, 1);                 // 3 from side 0's capital
    // A distance is the larger of the gaps in x and y: 14 from (0,0), and 12 from (8,0), where the
    // gaps are 6 and 12. Even the lowest rolls give 15 and 13, past the 4 and 3 nearest to the
    // others, so the seed does not matter.
    int far = addCity(14, 12, 1);     // 14 and 12 away, a roll of 1..10 added to each
    // Were side 2 counted, this city would be at distance 0 from a capital and lose.
    g.Side[2].capital = int16_t(far); // side 2 is absent: its capital counts for nothing

    EXPECT_EQ(placeSpecialCity(), far);
    EXPECT_EQ(int(g.goalCity), far);
    const CityRecord& c = g.City[far];
    EXPECT_STREQ(c.name, kSpecialCityName);
    EXPECT_EQ(int(c.status), 3);
    EXPECT_EQ(int(c.income), 100);
    EXPECT_EQ(int(c.incomeValue), 2);
    EXPECT_EQ(int(c.extra169), 10);
    EXPECT_EQ(int(c.owner), 1);
    // The status is kept in the city record and in the map cells; both must change together.
    EXPECT_EQ(mapCellAt(14, 12)->cityStatus(), 3);
    EXPECT_EQ(int(g.nArmy), 0) << "a city that has an owner gets no guards";
}

TEST_F(SpecialCity, ANeutralCityCountsAHundredFartherAndGetsSixteenGuards) {
    addCity(4, 3, 0);               // 4 away
    // Its lowest score is 104 against 4 for the other city, so the extra hundred decides it
    // whatever the roll.
    int neutral = addCity(2, 4, 8); // 4 and 6 away: 4 + 100, or 6 + roll + 100
    EXPECT_EQ(placeSpecialCity(), neutral);
    // A city covers two by two squares, here (2,4) to (3,5), and four guards on each make sixteen.
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(armiesOn(kNeutralSide, 2 + dx, 4 + dy), 4) << dx << dy;
    for (int a = 1; a < g.nArmy; ++a) EXPECT_EQ(int(g.Army[a].type()), 0);
}

// A later city has to be strictly farther to replace the best so far, so the order of the city
// table settles equal distances.
TEST_F(SpecialCity, OnATieTheFirstCityWins) {
    int first = addCity(4, 3, 0);   // 4 from both
    addCity(4, 4, 1);               // 4 from both
    EXPECT_EQ(placeSpecialCity(), first);
}

TEST_F(SpecialCity, ACityAlreadyNamedUtopiaStaysAsItIs) {
    addCity(14, 12, 8);
    int named = addCity(4, 3, 0);
    // The name is matched in any case. The neutral city at (14,12) would win on distance, but a
    // named city ends the choice, and neither it nor the other is rewritten or given guards.
    rec::setName(g.City[named].name, "uTOPia");
    const CityRecord before = g.City[named];
    EXPECT_EQ(placeSpecialCity(), named);
    EXPECT_EQ(int(g.goalCity), named);
    EXPECT_EQ(std::memcmp(&before, &g.City[named], sizeof before), 0);
    EXPECT_STREQ(g.City[2].name, "City2");
    EXPECT_EQ(int(g.nArmy), 0);
}

TEST_F(SpecialCity, AScenarioWithoutCitiesHasNone) {
    // The set-up's two cities are still in the table, but a count of 0 hides them; -1 then marks
    // that there is no goal city.
    g.nCity = 0;
    EXPECT_EQ(placeSpecialCity(), -1);
    EXPECT_EQ(int(g.goalCity), -1);
}

// ---- the side artifacts ------------------------------------------------------------

class SideItems : public SpecialCity {
protected:
    void SetUp() override {
        SpecialCity::SetUp();
        std::filesystem::create_directories("ITEMS");
        for (int s = 0; s < kSides; ++s) {
            ItemRecord it{};
            rec::setName(it.shortName, sideItemName(s));
            rec::setName(it.name, ("Banner of side " + std::to_string(s)).c_str());
            it.value = 500;
            ASSERT_TRUE(writeItemRecord(it));
        }
    }
    // The effect is picked from a table of twelve, so the test accepts any entry that matches byte
    // for byte.
    static bool fromTable(const EffectRecord& e, const EffectRecord (&table)[12]) {
        for (const EffectRecord& t : table)
            if (std::memcmp(&e, &t, sizeof e) == 0) return true;
        return false;
    }
    static void expectOnCapital(int item, int side) {
        const ItemRecord& it = g.Item[item];
        const CityRecord& cap = g.City[g.Side[side].capital];
        EXPECT_EQ(int(it.state()), kItemOnMap) << item;
        EXPECT_EQ(int(it.x), int(cap.x));
        EXPECT_EQ(int(it.y), int(cap.y));
        EXPECT_TRUE(fromTable(it.effect[0], kSideItemEffectsA)) << item;
        EXPECT_TRUE(fromTable(it.effect[1], kSideItemEffectsB)) << item;
    }
};

TEST_F(SideItems, EachPresentSideGetsItsArtifactOnItsCapital) {
    // The artifact is found by name in any case and reused: it leaves the hero and goes to side
    // 0's capital. It is item 0 and the lantern item 1, so side 1's new artifact becomes item 2
    // and the count is 3.
    int own = addItem("ARTWHITE");  // side 0 has its artifact already (any case), carried elsewhere
    addHero(0, 5, 5, 3);
    giveItem(own, 3);
    int other = addItem("lantern");
    const ItemRecord lantern = g.Item[other];

    giveSideItems();

    EXPECT_EQ(int(g.nItem), 3) << "side 0's artifact is not read again, side 1's is";
    expectOnCapital(own, 0);
    EXPECT_STREQ(g.Item[2].shortName, "artyello");
    EXPECT_STREQ(g.Item[2].name, "Banner of side 1");
    expectOnCapital(2, 1);
    EXPECT_EQ(std::memcmp(&lantern, &g.Item[other], sizeof lantern), 0);
}

TEST_F(SideItems, WithEveryItemSlotUsedOnlyAnItemInNoUseIsReplaced) {
    for (int i = 0; i < kItems; ++i) {
        int it = addItem(("item" + std::to_string(i)).c_str());
        // Spreads the items over carried, on the map and in a ruin, so that each state in use is
        // shown to protect its slot.
        g.Item[it].setState(i % 3 == 0 ? kItemCarried : i % 3 == 1 ? kItemOnMap : kItemInRuin);
        g.Item[it].holder = 0;
        g.Item[it].x = int16_t(i % 20);
        g.Item[it].y = 1;
    }
    // Slot 0 (side 0's number) holds a carried item. Slot 9 lies nowhere but
    // is a special item the set-up keeps; slot 23 lies nowhere and unplaced.
    g.Item[9].setState(kItemNowhere);
    gItemSetup.itemPlaced[9] = 1;
    g.Item[23].setState(kItemNowhere);
    // A copy of the whole game record, against which every slot but 23 is compared byte for byte.
    GameRecord before;
    std::memcpy(&before, &g, sizeof g);

    giveSideItems();

    EXPECT_EQ(int(g.nItem), kItems);
    EXPECT_STREQ(g.Item[23].shortName, "artwhite");
    expectOnCapital(23, 0);
    for (int i = 0; i < kItems; ++i) {
        if (i == 23) continue;
        EXPECT_EQ(std::memcmp(&before.Item[i], &g.Item[i], sizeof g.Item[i]), 0) << "item " << i;
    }
    // Side 0 comes first and takes slot 23, the one free slot. Slot 9 also lies nowhere, but its
    // placed mark keeps it from side 1.
    EXPECT_EQ(findItemByName("artyello"), -1) << "side 1 finds no slot and goes without";
}

TEST_F(SideItems, AnArtifactWithoutItsFileIsLeftOut) {
    // An artifact that cannot be read is no load error: side 1 gets none, the count stays at side
    // 0's one item and the error text stays empty.
    std::filesystem::remove("ITEMS/artyello.ITM");
    giveSideItems();
    EXPECT_EQ(int(g.nItem), 1);
    EXPECT_STREQ(g.Item[0].shortName, "artwhite");
    EXPECT_STREQ(loadErrorText(), "");
}

TEST_F(SideItems, TheModeOfTheScenarioChoosesWhatRuns) {
    // A mode that is neither of the two runs nothing. It is tried first, while the item count and
    // city names are still as built.
    g.scenarioKind = 6;
    applySpecialMode();
    EXPECT_EQ(int(g.nItem), 0);
    EXPECT_STRNE(g.City[0].name, kSpecialCityName);
    g.scenarioKind = kSideItemsMode;
    applySpecialMode();
    EXPECT_EQ(int(g.nItem), 2);
    g.scenarioKind = kSpecialCityMode;
    applySpecialMode();
    // City 0 is a valid goal, and with two capitals as the whole choice either may win, so any
    // number from 0 up will do.
    EXPECT_GE(int(g.goalCity), 0);
}

}  // namespace
