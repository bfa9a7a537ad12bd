// The vectoring screens' gestures on one machine: the exact SetCityVector
// messages a press, drag and release send, the two ways of moving every line
// that ends in a city, cancelling every line 100 ms apart, and the target a
// pointer picks and what a click on it sends or says.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/platform/clock.h"
#include "game/rules/message_senders.h"
#include "game/screens/status_line.h"
#include "game/screens/vector_screens.h"
#include "game/state/machine_context.h"
#include "tests/game/world_fixture.h"

namespace {

// Drives the vectoring screens' functions with city indexes and map positions in place of a
// pointer, and checks the messages that result. The fixture hangs vsObserve on gMachine.observer;
// it files each message 342 in g_vsSent and counts the 448s in g_vsStacks, and the tests compare
// the list with the expected one, order included. These globals and the move-all switch outlive a
// test, so SetUp resets them, and TearDown takes the observer off. A Sent carries its time, but
// equality ignores it, so expected entries write 0 there.
struct Sent {
    int city, target;
    uint64_t at;
    bool operator==(const Sent& o) const { return city == o.city && target == o.target; }
};
std::vector<Sent> g_vsSent;
int g_vsStacks = 0;

void vsObserve(int id, int, const uint8_t* p, int) {
    // Both fields are 16 bits wide, city first; the cast to int16_t turns 0xFFFF into the -1 that
    // stands for no target.
    if (id == 342) g_vsSent.push_back({int16_t(tavr::getU16(p)), int16_t(tavr::getU16(p + 2)), plat::clock().ms()});
    if (id == 448) ++g_vsStacks;
}

std::ostream& operator<<(std::ostream& os, const Sent& s) { return os << "(" << s.city << "," << s.target << ")"; }

class VectorScreens : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        g.Side[0].control = kControlHuman;
        // The case tables write cities as bare numbers, so this order matters: a is 0, b 1, c 2
        // and foreign 3.
        a = addCity(1, 1, 0);
        b = addCity(6, 1, 0);
        c = addCity(11, 1, 0);
        foreign = addCity(1, 8, 1);
        for (int i = 0; i < g.nCity; ++i) g.City[i].destination = 255;
        g_vsSent.clear();
        g_vsStacks = 0;
        gMachine.observer = vsObserve;
        setVectorMoveAll(false);
        resetStatusLine();
    }
    void TearDown() override {
        gMachine.observer = nullptr;
        World::TearDown();
    }
    // Writes the destination directly, so that preparing a case puts nothing in g_vsSent.
    void aim(int from, int to) { g.City[from].destination = uint8_t(to); }
    // Gives the stored 255, no line, as -1, the form the messages use.
    int target(int city) const { return g.City[city].destination == 255 ? -1 : g.City[city].destination; }
    std::vector<Sent> sent() const { return g_vsSent; }
    int a = 0, b = 0, c = 0, foreign = 0;
};

TEST_F(VectorScreens, PressDragAndReleaseSendExactlyTheLinesTheyChange) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> before;  // city -> target
        // In the long drag case city 0 starts without a line, so the press sends nothing. The
        // first drag to 1 sends target 1 and its repeat nothing, 2 sends 2, back on 0 sends -1
        // once, and the release on 1 sends 1 again.
        std::vector<std::pair<char, int>> gestures;  // p press, d drag, r release; city index or -1
        std::vector<Sent> want;
    } cases[] = {
        {"a press clears a line; releasing on the same city leaves it clear", {{0, 1}}, {{'p', 0}, {'r', 0}}, {{0, -1, 0}}},
        {"a release on another city sets it", {}, {{'p', 0}, {'r', 2}}, {{0, 2, 0}}},
        {"the line follows the drag, back to the source clears it",
         {},
         {{'p', 0}, {'d', 1}, {'d', 1}, {'d', 2}, {'d', 0}, {'d', 0}, {'r', 1}},
         {{0, 1, 0}, {0, 2, 0}, {0, -1, 0}, {0, 1, 0}}},
        {"a release where the drag already set the line sends nothing more", {}, {{'p', 0}, {'d', 2}, {'r', 2}}, {{0, 2, 0}}},
        {"a press beside every city, then a release, sends nothing", {{0, 1}}, {{'p', -1}, {'r', 2}}, {}},
        {"a drag without a press sends nothing", {}, {{'d', 1}, {'r', 1}}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (int i = 0; i < g.nCity; ++i) g.City[i].destination = 255;
        for (auto [from, to] : k.before) aim(from, to);
        g_vsSent.clear();
        for (auto [kind, city] : k.gestures) {
            if (kind == 'p') vectorOverviewPress(city);
            else if (kind == 'd') vectorOverviewDrag(city);
            else vectorOverviewRelease(city);
        }
        EXPECT_EQ(sent(), k.want);
    }
}

TEST_F(VectorScreens, MoveAllByTwoClicksMovesTheLinesAndSwitchesItselfOff) {
    aim(b, a);
    aim(c, a);
    setVectorMoveAll(true);
    vectorOverviewPress(a);  // the city the lines end in
    vectorOverviewRelease(a);
    EXPECT_TRUE(sent().empty());
    vectorOverviewPress(b);  // the new end, which loses its own line
    vectorOverviewRelease(b);
    // Both lines ended in a. The one from c now ends in b; b's own would end in itself, so it gets
    // a single -1 message instead.
    const std::vector<Sent> want = {{b, -1, 0}, {c, b, 0}};
    EXPECT_EQ(sent(), want);
    EXPECT_FALSE(vectorMoveAll());
    EXPECT_EQ(target(b), -1);
    EXPECT_EQ(target(c), b);
    // Two presses on the same city start over.
    setVectorMoveAll(true);
    vectorOverviewPress(b);
    vectorOverviewPress(b);
    // The second press on b dropped the first choice, so this one only picks a new start.
    // Otherwise c's line, which ends in b, would move to a and add a message.
    vectorOverviewPress(a);
    EXPECT_EQ(sent(), want);
}

TEST_F(VectorScreens, MoveAllByDraggingMovesTheLinesClearsSelfTargetsAndStaysOn) {
    aim(b, a);
    aim(c, a);
    setVectorMoveAll(true);
    vectorOverviewPress(a);
    vectorOverviewDrag(c);
    vectorOverviewRelease(c);
    // Dragging first moves both lines to c, even c's own, and then clears that self target with a
    // third message.
    const std::vector<Sent> want = {{b, c, 0}, {c, c, 0}, {c, -1, 0}};
    EXPECT_EQ(sent(), want);
    EXPECT_TRUE(vectorMoveAll());
    EXPECT_EQ(target(b), c);
    EXPECT_EQ(target(c), -1);
}

TEST_F(VectorScreens, CancelAllTouchesOnlyTheSidesStandingCitiesAHundredMillisecondsApart) {
    const int razed = addCity(11, 8, 0, 0);
    aim(a, b);
    aim(b, c);
    aim(razed, a);
    aim(foreign, foreign);
    vectorOverviewCancelAll();
    // City c is the side's too but has no line, so no message is sent for it.
    const std::vector<Sent> want = {{a, -1, 0}, {b, -1, 0}};
    ASSERT_EQ(sent(), want);
    EXPECT_GE(g_vsSent[1].at - g_vsSent[0].at, 100u);
    EXPECT_EQ(target(razed), a);
    EXPECT_EQ(target(foreign), foreign);
}

TEST_F(VectorScreens, TheTargetIsAForeignCityOnlyWhenClearlyCloser) {
    // Own cities at (1,1), (6,1), (11,1); the foreign city at (1,8).
    struct Case {
        // Distance here is the larger of the x and y differences. At (5,7) all three own cities
        // are 6 away and the lowest index, 0, is wanted; the foreign city is max(4, 1) = 4 away,
        // more than 6 / 2 = 3.
        int x, y;
        int want;
        const char* what;
    } cases[] = {
        {1, 11, 3, "own 10 away, foreign 3: 3 <= 10 / 2"},
        {4, 7, 3, "own 6 away, foreign 3: 3 <= 6 / 2"},
        {5, 7, 0, "own 6 away, foreign 4: the own city"},
        {6, 2, 1, "on an own city"},
    };
    for (const Case& k : cases) EXPECT_EQ(chooseVectorTarget(k.x, k.y, 0), k.want) << k.what;
    // An own city more than 15 away loses to any nearer foreign city.
    g.nCity = 0;
    addCity(0, 0, 0);
    addCity(20, 0, 1);
    makeMap(40, 12);
    EXPECT_EQ(chooseVectorTarget(21, 3, 0), 1) << "own 21 away, foreign 3";
    EXPECT_EQ(chooseVectorTarget(12, 3, 0), 0) << "own 12 away, foreign 8";
}

TEST_F(VectorScreens, AClickSendsTheStackOnlyToAnotherStandingCityOfTheSide) {
    const int razed = addCity(11, 8, 0, 0);
    // The army stands at a's own position, which is why a click on a sends nothing while c takes
    // the stack.
    const int army = addArmy(0, 1, 1);
    select(0, {army});
    openVectorTargetScreen();  // no screen in this test: it keeps its origin
    struct Case {
        int city, text;
        bool sends;
    } cases[] = {{a, 472, false}, {razed, 473, false}, {foreign, 474, false}, {c, 470, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        resetStatusLine();
        // The counter runs on through the loop, so each case looks at its own increase.
        const int before = g_vsStacks;
        vectorTargetClick(k.city);
        EXPECT_EQ(g_vsStacks - before, k.sends ? 1 : 0);
        EXPECT_EQ(statusMessage(0), xTextTable.xGetText(k.text, 0));
    }
}

}  // namespace
