// The map location (popup 38) and the square information (popup 37) on the
// kit at each display size: what each describes, when the location opens in
// place of the stack, which commands are usable, the arming of a popup
// opened by a click, and each command's help read back whole from its help
// line (the stack popup's, 36, too). Screenshots of a city, a ruin, a site
// and land, and of an own and a foreign stack, are kept in the test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/gfx/display.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/screens/location_screen.h"
#include "game/screens/screen_openers.h"
#include "game/screens/square_info_screen.h"
#include "game/screens/stack_menu.h"
#include "game/screens/stack_panel.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"
#include "tests/integration/screen_fixture.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"
#include "tests/support/shown_text.h"

namespace {

using screentest::KitScreens;

// Builds a small world with two sides on the kit, opens popups over chosen squares and reads back
// which screen is on top, the state of its commands and the pixels shown. start() makes the world
// afresh at a given display size and TearDown takes it down, so tests that go through several
// sizes call TearDown and the base SetUp themselves between them. A test can put recordOpen in
// place of a screen's opener; it logs its number here instead of opening anything. post() also
// runs the event queue, while after opening a popup a test calls pump() itself.
std::vector<int> g_opened;
template <int N>
void recordOpen(const OpenerPlace&) {
    // The number is a template argument, so each slot can be given a function of its own and the
    // log tells which one ran.
    g_opened.push_back(N);
}

// The squares the tests aim at: Redgate, side 0's city, covers (1, 1) to (2, 2), and Farwall, side
// 1's, starts at (8, 1) with a garrison on that square. Side 0's stack of three stands on (3, 8)
// and a foreign army on (5, 8). Ruins lie on (4, 6) and (6, 6), a site on (10, 6).
class SquarePopups : public KitScreens {
protected:
    void SetUp() override { KitScreens::SetUp(); }
    // Separate from SetUp because the display size changes within a test. The globals are reset
    // first, since city() appends to g.City and would otherwise add to the cities of the last
    // size.
    void start(int w, int h) {
        resetGameGlobals();
        registerMessageHandlers();
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
        gMapHeader = mapHeaderFor(16, 12, 4);
        for (int s = 0; s < 2; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = kControlHuman;
            rec::setName(g.Side[s].name, s ? "The Reach" : "Ivory Court");
        }
        g.currentSide = g.viewingSide = 0;
        gTurnOrder.currentSide = 0;
        city(1, 1, 0, "Redgate");
        city(8, 1, 1, "Farwall");
        mapCellAt(12, 1)->setFeature(kFeatureCity);  // marked, but no city stands
        g.nRuin = 2;
        // The last argument decides what side 0 knows: with 1 it knows Cold Barrow, while with 0
        // Hidden Vault is plain land to it.
        ruin(0, 4, 6, "Cold Barrow", 1);
        ruin(1, 6, 6, "Hidden Vault", 0);
        g.nSite = 1;
        SiteRecord& s = g.Site[0];
        s.x = 10, s.y = 6;
        rec::setName(s.name, "Old Cross");
        rec::setName(s.text, "A shrine where the roads meet.");
        mapCellAt(10, 6)->setFeature(kFeatureSite);
        for (int i = 0; i < 3; ++i) own[i] = army(0, 3, 8);
        foreign = army(1, 5, 8);
        garrison = army(1, 8, 1);
        g.Options.byte[2] = 0x02 | 0x04;  // foreign stacks shown, garrisons too
        rebuildMapOwnership();
        g_opened.clear();
    }
    // Screens are closed while the text table and the engine are still there, and the base goes
    // last. Resetting the openers keeps a recordOpen from one test out of the next. Tests with
    // several sizes call this directly, and gtest calls it once more at the end.
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        resetScreenOpeners();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    static void city(int x, int y, int owner, const char* name) {
        CityRecord& c = g.City[g.nCity++];
        c = CityRecord{};
        c.x = int16_t(x), c.y = int16_t(y);
        rec::setName(c.name, name);
        rec::setName(c.text, "Walls of red stone above the ford.");
        c.status = 2;
        c.owner = uint8_t(owner);
        c.income = 20;
        // A city fills two squares by two from its own position, so Redgate at (1, 1) is also
        // found from (2, 2), which the tests use.
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) mapCellAt(x + dx, y + dy)->setFeature(kFeatureCity);
    }
    static void ruin(int i, int x, int y, const char* name, int knownBy) {
        RuinRecord& r = g.Ruin[i];
        r = RuinRecord{};
        r.x = int16_t(x), r.y = int16_t(y);
        rec::setName(r.name, name);
        rec::setName(r.text, "Old stones in the grass.");
        r.knownBy = uint8_t(knownBy);
        mapCellAt(x, y)->setFeature(kFeatureRuin);
    }
    static int army(int side, int x, int y) {
        ArmyRecord* a = allocArmy(side);
        a->x = int16_t(x), a->y = int16_t(y);
        a->setStrength(3);
        a->setHits(1);
        a->setBaseMoves(12);
        a->setMovesLeft(9);
        return armyIndexOf(a);
    }
    // A fixed number of turns instead of waiting for an empty queue, so an event that posts
    // another cannot keep the test here for ever.
    static void pump() {
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    // Gives -1 for an empty stack, so a comparison with a screen id fails instead of asking a
    // screen that is not there.
    static int top() { return xScreenStack.depth > 0 ? xScreenStack.xGetScreenId() : -1; }
    static int16_t state(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        // Gives -99 when the control is missing or of another kind, a value the tests do not
        // expect, so a check fails without touching a null pointer.
        return c ? c->state : -99;
    }
    static void post(int type, int id, int value, int x, int y) {
        xcEvent ev;
        ev.xSet(type, id, value, x, y, x, y);
        ev.xPost();
        pump();
    }
    int own[3] = {};
    int foreign = 0, garrison = 0;
};

TEST_F(SquarePopups, WhatTheLocationDescribes) {
    start(640, 480);
    struct Case {
        int x, y;
        LocationKind want;
        const char* what;
    };
    const Case cases[] = {
        {2, 2, LocationKind::City, "an own city"},
        {8, 1, LocationKind::City, "another side's city"},
        {12, 1, LocationKind::Land, "a city mark where no city stands"},
        {4, 6, LocationKind::Ruin, "a ruin the side knows"},
        {6, 6, LocationKind::Land, "a ruin the side does not know"},
        {10, 6, LocationKind::Site, "a site"},
        {14, 10, LocationKind::Land, "open land"},
    };
    for (const Case& c : cases) EXPECT_EQ(locationKindAt(c.x, c.y, 0), c.want) << c.what;
}

TEST_F(SquarePopups, TheLocationAtEachSize) {
    const struct {
        int x, y;
        const char* name;
    } places[] = {{2, 2, "city"}, {4, 6, "ruin"}, {10, 6, "site"}, {14, 10, "land"}};
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(w);
        start(w, h);
        for (const auto& p : places) {
            ASSERT_TRUE(openLocationScreen(w / 2, h / 2, p.x, p.y));
            pump();
            ASSERT_EQ(top(), kLocationScreen);
            testenv::keepScreenshot(std::string("location_") + p.name + "_" + std::to_string(w));
            xScreenStack.xClosePopup();
            pump();
        }
        TearDown();
        // Makes the fixture ready for the next start(), and after the last size for the TearDown
        // that gtest itself runs.
        KitScreens::SetUp();
    }
}

// The screen as palette indices, row by row.
std::vector<uint8_t> screenPixels() {
    // Holds width by height without the padding of the pitch, so pixel (x, y) is at y * width + x
    // in each copy taken at one display size.
    std::vector<uint8_t> out(size_t(xDisplay.width) * size_t(xDisplay.height));
    const uint8_t* px = xDisplay.xPixels();
    for (int32_t y = 0; px && y < xDisplay.height; ++y)
        std::copy_n(px + size_t(y) * size_t(xDisplay.pitch), size_t(xDisplay.width), out.begin() + y * xDisplay.width);
    return out;
}

// The open land's lines, the widest ground line of the kit's texts among
// them, are drawn inside the popup; closing it gives back every pixel.
TEST_F(SquarePopups, TheLandsWordsStayInsideThePopupAndLeaveNothingBehind) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(w);
        start(w, h);
        TerrainRecord& t = gTerrainTable.type[0];
        rec::setName(t.name, "ASHLANDS");
        t.moveClass = 0;
        t.moveValue = 9;
        // Type 0 has to lie within the count to be a terrain, so an empty table grows to one; a
        // longer one keeps its count.
        gTerrainTable.typeCount = std::max<int>(gTerrainTable.typeCount, 1);
        for (auto [x, y, overlay] : {std::tuple{14, 10, 0}, std::tuple{13, 10, 1}}) {
            SCOPED_TRACE(overlay ? "wooded" : "open");
            mapCellAt(x, y)->setTerrain(0);
            mapCellAt(x, y)->setOverlayKind(overlay);
            // Lets pending drawing finish before the first copy, or it would show up as pixels the
            // popup changed.
            pump();
            const std::vector<uint8_t> before = screenPixels();
            ASSERT_TRUE(openLocationScreen(w / 2, h / 2, x, y));
            pump();
            ASSERT_EQ(top(), kLocationScreen);
            const xcScreen* popup = xScreenStack.xCurrentScreen();
            ASSERT_NE(popup, nullptr);
            const int x1 = xScreenStack.originX, y1 = xScreenStack.originY;
            // The last column and row that belong to the popup: one 200 wide at 100 ends at 299.
            const int x2 = x1 + popup->width - 1, y2 = y1 + popup->height - 1;
            const std::vector<uint8_t> open = screenPixels();
            // The box of stray pixels starts inside out, with its low corner at the display's size
            // and its high one at -1, so the first stray pixel sets all four sides.
            int outside = 0, inside = 0, ox1 = w, oy1 = h, ox2 = -1, oy2 = -1;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    if (open[size_t(py * w + px)] == before[size_t(py * w + px)]) continue;
                    // The popup and its 8-pixel drop shadow.
                    const bool in = (px >= x1 && px <= x2 && py >= y1 && py <= y2) ||
                                    (px >= x1 + 8 && px <= x2 + 8 && py >= y1 + 8 && py <= y2 + 8);
                    (in ? inside : outside) += 1;
                    if (!in) ox1 = std::min(ox1, px), oy1 = std::min(oy1, py), ox2 = std::max(ox2, px), oy2 = std::max(oy2, py);
                }
            // Without this a popup that drew nothing would pass the check for stray pixels.
            EXPECT_GT(inside, 0);
            EXPECT_EQ(outside, 0) << "pixels drawn beside the popup at (" << x1 << ", " << y1 << ") "
                                  << popup->width << " x " << popup->height << "; beside it within (" << ox1 << ", " << oy1 << ")-(" << ox2 << ", " << oy2 << ")";
            testenv::keepScreenshot("location_ground_" + std::to_string(overlay) + "_" + std::to_string(w));
            xScreenStack.xClosePopup();
            pump();
            EXPECT_TRUE(screenPixels() == before) << "the popup left pixels behind";
        }
        TearDown();
        KitScreens::SetUp();
    }
}

TEST_F(SquarePopups, TheLocationsCommandsFollowTheSquareAndTheBuiltScreens) {
    start(640, 480);
    // Takes the openers away from commands 2, 4, 5 and 6 but leaves command 3's, so on an own city
    // it should be the one that is usable.
    for (int slot : {kSlotCityInformation, kSlotRuinReport, kSlotSiteInfo, kSlotVectoringOverview})
        setScreenOpener(slot, nullptr);
    ASSERT_TRUE(openLocationScreen(-1, -1, 2, 2));
    pump();
    for (int id = 2; id <= 6; ++id)
        EXPECT_EQ(state(id), id == 3 ? 0 : 2) << "of commands 2-6 only the city screen (3) has its screen here: " << id;
    xScreenStack.xClosePopup();
    setScreenOpener(kSlotCityInformation, recordOpen<2>);
    setScreenOpener(kSlotCityScreen, recordOpen<3>);
    setScreenOpener(kSlotRuinReport, recordOpen<4>);
    setScreenOpener(kSlotSiteInfo, recordOpen<5>);
    setScreenOpener(kSlotVectoringOverview, recordOpen<6>);
    struct Case {
        int x, y;
        std::vector<int> states;  // commands 2-6
        const char* what;
    };
    // State 0 is usable and 2 is not. With the openers now in place the square decides: an own
    // city allows 2 and 3, a known ruin allows 4, a site allows 5, and another side's city allows
    // none of them.
    const Case cases[] = {
        {2, 2, {0, 0, 2, 2, 2}, "an own city, one city: no vectoring"},
        {8, 1, {2, 2, 2, 2, 2}, "another side's city"},
        {4, 6, {2, 2, 0, 2, 2}, "a ruin"},
        {10, 6, {2, 2, 2, 0, 2}, "a site without an offer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openLocationScreen(-1, -1, c.x, c.y));
        pump();
        std::vector<int> got;
        for (int id = 2; id <= 6; ++id) got.push_back(state(id));
        EXPECT_EQ(got, c.states);
        xScreenStack.xClosePopup();
    }
    // The click that opened the popup is spent on arming it; the next
    // release on a usable command runs it, one beside the commands closes.
    ASSERT_TRUE(openLocationScreen(-1, -1, 2, 2));
    pump();
    // The first release arms the popup, so it must stay open with nothing logged; the same event
    // again runs command 3.
    post(xEV_HOT_RELEASED, 3, 0, 0, 0);
    EXPECT_EQ(top(), kLocationScreen);
    EXPECT_TRUE(g_opened.empty());
    post(xEV_HOT_RELEASED, 3, 0, 0, 0);
    EXPECT_NE(top(), kLocationScreen);
    EXPECT_EQ(g_opened, std::vector<int>{3});
    ASSERT_TRUE(openLocationScreen(-1, -1, 2, 2));
    pump();
    post(xEV_LEFT_OUTSIDE, 0, 0, 2, 2);
    EXPECT_EQ(top(), kLocationScreen) << "the opening release";
    post(xEV_LEFT_OUTSIDE, 0, 0, 2, 2);
    EXPECT_NE(top(), kLocationScreen);
    // Locked turn order: nothing is usable.
    gTurnOrder.locked = 1;
    ASSERT_TRUE(openLocationScreen(-1, -1, 2, 2));
    pump();
    EXPECT_EQ(state(3), 2);
}

TEST_F(SquarePopups, WhenTheStackIsShownAndWhenTheLocationOpensInstead) {
    start(640, 480);
    struct Case {
        int x, y;
        uint8_t options;
        int relation;
        bool fogged;
        bool want;
        const char* what;
    };
    // Bit 1 (0x02) shows foreign stacks, bit 2 (0x04) foreign garrisons and bit 5 (0x20) turns fog
    // on. So 0x26 has all three and hides a stack on a fogged square, while 0x06 on the same
    // square shows it. At peace a foreign stack is shown even with bit 1 clear, and an own stack
    // is shown with no bit set.
    const Case cases[] = {
        {14, 10, 0x06, 0, false, false, "an empty square"},
        {3, 8, 0x00, 2, true, true, "an own stack, whatever the options"},
        {5, 8, 0x06, 2, false, true, "a foreign stack with foreign stacks shown"},
        {5, 8, 0x04, 0, false, true, "a foreign stack at peace"},
        {5, 8, 0x04, 2, false, false, "a foreign stack at war, bit 1 clear"},
        {8, 1, 0x02, 0, false, false, "a foreign garrison, bit 2 clear"},
        {8, 1, 0x06, 0, false, true, "a foreign garrison shown"},
        {5, 8, 0x26, 0, true, false, "a foreign stack on a fogged square, fog on"},
        {5, 8, 0x06, 0, true, true, "fogged without the fog option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.Options.byte[2] = c.options;
        g.Diplomacy[0].state[1] = uint8_t(c.relation);
        mapCellAt(c.x, c.y)->setFogged(c.fogged);
        EXPECT_EQ(squareStackShown(c.x, c.y, 0), c.want);
        // The opener makes the choice itself: when the stack is not shown it opens the location in
        // its place, so it must agree with squareStackShown.
        ASSERT_TRUE(openSquareInfoScreen(-1, -1, c.x, c.y));
        pump();
        EXPECT_EQ(top(), c.want ? kSquareInfoScreen : kLocationScreen);
        xScreenStack.xClosePopup();
        mapCellAt(c.x, c.y)->setFogged(false);
    }
}

TEST_F(SquarePopups, OwnAndForeignStacksAtEachSize) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(w);
        start(w, h);
        g.Diplomacy[0].state[1] = 2;
        ASSERT_TRUE(openSquareInfoScreen(w / 2, h / 2, 3, 8));
        pump();
        ASSERT_EQ(top(), kSquareInfoScreen);
        EXPECT_EQ(state(9), 0);
        EXPECT_EQ(state(10), 0);
        EXPECT_EQ(state(11), 0);
        auto* line = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(17));
        ASSERT_NE(line, nullptr);
        // Control 17 tells of moves for an own stack and of the relation for a foreign one; the 9
        // is what army() gave each army.
        EXPECT_EQ(std::string(line->text), "Moves left: 9");
        testenv::keepScreenshot("square_own_" + std::to_string(w));
        xScreenStack.xClosePopup();
        ASSERT_TRUE(openSquareInfoScreen(w / 2, h / 2, 5, 8));
        pump();
        ASSERT_EQ(top(), kSquareInfoScreen);
        EXPECT_EQ(state(9), 2) << "a foreign stack is not to be selected";
        EXPECT_EQ(state(10), 2);
        EXPECT_EQ(state(11), 0);
        // Looked up again, as the earlier pointer belonged to the popup that has been closed.
        line = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(17));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(std::string(line->text), "Your realm is at war with them.");
        testenv::keepScreenshot("square_foreign_" + std::to_string(w));
        // Location (11), once armed, opens the square's map location.
        post(xEV_POINTER_MOVED, 0, 0, 1, 1);
        post(xEV_HOT_RELEASED, 11, 0, 0, 0);
        EXPECT_EQ(top(), kLocationScreen);
        TearDown();
        KitScreens::SetUp();
    }
}

// Under the pointer, every command's help stands whole on its popup's help
// line, read back from the display at each size (a help longer than the
// line's room is cut with "...").
TEST_F(SquarePopups, EveryCommandsHelpReadsWholeOnItsHelpLine) {
    struct Popup {
        const char* what;
        int screen, helpLine;
        std::vector<int> commands;
    };
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        start(w, h);
        // The stack popup works on the selected stack, so the one with own[0] is selected and
        // filled in before the popups are opened.
        selectStack(0, own[0], false, false, false, false);
        fillShownStack(0);
        const Popup popups[] = {
            {"the square information", kSquareInfoScreen, 13, {9, 10, 11}},
            {"the map location", kLocationScreen, 8, {2, 3, 4, 5, 6}},
            {"the stack popup", kStackMenuScreen, 18, {9, 10, 11, 12, 13, 14, 15, 16, 19, 20}},
        };
        for (const Popup& p : popups) {
            SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(w));
            if (p.screen == kSquareInfoScreen) ASSERT_TRUE(openSquareInfoScreen(w / 2, h / 2, 3, 8));
            else if (p.screen == kLocationScreen) ASSERT_TRUE(openLocationScreen(w / 2, h / 2, 1, 1));
            else ASSERT_EQ(openStackMenuScreen(w / 2, h / 2), 0);
            pump();
            ASSERT_EQ(top(), p.screen);
            const xcScreen* popup = xScreenStack.xCurrentScreen();
            ASSERT_NE(popup, nullptr);
            const shown::Area area{popup->x, popup->y, popup->width, popup->height};
            for (int id : p.commands) {
                SCOPED_TRACE(id);
                auto* command = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
                ASSERT_NE(command, nullptr);
                char title[32] = {}, text[64] = {};
                command->xGetHelpText(title, text);
                ASSERT_NE(text[0], 0);
                int x = 0, y = 0;
                screeninput::centreOf(id, x, y);
                // centreOf gives a place on the display, while xCursor wants one local to the
                // popup.
                xScreenStack.xScreenToLocal(&x, &y);
                xScreenStack.xCursor(x, y, 0);
                // The reading below is from the display, so the changed help line has to be drawn
                // and presented first.
                xScreenStack.xRedrawDirty();
                xDisplay.xPresent();
                auto* line = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(p.helpLine));
                ASSERT_NE(line, nullptr);
                ASSERT_EQ(std::string(line->text), text);
                // The label's text being right does not show that it was drawn in full, so the
                // words are read back from the pixels in the popup's area, in the label's font and
                // colour.
                EXPECT_FALSE(shown::readWhole(text, line->fontId, line->xShownColour(), area, 1).empty()) << text;
            }
            xScreenStack.xClosePopup();
        }
        TearDown();
        KitScreens::SetUp();
    }
}

}  // namespace
