// The city screen, the purchase of production and the production report on
// the kit: what each shows and enables, the messages its controls send, the
// city screen's closing when its city changes hands, and pictures of each
// at the three widths in the test output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/dispatch.h"
#include "game/rules/turn_order.h"
#include "game/screens/buy_production.h"
#include "game/screens/city_screen.h"
#include "game/screens/city_screens.h"
#include "game/screens/production_report.h"
#include "game/screens/screen_common.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/treasury.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

// One message as the observer saw it: its number, its payload as signed 16-bit words, and the time
// in milliseconds, which the stop-all test needs to measure the gap between two messages.
struct Sent {
    int id;
    std::vector<int16_t> words;
    uint32_t at;
};
// The observer is a free function and cannot see the fixture, so it finds the running test's list
// through this pointer. open() sets it and TearDown clears it. While it is null, nothing is
// recorded.
std::vector<Sent>* gCsSent = nullptr;
void observeCitySent(int id, int, const uint8_t* payload, int length) {
    if (!gCsSent) return;
    std::vector<int16_t> words;
    // The words are signed, so the bytes FF FF read as -1, the slot that means "stop". An odd byte
    // at the end would be left out.
    for (int i = 0; i + 1 < length; i += 2) words.push_back(int16_t(tavr::getU16(payload + i)));
    gCsSent->push_back({id, words, xGetMs()});
}

// Puts a small world under the real screens. Tests work the controls by posting events to the
// screen stack, then read control states, labels, the game state and the messages recorded in
// sent.
class CityScreens : public KitScreens {
protected:
    void SetUp() override { KitScreens::SetUp(); }
    // Called by each test and not by SetUp, because the screenshot tests need other display sizes.
    // The globals are reset first, as everything after fills them.
    void open(int w = 640, int h = 480) {
        resetGameGlobals();
        registerMessageHandlers();
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xReset();
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
        std::memset(gMapCells, 0, sizeof gMapCells);
        gMapHeader = mapHeaderFor(40, 40, 7);
        for (int s = 0; s < 3; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = 0;
            g.Side[s].homeCity = g.Side[s].capital = -1;
            g.Side[s].gold = 500;
            // Only six types count for each side, although the loop below fills every slot. The
            // purchase screen must therefore offer nothing from type 6 on, even though records
            // exist there.
            g.nArmyType[s] = 6;
            for (int t = 0; t < kArmyTypesPerSide; ++t) {
                ArmyTypeRecord& r = g.ArmyType[s * kArmyTypesPerSide + t];
                std::snprintf(r.name, sizeof r.name, "Company %d", t);
                std::snprintf(r.shortName, sizeof r.shortName, "CO%d", t);
                // By these formulas type 1 takes 2 turns, type 2 takes 3 and type 4 takes 1, and
                // type t costs 100 * (t + 1). The tests' expected labels and prices come from
                // here.
                r.strength = uint8_t(2 + t % 4), r.moves = 12, r.hits = 2, r.buildTime = uint8_t(1 + t % 4);
                r.view = 2, r.price = int16_t(100 * (t + 1));
            }
        }
        g.Side[0].control = kControlHuman;
        g.currentSide = g.viewingSide = gTurnOrder.currentSide = 0;
        // Own cities: 0 producing (three types), 1 idle (four), 2 razed but
        // counting down; side 1's city 3 producing.
        addCity(4, 4, 0, 2, {1, 2, 3});
        addCity(20, 6, 0, 1, {0, 1, 2, 4});
        addCity(10, 30, 0, 0, {1});
        addCity(30, 30, 1, 1, {1});
        // productionType is a slot of the city's list, not a type. Slot 1 of the list 1, 2, 3
        // holds type 2, so the screen names Company 2.
        g.City[0].productionType = 1, g.City[0].countdown = 2;
        g.City[2].countdown = 3;
        g.City[3].countdown = 1;
        // Recording begins after all the setup, so sent holds only what the test's own actions
        // cause.
        gCsSent = &sent;
        gMachine.observer = observeCitySent;
    }
    void TearDown() override {
        // Recording stops before the screens are closed. The text table is freed only after that,
        // while the last screens are already gone.
        gCsSent = nullptr;
        gMachine.observer = nullptr;
        while (xScreenStack.depth > 0) xScreenStack.xClosePopup();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        xNetSession.xReset();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // Cities are numbered in the order they are added. Each type is entered by its short name and
    // by its number in the same slot, with listLength serving both as the next free slot and as
    // the final count: types 1, 2, 3 fill slots 0 to 2 and leave it at 3.
    static void addCity(int x, int y, int owner, int level, std::initializer_list<int> types) {
        const int i = g.nCity++;
        CityRecord& c = g.City[i];
        c = CityRecord{};
        c.x = int16_t(x), c.y = int16_t(y);
        std::snprintf(c.name, sizeof c.name, "Town %d", i);
        c.status = uint8_t(level);
        c.owner = uint8_t(owner);
        c.destination = kNoCity;
        for (int t : types) {
            rec::setName(c.productionName[c.listLength], g.ArmyType[owner * kArmyTypesPerSide + t].shortName);
            c.available[c.listLength] = 1;
            c.list[c.listLength++] = uint8_t(t);
        }
    }
    // Hands the event straight to the screen stack and does not touch the control itself. That is
    // why the tests call xSetCtrlCheck before they post a toggle.
    static void post(int32_t type, int32_t id, int32_t value = 0, int32_t x = 0, int32_t y = 0) {
        xcEvent ev{};
        ev.xSet(type, id, value, x, y, 0, 0);
        xScreenStack.xDispatchEvent(&ev);
    }
    // A press on the map's hot area (2, at 12, 40 in the popup) at the point
    // (lx, ly) within it: the event's x, y are the point in the popup, its
    // local pair the point in the hot area, as the screen stack posts them.
    static void pressMap(int32_t value, int lx, int ly) {
        // The value tells the kind of press in these tests: 0 for a plain click, 1 for a right
        // click, 4 for a click with Shift.
        xcEvent ev{};
        ev.xSet(xEV_HOT_PRESSED, 2, value, lx + 12, ly + 40, lx, ly);
        xScreenStack.xDispatchEvent(&ev);
    }
    // Gives 0 when no screen is open, so the stack is not asked for the number of a screen it does
    // not have.
    static int top() { return xScreenStack.depth > 0 ? xScreenStack.xGetScreenId() : 0; }
    // The tests read 0 as enabled and 2 as disabled. The -9 for a missing control matches neither,
    // so a wrong id fails instead of passing for a disabled one.
    static int16_t stateOf(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }
    // A missing label gives a text of its own, so it cannot be taken for a label that is there but
    // empty.
    static std::string label(int32_t id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? std::string(l->text) : std::string("<none>");
    }
    // A screen point of the city screen's map that falls on the square.
    static bool pointOn(int sx, int sy, int* px, int* py) {
        // Tries the pixels row by row until the map's own conversion gives the wanted square, so
        // the tests hold no pixel positions that would depend on the scale. The city screen must
        // be open, since its map does the converting.
        for (int y = 0; y < xDisplay.height; ++y)
            for (int x = 0; x < xDisplay.width; ++x) {
                // Starting at -1 keeps a pixel for which no square is filled in from matching a
                // real one.
                int mx = -1, my = -1, ox = 0, oy = 0;
                reportMap().pixelToMap(x, y, &mx, &my, &ox, &oy);
                if (mx == sx && my == sy) {
                    *px = x, *py = y;
                    return true;
                }
            }
        return false;
    }
    std::vector<int> sentIds() const {
        std::vector<int> v;
        for (const Sent& s : sent) v.push_back(s.id);
        return v;
    }
    std::vector<Sent> sent;
};

TEST_F(CityScreens, TheScreenShowsTheNearestOwnCityAndEnablesItsSlotsOnly) {
    open();
    // City 1 at (20, 6) is two squares away on each axis, while cities 0 and 2 of the same side
    // are much farther off.
    ASSERT_TRUE(openCityScreen(22, 8, 0));
    ASSERT_EQ(top(), kCityScreenNumber);
    EXPECT_EQ(cityScreenCity(), 1) << "the nearest city of the side";
    EXPECT_EQ(label(3), "Town 1");
    // Buttons 18 to 21 stand for slots 0 to 3. This city has four types, so all four are enabled.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(stateOf(18 + k), 0) << k;
    EXPECT_EQ(stateOf(30), 2) << "nothing to stop";
    EXPECT_EQ(label(22), "");
    xScreenStack.xClosePopup();

    ASSERT_TRUE(openCityScreen(4, 4, 0));
    EXPECT_EQ(cityScreenCity(), 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(stateOf(18 + k), k < 3 ? 0 : 2) << k;
    EXPECT_EQ(label(17), "") << "no build time beyond the slots";
    // Labels 14 to 17 give the build times of slots 0 to 3. Slot 0 holds type 1, hence 1 + 1 % 4 =
    // 2.
    EXPECT_EQ(label(14), "Turns: 2") << "type 1 takes two turns";
    EXPECT_EQ(label(22), "Company 2") << "slot 1 holds type 2";
    // The turns left, from the city's countdown of 2. The running type 2 takes 3 turns in all, so
    // the two cannot be confused here.
    EXPECT_EQ(label(13), "Turns: 2");
    EXPECT_EQ(stateOf(30), 0);
    // Help on a slot beyond the count shows nothing; on a slot, the type.
    post(xEV_HELP, 21, 0, 300, 200);
    EXPECT_EQ(top(), kCityScreenNumber);
    post(xEV_HELP, 18, 0, 300, 200);
    EXPECT_EQ(top(), 92);
    xScreenStack.xClosePopup();

    // Build, stop: the messages, and the screen follows them.
    post(xEV_ACTIVATED, 20);
    // Button 20 is slot 2, whose list entry is type 3, hence Company 3 on the next line.
    EXPECT_EQ(g.City[0].productionType, 2);
    EXPECT_EQ(label(22), "Company 3");
    post(xEV_ACTIVATED, 30);
    EXPECT_EQ(g.City[0].countdown, 0);
    EXPECT_EQ(stateOf(30), 2);
    EXPECT_EQ(label(13), "");
    post(xEV_ACTIVATED, 21);
    EXPECT_EQ(g.City[0].countdown, 0) << "a slot beyond the count sends nothing";
    // Starting and stopping use the same message, so the two entries are the build and the stop.
    // The press on the disabled fourth slot adds none.
    EXPECT_EQ(sentIds(), (std::vector<int>{340, 340}));

    // The options go out as messages and land in the city.
    xSetCtrlCheck(7, 1);
    post(xEV_CHECK_TOGGLED, 7);
    xSetCtrlCheck(40, 1);
    post(xEV_CHECK_TOGGLED, 40);
    // The controls and the bytes do not run in the same order: control 7 goes to byte 2 and
    // control 40 to byte 1.
    EXPECT_EQ(g.City[0].extra218[2], 1);
    EXPECT_EQ(g.City[0].extra218[1], 1);
}

TEST_F(CityScreens, StopAllStopsTheSidesStandingProducingCitiesATenthOfASecondApart) {
    open();
    // City 1 is idle after open(). Setting it to work gives the side two producing cities, the
    // least with which a gap between messages can be measured.
    g.City[1].productionType = 0, g.City[1].countdown = 1;
    ASSERT_TRUE(openCityScreen(4, 4, 0));
    post(xEV_ACTIVATED, 39);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].words, (std::vector<int16_t>{0, -1}));
    EXPECT_EQ(sent[1].words, (std::vector<int16_t>{1, -1}));
    // The difference is taken unsigned and then read as signed, so it stays right even if the
    // millisecond counter wraps between the two messages.
    EXPECT_GE(int32_t(sent[1].at - sent[0].at), 100);
    EXPECT_EQ(g.City[2].countdown, 3) << "a razed city is passed over";
    EXPECT_EQ(g.City[3].countdown, 1) << "another side's city is passed over";
    EXPECT_EQ(top(), kCityScreenNumber);
}

TEST_F(CityScreens, MapClicksShowAnotherCityOrSetTheTargetWithVectoringOn) {
    open();
    ASSERT_TRUE(openCityScreen(4, 4, 0));
    int px = 0, py = 0;
    // The points are looked up only now because the map has to be on an open screen to convert
    // pixels.
    ASSERT_TRUE(pointOn(20, 6, &px, &py));
    int hx = 0, hy = 0;
    ASSERT_TRUE(pointOn(4, 4, &hx, &hy));
    // Vectoring off: a right click shows the city too.
    pressMap(1, px, py);
    EXPECT_EQ(cityScreenCity(), 1);
    EXPECT_TRUE(sent.empty());
    pressMap(0, hx, hy);
    EXPECT_EQ(cityScreenCity(), 0);

    xSetCtrlCheck(4, 1);
    post(xEV_CHECK_TOGGLED, 4);
    EXPECT_TRUE(cityScreenVectoring());
    // With vectoring on, a right click on the shown city clears its target. It has none yet, so no
    // message may go out.
    pressMap(1, hx, hy);
    EXPECT_TRUE(sent.empty()) << "no target to clear";
    pressMap(4, px, py);  // Shift and a click
    ASSERT_EQ(sentIds(), (std::vector<int>{342}));
    EXPECT_EQ(g.City[0].destination, 1);
    // The right click would set the same target again. The count staying at 1 shows that a target
    // already in place is not sent twice.
    pressMap(1, px, py);
    EXPECT_EQ(sent.size(), 1u) << "already the target";
    pressMap(1, hx, hy);
    EXPECT_EQ(g.City[0].destination, kNoCity) << "a right click on the city clears it";
    pressMap(0, px, py);
    EXPECT_EQ(cityScreenCity(), 1) << "a plain click shows the city";
    xSetCtrlCheck(4, 0);
    post(xEV_CHECK_TOGGLED, 4);
}

TEST_F(CityScreens, ACityChangingHandsClosesItsScreenOnTopOrWhenUncovered) {
    open();
    ASSERT_TRUE(openCityScreen(4, 4, 0));
    refreshCityScreens(1);
    EXPECT_EQ(top(), kCityScreenNumber) << "another city: the map is redrawn";
    // The owner has not changed here. A refresh that names the shown city is enough to close its
    // screen, while the one for city 1 above left it open.
    refreshCityScreens(0);
    EXPECT_NE(top(), kCityScreenNumber);

    ASSERT_TRUE(openCityScreen(4, 4, 0));
    post(xEV_ACTIVATED, 31);
    ASSERT_EQ(top(), kBuyProductionNumber);
    // The new owner is written before the hooks run, so the screens find the city already lost
    // when they are called.
    g.City[0].owner = 1;
    runCityChangeHooks(0);  // a capture reaches both
    EXPECT_NE(top(), kBuyProductionNumber);
    EXPECT_NE(top(), kCityScreenNumber) << "the city screen closes as it is uncovered";
}

TEST_F(CityScreens, WithoutACityOfTheSideNothingOpens) {
    open();
    // Side 2 gets every city, which leaves sides 0 and 1 without any. Both are then tried, one
    // with a place on the map and one with -1, -1.
    for (int c = 0; c < g.nCity; ++c) g.City[c].owner = 2;
    EXPECT_FALSE(openCityScreen(4, 4, 1));
    EXPECT_FALSE(openCityScreen(-1, -1, 0));
    EXPECT_NE(top(), kCityScreenNumber);
}

TEST_F(CityScreens, BuyingOffersAffordableNewTypesAndTheFreeSlot) {
    open();
    // With a discount of 2 a type costs 80 instead of 100 for each step: 80 for type 0, 400 for
    // type 4, 480 for type 5. The 240 in gold set next is then enough for type 0 and too little
    // for 4 and 5.
    g.Side[0].flags = 1u << 18;  // a discount of 2
    g.Side[0].gold = 240;
    ASSERT_TRUE(openCityScreen(4, 4, 0));
    post(xEV_ACTIVATED, 31);
    ASSERT_EQ(top(), kBuyProductionNumber);
    EXPECT_EQ(buyProductionDiscount(), 2);
    EXPECT_EQ(buyProductionSlot(), 3) << "the free slot";
    // Buttons 32 to 35 choose a slot to replace. They stay disabled as long as the city has a free
    // slot, because the purchase goes there by itself.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(stateOf(32 + k), 2) << "while a slot is free";
    EXPECT_EQ(stateOf(38), 2);
    EXPECT_EQ(label(16), formatGold(80));
    EXPECT_EQ(label(21), formatGold(480));
    EXPECT_EQ(label(22), "") << "beyond the side's six types";
    // Types 1-3 are listed; 5 (480) is beyond the gold; 4 costs 400.
    const int want[8] = {0, 2, 2, 2, 2, 2, 2, 2};
    for (int t = 0; t < 8; ++t) EXPECT_EQ(stateOf(24 + t), want[t]) << t;
    g.Side[0].gold = 400;
    // The gold was changed directly and not by a message, so the screen has to be filled again
    // before it can offer type 4.
    fillBuyProductionScreen(true);
    xScreenStack.xRefresh();
    EXPECT_EQ(stateOf(28), 0) << "a price equal to the gold";
    post(xEV_ACTIVATED, 28);
    EXPECT_EQ(buyProductionType(), 4);
    EXPECT_EQ(stateOf(38), 0);
    post(xEV_ACTIVATED, 38);
    // 400 in gold less the price of 400. The discount counts in the payment too, not only on the
    // label, since the full price would be 500.
    EXPECT_EQ(g.Side[0].gold, 0);
    EXPECT_EQ(g.City[0].listLength, 4);
    EXPECT_EQ(top(), kBuyProductionNumber) << "the screen stays for another purchase";
    // The bought type is no longer chosen, so the buy button is disabled again until both a type
    // and a slot are picked.
    EXPECT_EQ(buyProductionType(), -1);
    EXPECT_EQ(buyProductionSlot(), -1) << "a full city: the slot is chosen";
    EXPECT_EQ(stateOf(38), 2);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(stateOf(32 + k), 0);
    post(xEV_ACTIVATED, 37);
    EXPECT_EQ(top(), kCityScreenNumber);
    EXPECT_EQ(label(22), "Company 4") << "the bought type runs";
}

TEST_F(CityScreens, TheReportPagesFiveEntriesAtATime) {
    open();
    struct Case {
        int count;
        bool paging;
        // Paging is enabled from five entries on, although five still fit on one page. The sixth
        // makes a second page.
        int pages;
    } cases[] = {{0, false, 1}, {1, false, 1}, {5, true, 1}, {6, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        g.ProductionReport.count = int16_t(c.count);
        // The fields are the city, what happened, the army type and the other city. Entries from
        // the last case stay in the report, so the part after the loop starts with six.
        for (int e = 0; e < c.count; ++e) g.ProductionReport.entry[e] = ProductionEntry{0, kProducedHere, 1, 0};
        ASSERT_TRUE(openProductionReportScreen());
        ASSERT_EQ(top(), kProductionReportNumber);
        EXPECT_EQ(stateOf(6), c.paging ? 0 : 2);
        EXPECT_EQ(stateOf(7), c.paging ? 0 : 2);
        EXPECT_EQ(productionReportPages(), c.pages);
        EXPECT_EQ(label(14), c.count ? "1." : "");
        EXPECT_EQ(label(5), c.count == 1 ? "1 army this turn" : std::to_string(c.count) + " armies this turn");
        xScreenStack.xClosePopup();
    }
    // Six entries: previous on the first page goes to the last; the last
    // page's lines; a bad second city.
    g.ProductionReport.entry[1] = ProductionEntry{0, kArrivedByVector, 2, 1};
    g.ProductionReport.entry[2] = ProductionEntry{1, kSentByVector, 2, 0};
    // Only four cities exist, so 40 points to none. The line must then use its wording for a city
    // that is gone and not read past the cities.
    g.ProductionReport.entry[5] = ProductionEntry{1, kArrivedByVector, 2, 40};
    ASSERT_TRUE(openProductionReportScreen());
    EXPECT_EQ(label(19), "Town 0 raised a new army.");
    EXPECT_EQ(label(20), "Town 0 received an army from Town 1.");
    EXPECT_EQ(label(21), "Town 1 sent a new army on to Town 0.");
    // Going back from page 0 wraps to the last page. Entry 5 is alone there, so its line is
    // numbered 6 and the line below it is empty.
    post(xEV_ACTIVATED, 6);
    EXPECT_EQ(productionReportPage(), 1);
    EXPECT_EQ(label(14), "6.");
    EXPECT_EQ(label(19), "Town 1: an army whose other city is gone.");
    EXPECT_EQ(label(20), "");
    EXPECT_EQ(label(8), "Page 2 of 2");
    post(xEV_ACTIVATED, 7);
    EXPECT_EQ(productionReportPage(), 0);
}

// Adds a display width as parameter, so the same walk through the screens is drawn once for each
// size.
class CityScreenShots : public CityScreens, public ::testing::WithParamInterface<int> {};

TEST_P(CityScreenShots, ProducingIdleBuyingAndTheReport) {
    const int w = GetParam();
    // The height follows as three quarters of the width: 640 by 480, 800 by 600 and 1024 by 768.
    open(w, w * 3 / 4);
    const std::string at = "_" + std::to_string(w);
    // Gives city 0 a target, so the first picture shows a city that both produces and sends its
    // armies on.
    g.City[0].destination = 1;
    g.City[0].extra218[0] = 1;
    ASSERT_TRUE(openCityScreen(4, 4, 0));
    testenv::keepScreenshot("city_screen_producing" + at);
    xSetCtrlCheck(4, 1);
    post(xEV_CHECK_TOGGLED, 4);
    post(xEV_ACTIVATED, 30);
    testenv::keepScreenshot("city_screen_idle_vectoring" + at);
    xSetCtrlCheck(4, 0);
    post(xEV_CHECK_TOGGLED, 4);
    // Flag 19 stands for a larger discount than flag 18 in the test above: 60% off where the other
    // gave 20%.
    g.Side[0].flags = 1u << 19;
    post(xEV_ACTIVATED, 31);
    ASSERT_EQ(top(), kBuyProductionNumber);
    EXPECT_EQ(label(39), "Your bargaining takes 60% off.");
    testenv::keepScreenshot("buy_production" + at);
    // Two closes, since the purchase screen lies over the city screen. The report then opens with
    // neither of them beneath it.
    xScreenStack.xClosePopup();
    xScreenStack.xClosePopup();
    // Seven entries fill the first page and spill on to a second, so the picture shows a full page
    // with paging enabled.
    g.ProductionReport.count = 7;
    for (int e = 0; e < 7; ++e)
        g.ProductionReport.entry[e] = ProductionEntry{int8_t(e % 2), uint8_t(e % 3), uint8_t(e % 6), int8_t(1 - e % 2)};
    ASSERT_TRUE(openProductionReportScreen());
    testenv::keepScreenshot("production_report" + at);
}

INSTANTIATE_TEST_SUITE_P(Widths, CityScreenShots, ::testing::Values(640, 800, 1024));

}  // namespace
