// The stack dialog's orders as every machine applies them: ReorderStack
// (353) stores the rows' group ids and selects the stack again, ArmyTypeOrder
// (441) stores a side's 15 order values; forged messages change nothing. The
// default ranking of a side's army types and the leader it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/stack_orders.h"
#include "game/rules/stack_selection.h"
#include "game/state/army_table.h"
#include "game/state/side_sets.h"
#include "game/state/record_io.h"
#include "tests/game/world_fixture.h"

namespace {

class StackOrders : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        g.currentSide = 0;
        for (int i = 0; i < 3; ++i) stack[i] = addArmy(0, 4, 4, i);
        foreign = addArmy(1, 6, 6);
    }
    // A delivered 353 or 441 from `sender` with these bytes.
    static void deliver(int id, int sender, const uint8_t* payload, int length) {
        MsgRecord m{};
        m.id = int16_t(id);
        m.sender = int16_t(sender);
        std::memcpy(m.payload, payload, size_t(length));
        dispatchGameMessage(m, length);
    }
    // The three armies grouped 7, 7, 0 with the second picked.
    StackPanelList honestList() const {
        StackPanelList l{};
        l.count = 3;
        for (int i = 0; i < 3; ++i) l.army[i] = int16_t(stack[i]);
        l.group[0] = l.group[1] = 7;
        l.selected[1] = 1;
        return l;
    }
    static std::vector<int> groups(std::initializer_list<int> armies) {
        std::vector<int> v;
        for (int a : armies) v.push_back(g.Army[a].group);
        return v;
    }
    int stack[3] = {};
    int foreign = 0;
};

TEST_F(StackOrders, AnHonestReorderStoresTheGroupsAndSelectsThePickedArmy) {
    uint8_t bytes[60];
    packStackList(honestList(), bytes);
    deliver(353, 0, bytes, 60);
    EXPECT_EQ(groups({stack[0], stack[1], stack[2]}), (std::vector<int>{7, 7, 0}));
    const StackSelection& s = gStackSelection[0];
    EXPECT_NE(s.leader, 0);
    std::vector<int> members;
    for (int16_t id : s.army)
        if (id) members.push_back(id);
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<int>{stack[0], stack[1]})) << "the picked army's group moves";
    // The list travels little-endian whatever the machine.
    EXPECT_EQ(bytes[0], uint8_t(stack[0]));
    EXPECT_EQ(bytes[16], 7);
    EXPECT_EQ(bytes[58], 3);
}

TEST_F(StackOrders, ForgedReordersChangeNothing) {
    struct Case {
        const char* what;
        void (*forge)(StackPanelList&, int foreign);
        int sender;
    };
    const Case cases[] = {
        {"a count of 9", [](StackPanelList& l, int) { l.count = 9; }, 0},
        {"a count of 0", [](StackPanelList& l, int) { l.count = 0; }, 0},
        {"an id past g.nArmy", [](StackPanelList& l, int) { l.army[2] = int16_t(g.nArmy); }, 0},
        {"an id not in use", [](StackPanelList& l, int) { l.army[2] = 0; }, 0},
        {"a foreign army among the rows", [](StackPanelList& l, int f) { l.army[2] = int16_t(f); }, 0},
        {"a group id of 255", [](StackPanelList& l, int) { l.group[2] = 255; }, 0},
        {"a negative group id", [](StackPanelList& l, int) { l.group[0] = -3; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StackPanelList l = honestList();
        c.forge(l, foreign);
        uint8_t bytes[60];
        packStackList(l, bytes);
        deliver(353, c.sender, bytes, 60);
        EXPECT_EQ(groups({stack[0], stack[1], stack[2], foreign}), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(gStackSelection[0].leader, 0);
        EXPECT_FALSE(reorderStackAcceptable(l, c.sender));
    }
}

TEST_F(StackOrders, OnlyTheSidesOwnPlayerMayOrderIt) {
    // Side 0 is a human side of player 1: player 0 (even the host) may not
    // regroup or reorder it, player 1 may.
    g.Side[0].control = kControlHuman;
    g.Side[0].netPlayer = 1;
    const StackPanelList l = honestList();
    EXPECT_FALSE(reorderStackAcceptable(l, 0));
    EXPECT_TRUE(reorderStackAcceptable(l, 1));
    uint8_t bytes[60];
    packStackList(l, bytes);
    GameMessage m{353, 0, 60, bytes};
    msgReorderStack(m);
    EXPECT_EQ(groups({stack[0], stack[1]}), (std::vector<int>{0, 0}));
    m.sender = 1;
    msgReorderStack(m);
    EXPECT_EQ(groups({stack[0], stack[1]}), (std::vector<int>{7, 7}));

    uint8_t order[32] = {};
    order[0] = 0;
    for (int i = 0; i < 15; ++i) order[2 + 2 * i] = uint8_t(14 - i);
    GameMessage o{441, 0, 32, order};
    g.Side[0].armyTypeOrder[0] = 5;
    msgArmyTypeOrder(o);
    EXPECT_EQ(g.Side[0].armyTypeOrder[0], 5) << "another player's side";
    o.sender = 1;
    msgArmyTypeOrder(o);
    EXPECT_EQ(g.Side[0].armyTypeOrder[0], 14);
    EXPECT_EQ(g.Side[0].armyTypeOrder[14], 0);
}

TEST_F(StackOrders, ATypeOrderOutsideItsRangeIsDropped) {
    int16_t values[15];
    for (int i = 0; i < 15; ++i) values[i] = int16_t(i);
    values[3] = 15;
    for (int i = 0; i < 17; ++i) g.Side[0].armyTypeOrder[i] = int16_t(16 - i);
    sendArmyTypeOrder(0, values);
    EXPECT_EQ(g.Side[0].armyTypeOrder[3], 13) << "a value of 15 drops the whole order";
    values[3] = -1;
    sendArmyTypeOrder(0, values);
    EXPECT_EQ(g.Side[0].armyTypeOrder[3], 13);
    sendArmyTypeOrder(9, values);  // no such side
    values[3] = 3;
    sendArmyTypeOrder(0, values);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(g.Side[0].armyTypeOrder[i], i);
    EXPECT_EQ(g.Side[0].armyTypeOrder[15], 1) << "types 15 and heroes keep their values";
    EXPECT_EQ(g.Side[0].armyTypeOrder[16], 0);
}

// Types of side 0 by (build time, strength, hits); an empty short name is a
// type that is not listed.
void setType(int type, const char* shortName, int build, int strength, int hits) {
    ArmyTypeRecord& t = g.ArmyType[type];
    t = ArmyTypeRecord{};
    rec::setName(t.shortName, shortName);
    t.buildTime = uint8_t(build);
    t.strength = uint8_t(strength);
    t.hits = uint8_t(hits);
}

TEST_F(StackOrders, TheDefaultRankingOrdersByBuildTimeStrengthAndHits) {
    for (int t = 0; t < 16; ++t) g.ArmyType[t] = ArmyTypeRecord{};
    setType(0, "KNIGHT", 3, 6, 2);
    setType(1, "PIKE", 1, 2, 1);
    setType(2, "BOW", 1, 2, 2);
    setType(4, "DRAGON", 5, 9, 3);  // type 3 has no picture: not listed
    setType(5, "SCOUT", 1, 2, 1);   // equal to PIKE: stays after it
    setType(6, "OGRE", 3, 7, 1);
    for (int i = 0; i < 17; ++i) g.Side[0].armyTypeOrder[i] = int16_t(i);
    normalizeArmyTypeOrder(0);
    // PIKE, SCOUT, BOW, KNIGHT, OGRE, DRAGON; unlisted 0; 15 and 16 kept.
    const int16_t want[17] = {3, 0, 2, 0, 5, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 15, 16};
    for (int t = 0; t < 17; ++t) EXPECT_EQ(g.Side[0].armyTypeOrder[t], want[t]) << "type " << t;
    int16_t listed[15];
    ASSERT_EQ(listArmyTypesByOrder(0, listed), 6);
    EXPECT_EQ(std::vector<int>(listed, listed + 6), (std::vector<int>{1, 5, 2, 0, 6, 4}));

    // The stack's leader is the type ranked last; a hero leads every type.
    const int knight = addArmy(0, 9, 9, 0), dragon = addArmy(0, 9, 9, 4), pike = addArmy(0, 9, 9, 1);
    int count = 0;
    EXPECT_EQ(findStackLeader(9, 9, &count), dragon);
    EXPECT_EQ(count, 3);
    (void)knight, (void)pike;
    const int hero = addHero(0, 9, 9, 0);
    EXPECT_EQ(findStackLeader(9, 9, &count), hero);

    // Renumbering twice gives the same values.
    normalizeArmyTypeOrder(0);
    for (int t = 0; t < 17; ++t) EXPECT_EQ(g.Side[0].armyTypeOrder[t], want[t]) << "type " << t;
}

}  // namespace
