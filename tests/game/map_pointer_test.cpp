// The main map's pointer on a small world seen through a 528 x 480 view at
// the map's corner (square (x, y) under pixel (48x + 10, 48y + 10)): the
// action each press gives by what lies on the square, the selection, the
// modifiers and the drags; the double click; what each code sends; the
// cursor of each code.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "game/map/map_view.h"
#include "game/rules/battle.h"
#include "game/state/machine_context.h"
#include "game/rules/move.h"
#include "game/screens/map_pointer.h"
#include "game/screens/screen_openers.h"
#include "game/screens/stack_panel.h"
#include "game/rules/turn_loop.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/text_table_file.h"

namespace {

// Right only while the view's corner is square (0, 0) with no pixel offset, which is why tests
// call setOrigin again after a selection has moved the view. Square 3 gives 154, inside its span
// of 144 to 191.
constexpr int kPx(int square) { return square * 48 + 10; }

// One request as delivered. The payload of a 335 goes on after its third word, so tests cut it to
// three before comparing.
struct Sent {
    int id;
    std::vector<int> words;
    bool operator==(const Sent&) const = default;
};
// In delivery order. The tests clear it right before the step they examine, since setting up a
// case may itself send requests.
std::vector<Sent> g_sent;
bool g_apply = true;  // hand each request on to the game, as the host would

// Records the request before applying it, so one sent while another is being applied is listed
// after it. For a 335 the battle is reported as done at once, even when g_apply is false, with the
// third payload word as its argument.
int capture(MsgRecord* m) {
    Sent s{m->id, {}};
    for (int i = 0; i + 1 < xNetSession.deliveredLength; i += 2) s.words.push_back(int16_t(tavr::getU16(m->payload + i)));
    g_sent.push_back(s);
    if (m->id == 335) msgBattleDone(s.words[2]);  // the battle is fought elsewhere
    return g_apply ? dispatchGameMessage(m) : 0;
}

// The fixture leaves nothing selected, and the tests choose the stack themselves. The squares
// around (3, 3) hold one neighbour for each state of diplomacy, so a press next to the stack can
// be tried against all three.
class MapPointer : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        canvas_ = std::make_unique<testenv::RecordingCanvas>();
        makeMap(40, 36);
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        // The canvas has to exist before the view is set up, and TearDown lets go of them in the
        // opposite order.
        ASSERT_EQ(mainMapView().setup(0, 0, 528, 480, nullptr), 1);
        mainMapView().setOrigin(0, 0, 0, 0);
        resetMapPointer();
        g.Side[0].control = -1;
        gTurnOrder.currentSide = 0;
        // Side 0: a stack of two at (3, 3), one army at (8, 3), a city at
        // (10, 6). Side 1 (at war) next to the stack at (4, 4), side 2 (at
        // peace) at (2, 2), side 3 (neither) at (3, 2); side 1's city at (20, 8).
        a0 = addArmy(0, 3, 3);
        a1 = addArmy(0, 3, 3);
        b = addArmy(0, 8, 3);
        addArmy(1, 4, 4);
        addArmy(2, 2, 2);
        addArmy(3, 3, 2);
        addArmy(1, 6, 6);
        addCity(10, 6, 0);
        addCity(20, 8, 1);
        // The squares keep their own marks of owner and occupation, which do not follow the tables
        // by themselves. Any test that moves an army by hand needs this call again before the
        // pointer can see the change.
        rebuildMapOwnership();
        // In these rows 2 is war, 1 is peace and 0 is neither. Only side 0's view of the others is
        // set, as it is the side that clicks.
        g.Diplomacy[0].state[1] = 2;
        g.Diplomacy[0].state[2] = 1;
        g.Diplomacy[0].state[3] = 0;
        g_sent.clear();
        g_apply = true;
        // Installed once the world is complete, so the list starts with what the test itself
        // causes.
        xNetSession.receive = capture;
    }
    void TearDown() override {
        resetMapPointer();
        setWaitingForPlayers(false);
        mainMapView().reset();
        canvas_.reset();
        World::TearDown();
    }
    // Selects directly instead of through a click, so no click is remembered that a later press
    // could pair with. Leader 0 means nothing is selected.
    void select(int army) {
        selectStack(0, army, false, false, false, false);
        ASSERT_EQ(gStackSelection[0].leader != 0, true);
    }
    // A query of the left button at a square.
    static int query(int x, int y, int modifiers = 0, int button = 0) {
        MapTarget t;
        // The fifth argument makes this a question without effects: no drag begins and no click is
        // remembered. The last one marks a fresh press, as opposed to movement with the button
        // held. Button 0 is the left one, 1 the right.
        return getMapPointerAction(kPx(x), kPx(y), button, &t, true, modifiers, true);
    }
    std::unique_ptr<testenv::RecordingCanvas> canvas_;
    int a0 = 0, a1 = 0, b = 0;
};

// The same squares come up with and without a selection, because the selection turns a click from
// choosing into ordering. The side at war shows the reach: (4, 4) touches the stack at (3, 3) and
// is attacked, while (6, 6) is three squares off and the press only drags the map.
TEST_F(MapPointer, ThePressOnASquareBySelectionAndModifiers) {
    g.Options.byte[4] = 0x02;  // battle odds on Shift
    struct Case {
        const char* what;
        bool selected;
        int x, y, modifiers, button, code;
    } const cases[] = {
        {"own stack, nothing selected", false, 8, 3, 0, 0, kMapSelect},
        {"empty square, nothing selected", false, 7, 7, 0, 0, kMapDrag},
        {"own city, nothing selected", false, 10, 6, 0, 0, kMapOpenCity},
        {"another side's city", false, 20, 8, 0, 0, kMapCityNotOpened},
        {"the selected stack's square", true, 3, 3, 0, 0, kMapJoinStack},
        {"another own stack", true, 8, 3, 0, 0, kMapSetDestination},
        {"another own stack, Ctrl", true, 8, 3, kPointerCtrl, 0, kMapSelect},
        {"an empty square", true, 7, 7, 0, 0, kMapSetDestination},
        {"own city, Shift", true, 10, 6, kPointerShift, 0, kMapOpenCity},
        {"next to a side at war", true, 4, 4, 0, 0, kMapAttackAtWar},
        {"next to a side at war, Shift", true, 4, 4, kPointerShift, 0, kMapBattleOdds},
        {"next to a side at peace", true, 2, 2, 0, 0, kMapAttackAtPeace},
        {"next to a side in another state", true, 3, 2, 0, 0, kMapAttackAsk},
        {"a side at war out of reach", true, 6, 6, 0, 0, kMapDrag},
        {"another side's city out of reach", true, 20, 8, 0, 0, kMapCityNotOpened},
        {"right: the selected stack", true, 3, 3, 0, 1, kMapStackMenu},
        {"right: another stack", true, 8, 3, 0, 1, kMapSquareInfoOccupied},
        {"right: an empty square", true, 7, 7, 0, 1, kMapSquareInfoEmpty},
    };
    for (const Case& c : cases) {
        // Clears what the case before selected, so the cases do not depend on their order.
        gStackSelection[0] = StackSelection{};
        if (c.selected) select(a0);
        EXPECT_EQ(query(c.x, c.y, c.modifiers, c.button), c.code) << c.what;
    }
    EXPECT_FALSE(destinationDragActive()) << "a query changes nothing";
    EXPECT_TRUE(g_sent.empty());
}

// One condition at a time is switched on and off again, with the stack at (3, 3) selected
// throughout, so each changed answer has a single cause.
TEST_F(MapPointer, LockedOrderWaitingHiddenMapAndTheIcons) {
    select(a0);
    // With a stack selected this square would give a destination; the lock takes that away but
    // still lets the player look around.
    gTurnOrder.locked = 1;
    EXPECT_EQ(query(7, 7), kMapDrag) << "locked: the left button drags";
    EXPECT_EQ(query(7, 7, 0, 1), kMapSquareInfoEmpty) << "locked: the right button informs";
    gTurnOrder.locked = 0;

    setWaitingForPlayers(true);
    EXPECT_EQ(query(4, 4), kMapDrag) << "waiting: no attack";
    EXPECT_EQ(query(8, 3, kPointerCtrl), kMapSetDestination) << "waiting: no select";
    EXPECT_EQ(query(10, 6), kMapSetDestination);
    setWaitingForPlayers(false);

    g.Options.byte[2] |= kOptionHiddenMap;
    EXPECT_EQ(query(8, 3), kMapDrag) << "an unseen square";
    // Visibility of the single square is enough to bring back the usual answer, although the map
    // as a whole stays hidden.
    mapCellAt(8, 3)->setVisible2(true);
    EXPECT_EQ(query(8, 3), kMapSetDestination);
    g.Options.byte[2] = 0;

    // The battle-reports icon (28 x 28 at (251, 22)) and the diplomacy icon
    // (18 x 18 at (256, 449)) answer a human side only.
    MapTarget t;
    g.Options.byte[7] |= 0x08;
    EXPECT_EQ(getMapPointerAction(251, 22, 0, &t, true, 0, true), kMapBattleReportsButton);
    // The last pixel inside the icon: 256 + 18 - 1 = 273 and 449 + 18 - 1 = 466. The next check is
    // one pixel further both ways and has to miss.
    EXPECT_EQ(getMapPointerAction(273, 466, 0, &t, true, 0, true), kMapDiplomacyButton);
    EXPECT_NE(getMapPointerAction(274, 467, 0, &t, true, 0, true), kMapDiplomacyButton);
    g.Side[0].control = 0;
    EXPECT_NE(getMapPointerAction(251, 22, 0, &t, true, 0, true), kMapBattleReportsButton);
    EXPECT_NE(getMapPointerAction(273, 466, 0, &t, true, 0, true), kMapDiplomacyButton);
}

// The limit is exclusive, as the cases at 599 and 600 show. These calls pass false for the query
// argument, because a query would not leave a first click behind for the second to pair with.
TEST_F(MapPointer, ASecondSelectWithin600MsJoinsTheWholeStack) {
    // A click selects the army at (8, 3); a Ctrl click on the stack at
    // (3, 3) follows while that leader still stands where it was selected.
    struct Case {
        uint32_t after;
        int second;
    } const cases[] = {{1, kMapJoinStack}, {599, kMapJoinStack}, {600, kMapSelect}, {5000, kMapSelect}};
    for (const Case& c : cases) {
        gStackSelection[0] = StackSelection{};
        // Forgets the clicks of the case before, so the first press here cannot itself count as a
        // second one.
        resetMapPointer();
        MapTarget t;
        int code = getMapPointerAction(kPx(8), kPx(3), 0, &t, false, 0, true);
        ASSERT_EQ(code, kMapSelect);
        EXPECT_EQ(t.army, b);
        // The request is applied through capture, so the selection is real by the next line; the
        // double click depends on the leader selected here.
        doMapAction(code, kPx(8), kPx(3), t);
        ASSERT_EQ(gStackSelection[0].leader, b) << "the host selected it";
        mainMapView().setOrigin(0, 0, 0, 0);  // the view followed the selection
        clock().advance(c.after);
        EXPECT_EQ(getMapPointerAction(kPx(3), kPx(3), 0, &t, false, kPointerCtrl, true), c.second) << c.after;
    }
    // The leader walked off the square it was selected on: no double click.
    gStackSelection[0] = StackSelection{};
    resetMapPointer();
    MapTarget t;
    ASSERT_EQ(getMapPointerAction(kPx(8), kPx(3), 0, &t, false, 0, true), kMapSelect);
    // The pixel position can be 0, 0 because a selection uses only the army in the target.
    doMapAction(kMapSelect, 0, 0, t);
    mainMapView().setOrigin(0, 0, 0, 0);
    // Only 100 ms pass below, well inside the limit, so the leader's move from 8 to 9 is the one
    // thing that can turn the join back into a plain selection.
    g.Army[b].x = 9;
    rebuildMapOwnership();
    clock().advance(100);
    EXPECT_EQ(getMapPointerAction(kPx(3), kPx(3), 0, &t, false, kPointerCtrl, true), kMapSelect);
}

// Follows one drag from the press through movement to its end. The press starts the drag,
// doMapAction sends the destination, and later events with the button held either repeat the
// square or give a new one.
TEST_F(MapPointer, TheDestinationDragSetsClampsAndKeeps) {
    select(a0);
    MapTarget t;
    int code = getMapPointerAction(kPx(7), kPx(7), 0, &t, false, 0, true);
    ASSERT_EQ(code, kMapSetDestination);
    EXPECT_TRUE(destinationDragActive());
    doMapAction(code, kPx(7), kPx(7), t);
    EXPECT_EQ(g_sent.back(), (Sent{330, {0, 7, 7}}));
    EXPECT_EQ(g.Army[a0].destX, 7);
    EXPECT_EQ(g.Army[a0].destY, 7);

    // Held and moved: the same square keeps, another is the new destination;
    // a point off the map (the view shows more than a 5 x 4 map) clamps.
    EXPECT_EQ(getMapPointerAction(kPx(7) + 20, kPx(7), 0, &t, false, 0, false), kMapSameDestination);
    // The map shrinks under a view that still shows 11 by 10 squares, so square (9, 7) can be
    // pointed at but does not exist. The drag takes the nearest one, (4, 3), the last column and
    // row.
    makeMap(5, 4);
    EXPECT_EQ(getMapPointerAction(kPx(9), kPx(7), 0, &t, false, 0, false), kMapSetDestination);
    EXPECT_EQ(t.x, 4);
    EXPECT_EQ(t.y, 3);

    // Clamping belongs to a running drag. With the drag ended and the selection gone, the same
    // point falls outside the map and a press there only drags the view.
    endDestinationDrag();
    gStackSelection[0] = StackSelection{};
    ASSERT_FALSE(destinationDragActive());
    EXPECT_EQ(getMapPointerAction(kPx(9), kPx(7), 0, &t, false, 0, true), kMapDrag) << "off the map: nothing to act on";
}

TEST_F(MapPointer, MovingWhileHeldNeverActsAsASecondClick) {
    // A press selects; the pointer shakes while the button is held. Taken
    // as a press it would give 5 and join the whole stack.
    MapTarget t;
    int code = getMapPointerAction(kPx(3), kPx(3), 0, &t, false, 0, true);
    ASSERT_EQ(code, kMapSelect);
    doMapAction(code, kPx(3), kPx(3), t);
    // The selection may have scrolled the view; with the corner back at (0, 0) the movements below
    // fall on the same square as the press.
    mainMapView().setOrigin(0, 0, 0, 0);
    g_sent.clear();
    for (int dx : {1, 2, 3}) {
        code = getMapPointerAction(kPx(3) + dx, kPx(3), 0, &t, false, 0, false);
        EXPECT_EQ(code, kMapNothing);
        // Runs only if a movement gives a code other than 0, the value of kMapNothing. The join it
        // would then send shows up in g_sent, so the last check covers the effect as well as the
        // code.
        if (code) doMapAction(code, kPx(3) + dx, kPx(3), t);
    }
    // Nor over another square (a destination only comes from a press).
    EXPECT_EQ(getMapPointerAction(kPx(7), kPx(7), 0, &t, false, 0, false), kMapNothing);
    EXPECT_FALSE(destinationDragActive());
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(MapPointer, TheMapDragMovesTheViewByTheDistanceMoved) {
    // Away from the map's edges, so the whole distance of the drag can be scrolled.
    mainMapView().setOrigin(10, 10, 0, 0);
    MapTarget t;
    int code = getMapPointerAction(200, 200, 0, &t, false, 0, true);  // an empty square, nothing selected
    ASSERT_EQ(code, kMapDrag);
    doMapAction(code, 200, 200, t);
    EXPECT_TRUE(mapDragActive());
    EXPECT_EQ(mainMapView().left, 10) << "the first event only takes hold";
    code = getMapPointerAction(100, 180, 0, &t, false, 0, false);
    ASSERT_EQ(code, kMapDrag);
    // For a map drag the target carries the pointer's pixel position, not a square.
    EXPECT_EQ(t.x, 100);
    doMapAction(code, 100, 180, t);
    // 100 pixels right and 20 down: two squares and 4 pixels, and 20 pixels.
    EXPECT_EQ(mainMapView().left, 12);
    EXPECT_EQ(mainMapView().pixelX, 4);
    EXPECT_EQ(mainMapView().top, 10);
    EXPECT_EQ(mainMapView().pixelY, 20);
    endMapDrag();
    EXPECT_FALSE(mapDragActive());
}

// Calls doMapAction with targets made by hand, so the requests are checked apart from the choice
// of the code. Codes that only open a screen or repeat a destination must send nothing.
TEST_F(MapPointer, WhatEachCodeSends) {
    // Requests are recorded but not applied, so no case changes the world for the next, and the
    // army index 7 needs no such army.
    g_apply = false;
    select(a0);
    // Both armies start without a group, which leaves the join at the end something to do.
    g.Army[a0].group = g.Army[a1].group = 0;
    struct Case {
        int code, x, y, army;
        std::vector<Sent> sent;
    } const cases[] = {
        {kMapSelect, 0, 0, 7, {{327, {0, 7}}}},
        {kMapSetDestination, 5, 6, 0, {{330, {0, 5, 6}}}},
        {kMapAttackAtWar, 4, 4, 0, {{335, {4, 4, 0}}}},
        {kMapSameDestination, 5, 6, 0, {}},
        {kMapCityNotOpened, 20, 8, 0, {}},
        {kMapOpenCity, 10, 6, 0, {}},
    };
    for (const Case& c : cases) {
        g_sent.clear();
        MapTarget t;
        t.x = c.x, t.y = c.y, t.army = c.army;
        doMapAction(c.code, 0, 0, t);
        std::vector<Sent> got;
        for (Sent s : g_sent) {
            if (s.id == 335) s.words.resize(3);  // the seed that follows is fresh
            got.push_back(s);
        }
        EXPECT_EQ(got, c.sent) << c.code;
    }
    // 5 joins the armies shown on the square in one group.
    fillShownStack(0);
    // The join takes its armies from the shown stack and not from the target, which is why an
    // empty MapTarget is enough below.
    ASSERT_EQ(gShownStack.count, 2);
    g_sent.clear();
    doMapAction(kMapJoinStack, 0, 0, MapTarget{});
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].id, 329);
}

// Needs no fixture, as the cursor follows from the code alone. The second number may be shared, as
// 132 is by the three attack codes, while their first numbers differ.
TEST(MapCursor, EachCodeShowsWhatAClickWouldDo) {
    struct Case {
        int code;
        MapCursor cursor;
    } const cases[] = {
        {kMapNothing, {1, 151}}, {kMapCentre, {8, 116}},  {kMapSelect, {11, 117}},       {kMapDrag, {13, 151}},
        {kMapJoinStack, {11, 117}}, {kMapSetDestination, {5, 118}}, {kMapSameDestination, {5, 118}},
        {kMapAttackAtWar, {6, 132}},
        {kMapAttackAtPeace, {14, 132}}, {kMapAttackAsk, {15, 132}}, {kMapBattleOdds, {7, 133}},
        {kMapOpenCity, {9, 131}}, {kMapCityNotOpened, {1, 151}}, {kMapSearchRuin, {4, 130}},
        {kMapStackMenu, {1, 151}}, {kMapSquareInfoOccupied, {1, 151}}, {kMapSquareInfoEmpty, {1, 151}},
        {kMapRuinReport, {10, 134}}, {kMapSiteInfo, {10, 134}}, {kMapDiplomacyButton, {12, 114}},
        {kMapBattleReportsButton, {7, 133}},
    };
    for (const Case& c : cases) EXPECT_EQ(mapActionCursor(c.code), c.cursor) << c.code;
}

}  // namespace

namespace {

// Each case sets the same destination again and then lets go of the button. Ctrl, alone or with
// Shift, leaves the destination set without starting the move; Shift alone makes no difference.
TEST_F(MapPointer, TheReleaseMovesUnlessCtrlIsHeld) {
    select(a0);
    // Releasing the button sends a request that is applied here, and the move it starts has to
    // come to an end within the test; this callback supplies that end.
    gMachine.pump = [] { msgCancelMove(0, 1); };  // the host's last step of the move
    struct Case {
        int modifiers;
        bool moves;
    } const cases[] = {{kPointerCtrl, false}, {kPointerCtrl | kPointerShift, false}, {0, true}, {kPointerShift, true}};
    for (const Case& c : cases) {
        MapTarget t;
        const int code = getMapPointerAction(kPx(7), kPx(7), 0, &t, false, 0, true);
        ASSERT_EQ(code, kMapSetDestination);
        doMapAction(code, kPx(7), kPx(7), t);
        // Drops the 330 that set the destination, so only what the release sends is counted.
        g_sent.clear();
        EXPECT_EQ(releaseMapPointer(c.modifiers), c.moves) << c.modifiers;
        EXPECT_FALSE(destinationDragActive());
        EXPECT_EQ(g_sent.size(), c.moves ? 1u : 0u) << c.modifiers;
        if (c.moves) {
            EXPECT_EQ(g_sent[0], (Sent{331, {0}}));
        }
        EXPECT_EQ(g.Army[a0].destX, 7) << "the destination stays set";
    }
    // The end of a map drag moves nothing.
    gStackSelection[0] = StackSelection{};
    MapTarget t;
    ASSERT_EQ(getMapPointerAction(kPx(7), kPx(7), 0, &t, false, 0, true), kMapDrag);
    doMapAction(kMapDrag, kPx(7), kPx(7), t);
    g_sent.clear();
    EXPECT_FALSE(releaseMapPointer(0));
    EXPECT_FALSE(mapDragActive());
    EXPECT_TRUE(g_sent.empty());
    // The callback is global and would otherwise go on cancelling moves in later tests.
    gMachine.pump = nullptr;
}

}  // namespace

namespace {

TEST_F(MapPointer, OnTheSelectedStacksSquareTheCityAndRuinRulesComeFirst) {
    // The stack of two stands in its own city at (10, 6), a hero among
    // them, on a ruin the side knows (the city's lower right square, (11, 7)).
    const int hero = addHero(0, 11, 7, 0);
    // The city at (10, 6) covers columns 10 and 11 and rows 6 and 7, so this square belongs to it.
    // The squares' marks are rebuilt once everything has been placed.
    g.Army[a0].x = g.Army[a1].x = 11;
    g.Army[a0].y = g.Army[a1].y = 7;
    const int ruin = addRuin(11, 7, "Barrow");
    // One bit for each side, counted from bit 0: 0x01 is known to side 0, while the 0x02 set
    // further down is known to side 1 only.
    g.Ruin[ruin].knownBy = 0x01;
    rebuildMapOwnership();
    g.Army[a0].group = g.Army[a1].group = g.Army[hero].group = 4;
    select(hero);
    // The search is offered to a selection with a hero, so the test makes sure the hero was
    // counted in before relying on it.
    ASSERT_NE(gStackSelection[0].hero, 0);
    struct Case {
        const char* what;
        int modifiers, code;
    } const cases[] = {
        {"a plain click searches the ruin", 0, kMapSearchRuin},
        {"Shift opens the city first", kPointerShift, kMapOpenCity},
    };
    for (const Case& c : cases) EXPECT_EQ(query(11, 7, c.modifiers), c.code) << c.what;
    // With the ruin out of the way the click falls through to the next rule for the stack's own
    // square. The armies share group 4, yet the answer is still the join.
    g.Ruin[ruin].searched = 1;
    EXPECT_EQ(query(11, 7), kMapJoinStack) << "a searched ruin: the whole stack joins";
    g.Ruin[ruin].searched = 0;
    g.Ruin[ruin].knownBy = 0x02;
    EXPECT_EQ(query(11, 7), kMapJoinStack) << "a ruin the side does not know is not there";
}

}  // namespace

namespace {

// What the screen table was asked to open, slot by slot.
struct Opened {
    int slot;
    OpenerPlace place;
};
std::vector<Opened> g_opened;
// An opener receives only the place, not its slot. A separate function for each N lets the record
// say which slot was used.
template <int N>
void recordOpen(const OpenerPlace& p) {
    g_opened.push_back({N, p});
}
// Expands to one setScreenOpener call for each number in the sequence, so a code that opens the
// wrong slot is recorded as well.
template <int... N>
void fillEverySlot(std::integer_sequence<int, N...>) {
    (setScreenOpener(N, recordOpen<N>), ...);
}

// Keeps what the attack question asked and its answer.
class AttackAsker : public testenv::RecordingPresenter {
public:
    // Passes the call on to the recorder and copies the title and lines into strings, so they
    // outlast the caller's pointers. The answer function is kept but not called; the tests give
    // the answer themselves, which lets them change the world in between.
    void openQuestionScreen(const char* title, const char* const* lines, int count, QuestionAnswerFn fn,
                            int callOnNo) override {
        RecordingPresenter::openQuestionScreen(title, lines, count, fn, callOnNo);
        asked.assign(1, title);
        for (int i = 0; i < count; ++i) asked.push_back(lines[i]);
        answer = fn;
    }
    // The title comes first and the lines follow, so a question of three lines gives four entries.
    std::vector<std::string> asked;
    QuestionAnswerFn answer = nullptr;
};

class MapActions : public MapPointer {
protected:
    void SetUp() override {
        MapPointer::SetUp();
        // Entries are addressed by number, so the table has to reach past 294; those not filled in
        // stay empty.
        std::vector<std::vector<std::string>> t(300);
        t[249] = {"No moves.", "Choose another stack."};
        t[292] = {"War?"};
        t[293] = {"At peace", "breaks it", "attack?"};
        t[294] = {"Neutral", "means war", "attack?"};
        testenv::writeFile("TAVRTEXT.TEX", testenv::tableFile(t));
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
        // Installed after the texts are loaded, so the recorder holds only what the test's own
        // actions show.
        shows.install();
        g_opened.clear();
    }
    void TearDown() override {
        shows.uninstall();
        xTextTable.xFree();
        resetScreenOpeners();
        MapPointer::TearDown();
    }
    // The selected stack of two with moves left, and an undo to lose.
    void selectWithUndo() {
        select(a0);
        gStackSelection[0].lowestMovesLeft = 10;
        takeMoveSnapshot();
        ASSERT_TRUE(canUndoMove());
    }
    AttackAsker shows;
};

// For each code the test checks which opener ran, whether it was told of a square, and whether the
// undo survived. No request may be sent, since opening a screen is a local matter.
TEST_F(MapActions, EachCodeOpensItsScreenAndForgetsTheUndoWhereItShould) {
    fillEverySlot(std::make_integer_sequence<int, kScreenSlots>{});
    g.Options.byte[7] |= 0x08;
    struct Case {
        int code;
        int slot;  // -1 none opened
        bool forgetsUndo;
        bool withSquare;
    } const cases[] = {
        {kMapBattleOdds, kSlotBattleOdds, false, true},
        {kMapOpenCity, kSlotCityScreen, true, true},
        {kMapSearchRuin, kSlotSearchRuin, true, true},
        {kMapSquareInfoOccupied, kSlotSquareInfo, false, true},
        {kMapSquareInfoEmpty, kSlotSquareInfo, false, true},
        {kMapRuinReport, kSlotRuinReport, true, true},
        {kMapSiteInfo, kSlotSiteInfo, true, true},
        {kMapDiplomacyButton, kSlotDiplomacy, true, false},
        {kMapBattleReportsButton, kSlotBattleReports, true, false},
        {kMapStackMenu, -1, false, false},  // no kit here: the popup cannot open
        {kMapCityNotOpened, -1, false, false},
        {kMapSameDestination, -1, false, false},
        {kMapNothing, -1, false, false},
    };
    for (const Case& c : cases) {
        selectWithUndo();
        g_opened.clear();
        g_sent.clear();
        MapTarget t;
        t.x = 6, t.y = 5;
        doMapAction(c.code, 300, 200, t);
        // The two must differ: the undo is still there exactly when the code is not meant to
        // forget it.
        EXPECT_NE(canUndoMove(), c.forgetsUndo) << c.code;
        EXPECT_TRUE(g_sent.empty()) << c.code;
        if (c.slot < 0) {
            EXPECT_TRUE(g_opened.empty()) << c.code;
            continue;
        }
        ASSERT_EQ(g_opened.size(), 1u) << c.code;
        EXPECT_EQ(g_opened[0].slot, c.slot) << c.code;
        // The place holds both the pointer's pixels, 300 and 200, and the target square, 6 and 5.
        // For the two icons, which belong to no square, the latter are -1.
        EXPECT_EQ(g_opened[0].place.x, 300) << c.code;
        EXPECT_EQ(g_opened[0].place.y, 200) << c.code;
        EXPECT_EQ(g_opened[0].place.squareX, c.withSquare ? 6 : -1) << c.code;
        EXPECT_EQ(g_opened[0].place.squareY, c.withSquare ? 5 : -1) << c.code;
    }
    // The diplomacy icon: the overview while the order is locked or the side
    // is out of play.
    for (bool locked : {true, false}) {
        g_opened.clear();
        gTurnOrder.locked = locked;
        // Each round meets one condition only: first locked with the side in play, then unlocked
        // with the side out of play. Either must be enough for the overview.
        g.Side[0].playing = locked;  // unlocked, but out of play
        doMapAction(kMapDiplomacyButton, 1, 1, MapTarget{});
        ASSERT_EQ(g_opened.size(), 1u);
        EXPECT_EQ(g_opened[0].slot, kSlotDiplomacyOverview) << locked;
    }
    gTurnOrder.locked = 0;
    g.Side[0].playing = 1;
}

TEST_F(MapActions, AnEmptySlotDoesNothing) {
    // Replaces the recorders with what a reset leaves. Some slots still have an opener then, as
    // the checks at the end show, so the codes tried here are ones that open nothing in this
    // state.
    resetScreenOpeners();
    selectWithUndo();
    for (int code : {kMapBattleOdds, kMapSquareInfoEmpty, kMapRuinReport, kMapSiteInfo,
                     kMapBattleReportsButton}) {
        MapTarget t;
        t.x = 7, t.y = 7;
        doMapAction(code, 10, 10, t);
    }
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(shows.asked.empty() && shows.statusLines.empty() && shows.notices.empty()) << "nothing asked or shown";
    EXPECT_TRUE(hasScreenOpener(kSlotCityScreen));
    EXPECT_TRUE(hasScreenOpener(kSlotProductionReport));
    EXPECT_TRUE(hasScreenOpener(kSlotSearchRuin));
    EXPECT_TRUE(hasScreenOpener(kSlotDiplomacy));
    EXPECT_TRUE(hasScreenOpener(kSlotDiplomacyOverview));
    EXPECT_TRUE(hasScreenOpener(kSlotBattleOdds)) << "filled: without a verdict file it opens nothing";
}

// The question is asked first, then answered no, yes and yes again, with the requests counted
// after each answer. The undo is gone as soon as the question is put, before any answer.
TEST_F(MapActions, AnAttackOnASideNotAtWarAsksAndItsYesDeclaresWarAndAttacks) {
    g_apply = false;  // the order of the requests, the battle fought elsewhere
    struct Case {
        int code, x, y, owner;
        const char* firstLine;
    } const cases[] = {{kMapAttackAtPeace, 2, 2, 2, "Neutral"}, {kMapAttackAsk, 3, 2, 3, "At peace"}};
    for (const Case& c : cases) {
        selectWithUndo();
        g_sent.clear();
        MapTarget t;
        t.x = c.x, t.y = c.y;
        doMapAction(c.code, 0, 0, t);
        EXPECT_FALSE(canUndoMove()) << c.code;
        ASSERT_EQ(shows.asked.size(), 4u) << c.code;
        EXPECT_EQ(shows.asked[0], "War?");
        EXPECT_EQ(shows.asked[1], c.firstLine);
        EXPECT_EQ(shows.answer, &confirmAttackAnswer);
        EXPECT_TRUE(g_sent.empty()) << "nothing before the answer";
        int qx = -1, qy = -1;
        // The square is remembered between the question and the answer, since the answer function
        // receives only yes or no.
        ASSERT_TRUE(attackQuestionPending(&qx, &qy));
        EXPECT_EQ(qx, c.x);
        EXPECT_EQ(qy, c.y);

        confirmAttackAnswer(0);
        EXPECT_TRUE(g_sent.empty()) << "no: nothing";
        // The no before this sent nothing but left the square remembered, so this yes still finds
        // its target.
        confirmAttackAnswer(1);
        std::vector<Sent> got;
        for (Sent s : g_sent) {
            if (s.id == 335) s.words.resize(3);
            got.push_back(s);
        }
        // The order matters: war is recorded in both directions, each as state 2, before the
        // attack goes out, so the attack falls on a side already at war.
        const std::vector<Sent> want = {{442, {0, c.owner}},
                                        {406, {0, c.owner, 2, 1}},
                                        {406, {c.owner, 0, 2, 0}},
                                        {335, {c.x, c.y, 0}}};
        EXPECT_EQ(got, want) << c.code;
        EXPECT_FALSE(attackQuestionPending(nullptr, nullptr));
        g_sent.clear();
        confirmAttackAnswer(1);
        EXPECT_TRUE(g_sent.empty()) << "a second yes has no square left";
        // Without this a second case that asked nothing would still find the four entries of the
        // first.
        shows.asked.clear();
    }
}

// Unlike the test before, the requests are applied here, so the result can be read from the
// diplomacy table. Side 0 began at peace with side 2, state 1.
TEST_F(MapActions, TheYesLeavesBothSidesAtWar) {
    selectWithUndo();
    MapTarget t;
    t.x = 2, t.y = 2;
    doMapAction(kMapAttackAtPeace, 0, 0, t);
    confirmAttackAnswer(1);
    EXPECT_EQ(g.Diplomacy[0].state[2], 2);
    EXPECT_EQ(g.Diplomacy[2].state[0], 2);
}

// The square is looked at again when the answer comes, not only when the question is asked. All
// armies on it are moved to (9, 9) in between, as a stack might leave while the question is open.
TEST_F(MapActions, TheYesAttacksNothingWhenTheSquareEmptiedMeanwhile) {
    selectWithUndo();
    MapTarget t;
    t.x = 2, t.y = 2;
    doMapAction(kMapAttackAtPeace, 0, 0, t);
    for (int i = 1; i < g.nArmy; ++i)
        if (g.Army[i].inUse() && g.Army[i].x == 2 && g.Army[i].y == 2) g.Army[i].x = 9, g.Army[i].y = 9;
    // Brings the square's marks in line with the moved armies; until then it would still count as
    // occupied.
    rebuildMapOwnership();
    g_sent.clear();
    confirmAttackAnswer(1);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(g.Diplomacy[0].state[2], 1) << "no war over an empty square";
}

// A stack with 0 moves left and no stack at all get the same two lines, once for each attack code,
// hence four entries. The refusal comes before the question, so no square is left waiting for an
// answer.
TEST_F(MapActions, AStackWithoutMovesIsToldSoAndNothingIsAsked) {
    for (bool selected : {true, false}) {
        gStackSelection[0] = StackSelection{};
        if (selected) {
            select(a0);
            gStackSelection[0].lowestMovesLeft = 0;
        }
        shows.statusLines.clear();
        for (int code : {kMapAttackAtPeace, kMapAttackAsk}) {
            MapTarget t;
            t.x = 2, t.y = 2;
            doMapAction(code, 0, 0, t);
        }
        EXPECT_EQ(shows.statusLines, (std::vector<std::string>{"No moves.", "Choose another stack.", "No moves.",
                                                                "Choose another stack."}))
            << selected;
        EXPECT_TRUE(shows.asked.empty());
        EXPECT_FALSE(attackQuestionPending(nullptr, nullptr));
        EXPECT_TRUE(g_sent.empty());
    }
}

}  // namespace
