// Heroes taking and leaving items on one machine: a drop on land, into
// water, a side's artifact walking ashore (and its bound on a map of water),
// a leading item marking the square, what a stopping hero takes, and the
// host's checks of the requests.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/rules/hero_hire.h"
#include "game/rules/hero_items.h"
#include "game/rules/message_senders.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

using testenv::World;

// Each test starts with side 0's hero at (5, 5) carrying a ring. `hero` is an army number, while
// an item's `holder` is a hero index, here 3, so messages are given `hero` and the holder checks
// compare with 3.
class HeroItems : public World {
protected:
    void SetUp() override {
        World::SetUp();
        shown.install();
        hero = addHero(0, 5, 5, 3);
        ring = addItem("ring");
        giveItem(ring, 3);
    }
    // The presenter's cue list only grows, so this answers for everything since the last clear. A
    // test that needs the answer for one drop must clear `soundCues` first.
    bool cue(int n) const { return std::count(shown.soundCues.begin(), shown.soundCues.end(), n) > 0; }

    testenv::RecordingPresenter shown;
    int hero = 0, ring = 0;
};

// The drops go straight to `msgDropItem` and not through a request, so the hero at (5, 5) can drop
// on (9, 5). What differs between the cases is the square alone.
TEST_F(HeroItems, WhereADroppedItemEndsUp) {
    paint(8, 0, 15, 11, testenv::kWater);
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so a preparation can
        // change the shared map but not the fixture's members.
        void (*prepare)();
        int x, y;
        unsigned state;
        bool sinks;
    } cases[] = {
        {"on land", [] {}, 5, 5, kItemOnMap, false},
        {"into water", [] {}, 9, 5, kItemNowhere, true},
        {"onto a bridge", [] { cell(9, 5).setFeature(kFeatureRoad); }, 9, 5, kItemOnMap, false},
        {"onto a site in the water", [] { cell(9, 5).setSiteMark(true); }, 9, 5, kItemOnMap, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both marks are taken off before each case. The road left by the bridge case would
        // otherwise hold the item up in the site case too, and that case would prove nothing.
        cell(9, 5).setFeature(kFeatureNone);
        cell(9, 5).setSiteMark(false);
        c.prepare();
        // The previous case left the ring on the map or nowhere, so the hero must be given it
        // again before it can drop it.
        giveItem(ring, 3);
        shown.soundCues.clear();
        msgDropItem(hero, ring, c.x, c.y);
        const ItemRecord& it = g.Item[ring];
        EXPECT_EQ(it.state(), c.state);
        // Only an item still on the map has its square compared; for a sunk one the state and the
        // cue are enough.
        if (c.state == kItemOnMap) {
            EXPECT_EQ(std::make_pair(int(it.x), int(it.y)), std::make_pair(c.x, c.y));
        }
        EXPECT_EQ(cue(kDrownedItemCue), c.sinks);
    }
}

TEST_F(HeroItems, ASidesArtifactWalksAshoreAndOnAMapOfWaterIsLost) {
    paint(0, 0, 15, 11, testenv::kWater);
    // Land begins at column 13 and the drop is at column 4, so the artifact has at least nine
    // columns to cross.
    paint(13, 0, 15, 11, testenv::kLand);
    int art = addItem("artred");  // side 3's, in play
    giveItem(art, 3);
    msgDropItem(hero, art, 4, 6);
    // The reference stays bound to the artifact's record, so each check below reads the state left
    // by the latest drop.
    const ItemRecord& it = g.Item[art];
    ASSERT_EQ(it.state(), kItemOnMap);
    EXPECT_EQ(cell(it.x, it.y).terrain(), testenv::kLand);
    EXPECT_FALSE(cue(kDrownedItemCue));

    // The same walk on every machine: the turn seed decides it.
    int first[2] = {it.x, it.y};
    // Nothing that the walk depends on changes between the two drops, so the second must end on
    // the very same square. A walk drawn from an unshared random source would put machines out of
    // step.
    giveItem(art, 3);
    msgDropItem(hero, art, 4, 6);
    EXPECT_EQ(it.x, first[0]);
    EXPECT_EQ(it.y, first[1]);

    // No shore anywhere: the walk ends after its bound, the item lost.
    paint(0, 0, 15, 11, testenv::kWater);
    giveItem(art, 3);
    msgDropItem(hero, art, 4, 6);
    EXPECT_EQ(it.state(), kItemNowhere);

    // A side out of play needs no artifact: it sinks.
    paint(13, 0, 15, 11, testenv::kLand);
    // The shore is back before this drop, so the loss comes from the side being out of play and
    // not from a lack of land.
    g.Side[3].playing = 0;
    giveItem(art, 3);
    msgDropItem(hero, art, 4, 6);
    EXPECT_EQ(it.state(), kItemNowhere);
    EXPECT_TRUE(cue(kDrownedItemCue));
}

TEST_F(HeroItems, ALeadingItemMarksEveryArmyOnTheSquare) {
    int a = addArmy(0, 5, 5);
    int b = addArmy(0, 5, 5);
    int away = addArmy(0, 6, 5);
    int banner = addItem("banner");
    // The opcode sits in the second effect slot, so a pick-up that looked only at the first would
    // miss it.
    g.Item[banner].effect[1].opcode = 16;
    g.Item[banner].setState(kItemOnMap);
    g.Item[banner].x = 5;
    g.Item[banner].y = 5;
    msgPickUpItem(hero, ring);  // not a leading item
    EXPECT_FALSE(g.Army[a].flag(14));
    msgPickUpItem(hero, banner);
    for (int id : {hero, a, b}) EXPECT_TRUE(g.Army[id].flag(14)) << id;
    // This army is one column away at (6, 5), which shows that the flag goes by square and not by
    // side.
    EXPECT_FALSE(g.Army[away].flag(14));
    EXPECT_EQ(g.Item[banner].state(), kItemCarried);
    EXPECT_EQ(g.Item[banner].holder, 3);
}

TEST_F(HeroItems, AStoppingHeroTakesWhatLiesThereAndTheViewedSideIsTold) {
    int axe = addItem("axe"), cup = addItem("cup"), far = addItem("far");
    // The axe and the cup lie at (7, 7), the third item one row below at (7, 8), so a search that
    // ignored the row would take it as well.
    for (int i : {axe, cup, far}) {
        g.Item[i].setState(kItemOnMap);
        g.Item[i].x = 7;
        g.Item[i].y = i == far ? 8 : 7;
    }
    // The position is written directly, without a move, so nothing is taken before the explicit
    // call below.
    g.Army[hero].x = g.Army[hero].y = 7;
    g.viewingSide = 1;
    pickUpItemsAtSquare(hero, 7, 7);
    EXPECT_EQ(g.Item[axe].state(), kItemCarried);
    EXPECT_EQ(g.Item[cup].state(), kItemCarried);
    EXPECT_EQ(g.Item[far].state(), kItemOnMap);
    EXPECT_EQ(std::count(shown.calls.begin(), shown.calls.end(), "showItemPickedUp"), 0) << "side 0 is not viewed";
    // The item left behind is now put under the hero, so the second call has exactly one thing to
    // take and to show.
    g.Item[far].y = 7;
    g.viewingSide = 0;
    pickUpItemsAtSquare(hero, 7, 7);
    EXPECT_EQ(std::count(shown.calls.begin(), shown.calls.end(), "showItemPickedUp"), 1);
    // An army that is not a hero takes nothing.
    int plain = addArmy(0, 7, 7);
    // The item is still at (7, 7) from before, and the plain army stands there too, so only its
    // not being a hero can keep the item on the map.
    g.Item[far].setState(kItemOnMap);
    pickUpItemsAtSquare(plain, 7, 7);
    EXPECT_EQ(g.Item[far].state(), kItemOnMap);
}

TEST_F(HeroItems, TheHostAnswersOnlyRequestsThatFitTheHero) {
    int other = addHero(1, 9, 9, 4);
    int axe = addItem("axe");
    g.Item[axe].setState(kItemOnMap);
    g.Item[axe].x = 6;  // beside the hero, not under it
    g.Item[axe].y = 5;
    // Side 1 belongs to player 1, while the last argument of the request checks is the player who
    // asks. This lets the table tell a wrong asker from a wrong hero.
    g.Side[1].control = kControlHuman;
    g.Side[1].netPlayer = 1;
    // The answers are worked out while the table is built, before any message changes the state.
    // The soldier is created on the axe's own square, and the other hero's drop names its own
    // square and player, so distance cannot be what refuses those two.
    struct Case {
        const char* what;
        bool accepted;
    } pickUps[] = {
        {"an item elsewhere", pickUpRequestAcceptable(hero, axe, 0)},
        {"a carried item", pickUpRequestAcceptable(hero, ring, 0)},
        {"a hero of another player", pickUpRequestAcceptable(other, axe, 0)},
        {"not a hero", pickUpRequestAcceptable(addArmy(0, 6, 5), axe, 0)},
        {"a drop of an item not carried", dropRequestAcceptable(hero, axe, 5, 5, 0)},
        {"a drop of another hero's item", dropRequestAcceptable(other, ring, 9, 9, 1)},
        {"a drop away from the hero", dropRequestAcceptable(hero, ring, 6, 5, 0)},
        {"a drop by another player", dropRequestAcceptable(hero, ring, 5, 5, 1)},
    };
    for (const Case& c : pickUps) EXPECT_FALSE(c.accepted) << c.what;
    // This differs from the last refused case only in the asking player, 0 instead of 1.
    EXPECT_TRUE(dropRequestAcceptable(hero, ring, 5, 5, 0));

    // Through the messages: the refused pick-up changes nothing, the fair
    // drop and the pick-up after the move go through.
    sendRequestPickUpItem(hero, axe);
    EXPECT_EQ(g.Item[axe].state(), kItemOnMap);
    sendRequestDropItem(hero, ring, 5, 5);
    EXPECT_EQ(g.Item[ring].state(), kItemOnMap);
    // The item is moved instead of the hero; the request refused above now fits and must pass
    // unchanged.
    g.Item[axe].x = 5;
    sendRequestPickUpItem(hero, axe);
    EXPECT_EQ(g.Item[axe].state(), kItemCarried);
    EXPECT_EQ(g.Item[axe].holder, 3);
}

TEST_F(HeroItems, AHeroInAStandingCityReachesItsFourSquares) {
    const int city = addCity(4, 4, 0);  // the hero at (5, 5) stands in it
    rebuildMapOwnership();
    const int axe = addItem("axe");
    g.Item[axe].setState(kItemOnMap);
    // The city at (4, 4) covers columns 4 to 5 and rows 4 to 5. At levels 1 to 3 the hero reaches
    // all four squares from its corner; at level 0 only its own, so (4, 4) fails while (5, 5)
    // still passes.
    struct Case {
        int x, y, status;
        bool reached;
    } cases[] = {
        {5, 5, 2, true},  {4, 4, 2, true},  {5, 4, 1, true}, {4, 5, 3, true},
        {6, 5, 2, false},  // beside the city
        {4, 4, 0, false},  // a razed city is only squares
        {5, 5, 0, true},
    };
    for (const Case& c : cases) {
        g.City[city].status = uint8_t(c.status);
        g.Item[axe].x = int16_t(c.x);
        g.Item[axe].y = int16_t(c.y);
        EXPECT_EQ(itemWithinHerosReach(hero, axe), c.reached) << c.x << "," << c.y << " level " << c.status;
        // The host's check must agree with the reach rule in each case, or a player would be
        // offered items that the host then refuses.
        EXPECT_EQ(pickUpRequestAcceptable(hero, axe, 0), c.reached) << c.x << "," << c.y << " level " << c.status;
    }
    // The loop ended with the city razed and the axe under the hero. Both are set again so that
    // the message has to reach across to the opposite corner.
    g.City[city].status = 2;
    g.Item[axe].x = 4, g.Item[axe].y = 4;
    sendRequestPickUpItem(hero, axe);
    EXPECT_EQ(g.Item[axe].state(), kItemCarried);
    EXPECT_EQ(g.Item[axe].holder, 3);
}

TEST_F(HeroItems, AHeroHiredInACityTakesTheItemsOfItsSquares) {
    int city = addCity(10, 3, 0);
    rebuildMapOwnership();
    g.Side[0].gold = 1000;
    int inCity = addItem("inside"), corner = addItem("corner"), outside = addItem("outside");
    // The city's squares run from (10, 3) to (11, 4): the first two items lie at its opposite
    // corners, the third one column past its edge.
    const int where[][2] = {{10, 3}, {11, 4}, {12, 3}};
    int ids[] = {inCity, corner, outside};
    for (int k = 0; k < 3; ++k) {
        g.Item[ids[k]].setState(kItemOnMap);
        g.Item[ids[k]].x = int16_t(where[k][0]);
        g.Item[ids[k]].y = int16_t(where[k][1]);
    }
    HeroOffer o{};
    o.side = 0;
    o.city = int16_t(city);
    std::snprintf(o.name, sizeof o.name, "Brannoc");
    o.identity = 7;
    int army = msgHireHero(o);
    // The test stops here on failure, because the returned number is used as an index into the
    // army table next.
    ASSERT_GT(army, 0);
    int heroIndex = g.Army[army].heroIndex();
    EXPECT_EQ(g.Item[inCity].holder, heroIndex);
    EXPECT_EQ(g.Item[corner].state(), kItemCarried);
    EXPECT_EQ(g.Item[outside].state(), kItemOnMap);
    // Two items are taken, yet the event of kind 14 is recorded once for the whole hire.
    EXPECT_EQ(std::count(shown.eventKinds.begin(), shown.eventKinds.end(), 14), 1);
}

}  // namespace
