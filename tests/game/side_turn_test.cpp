// The start of a side's turn with its outside calls recorded: where each resume
// stage picks up, what a client leaves to the host, the per-turn army
// update, the losses of a side that cannot pay, and the spells a mana
// shortfall cancels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/net/net_session.h"
#include "game/ai/hero_choices.h"
#include "game/rules/army_losses.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/hero_levels.h"
#include "game/rules/message_senders.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_calls.h"
#include "game/rules/turn_order.h"
#include "game/screens/sound_cues.h"
#include "game/screens/status_line.h"
#include "game/state/game_rules.h"
#include "tests/game/world_fixture.h"

namespace {

EffectRecord effect(int opcode, int operand) {
    EffectRecord e{};
    e.opcode = int16_t(opcode);
    e.operand1 = int16_t(operand);
    return e;
}

std::vector<int> g_sentIds;
int recordAndDispatch(MsgRecord* m) {
    g_sentIds.push_back(m->id);
    return dispatchGameMessage(m);
}

class SideTurn : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        for (int s = 0; s < kSidesWithNeutral; ++s) g.Side[s].present = g.Side[s].playing = 0;
        for (int s = 0; s < 2; ++s) g.Side[s].present = g.Side[s].playing = 1;
        g.Side[0].control = kControlHuman;
        g.Side[1].control = 0;
        home = addCity(2, 2, 0);
        g.Side[0].homeCity = g.Side[0].capital = int16_t(home);
        addCity(8, 8, 1);
        TurnOrder::reset();
        TurnOrder::advance();  // side 0, turn 1
        calls.clear();
        gTurnCalls.log = &calls;
        gTurnCalls.holdScreens = true;
        g_sentIds.clear();
        xNetSession.receive = recordAndDispatch;
    }
    void TearDown() override {
        gTurnCalls = TurnCallControl{};
        gMachine.relay = RelayState{};
        World::TearDown();
    }
    bool called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }
    bool sent(int id) const { return std::find(g_sentIds.begin(), g_sentIds.end(), id) != g_sentIds.end(); }

    std::vector<std::string> calls;
    int home = 0;
};

TEST_F(SideTurn, EachResumeStageSkipsExactlyTheEarlierSteps) {
    // Every event is due; each resume stage must stop at its own step.
    // The music a stage starts on its way: the game end's, the hire
    // offer's, the level screen's, or none (situation 0).
    struct Case {
        int stage;
        const char* stop;
        int music;
    } cases[] = {
        {0, "openIntroTextScreen", 0},
        {5, "openSurrenderOfferScreen", 0},
        {10, "checkGameEnd", 4},
        {20, "openHireHeroScreen", 3},
        {30, "recheckQuestTarget", 0},
        {38, "openMercenaryOfferScreen", 0},
        {45, "openHeroLevelScreen", 8},
        {60, "openHeroLevelScreen", 8},
        {80, "openHandOverScreen", 0},
        {100, "openGoldReceivedScreen", 0},
        {150, "openGoldReceivedScreen", 0},
        {200, "offerTurnTimeLimitChange", 0},
        {400, "openCityScreen", 0},
        {1000, "T_SELECT.TXT", 0},
    };
    const std::vector<std::string> order = {"openIntroTextScreen",      "openSurrenderOfferScreen", "checkGameEnd",
                                            "openHireHeroScreen",       "recheckQuestTarget",       "openMercenaryOfferScreen",
                                            "openHeroLevelScreen",      "openItemOfferScreen",      "openHandOverScreen",
                                            "openGoldReceivedScreen",   "openArmyLossScreen",       "offerTurnTimeLimitChange",
                                            "openCityScreen"};
    // A hidden map of which side 0 has found every city.
    g.Options.byte[2] = 0x10;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) cell(x, y).setExploredBy(0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        gTurnCalls.yes = {"hasIntroText",        "recheckQuestTarget",     "findNextHeroLevelUp",
                             "rollItemOffer",       "payPendingGoldTransfers", "offerTurnTimeLimitChange"};
        // A mercenary offer is certain from turn 2 on; the stages before the
        // offer stop before it on the free hero of turn 1.
        g.Options.byte[8] |= 0x02;
        g.Side[0].goldFlag = 1;
        g.nGroup3Type[0] = 1;
        g.Side[0].gold = 500;
        gGameRules.BaseMercChance = 100;
        gGameRules.BaseMercNumber = RuleDice{2, 4, 0};
        setCurrentTurn(c.stage >= 30 && c.stage < 45 ? 3 : 1);
        g.Side[0].initialHero = 1;  // the free hero of the first turn offers itself
        gGameRules.InitialHeroes = 1;
        g.surrenderPending = 1;
        g.surrenderSide = 0;
        g.gameEndDue = 1;
        g.hintFlags[0] = 1;
        g.hintFlags[1] = g.hintFlags[2] = 0;
        calls.clear();
        resetSoundCues();
        startSideTurn(c.stage);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), c.stop);
        EXPECT_EQ(currentMusicSituation(), c.music);
        // The bookkeeping runs only for a new turn.
        EXPECT_EQ(called("beginHeroLevelScan"), c.stage <= 0);
        // No event before the stage's own ran.
        auto own = std::find(order.begin(), order.end(), c.stop);
        for (auto e = order.begin(); e != own && e != order.end(); ++e) EXPECT_FALSE(called(*e)) << *e;
    }
}

TEST_F(SideTurn, ATurnStartClearsTheStatusLinesAndStartsTheTurnsMusic) {
    // A human side's start also empties the side notices; a computer
    // side's leaves them for the player to read.
    struct Case {
        int side;
        bool noticesCleared;
        int music;
    } const cases[] = {{0, true, 1}, {1, false, 2}};
    gTurnCalls.holdScreens = false;
    setCurrentTurn(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        resetStatusLine();
        resetSoundCues();
        for (int i = 0; i < kStatusSlots; ++i) addStatusMessage(("line " + std::to_string(i)).c_str(), 600);
        for (int s = 0; s < kSides; ++s) setSideStatusMessage(s, "a notice", 600);
        gTurnOrder.currentSide = int16_t(c.side);
        startSideTurn(0);
        for (int i = 0; i < kStatusSlots; ++i) EXPECT_EQ(statusMessage(i), "") << i;
        for (int s = 0; s < kSides; ++s) EXPECT_EQ(sideStatusMessage(s).empty(), c.noticesCleared) << s;
        EXPECT_EQ(currentMusicSituation(), c.music);
    }
}

TEST_F(SideTurn, ADialogClosedAtSixtyGoesOnWithTheItemOfferWhenNoHeroIsLeftToRaise) {
    gTurnCalls.yes = {"rollItemOffer"};
    startSideTurn(60);
    EXPECT_TRUE(called("findNextHeroLevelUp"));
    EXPECT_EQ(calls.back(), "openItemOfferScreen");
    EXPECT_FALSE(called("openMercenaryOfferScreen"));
}

TEST_F(SideTurn, AHumanSideInTurnOneWithoutIntroEndsOnItsHomeCityScreen) {
    startSideTurn(0);
    EXPECT_EQ(calls.back(), "openCityScreen");
    EXPECT_EQ(int(g.currentSide), 0);
    EXPECT_EQ(int(gTurnOrder.humanHasStarted), 1);
    // Later turns end with the hints, each once.
    gTurnOrder.turn = 2;
    g.hintFlags[0] = 1;
    calls.clear();
    startSideTurn(0);
    EXPECT_TRUE(called("T_SELECT.TXT"));
    EXPECT_TRUE(called("T_TURN2.TXT"));
    EXPECT_EQ(int(g.hintFlags[1]) & 0x08, 0x08);
    EXPECT_EQ(int(g.hintFlags[2]) & 0x08, 0x08);
    calls.clear();
    startSideTurn(0);
    EXPECT_FALSE(called("T_SELECT.TXT"));
    EXPECT_FALSE(called("T_TURN2.TXT"));
}

TEST_F(SideTurn, AClientLeavesAComputerSidesLocalStepsToTheHost) {
    struct Case {
        int own;
        bool local;
    } cases[] = {{0, true}, {1, false}};
    int hero = addHero(1, 9, 9, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        xNetSession.playerCount = 2;
        xNetSession.ownIndex = int16_t(c.own);
        gMachine.relay.enabled = false;
        gTurnOrder.currentSide = 1;
        gTurnOrder.turn = 2;
        // Side 1 cannot pay its spell's upkeep.
        g.ActiveSpell[0].inUse = 1;
        g.ActiveSpell[0].caster = int16_t(hero);
        g.ActiveSpell[0].upkeep = 4;
        g.Side[1].mana = 0;
        calls.clear();
        g_sentIds.clear();
        startSideTurn(0);
        EXPECT_EQ(int(g.currentSide), 1);
        EXPECT_EQ(sent(341), c.local) << "production";
        EXPECT_EQ(sent(334), c.local) << "army update";
        EXPECT_EQ(sent(337), c.local) << "gold";
        EXPECT_EQ(sent(399), c.local) << "mana";
        EXPECT_EQ(sent(354), c.local) << "lone group ids (host or human)";
        EXPECT_EQ(called("castComputerHeroSpells"), c.local);
        EXPECT_EQ(called("resolveDiplomacyProposals"), c.local);
        EXPECT_EQ(called("findNextHeroLevelUp"), c.local);
        // A flag of g that both machines set alike.
        EXPECT_EQ(int(g.manaShortfall), 1);
        // Both machines do their own bookkeeping.
        EXPECT_TRUE(called("beginHeroLevelScan"));
    }
}

TEST_F(SideTurn, TheArmyUpdateCarriesTwoAddsWhatHeroesGiveAndCapsAt99) {
    int walker = addArmy(0, 5, 5);
    int hero = addHero(0, 5, 5, 3);
    int alone = addArmy(0, 10, 3);
    int fast = addArmy(0, 11, 3);
    int other = addArmy(1, 5, 6);
    g.Army[walker].setMovesLeft(5);  // 2 carried
    g.Army[hero].setBaseMoves(20);
    g.Army[hero].setMovesLeft(1);    // 1 carried
    g.Army[alone].setMovesLeft(0);
    g.Army[alone].destX = 10;
    g.Army[alone].destY = 3;
    g.Army[fast].setBaseMoves(90);
    g.Army[fast].setMovesLeft(40);
    g.Army[fast].setFlag(3, true);   // moves as the side's army type 15
    g.ArmyType[15].moves = 97;
    g.Army[other].setMovesLeft(3);
    int item = addItem("boots");
    giveItem(item, 3);
    g.Item[item].effect[0] = effect(15, 0);  // half the base movement to the square
    g.Item[item].effect[1] = effect(17, 4);  // 4 to the square
    msgSideArmyUpdate(0);
    EXPECT_EQ(g.Army[walker].movesLeft(), 12 + 2 + 6 + 4);
    EXPECT_EQ(g.Army[hero].movesLeft(), 20 + 1 + 10 + 4);
    EXPECT_EQ(g.Army[alone].movesLeft(), 12);
    EXPECT_EQ(int(g.Army[alone].destX), -1);   // it stood on its destination
    EXPECT_EQ(g.Army[fast].movesLeft(), 99);
    EXPECT_EQ(g.Army[other].movesLeft(), 3);  // another side's army

    // Opcode 7 is the hero's alone, and every addition stops at 99.
    g.Item[item].effect[0] = effect(7, 90);
    g.Item[item].effect[1] = EffectRecord{};
    msgSideArmyUpdate(0);
    EXPECT_EQ(g.Army[hero].movesLeft(), 99);
    EXPECT_EQ(g.Army[walker].movesLeft(), 12 + 2);
}

TEST_F(SideTurn, AGoldShortfallMarksLossesThatTheNextStartApplies) {
    g.Side[0].gold = 3;
    std::vector<int> paying;
    for (int i = 0; i < 30; ++i) {
        int a = addArmy(0, i % 10 + 3, i / 10 + 5);
        g.Army[a].setUpkeep(2);
        paying.push_back(a);
    }
    int free = addArmy(0, 14, 10);  // pays nothing: never lost
    int hero = addHero(0, 14, 11, 1);
    g.Army[hero].setUpkeep(2);      // a hero is never lost
    gTurnOrder.turn = 2;
    startSideTurn(0);
    EXPECT_NE(int(g.Side[0].lossMark), 0);
    EXPECT_TRUE(sent(478));
    EXPECT_EQ(int(g.Side[0].gold), 0);
    // The start that marks the side does not take the mark.
    EXPECT_FALSE(called("openArmyLossScreen"));
    for (int a : paying) EXPECT_TRUE(g.Army[a].inUse());
    startSideTurn(150);
    EXPECT_FALSE(called("openArmyLossScreen"));

    setLocalSeed(99);
    gTurnOrder.turn = 3;
    calls.clear();
    startSideTurn(0);
    EXPECT_TRUE(called("openArmyLossScreen"));
    int lost = 0;
    for (int a : paying) lost += !g.Army[a].inUse();
    EXPECT_EQ(lost, gArmyLossCount);
    EXPECT_GT(lost, 0);
    EXPECT_LT(lost, 20);
    EXPECT_TRUE(g.Army[free].inUse());
    EXPECT_TRUE(g.Army[hero].inUse());
    // Marked again for the next start: the upkeep still cannot be paid.
    EXPECT_NE(int(g.Side[0].lossMark), 0);
    calls.clear();
    startSideTurn(150);
    EXPECT_FALSE(called("openArmyLossScreen")) << "the mark of the last start is taken only once";

    // A computer side loses its armies without the report.
    for (int a : paying)
        if (g.Army[a].inUse()) g.Army[a].setOwner(1);
    g.Side[1].lossMark = 1;  // marked in turn 1
    gTurnOrder.currentSide = 1;
    int before = 0;
    for (int a : paying) before += g.Army[a].inUse();
    calls.clear();
    startSideTurn(0);
    int after = 0;
    for (int a : paying) after += g.Army[a].inUse();
    EXPECT_FALSE(called("openArmyLossScreen"));
    EXPECT_EQ(before - after, gArmyLossCount);
    EXPECT_NE(int(g.Side[1].lossMark), 0);  // still short: marked for the next start
}

// The treasury's sum at a side's turn start (gold, less upkeep, plus
// income) holds for whatever gold is stored: a side that can pay its
// armies is not marked for losses, one in debt is.
TEST_F(SideTurn, TheUpkeepSumHoldsForAnyStoredGold) {
    for (int i = 0; i < 3; ++i) g.Army[addArmy(0, 3 + i, 5)].setUpkeep(2);
    gTurnOrder.turn = 2;
    struct Case {
        int32_t gold;
        bool marked;
    } const cases[] = {{2147483647, false}, {2147483647 - 3, false}, {32000, false},
                       {-1000000, true},    {-2147483647 - 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        g.Side[0].gold = c.gold;
        g.Side[0].lossMark = 0;
        startSideTurn(0);
        EXPECT_EQ(g.Side[0].lossMark != 0, c.marked);
    }
}

TEST_F(SideTurn, AManaShortfallCancelsSpellsInSlotOrderUntilTheUpkeepIsCovered) {
    int hero = addHero(0, 4, 4, 2);
    for (int slot : {0, 1, 2}) {
        g.ActiveSpell[slot].inUse = 1;
        g.ActiveSpell[slot].caster = int16_t(hero);
        g.ActiveSpell[slot].upkeep = 3;
    }
    g.Side[0].mana = 2;
    g.Side[0].manaMax = 50;
    g.Side[0].manaBase = 1;  // income 1, upkeep 9: short by 6
    gTurnOrder.turn = 2;
    startSideTurn(0);
    EXPECT_EQ(int(g.manaShortfall), 1);
    EXPECT_FALSE(int(g.ActiveSpell[0].inUse));
    EXPECT_FALSE(int(g.ActiveSpell[1].inUse));
    EXPECT_TRUE(int(g.ActiveSpell[2].inUse));
    EXPECT_EQ(int(g.Side[0].mana), 0);  // 2 + (1 - 9), held at 0

    g.Side[0].mana = 10;
    startSideTurn(0);
    EXPECT_EQ(int(g.manaShortfall), 0);
    EXPECT_TRUE(int(g.ActiveSpell[2].inUse));
    EXPECT_EQ(int(g.Side[0].mana), 10 + 1 - 3);
}

TEST_F(SideTurn, TextVariantsByWhoPlays) {
    SideTextVariants v{{10, 11, 12, 13, 14, 15}};
    g.Side[2].control = kControlHuman;
    struct Case {
        int side, opponent, want;
    } cases[] = {{0, 2, 10}, {0, 1, 11}, {0, 8, 12}, {0, -1, 12}, {1, 0, 13}, {1, 3, 14}, {1, 9, 15}};
    for (const Case& c : cases) EXPECT_EQ(pickSideTextVariant(v, c.side, c.opponent), c.want) << c.side << " " << c.opponent;
}

TEST_F(SideTurn, TurnOneRecordsTheStartingHeroes) {
    int a = addHero(0, 6, 7, 4);
    g.Hero[4].identity = 321;
    startSideTurn(0);
    const StartingHero& e = g.startingHero[0][0];
    EXPECT_EQ(int(e.inUse), 1);
    EXPECT_STREQ(e.name, "Hero4");
    EXPECT_EQ(int(e.identity), 321);
    EXPECT_EQ(int(e.x), 6);
    EXPECT_EQ(int(e.y), 7);
    EXPECT_EQ(int(g.startingHero[0][1].inUse), 0);
    (void)a;
}

TEST_F(SideTurn, AMachineWhoseSidesAreAllOutTakesItsFirstOutHumanAndAsksToEndTheTurn) {
    xNetSession.playerCount = 2;
    xNetSession.ownIndex = 1;
    gMachine.relay.enabled = false;
    g.Side[0].netPlayer = 0;
    g.Side[2].present = 1;
    g.Side[2].playing = 0;
    g.Side[2].control = kControlHuman;
    g.Side[2].netPlayer = 1;
    gTurnOrder.currentSide = -1;
    gTurnOrder.locked = 1;
    startSideTurn(0);
    EXPECT_EQ(int(g.currentSide), 2);
    EXPECT_EQ(int(g.viewingSide), 2);
    // The turn ends at once: the host is asked to mark this player.
    EXPECT_TRUE(sent(365));
    EXPECT_EQ(int(gTurnOrder.locked), 1);
}

TEST_F(SideTurn, TheFirstTurnHintShowsOnceForAHumanSide) {
    g.hintFlags[0] = 1;
    startSideTurn(0);
    EXPECT_TRUE(called("T_TURN1.TXT"));
    EXPECT_EQ(int(g.hintFlags[1]) & 0x01, 0x01);
    calls.clear();
    startSideTurn(0);
    EXPECT_FALSE(called("T_TURN1.TXT"));
    g.hintFlags[1] = 0;
    gTurnOrder.currentSide = 1;  // a computer side sees no hint
    calls.clear();
    startSideTurn(0);
    EXPECT_FALSE(called("T_TURN1.TXT"));
}

// Side s has explored a square of every city.
void exploreCities(int s) {
    for (int c = 0; c < g.nCity; ++c) mapCellAt(g.City[c].x, g.City[c].y)->setExploredBy(s, true);
}

TEST_F(SideTurn, TheWholeMapIsRevealedOnceToEachSideAndOnlyAHumanSideIsTold) {
    g.Options.byte[2] |= kOptionHiddenMap;
    for (int s = 0; s < 2; ++s) {
        g.Side[s].knowsWholeMap = 0;
        exploreCities(s);
    }
    startSideTurn(80);
    EXPECT_TRUE(called("openHandOverScreen"));
    EXPECT_EQ(g.Side[0].knowsWholeMap, 1);
    calls.clear();
    startSideTurn(80);
    EXPECT_FALSE(called("openHandOverScreen")) << "a second time";

    gTurnOrder.currentSide = 1;
    calls.clear();
    startSideTurn(80);
    EXPECT_EQ(g.Side[1].knowsWholeMap, 1);
    EXPECT_FALSE(called("openHandOverScreen")) << "a computer side";
}

TEST_F(SideTurn, EachPromiseToAHumanSideStopsTheStartAtItsNoticeUntilNoneIsLeft) {
    g.Side[0].gold = 100;
    g.Side[1].gold = 500;
    g.Side[2].present = g.Side[2].playing = 1;
    g.Side[2].gold = 500;
    g.pendingGold[1][0] = 30;
    g.pendingGold[2][0] = 40;
    startSideTurn(100);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "openGoldReceivedScreen"), 1);
    EXPECT_EQ(g.Side[0].gold, 130);
    calls.clear();
    startSideTurn(150);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "openGoldReceivedScreen"), 1);
    EXPECT_EQ(g.Side[0].gold, 170);
    calls.clear();
    startSideTurn(150);
    EXPECT_FALSE(called("openGoldReceivedScreen")) << "every promise delivered";
}

// The level screen as a human side's player closes it at once, and the
// computer player's rise of a computer side's hero.
struct LevelScreens : GamePresenter {
    int levelScreens = 0;
    std::vector<int> abilities;  // the armies whose abilities opened (resume 1)
    bool openHeroLevelScreen() override {
        ++levelScreens;
        const HeroLevelScan& s = heroLevelScan();
        sendRequestSetHeroLevel(int(s.army), int(s.newLevel), int(s.newPoints));
        return true;
    }
    bool openHeroAbilitiesScreen(int army, int resume) override {
        if (resume) abilities.push_back(army);
        return false;  // closed at once: the turn's start goes on at 60
    }
};
struct ComputerLevels : ComputerPlayer {
    void levelUpComputerHero(const HeroLevelScan& scan) override { ::levelUpComputerHero(scan); }
};

TEST_F(SideTurn, EachRisingHeroOfAHumanSideGetsItsLevelScreenAComputerSideOnePerTurnStart) {
    for (int n = 0; n <= 10; ++n) g.HeroSet[0].experienceTable[n] = g.HeroSet[4].experienceTable[n] = int16_t(100 * n);
    const int first = addHero(0, 3, 3, 0), second = addHero(0, 4, 4, 1);
    g.Hero[0].experience = 150;
    g.Hero[1].experience = 320;
    LevelScreens screens;
    setPresenter(&screens);
    g.currentSide = 0;  // as the start's first stage leaves it
    startSideTurn(45);
    EXPECT_EQ(screens.levelScreens, 2);
    EXPECT_EQ(screens.abilities, (std::vector<int>{first, second}));
    EXPECT_EQ(g.Hero[0].level(), 1);
    EXPECT_EQ(g.Hero[1].level(), 3);
    EXPECT_EQ(std::count(g_sentIds.begin(), g_sentIds.end(), 349), 2);
    EXPECT_EQ(std::count(g_sentIds.begin(), g_sentIds.end(), 492), 2);

    // Side 1 plays by the computer: one hero rises, no screen.
    const int third = addHero(1, 9, 9, 2), fourth = addHero(1, 9, 10, 3);
    g.Hero[2].experience = g.Hero[3].experience = 100;
    ComputerLevels ai;
    setComputerPlayer(&ai);
    TurnOrder::advance();
    g.currentSide = 1;
    g_sentIds.clear();
    startSideTurn(45);
    setComputerPlayer(nullptr);
    setPresenter(nullptr);
    EXPECT_EQ(screens.levelScreens, 2);
    EXPECT_EQ(std::count(g_sentIds.begin(), g_sentIds.end(), 349), 1);
    EXPECT_EQ(g.Hero[2].level(), 1);
    EXPECT_EQ(g.Hero[3].level(), 0);
    (void)third, (void)fourth;
}

}  // namespace
