// Player control and host settings on the kit: handing sides to the computer
// and back with their cities, the locks of a network game and a campaign,
// the view flags and the checks on SideFlag where it arrives; the host's save
// name (blank keeps OK off, a colon or slash becomes an underscore), the
// count's slider, and HostSettings applied to the save header. Screenshots
// of both screens at each width go to the test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/display.h"
#include "engine/net/net_session.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_image.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/city_bytes.h"
#include "game/rules/dispatch.h"
#include "game/screens/player_control.h"
#include "game/state/command_line.h"
#include "game/state/game_record.h"
#include "game/state/host_settings.h"
#include "game/state/program_state.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"
#include "tests/integration/handler_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;
using screeninput::stateOf;

struct Sent {
    int id;
    std::vector<uint8_t> payload;
};
std::vector<Sent> g_sent;
int capture(MsgRecord* m) {
    g_sent.push_back({m->id, std::vector<uint8_t>(m->payload, m->payload + xNetSession.deliveredLength)});
    if (m->id == 311) return 1;  // the readiness round is the set-up's
    return dispatchGameMessage(m);
}
int countSent(int id) {
    int n = 0;
    for (const Sent& s : g_sent) n += s.id == id;
    return n;
}

void deliver482(int sender, int side, int value) {
    MsgRecord m{};
    m.id = 482;
    m.sender = int16_t(sender);
    tavr::putU16(m.payload, uint16_t(side));
    tavr::putU16(m.payload + 2, uint16_t(value));
    dispatchGameMessage(m, 4);
}

// A check box ticked or cleared as a click leaves it, and its event read.
void setCheck(int32_t id, int value) {
    screeninput::pump();
    xSetCtrlCheck(id, value);
    screeninput::post(xEV_CHECK_TOGGLED, id, 0, 0);
    screeninput::pump();
}

class PlayerControl : public HandlerScreens {
protected:
    void SetUp() override {
        HandlerScreens::SetUp();
        g_sent.clear();
    }
    // Side 0 a person's (the current side), side 1 the computer's, side 3 a
    // second person's (player 1 in a network game), side 2 out of the game;
    // a city of each of sides 0 and 1.
    void open(int players, int own, int w = 640, int h = 480) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.receive = capture;
        xNetSession.playerCount = int16_t(players);
        xNetSession.ownIndex = int16_t(own);
        gCommandLine.noVersionCheck = 1;
        ASSERT_EQ(openMainMenuScreen(), 0);
        gCommandLine.noVersionCheck = 0;
        const char* names[] = {"Ann", "Grim", "", "Bob"};
        for (int s : {0, 1, 3}) {
            SideRecord& side = g.Side[s];
            side.present = side.playing = 1;
            side.control = s == 1 ? int16_t(2) : kControlHuman;
            side.netPlayer = uint8_t(s == 3 && players > 1 ? 1 : 0);
            rec::setName(side.name, names[s]);
        }
        g.Side[1].viewFlag = 1;
        g.currentSide = 0;
        g.nCity = 2;
        for (int c = 0; c < 2; ++c) {
            g.City[c].status = 1;
            g.City[c].owner = uint8_t(c);
            g.City[c].extra218[kCityHumanOwnerByte] = c == 0 ? 1 : 0;
        }
        g_sent.clear();
    }
};

TEST_F(PlayerControl, OnOneMachineSidesChangeHandsWithTheirCities) {
    open(1, 0);
    openPlayerControlScreen();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kPlayerControlScreen);
    EXPECT_EQ(frameOf(4), 17);
    EXPECT_EQ(frameOf(6), 159) << "out of the game";
    EXPECT_EQ(screeninput::textOf(13), "Grim");
    EXPECT_EQ(screeninput::textOf(14), "");
    EXPECT_EQ(xGetCtrlCheck(30), 1);
    EXPECT_EQ(xGetCtrlCheck(31), 0);
    EXPECT_EQ(xGetCtrlCheck(23), 1);
    for (int id : {30, 31, 22, 23, 38, 39}) EXPECT_EQ(stateOf(id), 0) << id;
    for (int id : {32, 24, 40}) EXPECT_EQ(stateOf(id), 2) << id;

    // The computer's side to a person, its view flag off; Bob's to the computer.
    setCheck(31, 1);
    setCheck(23, 0);
    setCheck(33, 0);
    screeninput::activate(2);
    EXPECT_NE(xScreenStack.xGetScreenId(), kPlayerControlScreen);
    EXPECT_EQ(g.Side[1].control, kControlHuman);
    EXPECT_EQ(g.City[1].extra218[kCityHumanOwnerByte], 1);
    EXPECT_EQ(g.Side[3].control, 2);
    EXPECT_EQ(g.Side[1].viewFlag, 0) << "482 from the host";
    EXPECT_EQ(countSent(482), 1);
    EXPECT_EQ(g.Side[0].control, kControlHuman) << "untouched";

    // Cancel leaves everything.
    openPlayerControlScreen();
    setCheck(30, 0);
    screeninput::activate(3);
    EXPECT_EQ(g.Side[0].control, kControlHuman);

    // A campaign locks who plays.
    g.campaignFlag = 1;
    openPlayerControlScreen();
    EXPECT_EQ(stateOf(30), 2);
    EXPECT_EQ(stateOf(22), 0);
}

// The boxes as drawn read on or off in every state: a box that cannot be
// changed (a side out of the game, a person's side in a campaign) is no
// brighter inside than a usable empty box, the empty ones show no mark, and
// a ticked one shows its cross whether it can be changed or not.
TEST_F(PlayerControl, EveryBoxReadsOnOrOffUsableOrNot) {
    open(1, 0);
    g.campaignFlag = 1;
    openPlayerControlScreen();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kPlayerControlScreen);
    xScreenStack.xRedrawDirty();
    testenv::keepScreenshot("player_control_boxes");
    const uint8_t* px = xDisplay.xPixels();
    auto at = [&](int x, int y) { return int(px[size_t(y) * size_t(xDisplay.pitch) + size_t(x)]); };
    auto brightness = [](int index) {
        uint8_t r = 0, gr = 0, b = 0;
        xPalette.xGetColour(index, &r, &gr, &b);
        return 3 * r + 4 * gr + 2 * b;
    };
    // Inside a box: the 10 x 10 middle; whether a diagonal differs from the
    // rest (the cross); the brightest colour away from the diagonals.
    struct Inside {
        bool marked;
        int brightest;
    };
    auto inside = [&](int id) {
        int cx = 0, cy = 0;
        screeninput::centreOf(id, cx, cy);
        Inside in{false, 0};
        const int corner = at(cx - 4, cy - 2);
        for (int d = -4; d <= 4; ++d) in.marked = in.marked || at(cx + d, cy + d) != corner;
        for (int y = cy - 5; y <= cy + 4; ++y)
            for (int x = cx - 5; x <= cx + 4; ++x)
                if (std::abs((x - cx) - (y - cy)) > 2 && std::abs((x - cx) + (y - cy)) > 2)
                    in.brightest = std::max(in.brightest, brightness(at(x, y)));
        return in;
    };
    struct Case {
        int id, state, checked;
    } const cases[] = {
        {31, 2, 0},  // the computer's side: a person's in a campaign is locked
        {30, 2, 1},  // Ann's side, ticked and locked
        {32, 2, 0},  // out of the game
        {24, 2, 0},
        {22, 0, 0},  // view flags stay usable
        {23, 0, 1},
    };
    const Inside usableEmpty = inside(22);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(stateOf(c.id), c.state);
        ASSERT_EQ(xGetCtrlCheck(c.id), c.checked);
        const Inside in = inside(c.id);
        EXPECT_EQ(in.marked, c.checked == 1) << "the cross shows exactly when ticked";
        if (c.state == 2 && !c.checked) {
            EXPECT_LE(in.brightest, usableEmpty.brightest) << "a locked empty box lit up";
        }
    }
}

TEST_F(PlayerControl, ANetworkGameLocksPeopleAndLeavesViewFlagsToTheHost) {
    struct Case {
        int own;
        std::vector<int> usableView;  // of sides 0, 1, 3
    } cases[] = {{0, {23}}, {1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        TearDown();
        SetUp();
        open(2, c.own);
        openPlayerControlScreen();
        for (int id : {30, 31, 33}) EXPECT_EQ(stateOf(id), 2) << id;
        for (int id : {22, 23, 25}) {
            const bool usable = std::find(c.usableView.begin(), c.usableView.end(), id) != c.usableView.end();
            EXPECT_EQ(stateOf(id), usable ? 0 : 2) << id;
        }
    }
    // Where 482 arrives: only from the host, and not for a person's side.
    deliver482(1, 1, 0);
    EXPECT_EQ(g.Side[1].viewFlag, 1);
    deliver482(0, 0, 1);
    EXPECT_EQ(g.Side[0].viewFlag, 0);
    deliver482(0, 1, 0);
    EXPECT_EQ(g.Side[1].viewFlag, 0);
}

TEST_F(PlayerControl, TheHostNamesTheSavesWithAUsableNameAndSendsItCleaned) {
    open(2, 0);
    gNetworkGame = 1;
    openHostSettingsScreen();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kHostSettingsScreen);
    EXPECT_EQ(screeninput::textOf(7), "2");
    EXPECT_EQ(xGetSliderPos(6), 2);
    struct Case {
        const char* name;
        int ok;
    } cases[] = {{"", 2}, {"   ", 2}, {" a", 0}, {"a:b/c", 0}};
    screeninput::pump();
    for (const Case& c : cases) {
        xSetEntryText(5, c.name);
        screeninput::post(xEV_TEXT_CHANGED, 5, 0, 0);
        screeninput::pump();
        EXPECT_EQ(stateOf(2), c.ok) << "\"" << c.name << "\"";
    }
    xSetSliderPos(6, 6);
    screeninput::post(xEV_SLIDER, 6, 0, 0);
    screeninput::pump();
    EXPECT_EQ(screeninput::textOf(7), "6");
    screeninput::activate(2);
    EXPECT_NE(xScreenStack.xGetScreenId(), kHostSettingsScreen);
    ASSERT_EQ(countSent(415), 1);
    ASSERT_EQ(countSent(311), 1);
    EXPECT_LT(std::find_if(g_sent.begin(), g_sent.end(), [](const Sent& s) { return s.id == 415; }) - g_sent.begin(),
              std::find_if(g_sent.begin(), g_sent.end(), [](const Sent& s) { return s.id == 311; }) - g_sent.begin());
    EXPECT_TRUE(gHostSettings.received);
    EXPECT_EQ(gHostSettings.turnsToKeep, 6);
    EXPECT_STREQ(gHostSettings.saveName, "a_b_c");
    EXPECT_EQ(gSaveHeader.turnsToKeep, 6);
    EXPECT_STREQ(gSaveHeader.fileName, "a_b_c");
}

TEST_F(PlayerControl, BothScreensAtEveryWidth) {
    for (int w : {640, 800, 1024}) {
        SCOPED_TRACE(w);
        TearDown();
        SetUp();
        open(1, 0, w, w == 640 ? 480 : w == 800 ? 600 : 768);
        openPlayerControlScreen();
        testenv::keepScreenshot("player_control_" + std::to_string(w));
        xScreenStack.xClosePopup();
        openHostSettingsScreen();
        screeninput::pump();
        xSetEntryText(5, "Evening");
        screeninput::post(xEV_TEXT_CHANGED, 5, 0, 0);
        screeninput::pump();
        testenv::keepScreenshot("host_settings_" + std::to_string(w));
    }
}

}  // namespace
