// The stack panel's commands as the requests they send: group toggles and
// their leaders, whole-stack join and split, the slot's click zones, and
// move-all's order, skips, waits and aborts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/state/machine_context.h"
#include "game/rules/move.h"
#include "game/rules/stack_selection.h"
#include "game/screens/stack_panel.h"
#include "tests/game/world_fixture.h"

namespace {

struct Sent {
    int id;
    std::vector<int> words;  // the payload as 16-bit words
    bool operator==(const Sent&) const = default;
};
std::vector<Sent> g_sent;
// Called for each request as it is sent; the test plays the host.
void (*g_onSend)(const Sent&) = nullptr;
int g_lostArmy = 0;

int capture(MsgRecord* m) {
    Sent s{m->id, {}};
    const int n = xNetSession.deliveredLength;
    for (int i = 0; i + 1 < n; i += 2) s.words.push_back(int16_t(tavr::getU16(m->payload + i)));
    g_sent.push_back(s);
    if (g_onSend) g_onSend(s);
    return 0;
}

class StackPanel : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        g_sent.clear();
        g_onSend = nullptr;
        xNetSession.receive = capture;
        for (int i = 0; i < 4; ++i) a[i] = addArmy(0, 3, 3);
    }
    void TearDown() override {
        g_onSend = nullptr;
        World::TearDown();
    }
    // Side 0's selection of `count` armies led by slot `selected`, shown
    // with these groups.
    void show(std::vector<int> groups, int selected, int selectionCount) {
        gShownStack = ShownStack{};
        for (size_t i = 0; i < groups.size(); ++i) {
            gShownStack.army[i] = int16_t(a[i]);
            gShownStack.group[i] = int16_t(groups[i]);
            g.Army[a[i]].group = uint8_t(groups[i]);
        }
        gShownStack.count = int16_t(groups.size());
        gShownStack.selected = int16_t(selected);
        gStackSelection[0].leader = int16_t(a[selected]);
        gStackSelection[0].count = int16_t(selectionCount);
    }
    // The regroup request: (groups of the shown slots, leader army).
    static std::pair<std::vector<int>, int> regroup(const Sent& s, int count) {
        return {std::vector<int>(s.words.begin() + 10, s.words.begin() + 10 + count), s.words[18]};
    }
    int a[4] = {};
};

TEST(SlotClick, ZonesInsideTheButton) {
    struct Case {
        int x, y;
        bool selects;
    } const cases[] = {{25, 40, false}, {10, 40, true}, {35, 40, true}, {10, 36, false}, {35, 0, false},
                       {19, 37, true},  {20, 37, false}, {28, 47, false}, {29, 47, true}};
    for (const Case& c : cases) EXPECT_EQ(slotClickSelects(c.x, c.y), c.selects) << c.x << "," << c.y;
}

TEST_F(StackPanel, ToggleRemovesOrJoinsWithTheRightLeader) {
    // A second stack of side 0 elsewhere holds group 2, so the free id is 3.
    const int other = addArmy(0, 9, 9);
    g.Army[other].group = 2;
    struct Case {
        const char* what;
        std::vector<int> groups;
        int selected, selectionCount, slot;
        bool sends;
        std::vector<int> newGroups;
        int leaderSlot;
    } const cases[] = {
        {"only army of the selection", {0, 0, 0, 0}, 0, 1, 0, false, {}, 0},
        {"first of the group", {5, 5, 5, 0}, 0, 3, 0, true, {0, 5, 5, 0}, 1},
        {"later member", {5, 5, 5, 0}, 0, 3, 2, true, {5, 5, 0, 0}, 0},
        {"join an ungrouped selection", {0, 0, 0, 0}, 1, 1, 3, true, {0, 3, 0, 3}, 1},
        {"join a group", {5, 5, 0, 0}, 1, 2, 2, true, {5, 5, 5, 0}, 1},
        {"slot beyond the count", {5, 5}, 0, 2, 3, false, {}, 0},
    };
    for (const Case& c : cases) {
        g_sent.clear();
        show(c.groups, c.selected, c.selectionCount);
        toggleStackMember(c.slot);
        if (!c.sends) {
            EXPECT_TRUE(g_sent.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(g_sent.size(), 1u) << c.what;
        EXPECT_EQ(g_sent[0].id, 329) << c.what;
        const auto [groups, leader] = regroup(g_sent[0], int(c.groups.size()));
        EXPECT_EQ(groups, c.newGroups) << c.what;
        EXPECT_EQ(leader, a[c.leaderSlot]) << c.what;
    }
}

TEST_F(StackPanel, SelectingAnArmyOfTheGroupTakesItOutFirst) {
    show({5, 5, 0, 0}, 0, 2);
    selectStackArmy(1);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].id, 329);
    EXPECT_EQ(regroup(g_sent[0], 4).first, (std::vector<int>{5, 0, 0, 0}));
    EXPECT_EQ(g_sent[1], (Sent{327, {0, a[1]}}));

    g_sent.clear();
    selectStackArmy(3);  // outside the group: selected at once
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0], (Sent{327, {0, a[3]}}));
}

TEST_F(StackPanel, WholeStackJoinsAndSplits) {
    struct Case {
        const char* what;
        std::vector<int> groups;
        bool joinOnly, forceSplit, sends;
        int newGroup;
    } const cases[] = {
        {"ungrouped: join under a free id", {0, 0, 0}, false, false, true, 2},
        {"mixed: join under the leader's group", {6, 0, 6}, false, false, true, 6},
        {"all joined: split", {6, 6, 6}, false, false, true, 0},
        {"all joined, join only: nothing", {6, 6, 6}, true, false, false, 0},
        {"forced split", {6, 0, 6}, false, true, true, 0},
        {"join only beats force split", {6, 0, 6}, true, true, true, 6},
        {"one army: nothing", {0}, false, false, false, 0},
    };
    for (const Case& c : cases) {
        g_sent.clear();
        show(c.groups, 0, int(c.groups.size()));
        selectWholeStack(c.joinOnly, c.forceSplit);
        if (!c.sends) {
            EXPECT_TRUE(g_sent.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(g_sent.size(), 1u) << c.what;
        const auto [groups, leader] = regroup(g_sent[0], int(c.groups.size()));
        EXPECT_EQ(groups, std::vector<int>(c.groups.size(), c.newGroup)) << c.what;
        EXPECT_EQ(leader, a[0]) << c.what;
    }
}

class MoveAll : public StackPanel {
protected:
    void SetUp() override {
        StackPanel::SetUp();
        g.currentSide = 0;
        for (int i = 0; i < 4; ++i) {
            g.Army[a[i]].x = int16_t(2 + i);
            g.Army[a[i]].destX = g.Army[a[i]].destY = 10;
            g.Army[a[i]].setMovesLeft(12);
        }
    }
    // The host selects the army's stack when asked (SelectStack applied),
    // and ends a requested move at once (its last step releases the mover).
    static void hostSelects(const Sent& s) {
        if (s.id == 331) msgCancelMove(s.words[0], 1);
        if (s.id != 327) return;
        gStackSelection[0] = StackSelection{};
        gStackSelection[0].leader = int16_t(s.words[1]);
        gStackSelection[0].army[0] = int16_t(s.words[1]);
        gStackSelection[0].count = 1;
    }
    static const std::vector<Sent>& requests() { return g_sent; }
};

TEST_F(MoveAll, MovesTheSelectionThenEveryStackWithADestinationFromTheHighestIndex) {
    g.Army[a[1]].setMovesLeft(5);      // too few moves left
    g.Army[a[2]].destX = -1;           // no destination
    gStackSelection[0].leader = int16_t(a[0]);
    gStackSelection[0].army[0] = int16_t(a[0]);
    gStackSelection[0].count = 1;
    g_onSend = hostSelects;
    moveAllStacks();
    EXPECT_EQ(requests(), (std::vector<Sent>{{331, {0}}, {327, {0, a[3]}}, {331, {0}}}));
}

TEST_F(MoveAll, AnArmyThatAlreadyLeadsMovesWithoutASelection) {
    g.Army[a[0]].destX = g.Army[a[1]].destX = g.Army[a[2]].destX = -1;
    gStackSelection[0].leader = int16_t(a[3]);
    gStackSelection[0].count = 0;  // the selection itself does not count
    g_onSend = hostSelects;
    moveAllStacks();
    EXPECT_EQ(requests(), (std::vector<Sent>{{331, {0}}}));
}

TEST_F(MoveAll, AnArmyDeletedWhileItsSelectionWaitsIsDropped) {
    g.Army[a[0]].destX = g.Army[a[1]].destX = -1;
    g_lostArmy = a[3];
    g_onSend = [](const Sent& s) {
        if (s.id == 327 && s.words[1] == g_lostArmy) {
            g.Army[s.words[1]].setInUse(false);  // lost before the host selected it
            return;
        }
        hostSelects(s);
    };
    moveAllStacks();
    EXPECT_EQ(requests(), (std::vector<Sent>{{327, {0, a[3]}}, {327, {0, a[2]}}, {331, {0}}}));
}

TEST_F(MoveAll, AnAbortFromOutsideStopsTheSequence) {
    g_onSend = [](const Sent& s) {
        hostSelects(s);
        if (s.id == 331) abortMoveAll(0);
    };
    moveAllStacks();
    EXPECT_EQ(requests(), (std::vector<Sent>{{327, {0, a[3]}}, {331, {0}}}));

    g_sent.clear();
    g_onSend = [](const Sent& s) {
        hostSelects(s);
        if (s.id == 331) abortMoveAll(1);  // keep
    };
    gStackSelection[0] = StackSelection{};
    moveAllStacks();
    EXPECT_EQ(g_sent.size(), 8u);
}

}  // namespace

namespace {

TEST_F(MoveAll, AStackFoundStrandedWhenSelectedStopsTheSequence) {
    // The highest stack stands on water without a ship: selecting it loses
    // it, and move-all goes no further.
    paint(g.Army[a[3]].x, g.Army[a[3]].y, g.Army[a[3]].x, g.Army[a[3]].y, testenv::kWater);
    g_onSend = [](const Sent& s) {
        if (s.id == 327) msgSelectStack(s.words[0], s.words[1]);  // the rules' own selection
        else hostSelects(s);
    };
    moveAllStacks();
    EXPECT_EQ(requests(), (std::vector<Sent>{{327, {0, a[3]}}}));
    EXPECT_FALSE(g.Army[a[3]].inUse());
    EXPECT_TRUE(g.Army[a[2]].inUse());
}

TEST_F(MoveAll, ASelectionNeverAppliedEndsItsWaitAndTheSequenceGoesOn) {
    g.Army[a[0]].destX = g.Army[a[1]].destX = -1;
    moveAllStacks();  // no host answers: every wait ends at its bound
    EXPECT_EQ(requests(), (std::vector<Sent>{{327, {0, a[3]}}, {327, {0, a[2]}}}));
}

}  // namespace

namespace {

bool g_moving = false;
int g_movesEnded = 0;

TEST_F(MoveAll, EachStackWalksToTheEndOfItsMoveBeforeTheNextIsSelected) {
    // The host steps whichever stack the side has selected: a selection
    // sent while a move runs would take the rest of that move over.
    g.Army[a[0]].destX = g.Army[a[1]].destX = -1;
    g_moving = false;
    g_movesEnded = 0;
    g_onSend = [](const Sent& s) {
        if (s.id == 331) {
            g_moving = true;  // the steps come at the host's next ticks
            return;
        }
        EXPECT_FALSE(g_moving) << "a selection sent while a move runs";
        hostSelects(s);
    };
    gMachine.pump = [] {
        if (!g_moving) return;
        g_moving = false;
        ++g_movesEnded;
        msgCancelMove(0, 1);
    };
    moveAllStacks();
    gMachine.pump = nullptr;
    EXPECT_EQ(requests(), (std::vector<Sent>{{327, {0, a[3]}}, {331, {0}}, {327, {0, a[2]}}, {331, {0}}}));
    EXPECT_EQ(g_movesEnded, 2);
}

}  // namespace

namespace {

TEST_F(StackPanel, TheShownStackIsEveryArmyOnTheLeadersSquare) {
    // Two of the four armies on (3, 3) move together and are selected; the
    // panel shows all four, so the other two can be clicked into the group.
    g.currentSide = 0;
    g.Army[a[0]].group = g.Army[a[1]].group = 5;
    selectStack(0, a[1], false, false, false, false);
    ASSERT_EQ(gStackSelection[0].count, 2);
    fillShownStack(0);
    ASSERT_EQ(gShownStack.count, 4);
    EXPECT_EQ(gShownStack.army[gShownStack.selected], gStackSelection[0].leader);
    std::vector<int> shown(gShownStack.army, gShownStack.army + 4);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{a[0], a[1], a[2], a[3]}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gShownStack.group[i], g.Army[gShownStack.army[i]].group);

    fillShownStack(1);
    EXPECT_EQ(gShownStack.count, 0) << "only the current side's stack is shown";
    gStackSelection[0] = StackSelection{};
    fillShownStack(0);
    EXPECT_EQ(gShownStack.count, 0) << "nothing selected";
}

}  // namespace
