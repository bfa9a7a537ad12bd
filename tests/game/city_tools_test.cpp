// The city tools' rules on one machine: what raising a city or rebuilding a
// site costs and what the handlers change; the host's own price and checks
// of the requests (RequestRebuildCity, RequestPayPlaceOffer, the mercenary
// acceptance, RequestMoveStackToCity, SetCityVector); the mercenary offer
// drawn from the turn seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/le.h"
#include "game/rules/city_levels.h"
#include "game/rules/city_vectors.h"
#include "game/rules/mercenaries.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/turn_seed.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

// SetUp gives human control and net player 0 to kHuman alone; kComputer keeps what World::SetUp
// left it.
constexpr int kHuman = 0, kComputer = 1;

// ctObserve is a free function with no fixture object to write to, so the ids go into a global.
// SetUp has to clear it, or ids from an earlier test would be counted.
std::vector<int> g_ctApplied;
void ctObserve(int id, int, const uint8_t*, int) { g_ctApplied.push_back(id); }

// Tests start with the default rules and 1000 gold a side, so balances expected below, such as 970
// or 880, are 1000 less one price.
class CityTools : public testenv::World {
protected:
    // The base set-up runs first, so that the rules, control and gold set here stand on top of it.
    // Mercenary answers and move grants are spent by use, so both are reset, or an earlier test
    // would decide what this one may do.
    void SetUp() override {
        World::SetUp();
        setDefaultRules(&gGameRules);
        g.Side[kHuman].control = kControlHuman;
        g.Side[kHuman].netPlayer = 0;
        for (int s = 0; s < kSides; ++s) g.Side[s].gold = 1000;
        shows.install();
        g_ctApplied.clear();
        gMachine.observer = ctObserve;
        resetMercenaryAnswers();
        resetMoveToCityGrants();
    }
    // The observer and the presenter come off before the world goes. shows is a member and dies
    // with the fixture, so it must not stay installed after the test.
    void TearDown() override {
        gMachine.observer = nullptr;
        shows.uninstall();
        World::TearDown();
    }
    // Counts how often the observer saw this message id; with it a test tells a request the host
    // answered from one it dropped.
    int count(int id) const { return int(std::count(g_ctApplied.begin(), g_ctApplied.end(), id)); }
    testenv::RecordingPresenter shows;
};

// ---- Prices ----------------------------------------------------------------

TEST_F(CityTools, CityBuildCostFollowsLevelOwnerAndDiscount) {
    // Prices add up over the levels climbed: 1 to 3 costs 5 + 7 = 12. A computer side halves each
    // rule price before adding, 5/2 = 2 and 7/2 = 3, so it pays 5, where half of the sum would be
    // 6. One tenth off 15 takes only the whole part of 1.5, which leaves 14. A rule price of zero
    // or less costs nothing.
    struct Case {
        const char* what;
        int owner, level, to, buildCity, level2, level3, bargain;
        int currentSide;
        int want;
    } cases[] = {
        {"human, 1 to 2", kHuman, 1, 2, 20, 5, 7, 0, kHuman, 5},
        {"human, 1 to 3", kHuman, 1, 3, 20, 5, 7, 0, kHuman, 12},
        {"human, 2 to 3", kHuman, 2, 3, 20, 5, 7, 0, kHuman, 7},
        {"computer halves each rule price first", kComputer, 1, 3, 20, 5, 7, 0, kComputer, 5},
        {"computer, 1 to 2", kComputer, 1, 2, 20, 5, 7, 0, kComputer, 2},
        {"a level the city has", kHuman, 3, 3, 20, 5, 7, 0, kHuman, 0},
        {"a level below the city's", kHuman, 2, 2, 20, 5, 7, 0, kHuman, 0},
        {"neutral, level 3", kNeutralSide, 1, 3, 20, 5, 7, 0, kHuman, 0},
        {"discount 1 on 15", kHuman, 1, 2, 20, 15, 7, 1, kHuman, 14},
        {"razed, a human builds", kNeutralSide, 0, 1, 15, 5, 7, 0, kHuman, 15},
        {"razed, a computer builds at half", kNeutralSide, 0, 1, 15, 5, 7, 0, kComputer, 7},
        {"razed, only level 1", kNeutralSide, 0, 2, 15, 5, 7, 0, kHuman, 0},
        {"a rule price of 0", kHuman, 1, 2, 20, 0, 7, 0, kHuman, 0},
        {"a negative rule price", kHuman, 1, 2, 20, -30, 7, 0, kHuman, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts and records are cleared for each row, so the hero of the discount row cannot
        // make the later rows cheaper.
        g.nCity = 0;
        g.nArmy = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        std::memset(g.Hero, 0, sizeof g.Hero);
        const int city = addCity(4, 4, c.owner, c.level);
        gGameRules.BuildCity = int16_t(c.buildCity);
        gGameRules.BuildLevel2 = int16_t(c.level2);
        gGameRules.BuildLevel3 = int16_t(c.level3);
        if (c.bargain) {
            // The hero stands at 9,9, well away from the city at 4,4, so this row also shows that
            // the discount does not need the hero in the city.
            const int hero = addHero(kHuman, 9, 9, 0);
            g.Hero[g.Army[hero].heroIndex()].effect[0] = EffectRecord{12, int16_t(c.bargain), 0, {}};
        }
        // A razed city is neutral and has no owner to go by, so the side on turn sets its price:
        // 15 for the human side, 15/2 cut to 7 for the computer.
        g.currentSide = int16_t(c.currentSide);
        EXPECT_EQ(getCityBuildCost(city, c.to), c.want);
    }
    // Both ends just outside the valid indices are tried: -1, and g.nCity, which is one past the
    // last city. Neither may be used to read a record; the price is 0.
    EXPECT_EQ(getCityBuildCost(-1, 2), 0);
    EXPECT_EQ(getCityBuildCost(g.nCity, 2), 0);
}

// Here the discount comes from the side's flags and no hero is needed: two tenths of 15 is 3,
// which leaves 12.
TEST_F(CityTools, SiteRebuildPriceIsTheRuleLessTheDiscount) {
    gGameRules.BuildSite = 15;
    EXPECT_EQ(getSiteRebuildPrice(kHuman), 15);
    g.Side[kHuman].flags = 1u << 18;  // bargaining: 2 tenths
    EXPECT_EQ(getSiteRebuildPrice(kHuman), 12);
    // A price below zero is held at 0, since charging it would add gold.
    gGameRules.BuildSite = -5;
    EXPECT_EQ(getSiteRebuildPrice(kHuman), 0);
}

// ---- RebuildCity and PayPlaceOffer ---------------------------------------------------

TEST_F(CityTools, RebuildingARazedCityGivesItToTheOneSideStandingInIt) {
    const int city = addCity(4, 4, kNeutralSide, 0);
    CityRecord& c = g.City[city];
    // The ruin gets leftovers of its old production on purpose: without them the checks below
    // would pass even if the rebuild cleared nothing.
    std::snprintf(c.productionName[0], sizeof c.productionName[0], "OLD");
    c.available[0] = 1;
    c.listLength = 1;
    c.countdown = 3;
    c.destination = 5;
    // msgRebuildCity is told no side, so the new owner has to come from the army found in the
    // city. 5,5 is the corner opposite 4,4 of the two by two city, so looking at the first square
    // alone would miss it.
    addArmy(kComputer, 5, 5);
    msgRebuildCity(city, 1, 30);
    EXPECT_EQ(c.owner, kComputer);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(g.Side[kComputer].gold, 970);
    EXPECT_EQ(c.productionName[0][0], 0);
    EXPECT_EQ(c.available[0], 0);
    EXPECT_EQ(c.listLength, 0);
    EXPECT_EQ(c.countdown, 0);
    EXPECT_EQ(c.destination, 255) << "no target, rather than city 0";
    // The map squares hold their own copy of the city's level and owner, so all four must be
    // brought in line with the record.
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const MapCell& m = cell(4 + dx, 4 + dy);
            EXPECT_EQ(m.cityStatus(), 1);
            EXPECT_EQ(m.cityOwner(), kComputer);
            EXPECT_FALSE(m.cityRazed());
        }
    EXPECT_EQ(std::count(shows.eventKinds.begin(), shows.eventKinds.end(), kEventCityRebuilt), 1);
}

// With no army there is no side to give the city to, and with two sides there is no single one, so
// the message must be dropped before it charges or changes anything.
TEST_F(CityTools, ARebuildWithNoOneOrTwoSidesInTheCityChangesNothing) {
    for (bool twoSides : {false, true}) {
        SCOPED_TRACE(twoSides);
        g.nCity = 0;
        const int city = addCity(4, 4, kNeutralSide, 0);
        if (twoSides) {
            addArmy(kComputer, 4, 4);
            addArmy(2, 5, 5);
        }
        // Whole snapshots are compared rather than chosen fields, which also catches side effects
        // the test does not name.
        auto before = takeStateSnapshot();
        msgRebuildCity(city, 1, 30);
        EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
    }
}

TEST_F(CityTools, RaisingALevelChargesTheOwnerAndMarksTheSquares) {
    // A raise may skip a level, here 1 to 3 in one message. The gold taken is the price the
    // message carries, 1000 - 120 = 880.
    const int city = addCity(4, 4, kHuman, 1);
    msgRebuildCity(city, 3, 120);
    EXPECT_EQ(g.City[city].status, 3);
    EXPECT_EQ(g.Side[kHuman].gold, 880);
    EXPECT_EQ(cell(5, 5).cityStatus(), 3);
    // A level 1 for a standing city, or a level out of range, is not a raise.
    auto before = takeStateSnapshot();
    msgRebuildCity(city, 1, 10);
    msgRebuildCity(city, 4, 10);
    // This one is wrong twice: level 2 is below the 3 the city now has, and taking a price of -5
    // would give the owner 5 gold.
    msgRebuildCity(city, 2, -5);
    EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
}

// The main screen on top is drawn again at once, a rebuilt city in its
// owner's colours and a raised one at its new level; under another screen
// nothing is drawn (that screen's close does it).
TEST_F(CityTools, ARebuiltOrRaisedCityIsDrawnAgainOnTheMainScreen) {
    const int razed = addCity(4, 4, kNeutralSide, 0), raised = addCity(8, 4, kHuman, 1);
    addArmy(kComputer, 4, 4);
    // This local count hides the fixture's count(int): it tallies presenter calls by name, not
    // message ids.
    auto count = [&](const char* name) { return std::count(shows.calls.begin(), shows.calls.end(), name); };
    shows.top = kMainGameScreen;
    msgRebuildCity(razed, 1, 30);
    EXPECT_EQ(count("redrawStrategicMap"), 1);
    EXPECT_EQ(count("invalidateMainMap"), 1);
    EXPECT_EQ(count("refreshTurnPanels"), 1);
    msgRebuildCity(raised, 2, 30);
    EXPECT_EQ(count("redrawStrategicMap"), 1) << "the level alone leaves the overview as it is";
    EXPECT_EQ(count("invalidateMainMap"), 2);
    EXPECT_EQ(count("refreshTurnPanels"), 2);
    // With another screen on top the raise to level 3 must cause no drawing. The tallies run from
    // the start of the test, so they stay at 2.
    shows.top = 55;
    msgRebuildCity(raised, 3, 30);
    EXPECT_EQ(count("invalidateMainMap"), 2);
    EXPECT_EQ(count("refreshTurnPanels"), 2);
}

TEST_F(CityTools, PayingForASiteRestoresItsPictureAndItsIncome) {
    const int city = addCity(2, 2, kHuman, 1);
    (void)city;
    g.nSite = 1;
    SiteRecord& s = g.Site[0];
    s = SiteRecord{};
    s.x = 6;
    s.y = 6;
    s.kind = 0;
    s.state = 1;
    g.siteType[0].effect = EffectRecord{10, 25, 0, {}};  // flat gold
    cell(6, 6).setFeature(kFeatureSite);
    // A site's razed state is kept twice, in its record and in its map square. Both are set here,
    // and the payment has to clear both.
    cell(6, 6).setSiteState(true);
    // The income is worked out once while the site is still razed. The test does not call this
    // again, so the higher figure after the payment must come from the handler's own recount.
    computeSideIncome();
    // Only the difference counts, whatever the side earns otherwise: the 25 is the amount in the
    // effect of site type 0.
    const int before = gTally.income[kHuman];
    msgPayPlaceOffer(0, kHuman, 40);
    EXPECT_EQ(s.state, 0);
    EXPECT_FALSE(cell(6, 6).siteState());
    EXPECT_EQ(g.Side[kHuman].gold, 960);
    EXPECT_EQ(gTally.income[kHuman], before + 25);
}

// ---- The host's checks through the session --------------------------------------------------

TEST_F(CityTools, TheHostPricesARebuildRequestItselfAndRefusesWhatItCannotAllow) {
    gGameRules.BuildLevel2 = 50;
    const int own = addCity(2, 2, kHuman, 1);
    const int top = addCity(8, 2, kHuman, 3);
    const int razed = addCity(2, 8, kNeutralSide, 0);
    // Asked at price 0: the host answers with its own price.
    sendRequestRebuildCity(own, 2, 0);
    EXPECT_EQ(g.City[own].status, 2);
    EXPECT_EQ(g.Side[kHuman].gold, 950);
    // This one logged message must remain the only one: the same count is checked again after the
    // refusals below.
    EXPECT_EQ(count(456), 1);
    auto before = takeStateSnapshot();
    sendRequestRebuildCity(top, 3, 0);    // a level the city has
    sendRequestRebuildCity(own, 1, 0);    // not above the city's
    sendRequestRebuildCity(razed, 1, 0);  // no one stands in it
    g.Side[kHuman].netPlayer = 1;         // another player's side
    sendRequestRebuildCity(own, 3, 0);
    // The player is put back before the comparison, so that the test's own change cannot show up
    // as a difference. For the same reason a new snapshot is taken once the gold is lowered to 10.
    g.Side[kHuman].netPlayer = 0;
    EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
    g.Side[kHuman].gold = 10;  // short of gold
    before = takeStateSnapshot();
    sendRequestRebuildCity(own, 3, 0);
    EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
    EXPECT_EQ(count(456), 1);
}

TEST_F(CityTools, TheHostAnswersASiteRequestOnlyForARazedSiteTheSideCanPay) {
    gGameRules.BuildSite = 30;
    g.nSite = 2;
    // State 1 is a razed site and 0 a standing one, so site 0 can be rebuilt and site 1 cannot.
    for (int i = 0; i < 2; ++i) {
        g.Site[i] = SiteRecord{};
        g.Site[i].x = int16_t(3 + 4 * i);
        g.Site[i].y = 3;
        g.Site[i].state = uint8_t(i == 0 ? 1 : 0);
    }
    g.Side[kHuman].gold = 20;
    auto before = takeStateSnapshot();
    sendRequestPayPlaceOffer(1, kHuman, 0);  // a standing site
    sendRequestPayPlaceOffer(0, kHuman, 0);  // short of gold
    EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
    g.Side[kHuman].gold = 100;
    sendRequestPayPlaceOffer(0, kHuman, 1);
    EXPECT_EQ(g.Site[0].state, 0);
    EXPECT_EQ(g.Side[kHuman].gold, 70) << "the host's price, not the asker's";
}

TEST_F(CityTools, ACityTargetOnlyFromTheCitysPlayerAndOnlyToItsOwnSide) {
    const int a = addCity(2, 2, kHuman, 1);
    const int b = addCity(8, 2, kHuman, 1);
    const int foreign = addCity(2, 8, kComputer, 1);
    // A target of -1 takes the target away and needs only the right player. Player 0 may do this
    // for the computer side's city as well, while player 1 may not. City -1 and target 99 are no
    // cities and are refused.
    struct Case {
        int city, target, player;
        bool ok;
    } cases[] = {
        {a, b, 0, true},        {a, -1, 0, true},        {a, foreign, 0, false},
        {a, b, 1, false},       {foreign, -1, 1, false}, {foreign, -1, 0, true},
        {-1, b, 0, false},      {a, 99, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(cityVectorAcceptable(c.city, c.target, c.player), c.ok) << c.city << "->" << c.target;
    // Starting from 255, no target, shows that the refused message leaves the field alone and that
    // the next one sets it.
    g.City[a].destination = 255;
    sendSetCityVector(a, foreign);
    EXPECT_EQ(g.City[a].destination, 255);
    sendSetCityVector(a, b);
    EXPECT_EQ(g.City[a].destination, b);
}

TEST_F(CityTools, AMoveToACityNeedsTheGrantAndSpendsIt) {
    const int city = addCity(8, 6, kHuman, 1);
    const int army = addArmy(kHuman, 2, 2);
    // The request names only a side and a city; the army that moves is the one selected here.
    select(kHuman, {army});
    sendRequestMoveStackToCity(kHuman, city);
    EXPECT_EQ(g.Army[army].x, 2) << "no grant, no move";
    grantMoveToCity(kHuman);
    // This refusal must not use up the grant, because the next request, to the side's own city,
    // still relies on it.
    sendRequestMoveStackToCity(kHuman, addCity(12, 2, kComputer, 1));
    EXPECT_EQ(g.Army[army].x, 2) << "not a city of the side";
    sendRequestMoveStackToCity(kHuman, city);
    EXPECT_NE(g.Army[army].x, 2);
    EXPECT_FALSE(holdsMoveToCityGrant(kHuman));
    const int x = g.Army[army].x, y = g.Army[army].y;
    // The target is again a city of the side, so only the missing grant can hold the army back.
    sendRequestMoveStackToCity(kHuman, addCity(12, 8, kHuman, 1));
    EXPECT_EQ(g.Army[army].x, x);
    EXPECT_EQ(g.Army[army].y, y) << "the grant was spent";
}

// ---- The mercenary offer ---------------------------------------------------------------------

class Mercenaries : public CityTools {
protected:
    // Sets up all that an offer needs: the option, a turn past the second, no tips, the side's
    // flag, types and a city. Tests then take one thing away at a time. A base chance of 100 gives
    // an offer for each seed, and a free chance of 0 keeps free offers out.
    void SetUp() override {
        CityTools::SetUp();
        g.Options.byte[kOptionByteMercenaries] |= kOptionMercenaries;
        g.hintFlags[0] = 0;
        setCurrentTurn(3);
        g.Side[kHuman].goldFlag = 1;
        g.nGroup3Type[kHuman] = 3;
        // The side's mercenary types begin at index 12; the three get strengths 2, 3 and 4.
        for (int t = 12; t < 15; ++t) g.ArmyType[kHuman * kArmyTypesPerSide + t].strength = uint8_t(t - 10);
        home = addCity(2, 2, kHuman, 1);
        gGameRules.BaseMercChance = 100;
        gGameRules.FreeMercChance = 0;
    }
    // The offers of `seeds` turn seeds.
    std::vector<MercenaryOffer> offers(int seeds) {
        std::vector<MercenaryOffer> out;
        for (int v = 0; v < seeds; ++v) {
            // The draw depends on the turn seed, so a fixed row of seeds gives varied offers that
            // are the same on each run. Seeds without an offer are left out, so the size of the
            // result measures the chance.
            setTurnSeed(v * 7919);
            MercenaryOffer o;
            if (decideMercenaryOffer(kHuman, o)) out.push_back(o);
        }
        return out;
    }
    int home = 0;
};

TEST_F(Mercenaries, NoOfferWithTheOptionOffOnTurnOneOrOnTurnTwoWithTips) {
    struct Case {
        const char* what;
        bool option;
        int turn, tips;
    } cases[] = {{"option off", false, 5, 0}, {"turn 1", true, 1, 0}, {"turn 2 with tips", true, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.Options.byte[kOptionByteMercenaries] = c.option ? kOptionMercenaries : 0;
        setCurrentTurn(c.turn);
        g.hintFlags[0] = uint8_t(c.tips);
        EXPECT_TRUE(offers(50).empty());
    }
    // The last case left turn 2 with tips on. Only the tips change here, so the 50 offers show
    // that they were what held the offer back.
    g.Options.byte[kOptionByteMercenaries] = kOptionMercenaries;
    setCurrentTurn(2);
    g.hintFlags[0] = 0;
    EXPECT_EQ(offers(50).size(), 50u) << "turn 2 without tips, a certain chance";
}

TEST_F(Mercenaries, TheSideMustTakeMercenariesAndHaveTypesForThem) {
    g.Side[kHuman].goldFlag = 0;
    EXPECT_TRUE(offers(20).empty());
    // Each condition is restored before the next is broken, so that only one can be the cause of
    // an empty result.
    g.Side[kHuman].goldFlag = 1;
    g.nGroup3Type[kHuman] = 0;
    EXPECT_TRUE(offers(20).empty());
    g.nGroup3Type[kHuman] = 1;
    g.Side[kHuman].playing = 0;
    EXPECT_TRUE(offers(20).empty());
}

TEST_F(Mercenaries, TheTypeStaysAmongTheSidesMercenaryTypes) {
    for (int types : {1, 2}) {
        SCOPED_TRACE(types);
        g.nGroup3Type[kHuman] = int16_t(types);
        gGameRules.BaseMercQuality = 4;
        std::set<int> seen;
        for (const MercenaryOffer& o : offers(200)) seen.insert(o.type);
        // The sets must be equal, so each allowed type has to turn up within 200 seeds. With two
        // types, index 14 still has its strength from SetUp but lies past the count and may not be
        // drawn.
        const std::set<int> want = types == 1 ? std::set<int>{12} : std::set<int>{12, 13};
        EXPECT_EQ(seen, want);
    }
}

TEST_F(Mercenaries, ACountOfElevenGivesEightAndAnOfferIsNeverDearerThanTheGold) {
    // One die with one side plus 10 makes 11 on every throw, so the 8 in the offers is the limit
    // at work and not chance.
    gGameRules.BaseMercNumber = RuleDice{1, 1, 10};
    for (const MercenaryOffer& o : offers(30)) {
        EXPECT_EQ(o.count, 8);
        EXPECT_EQ(o.city, home);
        EXPECT_EQ(o.side, kHuman);
    }
    g.Side[kHuman].gold = 0;
    for (const MercenaryOffer& o : offers(60)) EXPECT_EQ(o.price, 0) << "only free offers for an empty treasury";
}

TEST_F(Mercenaries, ThePriceFollowsTheTablesAndTheSidesFlags) {
    // Strength 1, price row 0: 1 gold an army; seven armies.
    g.nGroup3Type[kHuman] = 1;
    g.ArmyType[kHuman * kArmyTypesPerSide + 12].strength = 1;
    gGameRules.BaseMercPrice = 0;
    gGameRules.BaseMercNumber = RuleDice{1, 1, 6};
    // Seven armies at 1 gold cost 7. A fifth of that is 1.4, cut to 1, and three fifths are 4.2,
    // cut to 4. With both flags the price is 1, so the fifth applies alone: the two combined would
    // come to 0.
    struct Case {
        uint32_t flags;
        int price;
    } cases[] = {{0, 7}, {kSideMercsFifth, 1}, {kSideMercsThreeFifths, 4}, {kSideMercsFifth | kSideMercsThreeFifths, 1}};
    // Row 4 at strength 1, for seven armies: the price expected below, when the rule asks for row
    // 40.
    const int dearest = kMercPriceTable[4][1] * 7;
    for (const Case& c : cases) {
        g.Side[kHuman].flags = c.flags;
        const auto all = offers(10);
        ASSERT_EQ(all.size(), 10u);
        for (const MercenaryOffer& o : all) EXPECT_EQ(o.price, c.price) << c.flags;
    }
    // A rule row outside the tables is held to them, not read past them.
    g.Side[kHuman].flags = 0;
    gGameRules.BaseMercPrice = 40;
    gGameRules.BaseMercQuality = -3;
    for (const MercenaryOffer& o : offers(20)) EXPECT_EQ(o.price, dearest);
}

TEST_F(Mercenaries, AHeroWithTheEffectRaisesTheChanceTheQualityAndTheFreeChance) {
    gGameRules.BaseMercChance = 0;
    gGameRules.BaseMercQuality = 2;
    EXPECT_TRUE(offers(200).empty()) << "no chance without the hero";
    const int hero = addHero(kHuman, 2, 2, 0);
    // The single value 5 works three ways: the chance rises from 0 to about 40 percent, the
    // quality from 2 to 7, and the free chance from 0 to 10 percent.
    g.Hero[g.Army[hero].heroIndex()].effect[0] = EffectRecord{kOpMercenaries, 5, 0, {}};
    const auto all = offers(400);
    // 40 percent of 400, give or take.
    EXPECT_GT(all.size(), 110u);
    // The bounds lie 50 either side of the expected 160; the seeds are fixed, so the number does
    // not vary between runs.
    EXPECT_LT(all.size(), 210u);
    int free = 0;
    for (const MercenaryOffer& o : all) {
        EXPECT_NE(o.type, 12) << "the quality column moved five to the right";
        EXPECT_EQ(o.city, home);
        free += o.price == 0;
    }
    EXPECT_GT(free, 0) << "free with ten percent more";
    // A hero outside a city draws nothing.
    g.Army[hero].x = 10;
    EXPECT_TRUE(offers(200).empty());
}

TEST_F(Mercenaries, TheHostTakesTheOfferOnlyAsComputedOncePerTurn) {
    gGameRules.FreeMercChance = 0;
    // The host works the offer out again from the turn seed. With the seed fixed, the offer
    // computed here is the one it will compare the requests with.
    setTurnSeed(4242);
    MercenaryOffer o;
    ASSERT_TRUE(decideMercenaryOffer(kHuman, o));
    ASSERT_GT(int(o.price), 0);  // a copy: the offer is packed, its price may sit at an odd address
    const int armiesBefore = std::count_if(g.Army, g.Army + kArmySlots, [](const ArmyRecord& a) { return a.inUse(); });
    auto before = takeStateSnapshot();
    sendRequestProduceArmy(o.city, o.type, o.count + 1, 0);  // altered
    // 12 and 13 are both types the side may hire, so this is refused only because it is not the
    // type offered. Neither refusal uses up the offer, as the exact request after them succeeds.
    sendRequestProduceArmy(o.city, o.type == 12 ? 13 : 12, o.count, 0);
    EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
    sendRequestProduceArmy(o.city, o.type, o.count, 0);
    // The request does not carry o.price; the host charges the price of the offer it computed
    // itself.
    EXPECT_EQ(g.Side[kHuman].gold, 1000 - o.price);
    const int armiesAfter = std::count_if(g.Army, g.Army + kArmySlots, [](const ArmyRecord& a) { return a.inUse(); });
    EXPECT_GT(armiesAfter, armiesBefore);
    EXPECT_EQ(count(431), 1);
    EXPECT_EQ(count(461), 1);
    before = takeStateSnapshot();
    // Turn and seed are unchanged, so the same offer would come out again; the host has to
    // remember that it was already taken.
    sendRequestProduceArmy(o.city, o.type, o.count, 0);  // the second time
    EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
}

}  // namespace
