// The main menu on the kit: page 1 at each width, its labels and enabled
// controls, the intro switch and INTRO.INI, the shared settings and their
// messages (only the host's count), the command line's automatic start, the
// tutorial, and Quit. Screenshots of the page at each width go to the test
// output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/message_box.h"
#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/gfx/display.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/frontend/setup_messages.h"
#include "game/state/command_line.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/screens/boxes.h"
#include "game/screens/rules_screen.h"
#include "tests/integration/screen_input.h"
#include "game/frontend/program_hooks.h"
#include "game/rules/dispatch.h"
#include "game/state/game_rules.h"
#include "tests/integration/handler_screens.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

// Rewrites field `field` (32-bit) of record `record` of the page layouts in
// the built resource file.
void patchPageLayout(int32_t record, int field, int32_t value) {
    std::string res = testenv::readFile("DATA/THN3.RES");
    size_t at = 8;
    while (at + 20 <= res.size()) {
        auto* head = reinterpret_cast<const uint8_t*>(res.data() + at);
        const int32_t type = tavr::getI32(head), size = tavr::getI32(head + 12), length = tavr::getI32(head + 16);
        if (type == xRES_PAGES) {
            tavr::putU32(reinterpret_cast<uint8_t*>(&res[at + 20 + size_t(record) * size_t(size) + 4 * size_t(field)]),
                         uint32_t(value));
            testenv::writeFile("DATA/THN3.RES", res);
            return;
        }
        at += 20 + size_t(length);
    }
    ADD_FAILURE() << "no page layouts";
}

struct Sent {
    int id, sender;
    std::vector<uint8_t> payload;
};
std::vector<Sent> g_sent;
int captureAndDispatch(MsgRecord* m) {
    g_sent.push_back({m->id, m->sender, std::vector<uint8_t>(m->payload, m->payload + xNetSession.deliveredLength)});
    // The start of a game is shown elsewhere; here the choice is enough.
    if (m->id == 305 || m->id == 301) return 1;
    return dispatchGameMessage(m);
}

int countSent(int id) {
    int n = 0;
    for (const Sent& s : g_sent) n += s.id == id;
    return n;
}

// A message delivered from another machine.
void deliver(int id, int sender, const std::vector<uint8_t>& payload) {
    MsgRecord m{};
    m.id = int16_t(id);
    m.sender = int16_t(sender);
    std::memcpy(m.payload, payload.data(), payload.size());
    dispatchGameMessage(m, int32_t(payload.size()));
}

// Where the kit places the controls of page 1 at 640 x 480.
constexpr int kButtonX = 74, kFirstButtonY = 110, kButtonStep = 44;
constexpr int kIntroBoxX = 354, kIntroBoxY = 156;

class MainMenu : public HandlerScreens {
protected:
    void SetUp() override {
        HandlerScreens::SetUp();
        g_sent.clear();
    }
    void open(int w = 640, int h = 480) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.receive = captureAndDispatch;
    }
    static void click(int x, int y) {
        // What opening and refreshing posted is read first: the queue is short.
        for (int i = 0; i < 100; ++i) xCheckEvent();
        xInput.xLeftDown(x, y, 0);
        xInput.xLeftUp(x, y, 0);
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    static int16_t stateOf(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }
    static std::string labelOf(int32_t id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? l->text : "<none>";
    }
    static bool sliderEnabled(int32_t id) {
        auto* s = dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(id));
        return s && s->enabled;
    }
};

TEST_F(MainMenu, AMenuThatCannotOpenEndsStartUpWithATextTheKitHas) {
    // The kit's start-up texts reach the screen failures; the box names the
    // page or control list that is missing.
    struct Case {
        const char* what;
        int field;  // of page 1's layout: 0 its own id, 2 its control list
        int32_t value;
        int failure;
        const char* text;
    } cases[] = {
        {"no page 1", 0, 0, 36, "A page of the main menu could not be loaded.\nPage 1 is not in DATA\\THN3.RES."},
        {"no such control list", 2, 9999, 38,
         "A control list could not be loaded.\nControl list 9999 is not in DATA\\THN3.RES."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        patchPageLayout(1, c.field, c.value);
        runShell("", initProgram, openProgram, exitProgram);
        EXPECT_EQ(xShellView.openFailure, c.failure);
        ASSERT_EQ(host().messageBoxes().size(), 1u);
        EXPECT_EQ(host().messageBoxes()[0].text, xWrapBoxText(c.text)) << "in the lines the box shows";
    }
}

TEST_F(MainMenu, StartUpEndsOnTheMenuAtEveryWidthWithItsLabelsAndControls) {
    struct Case {
        int w, h, dx, dy;
    } cases[] = {{640, 480, 0, 0}, {800, 600, 80, 60}, {1024, 768, 192, 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        TearDown();
        SetUp();
        open(c.w, c.h);
        ASSERT_EQ(openMainMenuScreen(), 0);
        EXPECT_EQ(xScreenStack.xGetScreenId(), 1);
        EXPECT_EQ(xGetCtrlAt(kButtonX + c.dx, kFirstButtonY + 4 * kButtonStep + c.dy, 1), 5) << "the tutorial";
        EXPECT_EQ(xGetCtrlAt(kButtonX + c.dx, kFirstButtonY + 6 * kButtonStep + c.dy, 1), 7) << "quit";
        testenv::keepScreenshot("main_menu_" + std::to_string(c.w));
    }
    // Every choice is open and so are the host's settings; chat needs a
    // second player.
    EXPECT_EQ(stateOf(16), 2);
    for (int id : {1, 2, 3, 4, 5, 6, 7, 17, 20, 22, 23}) EXPECT_EQ(stateOf(id), 0) << id;
    EXPECT_TRUE(sliderEnabled(25));
    EXPECT_EQ(labelOf(8), "Campaign");
    EXPECT_EQ(labelOf(14), "Quit");
    EXPECT_EQ(labelOf(15), "") << "one player";
    EXPECT_EQ(labelOf(19), "Thanegar III");
    EXPECT_EQ(labelOf(21), "1.02");
    EXPECT_EQ(labelOf(26), "Side points: no limit (34 or more)");
    EXPECT_EQ(labelOf(27), "") << "the standard rules";
}

TEST_F(MainMenu, TheCaptionUnderThePointerIsHighlighted) {
    open();
    ASSERT_EQ(openMainMenuScreen(), 0);
    auto colourOf = [](int32_t id) { return dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id))->colour; };
    struct Case {
        int x, y;
        int32_t hovered;  // caption label, 0 none
    } cases[] = {{kButtonX, kFirstButtonY + 4 * kButtonStep, 12}, {kButtonX, kFirstButtonY, 8}, {10, 10, 0},
                 {kButtonX, kFirstButtonY + 6 * kButtonStep, 14}};
    for (const Case& c : cases) {
        fillMainMenu(false, c.x, c.y);
        for (int32_t id = 8; id <= 14; ++id) EXPECT_EQ(colourOf(id), id == c.hovered ? 35 : 31) << c.x << "," << c.y;
    }
}

TEST_F(MainMenu, TheSliderTextNamesTheLimit) {
    open();
    struct Case {
        int value;
        const char* text;
    } cases[] = {
        {0, "Side details off (0 points)"},     {1, "Side points: at most 1 point"},
        {5, "Side points: at most 5 points"},   {33, "Side points: at most 33 points"},
        {34, "Side points: no limit (34 or more)"}, {200, "Side points: no limit (34 or more)"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(sidePointsText(c.value)), c.text) << c.value;
}

// The label under the slider after the player moves the knob to either end
// (Home, End) is drawn as the page draws it when it opens at that value:
// the text of the other end leaves no strokes behind.
TEST_F(MainMenu, TheSliderTextIsOneTextAtEitherEnd) {
    open();
    auto labelPixels = [] {
        std::vector<uint8_t> out;
        const uint8_t* p = xDisplay.xPixels();
        for (int y = 252; y < 282; ++y)
            for (int x = 340; x < 620; ++x) out.push_back(p[size_t(y) * size_t(xDisplay.pitch) + size_t(x)]);
        return out;
    };
    auto key = [](int32_t k) {
        for (int i = 0; i < 100; ++i) xCheckEvent();
        ASSERT_EQ(xSliderKey(k), 1);
        for (int i = 0; i < 100; ++i) xCheckEvent();
    };
    struct Case {
        int value;
        int32_t from, to;  // the keys that take the knob away and back
    } const cases[] = {{0, 137, 136}, {34, 136, 137}};
    for (const Case& c : cases) {
        gMenu.slider25 = uint8_t(c.value);
        ASSERT_EQ(openMainMenuScreen(), 0);
        xScreenStack.xRedrawDirty();
        const std::vector<uint8_t> opened = labelPixels();
        key(c.from);
        ASSERT_NE(gMenu.slider25, c.value);
        key(c.to);
        ASSERT_EQ(gMenu.slider25, c.value);
        xScreenStack.xRedrawDirty();
        EXPECT_TRUE(labelPixels() == opened) << "value " << c.value << ": " << labelOf(26);
        testenv::keepScreenshot("main_menu_slider_" + std::to_string(c.value));
    }
}

TEST_F(MainMenu, TheIntroSwitchKeepsIntroIni) {
    open();
    ASSERT_EQ(openMainMenuScreen(), 0);
    EXPECT_EQ(gMenu.introRequests, 1) << "no INTRO.INI, one player";
    EXPECT_EQ(xGetCtrlCheck(20), 1);
    click(kIntroBoxX, kIntroBoxY);
    EXPECT_EQ(xGetCtrlCheck(20), 0);
    ASSERT_TRUE(std::filesystem::exists("INTRO.INI"));
    EXPECT_EQ(testenv::readFile("INTRO.INI"), "1");
    click(kIntroBoxX, kIntroBoxY);
    EXPECT_FALSE(std::filesystem::exists("INTRO.INI"));

    // Asked for once a run only, never with INTRO.INI, never in a network game.
    ASSERT_EQ(openMainMenuScreen(), 0);
    EXPECT_EQ(gMenu.introRequests, 1);
    struct Case {
        bool iniFile;
        int players;
        int requests;
    } cases[] = {{false, 1, 1}, {true, 1, 0}, {false, 2, 0}};
    for (const Case& c : cases) {
        resetMainMenu();
        xNetSession.playerCount = int16_t(c.players);
        if (c.iniFile) testenv::writeFile("INTRO.INI", "1");
        else std::filesystem::remove("INTRO.INI");
        ASSERT_EQ(openMainMenuScreen(), 0);
        EXPECT_EQ(gMenu.introRequests, c.requests) << c.iniFile << " " << c.players;
    }
}

TEST_F(MainMenu, TheSharedSettingsAreTheHostsAlone) {
    open();
    ASSERT_EQ(openMainMenuScreen(), 0);
    deliver(447, 0, {1, 0});
    deliver(467, 0, {5, 0});
    deliver(503, 0, {0, 0});
    EXPECT_EQ(gMenu.check17, 1);
    EXPECT_EQ(xGetCtrlCheck(17), 1);
    EXPECT_EQ(gMenu.slider25, 5);
    EXPECT_EQ(labelOf(26), "Side points: at most 5 points");
    EXPECT_EQ(gMenu.check23, 0);

    // From a client, each of them is dropped.
    xNetSession.playerCount = 2;
    const MenuSettings before = gMenu;
    deliver(447, 1, {0, 0});
    deliver(467, 1, {9, 0});
    deliver(503, 1, {1, 0});
    setDefaultRules(nullptr);
    std::vector<uint8_t> rules(sizeof(GameRules));
    tavr::storeRecord(rules.data(), gGameRules);
    rules[0] = 1;
    deliver(513, 1, rules);
    EXPECT_EQ(gMenu.check17, before.check17);
    EXPECT_EQ(gMenu.slider25, before.slider25);
    EXPECT_EQ(gMenu.check23, before.check23);
    EXPECT_EQ(gGameRules.rulesFileRead, 0);
    deliver(513, 0, rules);
    EXPECT_EQ(gGameRules.rulesFileRead, 1);
    EXPECT_EQ(labelOf(27), "The rules of this game");

    // A joiner's menu: the shared settings are shown, not changed.
    xNetSession.ownIndex = 1;
    ASSERT_EQ(openMainMenuScreen(), 0);
    for (int id : {17, 22, 23}) EXPECT_EQ(stateOf(id), 2) << id;
    EXPECT_FALSE(sliderEnabled(25));
    EXPECT_EQ(labelOf(15), "Player 2 of 2");
}

TEST_F(MainMenu, TheCommandLineStartsOneGameUnlessNovers) {
    struct Case {
        const char* line;
        int firstEntry, secondEntry;  // 305 sent
    } cases[] = {
        {"-a -s\"TWINFEN\"", 1, 0},
        {"-a -s\"TWINFEN\" -novers", 1, 1},
        {"-s\"TWINFEN\"", 0, 0},                 // no automatic start
        {"-a -s\"TOOLONGANAME\"", 0, 0},         // twelve characters
        {"-a -s\"..\\\\SAVES\"", 0, 0},          // not a plain name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TearDown();
        SetUp();
        std::filesystem::create_directories("SCENARIO/TWINFEN");
        open();
        parseCommandLine(c.line);
        ASSERT_EQ(openMainMenuScreen(), 0);
        EXPECT_EQ(countSent(305), c.firstEntry);
        if (c.firstEntry) {
            const Sent* s = nullptr;
            for (const Sent& m : g_sent)
                if (m.id == 305) s = &m;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->payload.data() + 2)), "TWINFEN");
        }
        ASSERT_EQ(openMainMenuScreen(), 0);
        EXPECT_EQ(countSent(305), c.firstEntry + c.secondEntry);
    }
}

TEST_F(MainMenu, CtrlROpensTheRulesScreenOverTheMenu) {
    open();
    ASSERT_EQ(openMainMenuScreen(), 0);
    screeninput::post(xEV_KEY, 18, 0, 0);
    screeninput::pump();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kRulesScreen);
}

TEST_F(MainMenu, AHelpRequestShowsTheControlsHelpInTheMessageBox) {
    open();
    ASSERT_EQ(openMainMenuScreen(), 0);
    screeninput::post(xEV_HELP, 1, 200, 150);
    screeninput::pump();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMessageBoxScreen) << "the Campaign button's help";
}

TEST_F(MainMenu, QuitEndsTheProgram) {
    open();
    ASSERT_EQ(openMainMenuScreen(), 0);
    xNetSession.receive = [](MsgRecord* m) { return dispatchGameMessage(m); };
    click(kButtonX, kFirstButtonY + 6 * kButtonStep);
    EXPECT_TRUE(xShellQuitPending());
}

}  // namespace
