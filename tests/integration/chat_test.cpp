// Chat on the kit: the "#" rules of a typed line and the recipients and text
// they send; the nine lines a player keeps, scrolling with their senders'
// emblems; lines for others, the ignore option and the status line; a line
// for a side its sender does not play; the set-up chat panel, which a line
// opens. Screenshots of both screens at each width go to the test output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_image.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/launcher_session.h"
#include "game/frontend/main_menu.h"
#include "game/state/command_line.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/screens/chat.h"
#include "game/screens/status_line.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "tests/integration/handler_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

struct Line {
    int side;
    std::vector<int> to;
    std::string text;
    bool operator==(const Line&) const = default;
};
std::vector<Line> g_lines;
int capture(MsgRecord* m) {
    if (m->id == 428) {
        Line l{int16_t(tavr::getU16(m->payload)), {}, reinterpret_cast<const char*>(m->payload + 10)};
        for (int p = 0; p < 8; ++p)
            if (m->payload[2 + p]) l.to.push_back(p);
        g_lines.push_back(l);
    }
    return dispatchGameMessage(m);
}

// A 428 from player `sender` as it arrives.
void deliver428(int sender, int side, std::vector<int> to, const char* text) {
    MsgRecord m{};
    m.id = 428;
    m.sender = int16_t(sender);
    tavr::putU16(m.payload, uint16_t(side));
    for (int p : to) m.payload[2 + p] = 1;
    std::strncpy(reinterpret_cast<char*>(m.payload + 10), text, 63);
    dispatchGameMessage(m, 74);
}

void deliver443(int sender, const char* text, const char* name, int claimed = -1) {
    MsgRecord m{};
    m.id = 443;
    m.sender = int16_t(sender);
    tavr::putU16(m.payload, uint16_t(claimed < 0 ? sender : claimed));
    std::strncpy(reinterpret_cast<char*>(m.payload + 2), text, 63);
    std::strncpy(reinterpret_cast<char*>(m.payload + 66), name, 39);
    dispatchGameMessage(m, 106);
}

class Chat : public HandlerScreens {
protected:
    void SetUp() override {
        HandlerScreens::SetUp();
        g_lines.clear();
    }
    // Three players: Ann (side 0, this machine, the host), Mark (side 1,
    // player 1) and Maria (side 2, player 2); side 3 is the computer's.
    void open(int w = 640, int h = 480) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.receive = capture;
        xNetSession.playerCount = 3;
        // The screens open over the menu page.
        gCommandLine.noVersionCheck = 1;
        ASSERT_EQ(openMainMenuScreen(), 0);
        gCommandLine.noVersionCheck = 0;
        const char* names[] = {"Ann", "Mark", "Maria", "Grim"};
        for (int s = 0; s < 4; ++s) {
            SideRecord& side = g.Side[s];
            side.present = 1;
            side.playing = 1;
            side.control = s < 3 ? kControlHuman : int16_t(2);
            side.netPlayer = uint8_t(s < 3 ? s : 0);
            rec::setName(side.name, names[s]);
        }
        g.currentSide = 0;
    }
};

TEST_F(Chat, ATypedLineGoesToThePlayersItNames) {
    open();
    struct Case {
        const char* typed;
        std::vector<Line> sent;
    } cases[] = {
        {"hello all", {{0, {0, 1, 2, 3, 4, 5, 6, 7}, "hello all"}}},  // the toggles, all on
        {"#3 hello", {{0, {0, 2}, " hello"}}},                       // the text keeps its blank
        {"#ma hi", {{0, {0, 1, 2}, "hi"}}},                          // Mark and Maria
        {"#MARK well met", {{0, {0, 1}, "well met"}}},               // without regard to case
        {"#Mark", {{0, {0, 1}, ""}}},                                // a whole name alone
        {"# x", {}},                                                 // a blank after "#"
        {"#", {}},
        {"#9 text", {}},                                             // the name "9" matches no side
        {"#4 to the computer", {}},                                  // side 3 is not human
        {"#Zed hi", {}},
    };
    for (const Case& c : cases) {
        g_lines.clear();
        sendChatLine(c.typed);
        EXPECT_EQ(g_lines, c.sent) << c.typed;
    }
}

TEST_F(Chat, NineLinesAreKeptAndTheTenthScrollsTheOldestAwayWithItsEmblem) {
    open();
    openGameChatScreen();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kGameChatScreen);
    // The slots: the six sides other than Ann's; only Mark and Maria have players.
    EXPECT_EQ(frameOf(5), 18);
    EXPECT_EQ(frameOf(6), 19);
    EXPECT_EQ(frameOf(7), 159);
    EXPECT_EQ(frameOf(12), 28);
    EXPECT_EQ(screeninput::stateOf(19), 0);
    EXPECT_EQ(screeninput::stateOf(21), 2);
    for (int i = 0; i < 10; ++i) {
        const std::string text = "line " + std::to_string(i);
        deliver428(1 + i % 2, 1 + i % 2, {0}, text.c_str());
    }
    EXPECT_STREQ(gameChatLine(0), "line 1");
    EXPECT_STREQ(gameChatLine(8), "line 9");
    EXPECT_EQ(gameChatSender(0), 2);
    EXPECT_EQ(screeninput::textOf(36), "line 1");
    EXPECT_EQ(frameOf(27), 105 + 2) << "the emblem moved with its line";
    EXPECT_EQ(frameOf(35), 105 + 2);
    EXPECT_EQ(sideStatusMessage(2), "") << "the screen shows them";

    // Mark's toggle off: a line typed goes to everyone else.
    screeninput::activate(19);
    EXPECT_FALSE(gameChatRecipient(1));
    EXPECT_EQ(frameOf(12), 0);
    g_lines.clear();
    sendChatLine("quiet");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].to, (std::vector<int>{0, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Chat, OnlyLinesForThisPlayerFromTheSidesTheirSendersPlayAreKept) {
    open();
    deliver428(1, 1, {1, 2}, "not for Ann");
    EXPECT_STREQ(gameChatLine(0), "");
    deliver428(1, 0, {0}, "Mark speaking for Ann");
    EXPECT_STREQ(gameChatLine(0), "") << "a side its sender does not play";
    deliver428(1, 9, {0}, "no such side");
    EXPECT_STREQ(gameChatLine(0), "");
    deliver428(0, 3, {0}, "the host speaks for the computer");
    EXPECT_STREQ(gameChatLine(0), "the host speaks for the computer");

    // With the screen closed a line shows in the status line; ignored, not at all.
    deliver428(2, 2, {0}, "from Maria");
    EXPECT_EQ(sideStatusMessage(2).find("from Maria") != std::string::npos, true) << sideStatusMessage(2);
    setGameChatIgnore(true);
    deliver428(1, 1, {0}, "ignored");
    EXPECT_STREQ(gameChatLine(2), "");
}

TEST_F(Chat, ALoadForgetsTheGameChatAndKeepsTheSetUpChat) {
    open();
    deliver428(1, 1, {0}, "before the load");
    deliver443(1, "in the set-up", "Mark");
    ASSERT_STREQ(gameChatLine(0), "before the load");
    // What a load asks of the program's presenter.
    presenter().resetGameChat();
    EXPECT_STREQ(gameChatLine(0), "");
    EXPECT_EQ(gameChatSender(0), 8);
    EXPECT_STREQ(lobbyChatLine(0), "in the set-up");
}

TEST_F(Chat, ASetUpLineOpensThePanelAndSevenAreKept) {
    open();
    deliver443(1, "hello from Mark", "Mark");
    ASSERT_EQ(xScreenStack.xGetScreenId(), kLobbyChatScreen);
    EXPECT_EQ(screeninput::textOf(13), "Mark:");
    EXPECT_EQ(screeninput::colourOf(13), 13);
    EXPECT_EQ(screeninput::textOf(5), "hello from Mark");
    for (int i = 0; i < 7; ++i) deliver443(2, ("more " + std::to_string(i)).c_str(), "Maria");
    EXPECT_STREQ(lobbyChatLine(0), "more 0");
    EXPECT_STREQ(lobbyChatName(6), "Maria");
    EXPECT_EQ(lobbyChatPlayer(6), 2);
    EXPECT_EQ(screeninput::textOf(11), "more 6");

    // Typed in the panel: to everyone, with this machine's name and index.
    std::strcpy(xNetSession.ownName, "Ann");
    xSetEntryText(3, "my turn");
    screeninput::post(xEV_KEY, 13, 0, 0);
    screeninput::pump();
    EXPECT_STREQ(lobbyChatLine(6), "my turn");
    EXPECT_STREQ(lobbyChatName(6), "Ann");

    // Closed and ignoring: nothing opens.
    xScreenStack.xClosePopup();
    setLobbyChatIgnore(true);
    deliver443(1, "anyone?", "Mark");
    EXPECT_NE(xScreenStack.xGetScreenId(), kLobbyChatScreen);
}

TEST_F(Chat, BothScreensAtEveryWidth) {
    for (int w : {640, 800, 1024}) {
        SCOPED_TRACE(w);
        TearDown();
        SetUp();
        open(w, w == 640 ? 480 : w == 800 ? 600 : 768);
        deliver428(1, 1, {0}, "Shall we make peace in the north?");
        deliver428(2, 2, {0}, "Only when the ruins are searched.");
        openGameChatScreen();
        testenv::keepScreenshot("chat_game_" + std::to_string(w));
        xScreenStack.xClosePopup();
        deliver443(1, "Ready when you are.", "Mark");
        deliver443(2, "One moment, choosing a shield.", "Maria");
        testenv::keepScreenshot("chat_setup_" + std::to_string(w));
    }
}

// A set-up line shows under the seat of the player who sent it, with the
// name that seat has here: a player writing the host's index and name into
// the payload still speaks as itself.
TEST_F(Chat, ASetUpLineShowsUnderItsSendersSeat) {
    open();
    setChatPlayerNames([](int player) -> const char* {
        static const char* const names[] = {"Ann", "Mark", ""};  // Maria's seat has no name here
        return player >= 0 && player < 3 ? names[player] : "";
    });
    deliver443(1, "I am the host", "Ann", 0);
    deliver443(2, "a seat with no name", "Maria");
    setChatPlayerNames(launcherPlayerName);  // as the front end has it
    EXPECT_STREQ(lobbyChatName(0), "Mark");
    EXPECT_EQ(lobbyChatPlayer(0), 1);
    EXPECT_STREQ(lobbyChatName(1), "Maria") << "the payload's name, where the seat has none";
    EXPECT_EQ(lobbyChatPlayer(1), 2);
}

}  // namespace
