// A game on one machine played by mouse through the real program: the game's
// own hooks run on the headless backend with `-a -s"TWINFEN"`, the test's
// loop plays the main loop's part on the virtual clock, and the pointer and
// buttons come through the host as a player's would. A stack is selected by
// a click and joined whole by a second one, pressed and released on a
// square it walks to; the map, its count badges and the panel's slots
// follow. The end-turn button lets the computer side pass into turn 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "engine/core/shell_queue.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/anim_cursor.h"
#include "engine/pump.h"
#include "engine/shell.h"
#include "engine/ui/control.h"
#include "engine/ui/screen_stack.h"
#include "game/state/anim_cursor_table.h"
#include "game/frontend/program_hooks.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/map/strategic_pictures.h"
#include "game/rules/battle_calls.h"
#include "game/rules/battle.h"
#include "game/state/preferences.h"
#include "game/rules/move.h"
#include "game/screens/main_screen.h"
#include "game/screens/stack_panel.h"
#include "game/screens/status_panel.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/state/world_lookups.h"
#include "engine/platform/fonts.h"
#include "tests/integration/program_run_fixture.h"
#include "tests/integration/screen_fixture.h"

namespace {

constexpr int kSquare = MapView::kSquarePixels;

// The kit's game folder with its sample scenarios, as the program finds it.
class MousePlay : public programtest::ProgramRun {
protected:
    void pointTo(int x, int y) { push(plat::HostEventType::PointerMove, x, y, 0); }
    void press(int x, int y) { push(plat::HostEventType::ButtonDown, x, y, plat::kModLButton); }
    void release(int x, int y) { push(plat::HostEventType::ButtonUp, x, y, 0); }
    void click(int x, int y) {
        pointTo(x, y);
        press(x, y);
        runFor(150);
        release(x, y);
        runFor(150);
    }

    // The screen pixel at the middle of a square, when the view shows it.
    static bool squarePixel(int x, int y, int& px, int& py) {
        const MapView& v = mainMapView();
        if (!v.isSquareInView(x, y, false)) return false;
        px = v.screenX + (x - v.left) * kSquare - v.pixelX + kSquare / 2;
        py = v.screenY + (y - v.top) * kSquare - v.pixelY + kSquare / 2;
        return px >= v.screenX + 16 && py >= v.screenY + 16 && px < v.screenX + v.widthPx - 16 &&
               py < v.screenY + v.heightPx - 16;
    }
    // The count the map view last drew on a square, 0 none: a standing
    // stack's, or a selected stack's, which is drawn as its side's mover.
    static int shownCount(int x, int y) {
        const MapView& v = mainMapView();
        if (!v.isSquareInView(x, y, false)) return -1;
        for (const MapViewMover& m : v.movers)
            if (m.active && m.curX == x - v.left && m.curY == y - v.top) return m.count;
        const MapViewCell& c = v.cell(x - v.left, y - v.top);
        return (c.stack & kStackPresent) ? c.count : 0;
    }
    static int16_t controlState(int id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }

};

TEST_F(MousePlay, AStackSelectedByClickWalksToThePressedSquare) {
    start("-a -s\"TWINFEN\"");
    const int side = g.currentSide;
    // The side's biggest stack.
    int from = 0, size = 0;
    for (int a = 1; a < g.nArmy; ++a) {
        if (!armyInUse(a) || g.Army[a].owner() != side || g.Army[a].x < 0) continue;
        const int n = findArmiesAt(g.Army[a].x, g.Army[a].y, nullptr);
        if (n > size) from = a, size = n;
    }
    ASSERT_GE(size, 2) << "the scenario gives the side a stack";
    const int sx = g.Army[from].x, sy = g.Army[from].y;
    mainMapView().centreOn(sx, sy);
    runFor(300);
    int px = 0, py = 0;
    ASSERT_TRUE(squarePixel(sx, sy, px, py));
    EXPECT_EQ(shownCount(sx, sy), size);

    // The cursor tells what a click would do.
    pointTo(px, py);
    runFor(200);
    ASSERT_NE(xAnimCursor, nullptr);
    EXPECT_EQ(xAnimCursor->xGetType(), kCursorSelectStack);

    // A click selects, a second one within 600 ms joins the whole stack.
    click(px, py);
    const StackSelection& sel = gStackSelection[side];
    ASSERT_NE(sel.leader, 0) << "the click selected the stack";
    EXPECT_EQ(gShownStack.count, size) << "the panel shows every army there";
    click(px, py);
    ASSERT_EQ(sel.count, size) << "the double click joined the stack whole";
    for (int i = 0; i < size; ++i) EXPECT_EQ(controlState(5 + i), 0) << "slot " << i;
    for (int i = size; i < 8; ++i) EXPECT_EQ(controlState(5 + i), 2) << "slot " << i;
    runFor(700);  // no double click with the press that follows

    // An empty land square two or three squares off that the stack reaches
    // this turn.
    int tx = -1, ty = -1;
    for (int r = 3; r >= 2 && tx < 0; --r)
        for (int dy = -r; dy <= r && tx < 0; ++dy)
            for (int dx = -r; dx <= r && tx < 0; ++dx) {
                const int x = sx + dx, y = sy + dy;
                const MapCell* c = mapCellAt(x, y);
                if (!c || c->occupied() || findCityAt(x, y) >= 0 || findRuinAt(x, y) >= 0 || findSiteAt(x, y) >= 0)
                    continue;
                int qx = 0, qy = 0;
                if (!squarePixel(x, y, qx, qy)) continue;
                short steps[kPathSteps][2];
                short values[kPathSteps];
                int length = 0;
                const int n = pathToSquares(side, x, y, steps, values, kPathSteps, &length);
                if (n >= 2 && n <= 3 && values[n - 1] >= 0) tx = x, ty = y;
            }
    ASSERT_GE(tx, 0) << "no square to walk to";

    // Press on it (the destination), hold and shake, release: the move.
    int qx = 0, qy = 0;
    ASSERT_TRUE(squarePixel(tx, ty, qx, qy));
    pointTo(qx, qy);
    runFor(200);
    EXPECT_EQ(xAnimCursor->xGetType(), kCursorMoveTo);
    press(qx, qy);
    runFor(100);
    EXPECT_EQ(g.Army[from].destX, tx);
    EXPECT_EQ(g.Army[from].destY, ty);
    pointTo(qx + 3, qy + 2);
    runFor(100);
    release(qx + 3, qy + 2);
    ASSERT_TRUE(runUntil([&] { return g.Army[from].x == tx && g.Army[from].y == ty && !isMoveRequested(side); }, 20000))
        << "the stack stands at " << g.Army[from].x << "," << g.Army[from].y;
    runFor(500);

    EXPECT_EQ(findArmiesAt(tx, ty, nullptr), size);
    EXPECT_EQ(findArmiesAt(sx, sy, nullptr), 0);
    EXPECT_EQ(shownCount(tx, ty), size) << "the map shows the stack and its count where it went";
    EXPECT_EQ(shownCount(sx, sy), 0) << "and nothing where it was";
    EXPECT_EQ(gStackSelection[side].leader, sel.leader);
    EXPECT_EQ(gShownStack.count, size);
    for (int i = 0; i < size; ++i) EXPECT_EQ(controlState(5 + i), 0) << "slot " << i;
}

TEST_F(MousePlay, TheEndTurnButtonLetsTheComputerSidePassIntoTurnTwo) {
    start("-a -s\"TWINFEN\"");
    const int side = g.currentSide;
    ASSERT_EQ(currentTurn(), 1);
    std::set<int> computer;
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].playing && g.Side[s].control != -1) computer.insert(s);
    ASSERT_FALSE(computer.empty()) << "TWINFEN's other side plays by computer";

    auto* end = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(20));
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->state, 0);
    const int x = end->xLeft() + 6, y = end->xTop() + 6;
    click(x, y);
    ASSERT_TRUE(runUntil([] { return currentTurn() == 2 && humanTurnOnMainScreen(); }, 20000))
        << "turn " << currentTurn() << ", side " << g.currentSide;
    EXPECT_EQ(g.currentSide, side) << "the same human side again";
    EXPECT_EQ(topScreenNumber(), kMainScreenNumber);
}

TEST_F(MousePlay, AClickOnTheStrategicMapCentresTheMainMapThere) {
    start("-a -s\"TWINFEN\"");
    const ViewRect r = mainStrategicMap().rect();
    ASSERT_GT(r.w, 0);
    // A point in the picture's lower part, far from the home city's corner.
    const int x = r.x + r.w / 2, y = r.y + r.h * 3 / 4;
    int mx = 0, my = 0;
    mainStrategicMap().pixelToMap(x, y, &mx, &my, nullptr, nullptr);
    const MapView& v = mainMapView();
    ASSERT_FALSE(v.isSquareInView(mx, my, false)) << "the square starts out of view";
    pointTo(x, y);
    runFor(200);
    EXPECT_EQ(xAnimCursor->xGetType(), kCursorCentreMap);
    click(x, y);
    EXPECT_TRUE(v.isSquareInView(mx, my, false));
    const int midX = v.left + (v.right - v.left) / 2, midY = v.top + (v.bottom - v.top) / 2;
    EXPECT_LE(std::abs(midX - mx), 1) << "left " << v.left << ", right " << v.right;
    EXPECT_LE(std::abs(midY - my), 1) << "top " << v.top << ", bottom " << v.bottom;
}

TEST_F(MousePlay, ASlotClickedLowLeftOrRightSelectsItsArmyElsewhereTogglesIt) {
    start("-a -s\"TWINFEN\"");
    const int side = g.currentSide;
    // The stack of three in the home city.
    const int home = g.Side[side].homeCity;
    ASSERT_GE(home, 0);
    const int sx = g.City[home].x, sy = g.City[home].y;
    ASSERT_EQ(findArmiesAt(sx, sy, nullptr), 3);
    int px = 0, py = 0;
    ASSERT_TRUE(squarePixel(sx, sy, px, py));
    click(px, py);
    const StackSelection& sel = gStackSelection[side];
    ASSERT_EQ(gShownStack.count, 3);
    if (sel.count > 1) {
        // Moving together: the whole-stack button splits them.
        auto* whole = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(19));
        ASSERT_NE(whole, nullptr);
        click(whole->xLeft() + 6, whole->xTop() + 6);
    }
    ASSERT_EQ(sel.count, 1);
    runFor(700);

    auto slotAt = [](int n, int dx, int dy, int& x, int& y) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(5 + n));
        ASSERT_NE(c, nullptr);
        x = c->xLeft() + dx;
        y = c->xTop() + dy;
    };
    auto otherSlot = [&](int notArmy) {
        for (int i = 0; i < gShownStack.count; ++i)
            if (gShownStack.army[i] != sel.leader && gShownStack.army[i] != notArmy) return i;
        return -1;
    };
    // High in the button: the army joins the selected one's group.
    const int joined = otherSlot(0);
    ASSERT_GE(joined, 0);
    const int joinedArmy = gShownStack.army[joined];
    int x = 0, y = 0;
    slotAt(joined, 25, 10, x, y);
    click(x, y);
    EXPECT_EQ(sel.count, 2) << "the group holds two";
    EXPECT_GE(g.Army[joinedArmy].group, 2);
    EXPECT_EQ(g.Army[joinedArmy].group, g.Army[sel.leader].group);
    runFor(700);

    // Low, left of the middle: the last army alone is selected.
    const int picked = otherSlot(joinedArmy);
    ASSERT_GE(picked, 0);
    const int pickedArmy = gShownStack.army[picked];
    slotAt(picked, 10, 40, x, y);
    click(x, y);
    EXPECT_EQ(sel.leader, pickedArmy);
    EXPECT_EQ(sel.count, 1);
    EXPECT_EQ(gShownStack.count, 3) << "the panel still shows the square";
}

// Whether the overview (bitmap 40) shows the side's small city mark within
// a few pixels of the city's place, every figure pixel of it.
bool overviewShowsCityMark(int city, int side) {
    xcBmap* shown = xBmapList.xFind(kBitmapStrategicShown);
    xcBmap* sheetBmp = xBmapList.xFind(sheet::kBmpSideSheet);
    if (!shown || !sheetBmp) return false;
    const sheet::Rect r = sheet::sideSmallCity(side);
    int px = 0, py = 0;
    mainStrategicMap().mapToPixel(g.City[city].x, g.City[city].y, &px, &py);
    int32_t pitch = 0, sheetPitch = 0;
    const uint8_t* pic = shown->xLock(&pitch, nullptr);
    const uint8_t* src = sheetBmp->xLock(&sheetPitch, nullptr);
    bool found = false;
    const int w = mainStrategicMap().rect().w, h = mainStrategicMap().rect().h;
    for (int oy = py - 8; oy <= py + 8 && !found; ++oy)
        for (int ox = px - 8; ox <= px + 8 && !found; ++ox) {
            if (ox < 0 || oy < 0 || ox + r.w > w || oy + r.h > h) continue;
            bool all = true;
            for (int y = 0; y < r.h && all; ++y)
                for (int x = 0; x < r.w && all; ++x) {
                    const uint8_t s = src[(r.y + y) * sheetPitch + r.x + x];
                    if (s != 0) all = pic[(oy + y) * pitch + ox + x] == s;
                }
            found = all;
        }
    sheetBmp->xUnlock();
    shown->xUnlock();
    return found;
}

TEST_F(MousePlay, ACityThatChangesHandsShowsItsNewOwnersMarkOnTheOverviewAtOnce) {
    start("-a -s\"TWINFEN\"");
    const int side = g.currentSide;
    int city = -1;
    for (int c = 0; c < g.nCity && city < 0; ++c)
        if (g.City[c].status != 0 && g.City[c].owner != side && g.City[c].owner < kSides) city = c;
    ASSERT_GE(city, 0);
    const int before = g.City[city].owner;
    runFor(300);
    ASSERT_TRUE(overviewShowsCityMark(city, before));
    // The city passes to the side as a battle's capture hands it over.
    setCityOwner(city, side);
    refreshAfterCityChange(city);
    EXPECT_TRUE(overviewShowsCityMark(city, side));
    EXPECT_FALSE(overviewShowsCityMark(city, before));
    // In another overlay mode too.
    mainStrategicMap().redrawMode(16, -1);
    setCityOwner(city, before);
    refreshAfterCityChange(city);
    EXPECT_TRUE(overviewShowsCityMark(city, before));
    EXPECT_FALSE(overviewShowsCityMark(city, side));
}

TEST_F(MousePlay, AClickNextToAnEnemyAtWarFightsTheBattle) {
    start("-a -s\"TWINFEN\"");
    const int side = g.currentSide;
    const int home = g.Side[side].homeCity;
    ASSERT_GE(home, 0);
    const int sx = g.City[home].x, sy = g.City[home].y;
    const int mine = findArmiesAt(sx, sy, nullptr);
    // A lone enemy army steps next to the stack, outside the city.
    int enemy = 0;
    for (int a = 1; a < g.nArmy && !enemy; ++a)
        if (armyInUse(a) && g.Army[a].owner() != side && g.Army[a].owner() < kSides && g.Army[a].x >= 0) enemy = a;
    ASSERT_NE(enemy, 0);
    int ex = -1, ey = -1;
    for (int dy = -1; dy <= 1 && ex < 0; ++dy)
        for (int dx = -1; dx <= 1 && ex < 0; ++dx)
            if (mapCellAt(sx + dx, sy + dy) && findCityAt(sx + dx, sy + dy) < 0 && findArmiesAt(sx + dx, sy + dy, nullptr) == 0)
                ex = sx + dx, ey = sy + dy;
    ASSERT_GE(ex, 0);
    const int enemySide = g.Army[enemy].owner();
    g.Diplomacy[side].state[enemySide] = 2;  // at war
    g.Army[enemy].x = int16_t(ex);
    g.Army[enemy].y = int16_t(ey);
    rebuildMapOwnership();
    runFor(300);

    int px = 0, py = 0, qx = 0, qy = 0;
    ASSERT_TRUE(squarePixel(sx, sy, px, py));
    click(px, py);
    ASSERT_NE(gStackSelection[side].leader, 0);
    ASSERT_TRUE(squarePixel(ex, ey, qx, qy));
    pointTo(qx, qy);
    runFor(200);
    EXPECT_EQ(xAnimCursor->xGetType(), kCursorAttack);
    click(qx, qy);
    // One of the two lost: the enemy army, or the attackers.
    const bool enemyLost = !armyInUse(enemy) || g.Army[enemy].x != ex;
    const bool attackersLost = findArmiesAt(sx, sy, nullptr) + findArmiesAt(ex, ey, nullptr) < mine ||
                               gStackSelection[side].count == 0;
    EXPECT_TRUE(enemyLost || attackersLost) << "no battle was fought";
    EXPECT_EQ(topScreenNumber(), kMainScreenNumber);
}

}  // namespace
