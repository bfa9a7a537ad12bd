// Stack selection: the next stack's search and its passes, held groups,
// the display order's keys, the status panel's groups, the view range and
// the move modes, and the selection messages through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/message_senders.h"
#include "game/rules/turn_calls.h"
#include "game/rules/stack_selection.h"
#include "game/state/data_dir.h"
#include "game/state/pictures.h"
#include "game/state/side_sets.h"
#include "tests/support/recording_pictures.h"
#include "tests/game/world_fixture.h"

namespace {

// Fixture for the selection tests. Besides the world record it resets two globals the tests depend
// on: the square each side's next search measures from, and the turn-call control. Left changed,
// either would carry over into the test that runs next.
class Selection : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        for (int s = 0; s < kSides; ++s) gLastSelectionSquare[s] = {0, 0};
    }
    void TearDown() override {
        gTurnCalls = TurnCallControl{};
        World::TearDown();
    }
    // Lists the army ids of a side's selection in slot order. A zero slot is empty and is skipped,
    // so the size of the result is the number of selected armies.
    static std::vector<int> members(int side) {
        std::vector<int> v;
        for (int16_t id : gStackSelection[side].army)
            if (id) v.push_back(id);
        return v;
    }
};

// Distance here is the sum of the x and y differences, as in (5,5) to (12,10): 7 + 5 = 12. The
// waiting army, the held army and the other side's army each stand one square away, so any of them
// would win if the search did not leave it out.
TEST_F(Selection, TheNextStackIsTheNearestUnvisitedAndANewPassStartsFromTheNearestVisited) {
    gLastSelectionSquare[0] = {5, 5};
    int here = addArmy(0, 5, 5);   // on the last square: counts as 9000 away
    int far = addArmy(0, 12, 10);  // 12 away
    int near = addArmy(0, 7, 6);   // 3 away
    int tie = addArmy(0, 4, 7);    // 3 away too, a higher slot: found first
    int waiting = addArmy(0, 5, 6);
    g.Army[waiting].setWaiting(true);
    int held = addArmy(0, 6, 5);
    g.Army[held].setActive(false);
    addArmy(1, 5, 4);  // another side's

    // The second argument set to true asks for the answer without moving the last square or
    // clearing marks, which the checks after each peek confirm.
    EXPECT_EQ(findNextStack(0, true), tie);
    EXPECT_EQ(gLastSelectionSquare[0].x, 5) << "peeking moves nothing";
    std::vector<int> picked;
    // From (5,5) the pick is tie at 3. From (4,7), here is 3 away, near 4 and far 11. Back on
    // (5,5), near at 3 beats far at 12, and far is left for last. Measured from (5,5) throughout,
    // the order would be different.
    for (int i = 0; i < 4; ++i) {
        int a = findNextStack(0, false);
        picked.push_back(a);
        // Marking the pick takes it out of the unvisited candidates; without the mark an earlier
        // pick could come back once the last square has moved away from it.
        g.Army[a].setVisited(true);
    }
    // Each pick measures from the square of the one before.
    EXPECT_EQ(picked, (std::vector<int>{tie, here, near, far}));
    // Every candidate visited: the nearest visited one wins (the army on the
    // last square counting as far away) and a new pass begins.
    EXPECT_EQ(findNextStack(0, true), near);
    // Finding the start of a new pass by peeking must leave the marks alone. The last square is
    // now (12,10), from which near is 9 away, tie 11 and here 12.
    EXPECT_TRUE(g.Army[near].visited());
    int again = findNextStack(0, false);
    EXPECT_EQ(again, near);
    // Taking the pick clears the marks of the whole pass, the chosen army's included, so the
    // caller has to mark it again.
    for (int a : {here, far, near, tie}) EXPECT_FALSE(g.Army[a].visited()) << a;
    // Side 2 has no armies, and 0 stands for no stack found.
    EXPECT_EQ(findNextStack(2, false), 0);
}

// Selecting one army brings in the armies of its group on the square. Holding then gives the group
// number 1 and makes its armies inactive, and a later selection has to undo both, or the search
// for the next stack would go on passing them over.
TEST_F(Selection, HoldingGivesGroupOneAndSelectingAgainGivesAFreshGroup) {
    int a = addArmy(0, 3, 3), b = addArmy(0, 3, 3), c = addArmy(0, 3, 3);
    addArmy(0, 3, 3);  // not in the group
    for (int id : {a, b, c}) g.Army[id].group = 5;
    selectStack(0, a, false, false, false, false);
    EXPECT_EQ(members(0).size(), 3u);
    msgHoldStack(0);
    for (int id : {a, b, c}) {
        EXPECT_EQ(int(g.Army[id].group), 1) << id;
        EXPECT_FALSE(g.Army[id].active()) << id;
    }
    // Selecting through b instead of a shows that any member brings the group. The new number is
    // 2, different both from the held group's 1 and from the 0 a lone army gets.
    selectStack(0, b, false, false, false, false);
    EXPECT_EQ(members(0).size(), 3u);
    for (int id : {a, b, c}) EXPECT_EQ(int(g.Army[id].group), 2) << id;
    for (int id : {a, b, c}) EXPECT_TRUE(g.Army[id].active()) << "selected armies are active again";

    // An army selected by itself does not get a fresh number: its held group 1 becomes 0.
    int lone = addArmy(0, 9, 9);
    g.Army[lone].group = 1;
    selectStack(0, lone, false, false, false, false);
    EXPECT_EQ(int(g.Army[lone].group), 0);
}

// The order goes by group, then by the side's value for the army type, then by bonus, the higher
// value first each time. Type 1 has the value 5 and type 0 the value 1, so type 1 goes ahead
// although the list may name it second.
TEST_F(Selection, TheDisplayOrderKeys) {
    g.Side[0].armyTypeOrder[0] = 1;
    g.Side[0].armyTypeOrder[1] = 5;
    g.Side[0].armyTypeOrder[kHeroArmyType] = 5;
    // Where the group or the type decides, the later keys favour the other army. In the second
    // case A wins on type order 5 against 1 although B has bonus 7 against 0, so comparing the
    // keys in another sequence would fail.
    struct Case {
        const char* what;
        int groupA, typeA, bonusA;
        int groupB, typeB, bonusB;
        bool aFirst;
    } cases[] = {
        {"higher group first", 3, 0, 0, 2, 1, 7, true},
        {"then the type order", 2, 1, 0, 2, 0, 7, true},
        {"then the bonus", 2, 0, 3, 2, 0, 1, true},
        {"all equal keeps the list", 2, 0, 0, 2, 0, 0, true},
        {"a lower group behind", 0, 1, 7, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty army table, so armies of earlier cases cannot take part.
        std::memset(g.Army, 0, sizeof g.Army);
        g.nArmy = 0;
        int a = addArmy(0, 2, 2, c.typeA), b = addArmy(0, 2, 2, c.typeB);
        g.Army[a].group = uint8_t(c.groupA);
        g.Army[a].setBonus(c.bonusA);
        g.Army[b].group = uint8_t(c.groupB);
        g.Army[b].setBonus(c.bonusB);
        int16_t list[2] = {int16_t(a), int16_t(b)};
        orderArmies(0, 2, list, false);
        EXPECT_EQ(list[0], c.aFirst ? a : b);
    }
    // Heroes: the quest's hero first, then the more experienced.
    std::memset(g.Army, 0, sizeof g.Army);
    g.nArmy = 0;
    int h1 = addHero(0, 2, 2, 1), h2 = addHero(0, 2, 2, 2), h3 = addHero(0, 2, 2, 3);
    g.Hero[1].experience = 10;
    g.Hero[2].experience = 300;
    g.Hero[3].experience = 50;
    int16_t list[3] = {int16_t(h1), int16_t(h2), int16_t(h3)};
    // The three heroes share a type and differ in experience: 300, 50 and 10 give h2, h3, h1.
    orderArmies(0, 3, list, false);
    EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int>{h2, h3, h1}));
    g.Quest[0].active = 1;
    // The quest names its hero by army id, not by hero number. That puts h1 first in spite of its
    // 10 experience, while the other two stay in order of experience.
    g.Quest[0].heroArmy = int16_t(h1);
    orderArmies(0, 3, list, false);
    EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int>{h1, h2, h3}));
}

// The list covers the armies on the selection's square, selected or not. Its group column numbers
// the runs of equal groups from 0 downwards and does not repeat the stored group values.
TEST_F(Selection, ThePanelListNumbersGroupRunsAndMarksTheSelection) {
    // listSelectedStack is given no side, so the current side has to be set before it is called.
    g.currentSide = 0;
    int a = addArmy(0, 4, 4), b = addArmy(0, 4, 4), c = addArmy(0, 4, 4), d = addArmy(0, 4, 4);
    g.Army[a].group = 7;
    g.Army[b].group = 7;
    g.Army[c].group = 3;
    g.Army[d].group = 0;
    selectStack(0, b, false, false, false, false);
    StackPanelList p;
    listSelectedStack(p);
    EXPECT_EQ(int(p.count), 4);
    EXPECT_EQ(std::vector<int>(p.army, p.army + 4), (std::vector<int>{a, b, c, d}));
    // a and b form run 0, c run 1 and d run 2. The entry after the last army holds -1 as an end
    // mark, so the column needs one more place than there are armies.
    EXPECT_EQ(std::vector<int>(p.group, p.group + 5), (std::vector<int>{0, 0, 1, 2, -1}));
    EXPECT_EQ(std::vector<int>(p.firstOfGroup, p.firstOfGroup + 4), (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(std::vector<int>(p.selected, p.selected + 4), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(int(p.firstSelected), 0);
    // A selected army of a lower group than the one before it moves up.
    selectStack(0, d, false, false, false, false);
    listSelectedStack(p);
    EXPECT_EQ(std::vector<int>(p.army, p.army + 4), (std::vector<int>{a, b, d, c}));
    EXPECT_EQ(std::vector<int>(p.selected, p.selected + 4), (std::vector<int>{0, 0, 1, 0}));
    // firstSelected is a position in the list and not an army id: d now stands third, at position
    // 2.
    EXPECT_EQ(int(p.firstSelected), 2);
    msgDeselectStack(0);
    listSelectedStack(p);
    // With nothing selected the list is empty, although the four armies still stand on the square.
    EXPECT_EQ(int(p.count), 0);
}

// The range is the best view in the stack, with 2 added for a computer side, kept between 1 and 7.
// Computer views 2 and 3 give 3 + 2 = 5, while a computer view of 7 gives 9 and is cut to 7.
TEST_F(Selection, TheViewRange) {
    struct Case {
        const char* what;
        int control;
        std::vector<int> views;
        int heroItemView;  // opcode 23 on a hero's item; -1 no hero
        int want;
    } cases[] = {
        {"computer: best view + 2", 0, {2, 3}, -1, 5},
        {"human: the view itself", kControlHuman, {2, 3}, -1, 3},
        {"never below 1", kControlHuman, {0}, -1, 1},
        {"never above 7", 0, {7}, -1, 7},
        {"a hero's item adds to its view", kControlHuman, {1}, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g.Army, 0, sizeof g.Army);
        g.nArmy = 0;
        g.nItem = 0;
        g.Side[0].control = int16_t(c.control);
        for (int v : c.views) g.Army[addArmy(0, 6, 6)].setView(v);
        // The hero's own view of 1 and the item's operand of 3 make 4, more than the 1 of the army
        // beside it. The item must be given to the hero, since its effect counts for the one who
        // carries it.
        if (c.heroItemView >= 0) {
            int h = addHero(0, 6, 6, 2);
            g.Army[h].setView(1);
            int item = addItem("lens");
            giveItem(item, 2);
            g.Item[item].effect[0].opcode = 23;
            g.Item[item].effect[0].operand1 = int16_t(c.heroItemView);
        }
        // Select every army on the square.
        StackSelection& s = gStackSelection[0];
        // The selection is filled by hand, with zero in the slots past the last army, so that
        // updateStackSelection alone works out the range from the list.
        s = StackSelection{};
        int16_t there[8];
        int n = findArmiesAt(6, 6, there);
        for (int i = 0; i < 8; ++i) s.army[i] = i < n ? there[i] : 0;
        updateStackSelection(0, -1, -1);
        EXPECT_EQ(int(s.viewRange), c.want);
    }
}

// Mode 2 is flight and comes with no flags; mode 1 is movement on the ground, with flags merged
// from the armies. Kind 1 adds 0x02 and kind 2 adds 0x01, the reverse of what their numbers
// suggest, and kind 3 adds both: 0x20 + 0x03 = 0x23.
TEST_F(Selection, TheMoveModes) {
    // Army types of side 0 by movement kind: 0 walks, 1 and 2 the special
    // terrains, 3 both, 4 flies.
    for (int t = 0; t < 5; ++t) g.ArmyType[t].moveKind = uint8_t(t);
    // The values 0 to 4 are also the army types given to addArmy, whose movement kinds were set to
    // match. Those from 10 up are no army types and are turned into heroes or a flagged army in
    // the loop.
    enum Kind { W = 0, K1 = 1, K2 = 2, K3 = 3, F = 4, Hero = 10, FlyingHero = 11, T15 = 12 };
    struct Case {
        const char* what;
        std::vector<int> armies;
        int mode, flags;
    } cases[] = {
        {"walkers", {W, W}, 1, 0x20},
        {"flyers", {F, F}, 2, 0},
        {"a flyer and a walker", {F, W}, 1, 0x20},
        {"a flyer carries a hero", {F, Hero}, 2, 0},
        {"a hero that flies by itself", {FlyingHero, W}, 2, 0},
        {"movement kind 1", {K1, W}, 1, 0x22},
        {"movement kind 2", {K2}, 1, 0x21},
        {"movement kind 3", {K3}, 1, 0x23},
        {"the side's type 15 alone", {T15}, 1, 0x08},
        {"type 15 and a walker", {T15, W}, 1, 0x28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g.Army, 0, sizeof g.Army);
        g.nArmy = 0;
        StackSelection& s = gStackSelection[0];
        s = StackSelection{};
        int n = 0;
        for (int k : c.armies) {
            int id;
            if (k == Hero || k == FlyingHero) {
                // The hero number is the army's place in the stack, which keeps heroes of one case
                // apart.
                id = addHero(0, 3, 3, n);
                if (k == FlyingHero) g.Hero[n].second = 0x01;
            } else if (k == T15) {
                // The army's type is 0, an ordinary walker; flag 3 is what changes the result from
                // 0x20 to 0x08. Beside a real walker both bits appear, giving 0x28.
                id = addArmy(0, 3, 3, 0);
                g.Army[id].setFlag(3, true);
            } else {
                id = addArmy(0, 3, 3, k);
            }
            s.army[n++] = int16_t(id);
        }
        updateStackSelection(0, -1, -1);
        EXPECT_EQ(int(s.moveMode), c.mode);
        EXPECT_EQ(int(s.moveFlags), c.flags);
        EXPECT_EQ(int(s.count), n);
        // The selection was cleared beforehand, so a leader here was chosen by
        // updateStackSelection.
        EXPECT_NE(int(s.leader), 0);
    }
}

// From (0,0) army a is 4 away and b 18, so a is selected first. Skipping and holding each change
// the selected army and then move on to the next stack without another request.
TEST_F(Selection, TheMessagesSelectSkipHoldAndRegroup) {
    g.currentSide = 0;
    gLastSelectionSquare[0] = {0, 0};
    int a = addArmy(0, 2, 2), b = addArmy(0, 9, 9);
    sendRequestSelectNextStack(0);  // the host answers SelectNextStack
    EXPECT_EQ(gStackSelection[0].leader, a);
    sendRequestSkipStack(0);
    EXPECT_TRUE(g.Army[a].waiting());
    EXPECT_EQ(gStackSelection[0].leader, b);
    sendRequestHoldStack(0);
    EXPECT_EQ(int(g.Army[b].group), 1);
    EXPECT_FALSE(g.Army[b].active());
    EXPECT_EQ(gStackSelection[0].leader, 0) << "nothing active and not waiting is left";

    int c = addArmy(0, 2, 2);
    int armies[2] = {a, c}, groups[2] = {9, 9};
    // The last argument names the army to select after the regrouping; its new group comes with
    // it, so both armies on the square are selected.
    sendRequestRegroupArmies(0, 2, armies, groups, c);
    EXPECT_EQ(int(g.Army[a].group), 9);
    EXPECT_EQ(int(g.Army[c].group), 9);
    EXPECT_EQ(members(0).size(), 2u);

    // A count beyond its list, or an army not in use, changes nothing.
    int bad[2] = {a, 999}, badGroups[2] = {4, 4};
    // The first entry is valid, yet a keeps group 9: the whole list is checked before any army is
    // changed, so a bad entry cannot leave half a regrouping behind.
    sendRequestRegroupArmies(0, 2, bad, badGroups, a);
    EXPECT_EQ(int(g.Army[a].group), 9);
    int16_t wideArmies[9] = {}, wideGroups[9] = {};
    // Calling the handler directly tests its own limit on the count. Nine is one more than the
    // eight armies a stack can hold, and the arrays have nine entries so that the call itself
    // stays within them.
    msgRegroupArmies(0, 9, wideArmies, wideGroups, a);
    EXPECT_EQ(int(g.Army[a].group), 9);

    sendDeselectStack(0);
    EXPECT_EQ(gStackSelection[0].leader, 0);
    sendRequestSelectStack(0, a);
    // The test asks only for some leader, since c shares group 9 with a and may be the one that
    // leads.
    EXPECT_EQ(gStackSelection[0].leader != 0, true);

    // A destination for the selection; without a path search yet, it is
    // cleared again.
    sendSetStackDestination(0, 12, 8);
    EXPECT_EQ(int(g.Army[a].destX), -1);
    EXPECT_EQ(gStackSelection[0].stepCount, 0);
}

TEST_F(Selection, ResetAtTurnStartClearsMarksAndMeasuresFromTheCapital) {
    int cap = addCity(10, 4, 0);
    g.Side[0].capital = int16_t(cap);
    int a = addArmy(0, 2, 2);
    g.Army[a].setVisited(true);
    g.Army[a].setWaiting(true);
    // The selection is written by hand, so the reset has a leader and a count to clear as well as
    // the army's marks.
    gStackSelection[0].leader = int16_t(a);
    gStackSelection[0].count = 1;
    resetStackSelections();
    EXPECT_EQ(gStackSelection[0].leader, 0);
    EXPECT_FALSE(g.Army[a].visited());
    EXPECT_FALSE(g.Army[a].waiting());
    EXPECT_EQ(gLastSelectionSquare[0].x, 10);
    EXPECT_EQ(gLastSelectionSquare[0].y, 4);
}

// The painter draws a selected stack's leader, moving or waiting, from the
// whole picture file in the stack selection's bitmap: selecting loads it.
TEST_F(Selection, SelectingLoadsTheLeadersPictureFileForItsMovingAndWaitingFigures) {
    using Load = testenv::RecordingPictures::Load;
    testenv::RecordingPictures pictures;
    std::snprintf(g.ArmyType[0 * kArmyTypesPerSide + 2].shortName, 9, "pikes");
    std::snprintf(g.HeroSet[1 * kHeroSetsPerSide + 1].malePicture, 9, "lord");
    std::snprintf(g.HeroSet[1 * kHeroSetsPerSide + 1].femalePicture, 9, "lady");
    struct Case {
        int side, type;
        int heroFirst;  // the hero's first byte: female bit 5, hero set bits 6-7
        Load want;
    };
    const Case cases[] = {
        {0, 2, -1, {64, "pikes", kFolderArmy}},
        {1, kHeroArmyType, 1 << 6, {64, "lord", kFolderHero}},
        {1, kHeroArmyType, 1 << 6 | 1 << 5, {64, "lady", kFolderHero}},
    };
    int x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want.name);
        // The step gives each case its own square, and for heroes also its own hero number,
        // because x serves as both.
        x += 2;
        int id = c.heroFirst < 0 ? addArmy(c.side, x, 3, c.type) : addHero(c.side, x, 3, x);
        if (c.heroFirst >= 0) g.Hero[x].first = uint8_t(c.heroFirst | 1 << 4);
        pictures.loads.clear();
        selectStack(c.side, id, false, false, false, false);
        EXPECT_EQ(gStackSelection[c.side].leaderBitmap, 64);
        ASSERT_FALSE(pictures.loads.empty());
        // Only the last load is compared, so other pictures may be read before the leader's.
        EXPECT_EQ(pictures.loads.back(), c.want);
        msgDeselectStack(c.side);
    }
}

// The computer player selects its stacks many times a turn: a leader's
// picture file is read once while the bitmap holds it, and again after
// another leader's picture or new side sets took its place.
TEST_F(Selection, TheLeadersPictureIsReadOnlyWhenTheBitmapHoldsAnother) {
    testenv::RecordingPictures pictures;
    std::snprintf(g.ArmyType[0 * kArmyTypesPerSide + 1].shortName, 9, "bows");
    std::snprintf(g.ArmyType[0 * kArmyTypesPerSide + 2].shortName, 9, "pikes");
    int pikes = addArmy(0, 4, 3, 2), morePikes = addArmy(0, 8, 3, 2), bows = addArmy(0, 12, 3, 1);
    // Selects each army in turn and returns the names read into side 0's leader bitmap.
    // Deselecting between picks ends the selection but leaves the bitmap as it is, which is what
    // lets a later pick do without a read.
    auto readsOf = [&](const std::vector<int>& picks) {
        std::vector<std::string> read;
        for (int id : picks) {
            pictures.loads.clear();
            selectStack(0, id, false, false, false, false);
            for (const auto& l : pictures.loads)
                if (l.id == kBitmapLeaders) read.push_back(l.name);
            msgDeselectStack(0);
        }
        return read;
    };
    // Five picks cause three reads. The second pick and morePikes, another army of the same type,
    // find their picture in place; bows replaces it, so the last pick has to read pikes again.
    EXPECT_EQ(readsOf({pikes, pikes, morePikes, bows, pikes}), (std::vector<std::string>{"pikes", "bows", "pikes"}));

    pictures.missing.insert("bows");  // a failed read leaves the bitmap holding nothing
    EXPECT_EQ(readsOf({bows, bows}), (std::vector<std::string>{"bows", "bows"}));
    pictures.missing.clear();

    readSideSets(kSideSetPicturesOnly);
    for (int side = 0; side < kSides; ++side)
        EXPECT_NE(std::count(pictures.unloaded.begin(), pictures.unloaded.end(), kBitmapLeaders + side), 0) << side;
    // After the side sets unloaded the bitmap, the first pick reads the file and the second uses
    // it again.
    EXPECT_EQ(readsOf({pikes, pikes}), (std::vector<std::string>{"pikes"}));
}

}  // namespace
