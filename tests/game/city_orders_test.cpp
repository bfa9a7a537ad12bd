// The orders a side gives its cities: the arrangement of a city's armies,
// buying production at the side's discount, and the checks every machine
// makes of 340, 368 and 500-502 before it changes anything.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/rules/battle.h"
#include "game/rules/city_orders.h"
#include "game/rules/dispatch.h"
#include "game/rules/side_discount.h"
#include "game/rules/state_digest.h"
#include "game/rules/stack_selection.h"
#include "game/state/effects.h"
#include "tests/game/city_rules_fixture.h"

namespace {

using testenv::CityWorld;

// Gives each test a fresh side 0 city at (2,2) with types 1 and 2 on its production list. A test
// places armies with put(), then either calls a rule directly or sends words through deliver(),
// and reads the result from the global game record with at() and the city's fields. City, army and
// price changes persist within one test, so tests that loop over cases restore what the cases
// depend on before each one.
class CityOrders : public CityWorld {
protected:
    void SetUp() override {
        CityWorld::SetUp();
        city = addCity(2, 2, 0, 2);
        setList(city, {1, 2});
        g.City[city].destination = kNoCity;
        markCity(g.City[city]);
        // Ten types for every side keep type 8 inside the count, so its refusal among the hostile
        // orders has to come from another rule.
        for (int s = 0; s < kSides; ++s) g.nArmyType[s] = 10;
    }
    // Player `sender`'s message `id` with these 16-bit words, handed to its
    // handler as the dispatcher hands it on (the catalogue's own checks of
    // its fields passed).
    static void deliver(int id, int sender, std::initializer_list<int> words) {
        uint8_t payload[348] = {};
        int n = 0;
        // n counts the words as they are written: word k lands at byte 2k, and 2 * n is then the
        // length the handler is given. A -1 travels as 0xFFFF.
        for (int w : words) tavr::putU16(payload + 2 * n++, uint16_t(w));
        const MessageHandler handler = messageHandler(id);
        // A fatal assertion leaves only deliver(), not the test that called it; it keeps the null
        // handler from being called.
        ASSERT_NE(handler, nullptr);
        handler(GameMessage{int16_t(id), int16_t(sender), 2 * n, payload});
    }
    struct Square {
        int x, y;
        bool operator==(const Square&) const = default;
    };
    static Square at(int army) { return {g.Army[army].x, g.Army[army].y}; }
    // `n` armies of side 0 on (x, y) in group `group`.
    static std::vector<int> put(int n, int x, int y, int group, int side = 0) {
        std::vector<int> ids;
        for (int i = 0; i < n; ++i) {
            ids.push_back(addArmy(side, x, y));
            // The cases use group 0 for armies of no group, 1 for new armies, and other numbers
            // for stacks that move as a whole.
            g.Army[ids.back()].group = uint8_t(group);
        }
        return ids;
    }
    int city = -1;
};

// The city covers (2,2) (3,2) (2,3) (3,3): upper-left, upper-right,
// lower-left, lower-right.
TEST_F(CityOrders, ArrangingACitysArmies) {
    // The lambdas capture nothing, so they convert to plain function pointers. They run inside the
    // loop, after the army table is emptied, and not while this table is being built.
    struct Case {
        const char* what;
        // Puts the armies; returns those to follow with where each must end.
        std::vector<std::pair<int, Square>> (*prepare)();
    } cases[] = {
        {"a stack on the lower-left square moves whole to the first square that takes it; new armies fill the "
         "lower-left first",
         [] {
             // The stack has to leave (2,3) before the new armies are placed. Following its first
             // and last army shows that it was not split.
             auto stack = put(3, 2, 3, 5);
             auto fresh = put(2, 3, 3, 1);
             return std::vector<std::pair<int, Square>>{
                 {stack[0], {2, 2}}, {stack[2], {2, 2}}, {fresh[0], {2, 3}}, {fresh[1], {2, 3}}};
         }},
        {"the stack passes over a square it would overfill",
         [] {
             // A square holds eight armies. Six and three would make nine on (2,2), so the stack
             // goes on to (3,2), and the new army takes the lower-left square it left.
             put(6, 2, 2, 3);
             auto stack = put(3, 2, 3, 5);
             auto fresh = put(1, 2, 2, 1);
             return std::vector<std::pair<int, Square>>{{stack[0], {3, 2}}, {fresh[0], {2, 3}}};
         }},
        {"armies of no group fill the upper-left, upper-right, lower-right, lower-left in turn",
         [] {
             // Ten armies split into eight and two: indices 0 to 7 fill (2,2), and 8 and 9 go on
             // to (3,2).
             auto rest = put(10, 3, 3, 0);
             return std::vector<std::pair<int, Square>>{{rest[0], {2, 2}}, {rest[7], {2, 2}}, {rest[8], {3, 2}},
                                                        {rest[9], {3, 2}}};
         }},
        {"new armies beyond the room of the four squares keep theirs",
         [] {
             // New armies fill in the reverse order of ungrouped ones: 0-7 lower-left, 8-15
             // lower-right, 16-23 upper-right, 24-31 upper-left. That is 32 places, so numbers 32
             // and 33 remain on (3,3).
             auto fresh = put(34, 3, 3, 1);
             return std::vector<std::pair<int, Square>>{{fresh[0], {2, 3}}, {fresh[8], {3, 3}}, {fresh[16], {3, 2}},
                                                        {fresh[24], {2, 2}}, {fresh[33], {3, 3}}};
         }},
        {"with every square full an army finding no room stays where it stands",
         [] {
             // The formula gives the squares groups 10, 11, 12 and 13, so each is a stack of its
             // own and none is taken for new or ungrouped armies.
             for (const Square s : {Square{2, 2}, {3, 2}, {2, 3}, {3, 3}}) put(8, s.x, s.y, 4 + s.x + 2 * s.y);
             auto extra = put(1, 3, 3, 0);
             auto fresh = put(1, 2, 2, 1);
             return std::vector<std::pair<int, Square>>{{extra[0], {3, 3}}, {fresh[0], {2, 2}}};
         }},
        {"another side's army and an army out of use are never moved",
         [] {
             auto foreign = put(1, 3, 3, 0, 2);
             // All three stand on the same square with group 0, so only the owner and the in-use
             // flag can explain why just one of them moves.
             auto gone = put(1, 3, 3, 0);
             auto own = put(1, 3, 3, 0);
             g.Army[gone[0]].setInUse(false);
             return std::vector<std::pair<int, Square>>{{foreign[0], {3, 3}}, {gone[0], {3, 3}}, {own[0], {2, 2}}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Armies left from the previous case would take up room on the four squares and change
        // where the next ones fit.
        g.nArmy = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        const auto want = c.prepare();
        arrangeCityArmies(city);
        for (const auto& [army, square] : want) EXPECT_EQ(at(army), square) << "army " << army;
    }
}

TEST_F(CityOrders, TheSelectionFollowsTheNewStacksAndANeutralCityIsLeftAlone) {
    auto rest = put(2, 3, 3, 0);
    msgSelectStack(0, rest[0]);
    ASSERT_EQ(gStackSelection[0].leader, rest[0]);
    arrangeCityArmies(city);
    EXPECT_EQ(at(rest[0]), (Square{2, 2}));
    EXPECT_EQ(gStackSelection[0].leader, rest[0]);
    for (int i = 0; i < gStackSelection[0].count; ++i)
        EXPECT_EQ(at(gStackSelection[0].army[i]), (Square{2, 2})) << "selected " << gStackSelection[0].army[i];
    EXPECT_TRUE(cell(2, 2).occupied());
    EXPECT_FALSE(cell(3, 3).occupied()) << "the map's bits follow the armies";

    const int neutral = addCity(8, 8, kNeutralSide);
    // Ungrouped armies on the lower-right square would go to (8,8) if the city were arranged, so
    // staying at (9,9) shows it was skipped.
    auto garrison = put(2, 9, 9, 0, kNeutralSide);
    arrangeCityArmies(neutral);
    EXPECT_EQ(at(garrison[0]), (Square{9, 9}));
}

TEST_F(CityOrders, RestackingASideArrangesEveryCityOfItsOwnOnly) {
    const int second = addCity(8, 2, 0);
    const int foreign = addCity(8, 8, 1);
    auto a = put(1, 3, 3, 0);
    auto b = put(1, 9, 3, 0);
    auto c = put(1, 9, 9, 0, 1);
    deliver(502, 0, {0});
    EXPECT_EQ(at(a[0]), (Square{2, 2}));
    EXPECT_EQ(at(b[0]), (Square{g.City[second].x, g.City[second].y}));
    EXPECT_EQ(at(c[0]), (Square{9, 9})) << "city " << foreign << " belongs to side 1";
}

// Each bargaining point takes a tenth off: 100 at 3 points costs 70. With flag bit 19 the same
// hero pays 10. Gold equal to the price is enough (120 for 120), while one short (121 against 120)
// is refused.
TEST_F(CityOrders, BuyingProductionPaysTheDiscountedPrice) {
    struct Case {
        int bargain;     // the hero's own bargaining
        uint32_t flags;  // the side's
        int cost, gold;
        int wantPaid;  // -1: refused
    } cases[] = {
        {0, 0, 100, 500, 100},          {3, 0, 100, 500, 70},
        {3, 1u << 19, 100, 500, 10},    {3, 1u << 19, 32000, 3200, 3200},
        {0, 0, 120, 120, 120},          {0, 0, 121, 120, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cost " << c.cost << " bargain " << c.bargain << " flags " << c.flags);
        g.nArmy = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        addHero(0, 5, 5, 0);
        // The effect is written whole for each case, so a bargain of 3 does not carry over into a
        // later case that wants none.
        g.Hero[0].effect[0] = EffectRecord{int16_t(c.bargain ? 12 : 0), int16_t(c.bargain), 0, {}};
        g.Side[0].flags = c.flags;
        g.ArmyType[4].price = int16_t(c.cost);
        g.Side[0].gold = c.gold;
        // Puts back the two-type list that an earlier purchase lengthened; the expected lengths of
        // 2 and 3 below count from it.
        for (int k = 0; k < 4; ++k) rec::setName(g.City[city].productionName[k], k < 2 ? g.ArmyType[k + 1].shortName : "");
        resolveCityProduction(city, 0);
        // Starting from 0 means the countdown of 2 checked below was set by the purchase.
        g.City[city].countdown = 0;
        msgBuyCityProduction(city, 0, 4, 3, 0);
        EXPECT_EQ(g.Side[0].gold, c.gold - std::max(c.wantPaid, 0));
        if (c.wantPaid < 0) {
            EXPECT_EQ(g.City[city].listLength, 2);
            continue;
        }
        ASSERT_EQ(g.City[city].listLength, 3) << "the free slot takes it";
        // productionType is a place in the list, not a type. The mask leaves the number within a
        // side's block of 16 types.
        EXPECT_EQ(g.City[city].list[g.City[city].productionType] & 15, 4) << "it is built at once";
        EXPECT_EQ(g.City[city].countdown, 2);
    }
}

TEST_F(CityOrders, ATypeBoughtOverSlotTwoOfAFullCity) {
    // Build times for types 0 to 5 become 1, 2, 3, 4, 5, 1. Type 5 therefore ties with type 0 and
    // sorts ahead of type 1.
    for (int t = 0; t < 6; ++t) g.ArmyType[t].buildTime = uint8_t(1 + t % 5), g.ArmyType[t].price = 10;
    const auto fill = [&] {
        for (int k = 0; k < 4; ++k) rec::setName(g.City[city].productionName[k], g.ArmyType[k].shortName);
        resolveCityProduction(city, 0);
        ASSERT_EQ(std::vector<int>(g.City[city].list, g.City[city].list + 4), (std::vector<int>{0, 1, 2, 3}));
    };
    // Type 5 (build time 1) over slot 2 (type 2) sorts to the front: the
    // production under way (type 1) moves with its type, not its place.
    fill();
    msgSetCityProduction(city, 1);
    ASSERT_EQ(g.City[city].countdown, 2);
    addProductionName(city, 0, g.ArmyType[5].shortName, 2);
    // Type 2 is gone and type 5 enters at place 1, so type 1 shifts from place 1 to place 2.
    // productionType has to follow it, or the city would switch to type 5 with type 1's countdown.
    EXPECT_EQ(std::vector<int>(g.City[city].list, g.City[city].list + 4), (std::vector<int>{0, 5, 1, 3}));
    EXPECT_EQ(g.City[city].list[g.City[city].productionType], 1);
    EXPECT_EQ(g.City[city].countdown, 2);

    // Bought: slot 2's type is replaced and the new type runs at once, with
    // its own build time.
    fill();
    // Type 3 starts with a countdown of 4, so the 1 expected after the purchase can only be type
    // 5's own build time.
    msgSetCityProduction(city, 3);
    g.Side[0].gold = 1000;
    msgBuyCityProduction(city, 0, 5, 2, 0);
    EXPECT_EQ(std::vector<int>(g.City[city].list, g.City[city].list + 4), (std::vector<int>{0, 5, 1, 3}));
    EXPECT_EQ(g.City[city].list[g.City[city].productionType], 5);
    EXPECT_EQ(g.City[city].countdown, 1);
    EXPECT_EQ(g.Side[0].gold, 990);
    msgBuyCityProduction(city, 0, 5, 1, 0);
    EXPECT_EQ(g.Side[0].gold, 990) << "a type the city lists already is not sold twice";
}

TEST_F(CityOrders, HostileOrdersChangeNothing) {
    // Side 1 is player 1's; the city is side 1's.
    g.Side[1].control = kControlHuman;
    g.Side[1].netPlayer = 1;
    g.City[city].owner = 1;
    // Side 1's types start at index 16, so these are its types 1 and 2. They leave slots 2 and 3
    // free, which makes slot 2 a bad choice for production but a valid place for a purchase.
    for (int k = 0; k < 2; ++k) rec::setName(g.City[city].productionName[k], g.ArmyType[16 + k + 1].shortName);
    resolveCityProduction(city, 1);
    g.Side[1].gold = 100;
    g.ArmyType[16 + 3].price = 50;
    // At a price of 1 the gold covers type 8, so lack of money cannot be what refuses it.
    g.ArmyType[16 + 8].price = 1;
    auto armies = put(3, 3, 3, 0, 1);
    const int own = addCity(8, 8, 0);
    // The words of message 368 are city, side, type, slot and the discount the sender claims.
    struct Case {
        const char* what;
        int id, sender;
        std::initializer_list<int> words;
    } cases[] = {
        {"production of another player's city", 340, 0, {city, 0}},
        {"a slot beyond the city's list", 340, 1, {city, 2}},
        {"an option value other than 0 or 1", 500, 1, {city, 2}},
        {"an option of another player's city", 501, 0, {city, 1}},
        {"re-stacking another player's side", 502, 0, {1}},
        {"a purchase the gold does not cover", 368, 1, {city, 1, 3, 2, 9}},
        {"a purchase for another side's city", 368, 1, {own, 1, 3, 2, 0}},
        {"a purchase of type 8", 368, 1, {city, 1, 8, 2, 0}},
        {"a purchase into slot 4", 368, 1, {city, 1, 3, 4, 0}},
        {"a purchase sent in another player's name", 368, 0, {city, 1, 3, 2, 0}},
    };
    g.ArmyType[16 + 3].price = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The price depends on the word "gold" in the case's text, so rewording a case can change
        // what it tests. At 150 the side's 100 gold falls short, though the claimed discount of 9
        // would bring it down to 15. At 50 the purchase is affordable, so the refusal must have
        // another cause.
        if (c.id == 368 && std::string(c.what).find("gold") == std::string::npos) g.ArmyType[16 + 3].price = 50;
        else g.ArmyType[16 + 3].price = 150;
        // Taken after the price is set, so that the test's own change cannot show up as a
        // difference.
        const uint64_t before = computeStateDigest();
        deliver(c.id, c.sender, c.words);
        EXPECT_EQ(computeStateDigest(), before);
    }
    EXPECT_EQ(at(armies[0]), (Square{3, 3}));

    // The discount word is not believed: the price is the side's own.
    g.ArmyType[16 + 3].price = 50;
    // A discount of 10 would take off the whole price; side 1 still pays the full 50 from its 100.
    deliver(368, 1, {city, 1, 3, 2, 10});
    EXPECT_EQ(g.Side[1].gold, 50) << "discount 10 made no gold";
    // Player 1's own orders are applied.
    deliver(500, 1, {city, 1});
    EXPECT_EQ(g.City[city].extra218[kCityArrangeByte], 1);
    deliver(501, 1, {city, 1});
    EXPECT_EQ(g.City[city].extra218[kCityNoMoveByte], 1);
    // Slot -1 stops the production that the purchase above started, which brings the countdown to
    // 0.
    deliver(340, 1, {city, -1});
    EXPECT_EQ(g.City[city].countdown, 0);
    deliver(502, 1, {1});
    EXPECT_EQ(at(armies[0]), (Square{2, 2}));
}

}  // namespace
