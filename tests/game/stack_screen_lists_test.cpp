// The stack dialog's list functions on 60-byte lists: the row order, the
// group marks, picking an army in or out, picking a row's group, and All;
// the free group id a new group takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/stack_screen.h"
#include "game/state/army_table.h"
#include "tests/game/world_fixture.h"

namespace {

class StackLists : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        // Side 0's types: order value = the type number (a larger value
        // comes first).
        for (int i = 0; i < 17; ++i) g.Side[0].armyTypeOrder[i] = int16_t(i);
        for (int i = 0; i < 8; ++i) army[i] = addArmy(0, 3, 3, i % 4);
    }
    // A list of `n` rows: type-ordered armies, the given group ids, the
    // rows picked where `picked` has '1'.
    StackPanelList list(int n, std::vector<int> groupIds, const std::string& picked) const {
        StackPanelList l{};
        l.count = int16_t(n);
        for (int i = 0; i < n; ++i) {
            l.army[i] = int16_t(army[i]);
            l.group[i] = int16_t(i < int(groupIds.size()) ? groupIds[size_t(i)] : 0);
            l.selected[i] = i < int(picked.size()) && picked[size_t(i)] == '1';
        }
        markStackGroups(l);
        return l;
    }
    // "army:group*" per row ('*' picked), then the marks.
    std::string show(const StackPanelList& l) const {
        std::string s;
        for (int i = 0; i < l.count; ++i) {
            int row = 0;
            for (int k = 0; k < 8; ++k)
                if (army[k] == l.army[i]) row = k;
            s += std::to_string(row) + ":" + std::to_string(l.group[i]) + (l.selected[i] ? "*" : "") + " ";
        }
        s += "|";
        for (int i = 0; i < l.count; ++i) s += " " + std::to_string(l.firstOfGroup[i]);
        return s + " first " + std::to_string(l.firstSelected);
    }
    int army[8] = {};
};

TEST_F(StackLists, EachChangeSortsAndMarksTheRows) {
    // Armies 0-7 are of types 0, 1, 2, 3, 0, 1, 2, 3; a larger type comes
    // first among equal group ids. The free group id of side 0 is 2.
    struct Case {
        const char* what;
        int rows;
        std::vector<int> groups;
        const char* picked;
        void (*change)(StackPanelList&);
        const char* want;
    };
    const Case cases[] = {
        {"sort: larger group first, then larger type", 4, {0, 5, 0, 5}, "0000",
         [](StackPanelList& l) { sortStackRows(l, 0), markStackGroups(l); }, "3:5 1:5 2:0 0:0 | 0 -1 0 0 first -1"},
        {"sort: a picked row of a smaller group moves up", 3, {0, 5, 0}, "001",
         [](StackPanelList& l) { sortStackRows(l, 0), markStackGroups(l); }, "2:0* 1:5 0:0 | 1 0 0 first 0"},
        {"toggle in: joins the first picked row in a fresh group", 3, {0, 0, 0}, "100",
         [](StackPanelList& l) { toggleArmyInGroup(l, 0, 2); }, "2:2* 0:2* 1:0 | 1 -1 0 first 0"},
        {"toggle in: takes the picked group's id", 3, {9, 0, 0}, "100",
         [](StackPanelList& l) { toggleArmyInGroup(l, 0, 1); }, "1:9* 0:9* 2:0 | 1 -1 0 first 0"},
        {"toggle out: leaves its group", 3, {9, 9, 0}, "110",
         [](StackPanelList& l) { toggleArmyInGroup(l, 0, 0); }, "1:9* 2:0 0:0 | 1 0 0 first 0"},
        {"toggle out of the only picked row: nothing", 3, {0, 0, 0}, "010",
         [](StackPanelList& l) { toggleArmyInGroup(l, 0, 1); }, "0:0 1:0* 2:0 | 0 1 0 first 1"},
        {"toggle on an empty row: nothing", 2, {0, 0}, "10",
         [](StackPanelList& l) { toggleArmyInGroup(l, 0, 5); }, "0:0* 1:0 | 1 0 first 0"},
        {"group of a row without a group: only that row", 3, {4, 4, 0}, "110",
         [](StackPanelList& l) { selectGroupOfRow(l, 2); }, "0:4 1:4 2:0* | 0 -1 1 first 2"},
        {"group of a row: every row of its id, unsorted", 4, {0, 6, 0, 6}, "1000",
         [](StackPanelList& l) { selectGroupOfRow(l, 3); }, "0:0 1:6* 2:0 3:6* | 0 1 0 0 first 1"},
        {"group already picked: nothing", 3, {6, 6, 0}, "110",
         [](StackPanelList& l) { selectGroupOfRow(l, 1); }, "0:6* 1:6* 2:0 | 1 -1 0 first 0"},
        {"all: every row in the first picked group", 3, {0, 8, 0}, "010",
         [](StackPanelList& l) { groupAllOrNone(l, 0); }, "2:8* 1:8* 0:8* | 1 -1 -1 first 0"},
        {"all with the first picked row ungrouped: a fresh id", 2, {0, 0}, "01",
         [](StackPanelList& l) { groupAllOrNone(l, 0); }, "1:2* 0:2* | 1 -1 first 0"},
        {"all picked: none grouped and only the first row picked", 3, {3, 3, 3}, "111",
         [](StackPanelList& l) { groupAllOrNone(l, 0); }, "2:0 1:0 0:0* | 0 0 1 first 2"},
        {"a stack of one: toggle is inert", 1, {0}, "1",
         [](StackPanelList& l) { toggleArmyInGroup(l, 0, 0); }, "0:0* | 1 first 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StackPanelList l = list(c.rows, c.groups, c.picked);
        c.change(l);
        EXPECT_EQ(show(l), c.want);
    }
}

TEST_F(StackLists, ANewGroupSkipsTheIdsOfTheSideAndOfTheList) {
    // Another stack of the side holds group 2, the list's own row 3.
    const int other = addArmy(0, 9, 9);
    g.Army[other].group = 2;
    StackPanelList l = list(3, {0, 3, 0}, "100");
    toggleArmyInGroup(l, 0, 2);
    EXPECT_EQ(l.group[0], 4) << show(l);

    // Every id 2-254 in use: the new group is 0 (no group).
    for (int id = 2; id <= 254; ++id) {
        const int a = addArmy(0, 10 + id % 5, 10);
        g.Army[a].group = uint8_t(id);
    }
    EXPECT_EQ(findFreeGroupId(0), 0);
    StackPanelList full = list(3, {0, 0, 0}, "100");
    toggleArmyInGroup(full, 0, 1);
    EXPECT_EQ(full.group[0], 0);
    EXPECT_EQ(full.group[1], 0);
    EXPECT_EQ(full.selected[0] + full.selected[1] + full.selected[2], 2);
    groupAllOrNone(full, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(full.group[i], 0);
}

}  // namespace
