// The main screen's event ticker and status panel in the real program: the
// game's own hooks on the headless backend with `-a -s"TWINFEN"` at 640,
// 800 and 1024 wide, the test playing the main loop's part on the virtual
// clock. The ticker's room per width, what it leaves out, the cut of a
// text, the double click on a row and the right press that opens its
// options, the rows drawn at once during a computer turn; the panel drawn
// through a recording canvas: a gold change alone, the slots at 640, the
// move-state icon, a popup freezing it; every kind's line in the kit's
// words. Screenshots of the rows go to the test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/gfx/anim_cursor.h"
#include "engine/gfx/display.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/image_frame.h"
#include "game/rules/move.h"
#include "game/state/game_presenter.h"
#include "game/map/strategic_map_view.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/gfx/graphics.h"
#include "engine/pump.h"
#include "engine/shell.h"
#include "engine/ui/control.h"
#include "engine/ui/screen_stack.h"
#include "engine/core/event.h"
#include "game/screens/tip_box.h"
#include "engine/core/timer.h"
#include "game/frontend/program_hooks.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "engine/gfx/bmap.h"
#include "game/rules/message_senders.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_banner.h"
#include "game/rules/turn_order.h"
#include "game/screens/event_ticker.h"
#include "game/screens/hero_reports.h"
#include "game/screens/main_screen.h"
#include "game/screens/map_pointer.h"
#include "game/screens/quick_options.h"
#include "game/screens/stack_panel.h"
#include "game/screens/status_panel.h"
#include "game/state/anim_cursor_table.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/preferences.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"
#include "engine/platform/fonts.h"
#include "tests/integration/program_run_fixture.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

namespace fs = std::filesystem;

struct TickerPlace {
    int width, height;
    int x, y, w, rows;
};
constexpr TickerPlace kPlaces[3] = {
    {640, 480, -1, -1, 0, 0}, {800, 600, 587, 523, 201, 4}, {1024, 768, 824, 524, 192, 15}};

// What the panel drew, in order.
class RecordingPanel final : public StatusPanelCanvas {
public:
    struct Call {
        char what;  // 'r' restore, 'f' frame, 'a' army figure
        int id, x, y, w, h;
    };
    RecordingPanel() { setStatusPanelCanvas(this); }
    ~RecordingPanel() override { setStatusPanelCanvas(nullptr); }
    void restore(int x, int y, int w, int h) override { calls.push_back({'r', 0, x, y, w, h}); }
    void frame(int id, int x, int y) override { calls.push_back({'f', id, x, y, 0, 0}); }
    void figure(int x, int y, int army, bool) override { calls.push_back({'a', army, x, y, 0, 0}); }
    std::vector<Call> calls;
};

class MainScreenPanels : public programtest::ProgramRun {
protected:
    // The program at a width up to the first human turn on the main screen.
    void start(int width, int height) {
        std::error_code ec;
        fs::remove("SCREEN.INI", ec);
        std::ofstream("SCREEN.INI") << width << ' ' << height << " 8\n";
        ProgramRun::start("-a -s\"TWINFEN\"");
        runFor(300);
    }

    // A press and release of a button.
    void clickAt(int x, int y, plat::HostButton button = plat::kButtonLeft) {
        push(plat::HostEventType::PointerMove, x, y, 0, button);
        push(plat::HostEventType::ButtonDown, x, y, button == plat::kButtonLeft ? plat::kModLButton : plat::kModRButton,
             button);
        push(plat::HostEventType::ButtonUp, x, y, 0, button);
    }

    // A row's middle on the screen.
    static int rowX() { return gEventTicker.x + 40; }
    static int rowY(int row) { return gEventTicker.y + EventTicker::kRowHeight * row + 7; }

    // A square the viewing side has explored, or not.
    static bool findSquare(bool explored, int& x, int& y) {
        for (y = 0; y < gMapHeader.height; ++y)
            for (x = 0; x < gMapHeader.width; ++x) {
                const MapCell* c = mapCellAt(x, y);
                if (c && c->exploredBy(g.viewingSide) == explored) return true;
            }
        return false;
    }

    // The side's biggest stack, selected.
    int selectBiggestStack() {
        const int side = g.currentSide;
        int from = 0, size = 0;
        for (int a = 1; a < g.nArmy; ++a) {
            if (!armyInUse(a) || g.Army[a].owner() != side || g.Army[a].x < 0) continue;
            const int n = findArmiesAt(g.Army[a].x, g.Army[a].y, nullptr);
            if (n > size) from = a, size = n;
        }
        if (!from) return 0;
        sendRequestSelectStack(side, from);
        runFor(300);
        return gStackSelection[side].leader;
    }

};

class TickerByWidth : public MainScreenPanels, public ::testing::WithParamInterface<int> {};

TEST_P(TickerByWidth, HoldsTheRowsThatFitAndDropsTheOldest) {
    const TickerPlace& p = kPlaces[GetParam()];
    start(p.width, p.height);
    ASSERT_EQ(xScreenWidth(), p.width);
    EXPECT_EQ(gEventTicker.active, p.rows > 0);
    EXPECT_EQ(gEventTicker.rows, p.rows);
    const int side = g.viewingSide;
    // One event more than fits: the value counts them.
    for (int i = 0; i <= p.rows; ++i) addEventMessage(6, side, 100 + i, "", -1, -1);
    EXPECT_EQ(gEventTicker.inUse, p.rows) << "never more rows than fit";
    if (p.rows == 0) {
        EXPECT_EQ(findEventMessageAt(600, 470), -1);
        return;
    }
    EXPECT_EQ(gEventTicker.x, p.x);
    EXPECT_EQ(gEventTicker.y, p.y);
    EXPECT_EQ(gEventTicker.width, p.w);
    EXPECT_EQ(gEventTicker.row[0].value, 101) << "the oldest went";
    EXPECT_EQ(gEventTicker.row[p.rows - 1].value, 100 + p.rows);
    EXPECT_EQ(gEventTicker.row[0].turn, 1);
    EXPECT_EQ(findEventMessageAt(rowX(), rowY(p.rows - 1)), p.rows - 1);
    EXPECT_EQ(findEventMessageAt(rowX(), p.y - 1), -1);
    // The tick draws the dirty list.
    runFor(300);
    EXPECT_FALSE(gEventTicker.dirty);
    testenv::keepScreenshot("main_screen_ticker_" + std::to_string(p.width));
}

// Rows whose words reach below the line: each row's letters are drawn
// whole inside the row, none cut by the next row's fill nor left below the
// list, and the list changes no pixel outside its rows.
TEST_P(TickerByWidth, EachRowsLettersStayWholeInsideTheRow) {
    const TickerPlace& p = kPlaces[GetParam()];
    if (p.rows == 0) return;
    start(p.width, p.height);
    clearEventMessages();
    drawEventMessages();
    const int side = g.viewingSide, rowsBottom = p.y + EventTicker::kRowHeight * p.rows;
    const uint8_t* px = xDisplay.xPixels();
    auto at = [&](int x, int y) { return int(px[size_t(y) * size_t(xDisplay.pitch) + size_t(x)]); };
    std::vector<int> before;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) before.push_back(at(x, y));
    for (int i = 0; i < p.rows; ++i) addEventMessage(4, side, 0, "Gypsy jumpy", -1, -1);
    drawEventMessages();
    for (int y = p.y - 4; y < rowsBottom + 12 && y < p.height; ++y)
        for (int x = p.x - 4; x < p.x + p.w + 4; ++x) {
            const bool inRows = x >= p.x && x < p.x + p.w && y >= p.y && y < rowsBottom;
            if (!inRows) {
                EXPECT_EQ(at(x, y), before[size_t(y) * size_t(p.width) + size_t(x)]) << "at " << x << "," << y;
            }
        }
    // The letters as drawn on a clear ground, against what each row holds.
    const int colour = g.Side[side].const238 == 10 ? 15 : g.Side[side].const238;
    const std::vector<std::string> lines = eventRowShownLines(gEventTicker.row[0]);
    ASSERT_EQ(lines.size(), 1u) << "a row of one line";
    const std::string shown = lines[0];
    auto inkIn = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += at(x, y) == colour;
        return n;
    };
    int whole = 0;
    {
        std::vector<int> rows;
        for (int r = 0; r < p.rows; ++r) rows.push_back(inkIn(p.x + 16, p.y + EventTicker::kRowHeight * r, p.w - 16, EventTicker::kRowHeight));
        xFillRect(10, 10, p.w, 30, 10);
        xSetFont(3, int16_t(colour), int16_t(g.Side[side].const240), 0, 0);
        xDrawText(12, 12, shown.c_str());
        whole = inkIn(10, 10, p.w, 30);
        ASSERT_GT(whole, 0);
        for (int r = 0; r < p.rows; ++r) EXPECT_EQ(rows[size_t(r)], whole) << "row " << r << " of " << p.rows;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, TickerByWidth, ::testing::Values(0, 1, 2));

TEST_F(MainScreenPanels, TheTickerLeavesOutWhatItsOptionsExclude) {
    start(1024, 768);
    clearEventMessages();  // what the first turn brought
    const int me = g.viewingSide, other = (me + 1) % kSides;
    // A square the side has not explored (TWINFEN shows the whole map).
    const int ux = gMapHeader.width - 1, uy = gMapHeader.height - 1;
    mapCellAt(ux, uy)->setExploredBy(me, false);
    gPreferences.tickerAllSides = 0;
    gPreferences.tickerUnexplored = 0;
    addEventMessage(6, other, 1, "theirs", -1, -1);
    addEventMessage(6, me, 2, "unexplored", ux, uy);
    addEventMessage(6, me, 3, "nowhere", -1, -1);
    addEventMessage(12, me, me, "", -1, -1);
    EXPECT_EQ(gEventTicker.inUse, 1);
    EXPECT_EQ(gEventTicker.row[0].value, 3) << "an event without a square passes";
    // Switching the option on brings nothing back.
    gPreferences.tickerAllSides = 1;
    EXPECT_EQ(gEventTicker.inUse, 1);
    addEventMessage(12, other, me, "", -1, -1);
    EXPECT_EQ(gEventTicker.inUse, 2);
    EXPECT_EQ(gEventTicker.row[1].side, other);

    // A text of 40 characters keeps its first 33.
    const std::string forty(40, 'x');
    addEventMessage(4, me, 0, (std::string(33, 'a') + "bcdefgh").c_str(), -1, -1);
    EXPECT_EQ(std::string(gEventTicker.row[2].text), std::string(33, 'a'));
    addEventMessage(4, me, 0, forty.c_str(), -1, -1);
    EXPECT_EQ(std::string(gEventTicker.row[3].text).size(), 33u);
}

TEST_F(MainScreenPanels, ADoubleClickOnARowCentresTheMapOnlyOnAnExploredSquare) {
    start(1024, 768);
    clearEventMessages();  // what the first turn brought
    int kx = 0, ky = 0;
    ASSERT_TRUE(findSquare(true, kx, ky));
    // An explored square far from the view's middle.
    for (int y = gMapHeader.height - 1; y >= 0; --y)
        for (int x = gMapHeader.width - 1; x >= 0; --x)
            if (mapCellAt(x, y)->exploredBy(g.viewingSide) && !mainMapView().isSquareInView(x, y, false)) kx = x, ky = y;
    ASSERT_FALSE(mainMapView().isSquareInView(kx, ky, false)) << "no explored square out of view";
    const int me = g.viewingSide;
    // A square out of view that the side has not explored.
    const int ux = kx == 0 ? 1 : 0, uy = ky;
    mapCellAt(ux, uy)->setExploredBy(me, false);
    addEventMessage(6, me, 10, "", kx, ky);
    addEventMessage(6, me, 11, "", ux, uy);
    runFor(300);
    const MapView& v = mainMapView();

    // Presses outside the controls, as the screen hears them: 501 ms apart
    // they are no double click, 500 ms apart they are.
    auto pressAt = [](int x, int y) {
        xcEvent ev;
        ev.xSet(xEV_LEFT_OUTSIDE, 1, 0, x, y, x, y);
        xScreenStack.xDispatchEvent(&ev);
    };
    pressAt(rowX(), rowY(0));
    clock().advance(501);
    pressAt(rowX(), rowY(0));
    EXPECT_FALSE(v.isSquareInView(kx, ky, false)) << "501 ms apart";
    clock().advance(1000);
    const int left = v.left, top = v.top;
    pressAt(rowX(), rowY(1));
    clock().advance(100);
    pressAt(rowX(), rowY(1));
    EXPECT_EQ(v.left, left) << "an unexplored square's row stays put";
    EXPECT_EQ(v.top, top);
    clock().advance(1000);
    pressAt(rowX(), rowY(0));
    clock().advance(500);
    pressAt(rowX(), rowY(0));
    EXPECT_TRUE(v.isSquareInView(kx, ky, false)) << "500 ms apart centres the map there";

    // The same through the pointer: two clicks on the second row.
    runFor(1000);
    mainMapView().centreOn(kx < gMapHeader.width / 2 ? gMapHeader.width - 1 : 0, ky);
    runFor(300);
    ASSERT_FALSE(v.isSquareInView(kx, ky, false));
    addEventMessage(6, me, 12, "", kx, ky);
    runFor(300);
    const int row = gEventTicker.inUse - 1;
    clickAt(rowX(), rowY(row));
    clickAt(rowX(), rowY(row));
    EXPECT_TRUE(v.isSquareInView(kx, ky, false));
}

TEST_F(MainScreenPanels, ARowOfTheListShowsTheControlPointerAndTheRestThePlainOne) {
    start(1024, 768);
    clearEventMessages();
    addEventMessage(6, g.viewingSide, 5, "", -1, -1);
    runFor(300);
    ASSERT_NE(xAnimCursor, nullptr);
    mainScreenCursor(rowX(), rowY(0), 0);
    EXPECT_EQ(xAnimCursor->xGetType(), kCursorOverControl) << "a row in use";
    mainScreenCursor(rowX(), rowY(3), 0);
    EXPECT_EQ(xAnimCursor->xGetType(), kCursorPointer) << "a free row";
}

TEST_F(MainScreenPanels, ARightPressInTheTickerOpensItsOptions) {
    start(800, 600);
    addEventMessage(6, g.viewingSide, 5, "", -1, -1);
    clickAt(rowX(), rowY(2), plat::kButtonRight);
    ASSERT_EQ(topScreenNumber(), kMessageOptionsLayout);
    testenv::keepScreenshot("message_options_118");
    xScreenStack.xClosePopup();
    runFor(200);
    EXPECT_EQ(topScreenNumber(), kMainScreenNumber);
    EXPECT_FALSE(gEventTicker.dirty) << "uncovering draws the list";
}

TEST_F(MainScreenPanels, AComputerTurnDrawsRowsAtOnceButBattlesAndFallenHeroes) {
    start(1024, 768);
    clearEventMessages();  // what the first turn brought
    const int side = g.currentSide;
    const int me = g.viewingSide;
    struct Case {
        int kind;
        bool drawnAtOnce;
    } const cases[] = {{6, true}, {14, true}, {1, false}, {2, false}, {15, false}};
    g.Side[side].control = 0;
    for (const Case& c : cases) {
        runFor(200);  // the tick draws what waits
        ASSERT_FALSE(gEventTicker.dirty);
        addEventMessage(c.kind, me, 0, "Hero", -1, -1);
        EXPECT_EQ(gEventTicker.dirty, !c.drawnAtOnce) << "kind " << c.kind;
    }
    g.Side[side].control = -1;
    runFor(200);
    addEventMessage(6, me, 0, "", -1, -1);
    EXPECT_TRUE(gEventTicker.dirty) << "a human turn waits for the tick";
}

TEST_F(MainScreenPanels, EveryKindReadsInTheKitsWords) {
    start(800, 600);
    const int me = g.viewingSide;
    ASSERT_GT(g.nCity, 0);
    const std::string city = rec::nameOf(g.City[0].name), side = rec::nameOf(g.Side[me].name);
    auto line = [&](int kind, int value, const char* text) {
        EventRow r{};
        r.used = 1;
        r.side = int16_t(me);
        r.x = r.y = -1;
        r.kind = int16_t(kind);
        r.value = int16_t(value);
        std::snprintf(r.text, sizeof r.text, "%s", text);
        return eventMessageText(r);
    };
    for (int kind = 1; kind <= 27; ++kind) {
        const std::string s = line(kind, kind == 10 ? 2 : 0, "Aric");
        EXPECT_FALSE(s.empty()) << "kind " << kind;
        EXPECT_EQ(s.find('%'), std::string::npos) << "kind " << kind << ": " << s;
    }
    EXPECT_EQ(line(2, 0, ""), city + " was taken");
    EXPECT_EQ(line(2, 0, "Aric"), "Aric took " + city);
    EXPECT_EQ(line(5, 1, "Aric"), "Aric found 1 mana point");
    EXPECT_EQ(line(5, 4, "Aric"), "Aric found 4 mana points");
    EXPECT_EQ(line(10, 2, "Aric"), "Aric reached level 3");
    EXPECT_EQ(line(19, 0, ""), city + " razed by " + side);
    EXPECT_EQ(line(25, 1, ""), "1 army stranded at sea is lost.");
    EXPECT_EQ(line(15, 7, "Aric"), "Aric has fallen") << "a variant the table lacks reads as the first";
    // The quest's two rows: the hero at its city, and the hero on its square
    // (no city); the reward's row. None is the hero's name alone.
    EXPECT_EQ(line(3, 0, "Aric"), "Aric took a quest in " + city);
    EXPECT_EQ(line(3, -1, "Aric"), "Aric took a quest");
    EXPECT_EQ(line(4, 0, "Aric"), "Aric was rewarded");
    for (int kind = 1; kind <= 27; ++kind)
        for (int value : {-1, 0, 1})
            EXPECT_NE(line(kind, value, "Aric"), "Aric") << "kind " << kind << " with " << value << " names only its hero";
}

// A stack on the map's left edge shows its count badge whole: the frame's
// left column covers the square's first pixels, and the badge stands right
// of it (FRAY: the player's hero at square (0, 4)).
TEST_F(MainScreenPanels, AStackOnTheMapsLeftEdgeShowsItsBadgeWhole) {
    {
        const int width = 640;
        std::error_code ec;
        fs::remove("SCREEN.INI", ec);
        std::ofstream("SCREEN.INI") << width << ' ' << width * 3 / 4 << " 8\n";
        ProgramRun::start("-a -s\"FRAY\"");
        if (HasFatalFailure()) return;
        const int side = g.currentSide;
        msgDeselectStack(side);
        mainMapView().centreOn(0, 4);
        runFor(400);
        ASSERT_EQ(mainMapView().left, 0);
        ASSERT_EQ(mainMapView().pixelX, 0);
        int count = 0, owner = -1;
        for (int k = 1; k < g.nArmy; ++k)
            if (g.Army[k].inUse() && g.Army[k].x == 0 && g.Army[k].y == 4) {
                ++count;
                owner = g.Army[k].owner();
            }
        ASSERT_GT(count, 0) << "FRAY keeps a stack at (0, 4)";
        xcBmap* sheetBmp = xBmapList.xFind(sheet::kBmpSideBadges + owner);
        ASSERT_NE(sheetBmp, nullptr);
        // A hero leads the stack: the hero-led form of the badge.
        const sheet::Rect b = sheet::countBadge(std::min(count, 8), true, false);
        std::vector<uint8_t> badge(size_t(b.w * b.h));
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                const xRect at{b.x + x, b.y + y, b.x + x + 1, b.y + y + 1};
                const uint8_t* p = sheetBmp->xLock(nullptr, &at);
                badge[size_t(y * b.w + x)] = p ? *p : uint8_t(sheetBmp->colourKey);
                sheetBmp->xUnlock();
            }
        // The badge's painted pixels, all of them, somewhere on the square's
        // top row of pixels, clear of the frame's column.
        const plat::HeadlessPresenter& shown = plat::headless()->headlessPresenter();
        const int top = mainMapView().screenY + 4 * 48 - mainMapView().pixelY;
        int whole = -1;
        for (int x0 = 0; x0 + b.w <= 48 && whole < 0; ++x0) {
            bool all = true;
            for (int y = 0; y < b.h && all; ++y)
                for (int x = 0; x < b.w && all; ++x) {
                    const uint8_t want = badge[size_t(y * b.w + x)];
                    if (want == sheetBmp->colourKey) continue;
                    all = shown.frame()[size_t(top + y) * size_t(shown.width()) + size_t(x0 + x)] == want;
                }
            if (all) whole = x0;
        }
        testenv::keepScreenshot("left_edge_badge_" + std::to_string(width));
        EXPECT_GE(whole, sheet::kFrameColumn) << "the badge is cut by the frame or missing";
    }
}

// When the main map is centred elsewhere (as Next and a selection do), the
// overview's view box is drawn at the map's new place at once.
TEST_F(MainScreenPanels, TheOverviewsViewBoxFollowsTheCentredMap) {
    start(800, 600);
    StrategicMapView& overview = mainStrategicMap();
    ASSERT_TRUE(overview.isSetUp());
    auto boxCorner = [&](int& x, int& y) {
        int left = 0, top = 0, w = 0, h = 0;
        mainMapView().getViewArea(left, top, w, h);
        overview.mapToPixel(left, top, &x, &y);
        x += overview.rect().x;
        y += overview.rect().y;
    };
    int beforeX = 0, beforeY = 0;
    boxCorner(beforeX, beforeY);
    // The corner of the map farthest from the view.
    const int tx = beforeX - overview.rect().x < overview.rect().w / 2 ? gMapHeader.width - 1 : 0;
    const int ty = beforeY - overview.rect().y < overview.rect().h / 2 ? gMapHeader.height - 1 : 0;
    presenter().centreMainMap(tx, ty);
    int x = 0, y = 0;
    boxCorner(x, y);
    ASSERT_NE(std::make_pair(x, y), std::make_pair(beforeX, beforeY));
    const plat::HeadlessPresenter& shown = plat::headless()->headlessPresenter();
    runFor(50);
    const uint8_t corner = shown.frame()[size_t(y) * size_t(shown.width()) + size_t(x)];
    EXPECT_EQ(corner, StrategicMapView::kFrameColour) << "no view box at " << x << ", " << y;
}

// A row that fits is one line; a longer one goes on in the next lines of
// the list, broken between words, each line within the list's width; only
// a word wider than the whole list is cut, with "...".
TEST_F(MainScreenPanels, ALongRowGoesOnInTheNextLine) {
    start(800, 600);
    auto lines = [&](const char* text, int kind) {
        EventRow r{};
        r.used = 1;
        r.side = int16_t(g.viewingSide);
        r.x = r.y = -1;
        r.kind = int16_t(kind);
        r.value = 0;
        std::snprintf(r.text, sizeof r.text, "%s", text);
        return eventRowShownLines(r);
    };
    EXPECT_EQ(lines("Aric", 4), std::vector<std::string>{"Aric was rewarded"});
    const std::vector<std::string> two = lines("Harald Oakheart of Long Winter", 4);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0] + " " + two[1], "Harald Oakheart of Long Winter was rewarded") << "broken between words";
    const std::vector<std::string> cut = lines("Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", 4);
    ASSERT_EQ(cut.size(), 2u);
    ASSERT_GE(cut[0].size(), 4u);
    EXPECT_EQ(cut[0].substr(cut[0].size() - 3), "...");
    EXPECT_EQ(cut[1], "was rewarded");
    for (const auto& l : {two, cut})
        for (const std::string& line : l) EXPECT_LE(xGetTextWidth(line.c_str(), 3), gEventTicker.width - 18) << line;
}

// After a move the panel shows the stack as it stands: every slot's moves
// left as the armies hold them, without a dialog opened and closed first.
std::vector<uint8_t> panelPixels();

TEST_F(MainScreenPanels, ThePanelShowsTheMovesLeftAfterAMove) {
    start(800, 600);
    const int side = g.currentSide;
    int capitalArmy = 0;
    for (int a = 1; a < g.nArmy && !capitalArmy; ++a)
        if (armyInUse(a) && g.Army[a].owner() == side && g.Army[a].x == 2 && g.Army[a].y == 12) capitalArmy = a;
    ASSERT_NE(capitalArmy, 0) << "TWINFEN's first side holds its capital at 2,12";
    sendRequestSelectStack(side, capitalArmy);
    runFor(300);
    const int leader = gStackSelection[side].leader;
    ASSERT_NE(leader, 0);
    const int before = g.Army[leader].movesLeft();
    sendSetStackDestination(side, 5, 12);
    executeStackMove(side);
    runFor(300);
    ASSERT_LT(g.Army[leader].movesLeft(), before) << "the stack did not move";
    const PanelState& drawn = gStatusPanel.drawn;
    ASSERT_EQ(drawn.mode, 1);
    int checked = 0;
    for (int i = 0; i < 8; ++i) {
        const int army = drawn.slot[i].army;
        if (army <= 0) continue;
        EXPECT_EQ(drawn.slot[i].moves, g.Army[army].movesLeft()) << "slot " << i;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // What the panel shows after the move, its badges changed alone, is what
    // a whole redraw shows: no hole nor line of the figures before.
    runFor(300);
    const std::vector<uint8_t> afterMove = panelPixels();
    redrawStatusPanel(true);
    runFor(300);
    EXPECT_TRUE(afterMove == panelPixels()) << "the stack's moves badge kept pixels a whole redraw has not";
}

// The panel's pixels, with the columns left of it that the slots' badges
// reach and the rows below it that the stack's badge reaches, as the
// player's screen shows them.
std::vector<uint8_t> panelPixels() {
    const plat::HeadlessPresenter& shown = plat::headless()->headlessPresenter();
    std::vector<uint8_t> out;
    const StatusPanel& p = gStatusPanel;
    const int bottom = std::min(p.y + p.height + 4, int(shown.height()));
    for (int y = p.y; y < bottom; ++y)
        for (int x = p.x - 2; x < p.x + p.width; ++x) out.push_back(shown.frame()[size_t(y) * size_t(shown.width()) + size_t(x)]);
    return out;
}

// At a turn's start the gold figure is the side's gold as it stands once
// the turn's income came in, not last turn's: in a new game, and in the
// saved game of the end-to-end runs loaded by the main menu's Load.
class GoldAtTurnStart : public MainScreenPanels, public ::testing::WithParamInterface<bool> {
protected:
    // The main menu's control `id` pressed, once its screen is on top.
    void pressControl(int screen, int id) {
        ASSERT_TRUE(runUntil([&] { return topScreenNumber() == screen; }, 20000)) << "no screen " << screen;
        runFor(300);
        int32_t x = 0, y = 0;
        ASSERT_TRUE(xScriptControlCentre(id, &x, &y)) << "no control " << id;
        clickAt(x, y);
    }
    void load() {
        const char* src = std::getenv("THN3_SOURCE_DIR");
        ASSERT_NE(src, nullptr);
        std::error_code ec;
        fs::remove_all("SAVES", ec);
        fs::create_directories("SAVES");
        fs::copy_file(std::string(src) + "/tests/e2e/data/QUADMERE-TURN7.SAV", "SAVES/QUADMERE-TURN7.SAV");
        fs::remove("SCREEN.INI", ec);
        std::ofstream("SCREEN.INI") << "800 600 8\n";
        setProgramCommandLine("");
        hooks_.initProgram = initProgram;
        hooks_.openProgram = openProgram;
        hooks_.exitProgram = exitProgram;
        xShellApp.hooks = &hooks_;
        xShellSetWindowProc(xShellWindowProc);
        ASSERT_TRUE(xShellApp.xInitApplication());
        ASSERT_TRUE(xShellApp.xInitInstance("test"));
        running_ = true;
        pressControl(1, 4);
        pressControl(245, 8);  // the load screen's Load
        ASSERT_TRUE(runUntil([] { return humanTurnOnMainScreen(); }, 60000)) << "the save did not load";
    }
};

TEST_P(GoldAtTurnStart, TheGoldFigureIsTheNewTurnsGold) {
    if (GetParam()) {
        load();
    } else {
        std::error_code ec;
        fs::remove("SCREEN.INI", ec);
        std::ofstream("SCREEN.INI") << "800 600 8\n";
        ProgramRun::start("-a -s\"QUADMERE\"");
    }
    if (HasFatalFailure()) return;
    runFor(300);
    const int me = g.viewingSide;
    for (int turn = 0; turn < 3; ++turn) {
        const int before = currentTurn();
        int32_t x = 0, y = 0;
        ASSERT_TRUE(xScriptControlCentre(20, &x, &y));
        clickAt(x, y);
        ASSERT_TRUE(runUntil([&] { return currentTurn() > before && humanTurnOnMainScreen(); }, 120000))
            << "no next human turn";
        runFor(300);
        // Packed fields, copied before the comparisons take them by reference.
        const int viewing = g.viewingSide;
        const auto gold = g.Side[me].gold, drawn = gStatusPanel.drawn.gold;
        ASSERT_EQ(viewing, me);
        EXPECT_EQ(drawn, gold) << "turn " << currentTurn();
    }
}

INSTANTIATE_TEST_SUITE_P(NewAndLoaded, GoldAtTurnStart, ::testing::Values(false, true));

// The frame's pixels in a rectangle, as the player's screen shows them.
std::vector<uint8_t> shownPixels(int x, int y, int w, int h) {
    const plat::HeadlessPresenter& shown = plat::headless()->headlessPresenter();
    std::vector<uint8_t> out;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            out.push_back(shown.frame()[size_t(row) * size_t(shown.width()) + size_t(col)]);
    return out;
}

// While the next turn's banner shows, after the computer's sides have
// played, the frame's info line names the side the banner names (the
// same line its turn then shows), not the computer side that played last.
TEST_F(MainScreenPanels, WhileTheBannerShowsTheInfoLineNamesItsSide) {
    start(800, 600);
    const int me = g.currentSide;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(xScriptControlCentre(20, &x, &y));
    clickAt(x, y);
    ASSERT_TRUE(runUntil([] { return topScreenNumber() == kTurnBannerScreen; }, 120000)) << "no banner";
    EXPECT_EQ(int(TurnOrder::getCurrentSide()), me);
    // The side's name on the info line at (371, 16) of the 800-wide frame,
    // left of the clock.
    const std::vector<uint8_t> underBanner = shownPixels(373, 17, 89, 13);
    testenv::keepScreenshot("turn_banner_strip_800");
    ASSERT_TRUE(runUntil([] { return humanTurnOnMainScreen(); }, 60000)) << "the turn did not start";
    runFor(300);
    EXPECT_TRUE(underBanner == shownPixels(373, 17, 89, 13))
        << "the info line named another side under the banner than in the turn";
}

// A click on End is not lost to a screen the main screen's tick opens while
// the button is held down (here the end-of-turn tip, due at the next tick):
// the tip waits for the release, and the click ends the turn.
TEST_F(MainScreenPanels, AClickOnEndIsNotLostToATipTheTickOpens) {
    start(800, 600);
    static bool tipSeen;
    tipSeen = false;
    // Closes a tip as a player would (its OK), so a tip that opens does not
    // hold the test.
    xTimer.xSetCallback(3, [] {
        if (xScreenStack.xGetScreenId() != kTipBoxLayout) return;
        tipSeen = true;
        xcEvent ok;
        ok.xSet(xEV_ACTIVATED, 2, 0, -1, -1, -1, -1);
        ok.screen = xScreenStack.xGetScreenId();
        ok.xPost();
    }, 1);
    g.hintFlags[0] = 1;
    g.hintFlags[1] |= 0x20;
    g.hintFlags[2] = uint8_t((g.hintFlags[2] | 0x01) & ~0x04);
    const int turn = currentTurn();
    int32_t x = 0, y = 0;
    ASSERT_TRUE(xScriptControlCentre(20, &x, &y));
    push(plat::HostEventType::PointerMove, x, y, 0);
    push(plat::HostEventType::ButtonDown, x, y, plat::kModLButton);
    runFor(500);
    EXPECT_FALSE(tipSeen) << "the tip opened over the held button";
    push(plat::HostEventType::ButtonUp, x, y, 0);
    const bool ended = runUntil([&] { return gTurnOrder.locked || currentTurn() > turn; }, 5000);
    xTimer.xSetCallback(3, nullptr, 0);
    EXPECT_TRUE(ended) << "the click on End was lost";
}

// Whatever the panel drew before, what it shows after a change is what a
// whole redraw of the new state shows: no line of a badge of a slot that
// emptied, nor of the stack once it is gone (as after a lost battle).
class PanelTraces : public MainScreenPanels, public ::testing::WithParamInterface<int> {};

TEST_P(PanelTraces, NothingOfAnEmptiedSlotOrAGoneStackStays) {
    const TickerPlace& size = kPlaces[GetParam()];
    start(size.width, size.height);
    const int side = g.currentSide;
    runFor(100);
    msgDeselectStack(side);
    runFor(300);
    ASSERT_EQ(gStatusPanel.drawn.mode, 0);
    const std::vector<uint8_t> empty = panelPixels();
    ASSERT_NE(selectBiggestStack(), 0);
    ASSERT_GE(gShownStack.count, 2) << "the test needs a stack of two armies or more";
    runFor(100);
    // The last army of the stack leaves it: its slot empties.
    const int last = gShownStack.army[gShownStack.count - 1];
    const int lx = g.Army[last].x;
    g.Army[last].x = int16_t(lx == 0 ? 1 : lx - 1);
    redrawStatusPanel(false);
    runFor(100);
    const std::vector<uint8_t> afterStep = panelPixels();
    redrawStatusPanel(true);
    runFor(100);
    EXPECT_TRUE(afterStep == panelPixels()) << "a slot that emptied left pixels a whole redraw has not";
    g.Army[last].x = int16_t(lx);
    // The stack goes, as a lost attack's does.
    msgDeselectStack(side);
    runFor(300);
    ASSERT_EQ(gStatusPanel.drawn.mode, 0);
    EXPECT_TRUE(empty == panelPixels()) << "the gone stack left pixels by the panel";
}

// (At 1024 the main map reaches the panel's left edge and keeps its own pixels.)
INSTANTIATE_TEST_SUITE_P(Widths, PanelTraces, ::testing::Values(0, 1));

TEST_F(MainScreenPanels, TheStatusPanelRedrawsOnlyWhatChanged) {
    start(800, 600);
    ASSERT_NE(selectBiggestStack(), 0);
    RecordingPanel rec;
    redrawStatusPanel(true);
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls[0].what, 'r');
    EXPECT_EQ(rec.calls[0].x, gStatusPanel.x - 2) << "the first column's strength badges reach two pixels left";
    EXPECT_EQ(rec.calls[0].w, gStatusPanel.width + 2) << "a full redraw restores the whole area first";
    int figures = 0;
    for (const auto& c : rec.calls) figures += c.what == 'a';
    EXPECT_EQ(figures, gShownStack.count);

    // A gold change alone: the gold box, then its digits.
    rec.calls.clear();
    g.Side[g.viewingSide].gold += 7;
    redrawStatusPanel(false);
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls[0].what, 'r');
    EXPECT_EQ(rec.calls[0].x, gStatusPanel.x + 54);
    EXPECT_EQ(rec.calls[0].y, gStatusPanel.y + 3);
    EXPECT_EQ(rec.calls[0].w, 30);
    EXPECT_EQ(rec.calls[0].h, 8);
    for (size_t i = 1; i < rec.calls.size(); ++i) {
        EXPECT_EQ(rec.calls[i].what, 'f');
        EXPECT_GE(rec.calls[i].id, kPanelDigitFrame);
        EXPECT_LE(rec.calls[i].id, kPanelDigitFrame + 9);
    }
    // Nothing changed: nothing drawn.
    rec.calls.clear();
    redrawStatusPanel(false);
    EXPECT_TRUE(rec.calls.empty());
    // A debt shows as 0.
    const int32_t gold = g.Side[g.viewingSide].gold;
    g.Side[g.viewingSide].gold = -250;
    redrawStatusPanel(false);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[1].id, kPanelDigitFrame);
    g.Side[g.viewingSide].gold = gold;
    rec.calls.clear();
    redrawStatusPanel(false);
    rec.calls.clear();

    // A popup freezes the panel; its closing redraws it whole.
    doMapAction(kMapQuickOptions, 400, 300, MapTarget{});
    ASSERT_EQ(topScreenNumber(), kQuickOptionsLayout);
    g.Side[g.viewingSide].gold += 5;
    redrawStatusPanel(true);
    EXPECT_TRUE(rec.calls.empty()) << "frozen under the popup";
    xScreenStack.xClosePopup();
    runFor(100);
    ASSERT_FALSE(rec.calls.empty()) << "drawn again when uncovered";
    EXPECT_EQ(rec.calls[0].w, gStatusPanel.width + 2);
}

TEST_F(MainScreenPanels, AtSixHundredAndFortyTheSlotsStandInTwoColumnsOfFour) {
    start(640, 480);
    EXPECT_FALSE(gStatusPanel.wide);
    ASSERT_NE(selectBiggestStack(), 0);
    RecordingPanel rec;
    redrawStatusPanel(true);
    std::set<int> xs, ys;
    for (const auto& c : rec.calls)
        if (c.what == 'r' && c.w == 51 && c.h == 51) xs.insert(c.x - gStatusPanel.x), ys.insert(c.y - gStatusPanel.y);
    EXPECT_EQ(xs, (std::set<int>{1, 55}));
    EXPECT_EQ(ys, (std::set<int>{14, 67, 120, 173}));
    runFor(100);
    testenv::keepScreenshot("main_screen_stack_640");
    // The slot buttons lie over the figures.
    for (int i = 0; i < gShownStack.count; ++i) {
        auto* b = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(5 + i));
        ASSERT_NE(b, nullptr);
        bool over = false;
        for (const auto& c : rec.calls)
            if (c.what == 'a' && c.id == gShownStack.army[i]) over = c.x == b->xLeft() && c.y == b->xTop();
        EXPECT_TRUE(over) << "slot " << i;
    }
}

// At 640 x 480 the stack buttons' captions fit their buttons inside the
// window, and everything the panel draws, the stack's badge and its
// move-state icon at the bottom too, shows whole.
// The gold figure as the player reads it at 640 x 480: each digit's cell,
// read back from the shown frame, is the digit's glyph in light strokes on
// the panel's dark ground, and nothing else (a light cell behind the strokes
// made every digit a block). Read as light-or-dark pixels of the shown
// palette, so a stroke in a dark colour fails as well.
TEST_F(MainScreenPanels, TheGoldFigureReadsAsItsDigitsAtSixHundredAndForty) {
    // A plain five-by-seven figure per digit, one row a line, bit 4 leftmost.
    static const uint8_t kGlyph[10][7] = {
        {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},  {14, 17, 1, 2, 4, 8, 31},
        {14, 17, 1, 6, 1, 17, 14},    {2, 6, 10, 18, 31, 2, 2}, {31, 16, 30, 1, 1, 17, 14},
        {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},   {14, 17, 17, 14, 17, 17, 14},
        {14, 17, 17, 15, 1, 2, 12},
    };
    start(640, 480);
    const plat::HeadlessPresenter& shown = plat::headless()->headlessPresenter();
    auto brightness = [&](int x, int y) {
        const plat::PaletteEntry& e = shown.palette()[shown.frame()[size_t(y) * size_t(shown.width()) + size_t(x)]];
        return int(e.r) + int(e.g) + int(e.b);
    };
    const int me = g.viewingSide;
    for (int32_t gold : {86750, 12349}) {
        g.Side[me].gold = gold;
        redrawStatusPanel(true);
        runFor(200);
        const std::string digits = std::to_string(gold);
        const int x0 = gStatusPanel.x + 15, y0 = gStatusPanel.y + 3;
        for (size_t i = 0; i < digits.size(); ++i) {
            const int d = digits[i] - '0', cx = x0 + 6 * int(i);
            std::string want, got;
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    want += (kGlyph[d][row] & (16 >> col)) ? '#' : '.';
                    const int b = brightness(cx + col, y0 + row);
                    got += b >= 450 ? '#' : b <= 240 ? '.' : '?';
                }
                want += '\n', got += '\n';
            }
            EXPECT_EQ(got, want) << "digit " << i << " of " << gold;
        }
        // Ground on either side of the figure, as the panel's.
        for (int row = 0; row < 7; ++row) EXPECT_LE(brightness(x0 - 1, y0 + row), 240) << "left of " << gold;
    }
    testenv::keepScreenshot("status_panel_gold_640");
}

TEST_F(MainScreenPanels, AtSixHundredAndFortyEveryCaptionAndBadgeShowsWhole) {
    start(640, 480);
    for (int id = 14; id <= 20; ++id) {
        auto* b = dynamic_cast<xcTextButton*>(xScreenStack.xFindCtrl(id));
        ASSERT_NE(b, nullptr) << id;
        EXPECT_LE(b->xLeft() + b->width, 640) << b->caption;
        EXPECT_LE(xGetTextWidth(b->caption, b->fontId) + 2, b->width) << b->caption << " is cut";
    }
    ASSERT_NE(selectBiggestStack(), 0);
    StackSelection& sel = gStackSelection[g.currentSide];
    RecordingPanel rec;
    for (int mode : {0, 1, 2}) {
        sel.moveMode = int16_t(mode);
        sel.moveFlags = 3;
        rec.calls.clear();
        redrawStatusPanel(true);
        for (const auto& c : rec.calls) {
            if (c.what != 'f') continue;
            xcImageFrame* f = xFrameTable.xFind(c.id);
            ASSERT_NE(f, nullptr) << c.id;
            int32_t w = 0, h = 0;
            f->xGetSize(&w, &h);
            EXPECT_LE(c.y + h, 480) << "frame " << c.id << " at " << c.x << ", " << c.y;
            EXPECT_LE(c.x + w, 640) << "frame " << c.id;
        }
    }
}

// A popup that repaints the screens beneath it (the hero report does when it
// switches to every hero seen) leaves the map and the overview beside it as
// they were, not black until it closes.
TEST_F(MainScreenPanels, ARepaintUnderAPopupKeepsTheMapAndTheOverview) {
    start(800, 600);
    runFor(300);
    const plat::HeadlessPresenter& shown = plat::headless()->headlessPresenter();
    const std::vector<uint8_t> before = shown.frame();
    ASSERT_TRUE(openHeroReportScreen());
    runFor(200);
    ASSERT_EQ(xScreenStack.xGetScreenId(), kHeroReportLayout);
    int32_t rx = 0, ry = 0;
    ASSERT_TRUE(xScriptControlCentre(13, &rx, &ry));  // every hero seen
    clickAt(rx, ry);
    runFor(300);
    testenv::keepScreenshot("hero_report_all_over_the_map_800");
    const std::vector<uint8_t> after = shown.frame();
    auto same = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += before[size_t(y) * 800 + size_t(x)] == after[size_t(y) * 800 + size_t(x)];
        return n * 100 / (w * h);
    };
    // The overview right of the popup and its shadow, and the map's strip
    // left of the popup.
    const xcPopupScreen& popup = xScreenStack.popups[xScreenStack.depth - 1];
    const ViewRect overview = mainStrategicMap().rect();
    const int right = popup.x + popup.width + 8;
    ASSERT_LT(right, overview.x + overview.w);
    EXPECT_EQ(same(right, overview.y, overview.x + overview.w - right, overview.h), 100) << "the overview";
    ASSERT_GT(popup.x, 20);
    EXPECT_GE(same(10, popup.y, popup.x - 10, 300), 95) << "the map left of the popup";
}

TEST_F(MainScreenPanels, TheMoveStateIconFollowsTheStack) {
    start(1024, 768);
    const int leader = selectBiggestStack();
    ASSERT_NE(leader, 0);
    StackSelection& sel = gStackSelection[g.currentSide];
    struct Case {
        int mode, flags, frame;
    } const cases[] = {{0, 3, 59}, {2, 0, 58}, {1, 3, 57}, {1, 2, 55}, {1, 1, 56}, {1, 0, 0}};
    RecordingPanel rec;
    for (const Case& c : cases) {
        sel.moveMode = int16_t(c.mode);
        sel.moveFlags = int16_t(c.flags);
        rec.calls.clear();
        redrawStatusPanel(true);
        const int ix = gStatusPanel.x + 117, iy = gStatusPanel.y + 121;
        int shown = 0;
        for (const auto& k : rec.calls)
            if (k.what == 'f' && k.x == ix && k.y == iy) shown = k.id;
        EXPECT_EQ(shown, c.frame) << "mode " << c.mode << " flags " << c.flags;
    }
    // An army that needs a carrier holds the stack still.
    sel.moveMode = 1;
    sel.moveFlags = 3;
    g.Army[leader].flags |= 1u << 3;
    rec.calls.clear();
    redrawStatusPanel(true);
    bool still = false, marked = false;
    for (const auto& k : rec.calls) {
        still = still || (k.what == 'f' && k.id == kPanelMoveModeFrame);
        marked = marked || (k.what == 'f' && k.id == kPanelMarkerFrame);
    }
    EXPECT_TRUE(still);
    EXPECT_TRUE(marked);
    g.Army[leader].flags &= uint16_t(~(1u << 3));
}

}  // namespace
