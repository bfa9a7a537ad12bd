// The sage's list and sections and the merchant's offer, on one machine.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "game/rules/item_offer.h"
#include "game/rules/sage.h"
#include "game/state/game_rules.h"
#include "game/state/map_file.h"
#include "game/state/turn_order_record.h"
#include "game/state/turn_seed.h"
#include "tests/game/world_fixture.h"
#include "tests/support/text_table_file.h"

namespace {

class SageOffers : public testenv::World {
protected:
    // Two sides are in play, side 0 human and side 1 run by the computer, each with 1000 gold. The
    // turn is 3, which the merchant's turn rule below counts on.
    void SetUp() override {
        World::SetUp();
        makeMap(64, 48);
        for (int s = 0; s < 2; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].gold = 1000;
        }
        g.Side[0].control = kControlHuman;
        g.Side[1].control = 0;
        setCurrentTurn(3);
    }
    void TearDown() override {
        // The session is a global and one test sets three players; put back here, that cannot
        // change the next test's chances.
        xNetSession.playerCount = 1;
        World::TearDown();
    }
    int ruinAt(int x, int y, int content) {
        int r = addRuin(x, y, "R");
        g.Ruin[r].content = uint8_t(content);
        return r;
    }
    // How many of `tries` turn seeds give the side an offer.
    int offersIn(int side, int player, int tries) {
        int n = 0;
        ItemOffer o;
        for (int s = 1; s <= tries; ++s) {
            // The same fixed seeds run each time, so a count is repeatable and its bounds cannot
            // fail by chance.
            setTurnSeed(s * 7919);
            n += decideItemOffer(side, player, o);
        }
        return n;
    }
};

TEST_F(SageOffers, TheSageNamesUnsearchedRuinsWithinReach) {
    const int sage = ruinAt(30, 20, kRuinSage);
    const int edge = ruinAt(54, 20, kRuinGold);      // 24 away
    ruinAt(55, 20, kRuinGold);                        // 25 away
    const int item = ruinAt(30, 44, kRuinItem);       // 24 away
    ruinAt(31, 21, kRuinNothing);
    ruinAt(31, 22, kRuinSage);
    const int searched = ruinAt(32, 20, kRuinMana);
    g.Ruin[searched].searched = 1;
    const int unusual = ruinAt(29, 19, kRuinReward);
    SageOffer o;
    // The reach of 24 cells is inclusive. The empty ruin, the other sage and the searched ruin
    // drop out although they are near. The rest come in index order, not by distance: the nearest
    // one is last.
    ASSERT_EQ(listSageRuins(sage, o), 3);
    EXPECT_EQ(o.ruin[0], edge);
    EXPECT_EQ(o.ruin[1], item);
    EXPECT_EQ(o.ruin[2], unusual);
    EXPECT_EQ(o.kind[2], kRuinReward);
    // At most 16, in ruin order.
    for (int i = 0; i < 20; ++i) ruinAt(20 + i % 5, 15 + i / 5, kRuinAllies);
    // Twenty more near ruins make 23 that qualify, so the list stops at its limit.
    EXPECT_EQ(listSageRuins(sage, o), kSageOffers);
    EXPECT_EQ(o.ruin[0], edge);
    // Nothing unsearched near: no knowledge to offer.
    const int lonely = ruinAt(63, 47, kRuinSage);
    // The nearest other ruin is some 28 cells away, and index 99 names no ruin; both give 0.
    EXPECT_EQ(listSageRuins(lonely, o), 0);
    EXPECT_EQ(listSageRuins(99, o), 0);
}

TEST_F(SageOffers, AnUnusualRuinsSecretReadsLikeAManaRuins) {
    std::vector<std::vector<std::string>> t(441);
    // Each row carries its own number in its fourth field, so the text shows which row was picked:
    // 435 for both mana and unusual ruins, 434 for gold.
    for (int n = kSageTreasureText; n <= kSageUnusualText; ++n) t[n] = {"", "", "", std::to_string(n) + " %s"};
    // The item's text takes two names, the item first and the ruin second.
    t[kSageItemText] = {"", "", "", "%s in %s"};
    testenv::writeFile("TAVRTEXT.TEX", testenv::tableFile(t));
    ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
    const int mana = ruinAt(3, 3, kRuinMana), unusual = ruinAt(4, 4, kRuinReward), gold = ruinAt(5, 5, kRuinGold);
    char a[64], b[64], c[64];
    sageSecretText(mana, a, sizeof a);
    sageSecretText(unusual, b, sizeof b);
    sageSecretText(gold, c, sizeof c);
    EXPECT_STREQ(a, "435 R");
    EXPECT_STREQ(b, "435 R");
    EXPECT_STREQ(c, "434 R");
    const int item = ruinAt(6, 6, kRuinItem);
    g.Ruin[item].itemOrAllies = uint8_t(addItem("orb"));
    rec::setName(g.Item[g.Ruin[item].itemOrAllies].name, "Orb");
    sageSecretText(item, a, sizeof a);
    EXPECT_STREQ(a, "Orb in R");
    // The text table is a global too, so the rows made up here are dropped before the next test.
    xTextTable.xFree();
}

TEST_F(SageOffers, SectionsScaleWithTheMapAndStayOnIt) {
    int e = 0, f = 0;
    // 128 by 160 gives a sixteenth of each side, 8 and 10. For 40 by 40 a sixteenth would be 2.5,
    // and the spans are 4 and 5 instead.
    sageSectionSpan(128, 160, e, f);
    EXPECT_EQ(e, 8);
    EXPECT_EQ(f, 10);
    sageSectionSpan(40, 40, e, f);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(f, 5);
    const int sage = ruinAt(10, 10, kRuinSage);
    // Sizes below 1 and above the largest, 4, are tried too: they must still give sections that
    // have some width and stay on the map.
    for (int size : {-3, 0, 2, 4, 9}) {
        gGameRules.RuinSageMapSize = int16_t(size);
        // Two calls under one turn seed must agree, so asking for the sections again does not move
        // them.
        SageRect r[kSageSections], again[kSageSections];
        sageSections(sage, r);
        sageSections(sage, again);
        for (int i = 0; i < kSageSections; ++i) {
            SCOPED_TRACE(std::to_string(size) + " section " + std::to_string(i));
            EXPECT_GE(r[i].x, 0);
            EXPECT_GE(r[i].y, 0);
            EXPECT_LE(r[i].x + r[i].width, gMapHeader.width);
            EXPECT_LE(r[i].y + r[i].height, gMapHeader.height);
            EXPECT_GT(r[i].width, 0);
            EXPECT_EQ(r[i].x, again[i].x) << "the turn seed's draws, alike each time";
        }
    }
    // The largest size reaches the map's edges from the corner sections.
    gGameRules.RuinSageMapSize = 4;
    SageRect r[kSageSections];
    sageSections(sage, r);
    EXPECT_EQ(r[8].x, 0);
}

TEST_F(SageOffers, TheMerchantsChanceFollowsThePlayersAndTheTurn) {
    const int hero = addHero(0, 5, 5, 0);
    (void)hero;
    for (int i = 0; i < 3; ++i) g.Item[addItem("ring")].value = 90;
    // One machine: 8 %.
    int n = offersIn(0, 0, 2000);
    // 8 % of 2000 is 160, inside the bounds of 100 and 220; further down, 18 % is 360, inside 280
    // and 440.
    EXPECT_GT(n, 2000 * 5 / 100);
    EXPECT_LT(n, 2000 * 11 / 100);
    // Three players: 18 %, on turns where turn + index is a multiple of 3.
    xNetSession.playerCount = 3;
    n = offersIn(0, 0, 2000);  // turn 3, player 0
    EXPECT_GT(n, 2000 * 14 / 100);
    EXPECT_LT(n, 2000 * 22 / 100);
    // 3 + 1 is no multiple of 3, so no seed may give an offer. On turn 4 it is player 2 who gets
    // them, since 4 + 2 is 6.
    EXPECT_EQ(offersIn(0, 1, 500), 0);
    setCurrentTurn(4);
    EXPECT_GT(offersIn(0, 2, 2000), 2000 * 14 / 100);
    EXPECT_EQ(offersIn(0, 0, 500), 0);
}

TEST_F(SageOffers, PricesAndTheOffersThatAreNotMade) {
    addHero(0, 5, 5, 0);
    addHero(1, 6, 6, 1);
    const int item = addItem("ring");
    // The first seed that makes an offer, with the prices it makes.
    auto firstOffer = [&](int side, ItemOffer& o) {
        // A false result means that none of 4999 seeds gave an offer, which at 8 % each cannot be
        // put down to luck.
        for (int s = 1; s < 5000; ++s) {
            setTurnSeed(s * 7919);
            if (decideItemOffer(side, 0, o)) return true;
        }
        return false;
    };
    struct Case {
        int side;
        int value;
        bool fifth;
        int lo, hi;
    } cases[] = {
        {1, 90, false, 60, 60},      // a computer side: two thirds
        {1, 90, true, 12, 12},       // a fifth of that
        {1, 1, false, 1, 1},         // at least 1
        {0, 100, false, 101, 133},   // a human side: up to a third more
        {0, 100, true, 20, 26},
        {0, 60000, false, 32000, 32000},  // held to the treasury's bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + "/" + std::to_string(c.value));
        // The value field is 16 bits wide, so 60000 goes in as 32767, still enough to push the
        // price past 32000 and show the bound.
        g.Item[item].value = int16_t(std::min(c.value, 32767));
        g.Side[c.side].flags = c.fifth ? kSideItemsFifth : 0;
        // Gold equal to the highest price allowed keeps the purse from deciding any of these
        // cases.
        g.Side[c.side].gold = 32000;
        ItemOffer o;
        ASSERT_TRUE(firstOffer(c.side, o));
        // Copies: the macros bind references, and the offer's fields are
        // packed, so they may sit at odd addresses.
        EXPECT_GE(int(o.price), c.lo);
        EXPECT_LE(int(o.price), c.hi);
        EXPECT_EQ(int(o.item), item);
        EXPECT_EQ(g.Army[o.army].owner(), c.side);
    }
    g.Side[1].flags = 0;
    g.Item[item].value = 90;
    ItemOffer o;
    // The price is 90 * 2 / 3 = 60, so 59 falls one short.
    g.Side[1].gold = 59;
    EXPECT_FALSE(firstOffer(1, o)) << "too little gold";
    g.Side[1].gold = 1000;
    g.Item[item].setState(kItemCarried);
    EXPECT_FALSE(firstOffer(1, o)) << "no unowned item";
    // With the item free again, the missing hero is what stops the offer.
    g.Item[item].setState(kItemNowhere);
    for (int a = 1; a < g.nArmy; ++a)
        if (g.Army[a].owner() == 1) g.Army[a].x = -1;
    EXPECT_FALSE(firstOffer(1, o)) << "no hero on the map";
}

}  // namespace
