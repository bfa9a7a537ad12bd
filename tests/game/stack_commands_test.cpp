// Which stack commands the current side may give: the seventeen flags by the
// locked order, the selection, the leader's destination, the groups of the
// shown armies, the city or site under the leader (by the razing option) and
// the move undo; the hero menu answers none.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/screens/stack_commands.h"
#include "game/screens/stack_panel.h"
#include "game/state/move_undo.h"
#include "tests/game/world_fixture.h"

namespace {

class StackCommands : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        g.Side[0].control = -1;
        gTurnOrder.currentSide = 0;
        for (int i = 0; i < 3; ++i) a[i] = addArmy(0, 3, 3);
        rebuildMapOwnership();
    }
    void TearDown() override {
        gTurnOrder.locked = 0;
        gShownStack = ShownStack{};
        World::TearDown();
    }
    // The stack at (3, 3) selected and shown with these groups.
    void selectShown(std::vector<int> groups) {
        select(0, {a[0]});
        gShownStack = ShownStack{};
        for (size_t i = 0; i < groups.size(); ++i) {
            gShownStack.army[i] = int16_t(a[i]);
            gShownStack.group[i] = int16_t(groups[i]);
        }
        gShownStack.count = int16_t(groups.size());
    }
    static std::set<int> flagsSet() {
        const StackCommandStates s = getStackCommandStates();
        std::set<int> on;
        for (int n = 0; n < kStackCommandFlags; ++n)
            if (s[n]) on.insert(n);
        return on;
    }
    int a[3] = {};
};

TEST_F(StackCommands, TheFlagsByTheStateOfTheGame) {
    // Always with a selection: next (0), skip, hold, deselect, army screen,
    // disband, centre (1-3, 7, 13, 16), move-all and type order (14, 15).
    const std::set<int> base = {0, 1, 2, 3, 7, 13, 14, 15, 16};
    auto with = [&](std::set<int> more) {
        more.insert(base.begin(), base.end());
        return more;
    };
    struct Case {
        const char* what;
        std::function<void()> set;
        std::set<int> flags;
    } const cases[] = {
        {"nothing selected", [] {}, {0, 14, 15}},
        {"locked", [this] { selectShown({0}); gTurnOrder.locked = 1; }, {}},
        {"locked, an undo kept",
         [this] {
             selectShown({0});
             takeMoveSnapshot();
             gTurnOrder.locked = 1;
         },
         {11}},
        {"one army", [this] { selectShown({0}); }, base},
        {"no stack left to offer",
         [this] {
             selectShown({0});
             for (int id : a) g.Army[id].setWaiting(true);
         },
         {1, 2, 3, 7, 13, 14, 15, 16}},
        {"a destination",
         [this] {
             selectShown({0});
             g.Army[a[0]].destX = 6;
             g.Army[a[0]].destY = 3;
         },
         with({4, 5})},
        {"two without a group", [this] { selectShown({0, 0}); }, with({6})},
        {"two in one group", [this] { selectShown({4, 4}); }, with({9})},
        {"groups 4 4 5", [this] { selectShown({4, 4, 5}); }, with({6, 9})},
        {"groups 4 5 4: no neighbours share", [this] { selectShown({4, 5, 4}); }, with({6})},
        {"an undo", [this] { selectShown({0}); takeMoveSnapshot(); }, with({11})},
    };
    for (const Case& c : cases) {
        gStackSelection[0] = StackSelection{};
        gShownStack = ShownStack{};
        gTurnOrder.locked = 0;
        clearMoveUndo();
        for (int id : a) {
            g.Army[id].setWaiting(false);
            g.Army[id].destX = g.Army[id].destY = -1;
        }
        c.set();
        EXPECT_EQ(flagsSet(), c.flags) << c.what;
    }
}

TEST_F(StackCommands, ThePlaceUnderTheLeaderByTheRazingOption) {
    // Razing: option byte 7, bits 1-2; 4 and up lets cities be razed too.
    const int city = addCity(3, 3, 0);
    g.nSite = 1;
    g.Site[0] = SiteRecord{};
    g.Site[0].x = 3, g.Site[0].y = 6;
    struct Case {
        const char* what;
        int leaderY;  // 3 the city, 6 the site
        int razing;
        int cityStatus, siteState;
        bool raze, vector, placeInfo;
    } const cases[] = {
        {"a standing city, razing off", 3, 0, 1, 0, false, true, true},
        {"a standing city, sites only", 3, 2, 1, 0, false, true, true},
        {"a standing city, cities too", 3, 4, 1, 0, true, true, true},
        {"a standing city, value 6", 3, 6, 1, 0, true, true, true},
        {"a razed city", 3, 6, 0, 0, false, false, true},
        {"a live site, razing off", 6, 0, 1, 0, false, false, false},
        {"a live site, sites only", 6, 2, 1, 0, true, false, false},
        {"a used site, sites only", 6, 2, 1, 1, false, false, true},
    };
    for (const Case& c : cases) {
        for (int id : a) g.Army[id].y = int16_t(c.leaderY);
        rebuildMapOwnership();
        g.Options.byte[7] = uint8_t(c.razing);
        g.City[city].status = uint8_t(c.cityStatus);
        g.Site[0].state = uint8_t(c.siteState);
        select(0, {a[0]});
        const StackCommandStates s = getStackCommandStates();
        EXPECT_EQ(s[kStackRaze], c.raze) << c.what;
        EXPECT_EQ(s[kStackVectorTarget], c.vector) << c.what;
        EXPECT_EQ(s[kStackPlaceInfo], c.placeInfo) << c.what;
    }
}

TEST_F(StackCommands, TheButtonsNamesAndTheHeroMenu) {
    selectShown({4, 4});
    g.Army[a[0]].destX = 6;
    g.Army[a[0]].destY = 3;
    const StackCommandStates s = getStackCommandStates();
    EXPECT_TRUE(s.next() && s.skip() && s.hold() && s.deselect() && s.move() && s.split());
    EXPECT_FALSE(s.join());
    EXPECT_FALSE(s[-1]);
    EXPECT_FALSE(s[kStackCommandFlags]);
    // No hero in the stack and no spells: the stack popup's hero entries
    // (flags 0-3 and 8) stay off; the chronicle and hero report (4, 5) are
    // always offered.
    g.Options.byte[7] = 0;
    const HeroMenuStates h = getHeroMenuStates();
    for (int n : {0, 1, 2, 3, 8}) EXPECT_FALSE(h[n]) << n;
    EXPECT_TRUE(h[4] && h[5]);
    EXPECT_FALSE(h[HeroMenuStates::kFlags]);
}

}  // namespace
