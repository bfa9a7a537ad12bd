/*
 * Drives the global xNetSession through solo play, a NET.INI file and lobby settings, then checks
 * the state it ends in. Messages that reach the game arrive in a callback that copies what the
 * tests need into g_seen. SetUp empties g_seen before each test, and a test that starts the
 * session several times calls xReset before each start. The set-up functions handed to xStart only
 * return a status, so a test chooses whether set-up succeeds.
 */
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_lobby.h"
#include "engine/net/net_session.h"
#include "tests/support/test_env.h"

namespace {

// The slot pointer is kept to compare identity only: slots are reused, so what it points to may
// belong to a later message.
struct Seen {
    int16_t id;
    int16_t sender;
    int32_t sequence;
    int32_t first;
    MsgRecord* slot;
};
std::vector<Seen> g_seen;

// Reads four payload bytes whatever the message's length, so a test that checks first must send at
// least four.
int receive(MsgRecord* m) {
    g_seen.push_back({m->id, m->sender, m->sequence, tavr::getI32(m->payload), m});
    return 0;
}
int setupOk(const char*, const char*) { return 0; }
int setupFails(const char*, const char*) { return 7; }

class NetSession : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        g_seen.clear();
    }
};

TEST_F(NetSession, SoloDeliversEveryGameMessageAtOnceInOrder) {
    ASSERT_EQ(xNetSession.xStart("NET.INI", receive, setupOk), 0) << "no file: solo";
    EXPECT_EQ(xNetSession.solo, 1);
    EXPECT_EQ(xGetNumPlayers(), 1);
    EXPECT_EQ(xGetOwnPlayer(), 0);
    EXPECT_STREQ(xNetSession.ownName, "Solo");

    // Forty sends go round the 16 slots more than twice, so reuse is covered as well as first use.
    for (int32_t i = 0; i < 40; ++i) {
        uint8_t payload[4];
        tavr::putU32(payload, uint32_t(i * 3));
        ASSERT_EQ(xNetSend(int16_t(301 + i), payload, 4), 0);
        ASSERT_EQ(g_seen.size(), size_t(i + 1)) << "delivered inside the send";
        EXPECT_EQ(g_seen.back().id, 301 + i);
        EXPECT_EQ(g_seen.back().first, i * 3);
        EXPECT_EQ(g_seen.back().sequence, i);
        EXPECT_EQ(g_seen.back().sender, 0);
    }
    // Slots are reused in turn: the 17th send used the first slot.
    EXPECT_EQ(g_seen[16].slot, g_seen[0].slot);
    // Without this, a session with one single slot would pass the check above.
    EXPECT_NE(g_seen[1].slot, g_seen[0].slot);
}

TEST_F(NetSession, ControlMessagesReachNoCallback) {
    xNetSession.xStart(nullptr, receive, setupOk);
    uint8_t table[64];
    // Sixteen four-byte ids fill the 64 bytes: 100, 101, 102, then -1 for each empty place.
    for (int i = 0; i < 16; ++i) tavr::putU32(table + 4 * i, uint32_t(i < 3 ? 100 + i : -1));
    // Set before the table is sent, because ownIndex comes from finding this id in it: 101 stands
    // at index 1.
    xNetSession.ownPlayerId = 101;
    EXPECT_EQ(xNetSession.xSend(-2, table, 64, 1), 0);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(xNetSession.playerCount, 3) << "a player table still replaces the local one";
    EXPECT_EQ(xNetSession.ownIndex, 1);
    EXPECT_EQ(xNetSession.tableReceived, 1);
    EXPECT_EQ(xNetSession.xFindPlayer(102), 2);
    EXPECT_EQ(xNetSession.xFindPlayer(555), -1);
}

TEST_F(NetSession, OversizedPayloadsAreRefused) {
    xNetSession.xStart(nullptr, receive, setupOk);
    // One byte more than the largest payload accepted, 348.
    std::vector<uint8_t> big(349, 1);
    EXPECT_EQ(xNetSend(301, big.data(), 349), -1);
    EXPECT_EQ(xNetSend(301, big.data(), -1), -1);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(xNetSend(301, big.data(), 348), 0);
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(NetSession, SettingsFile) {
    struct Case {
        const char* text;
        xNetSetupFn setup;
        int16_t result;
        int32_t solo;
        const char* own;
        const char* second;
    } cases[] = {
        {"solo\r\n", setupOk, 0, 1, "Solo", "Solo"},
        {"SOLO", setupOk, 0, 1, "Solo", "Solo"},
        {"Host\r\n", setupOk, 0, 0, "Myself", "Myself"},
        {"Host\r\nAnna\r\nSpring War\r\n", setupOk, 0, 0, "Anna", "Spring War"},
        {"Host\r\nAnna\r\n", setupFails, 7, 1, "Solo", "Solo"},  // set-up failed: status kept, solo
        // Written on Linux: LF line ends, blanks after a word, a blank line.
        {"SOLO  \n\n", setupOk, 0, 1, "Solo", "Solo"},
        {"Host\nAnna \nSpring War\t\n\n", setupOk, 0, 0, "Anna", "Spring War"},
        {"Host\n   \nSpring War\n", setupOk, 0, 0, "Myself", "Spring War"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left, so its names and status cannot pass for this one's.
        xNetSession.xReset();
        testenv::writeFile("NET.INI", c.text);
        // Written as NET.INI but asked for as net.ini, so the file must be found whatever the case
        // of its name.
        EXPECT_EQ(xNetSession.xStart("net.ini", receive, c.setup), c.result) << c.text;
        EXPECT_EQ(xNetSession.solo, c.solo) << c.text;
        EXPECT_EQ(xNetSession.status, c.result) << c.text;
        EXPECT_STREQ(xNetSession.ownName, c.own) << c.text;
        EXPECT_STREQ(xNetSession.secondName, c.second) << c.text;
    }
}

TEST_F(NetSession, LobbySettingsCallTheSetUpWhateverTheFileSays) {
    int calls = 0;
    // A lambda converts to a plain function pointer only if it captures nothing, so it reaches the
    // local count through a static pointer.
    static int* counter = nullptr;
    counter = &calls;
    xNetSetupFn counting = [](const char*, const char*) {
        ++*counter;
        return 0;
    };
    xSetLobbySettings("role=join;address=127.0.0.1:4000;player=Bob");
    for (const char* file : std::initializer_list<const char*>{"SOLO\n", nullptr}) {
        xNetSession.xReset();
        // The pass with no file needs the SOLO file of the pass before gone.
        std::remove("NET.INI");
        if (file) testenv::writeFile("NET.INI", file);
        EXPECT_EQ(xNetSession.xStart("NET.INI", receive, counting), 0);
        EXPECT_EQ(xNetSession.solo, 0) << (file ? file : "no file");
    }
    EXPECT_EQ(calls, 2);
    // The settings outlive xReset, as the loop relies on, so they are cleared here for the tests
    // that follow.
    xSetLobbySettings(nullptr);
}

TEST_F(NetSession, RemovingAPlayerBelowUsMovesUsDown) {
    xNetSession.xStart(nullptr, receive, setupOk);
    // The ids are 10, 11, 12 and we are 11. Removing index 0 shifts the list to 11, 12, -1.
    for (int i = 0; i < 3; ++i) xNetSession.playerIds[i] = 10 + i;
    xNetSession.playerCount = 3;
    xNetSession.ownIndex = 1;
    xNetSession.isHost = 0;
    xNetSession.xRemovePlayer(0);
    EXPECT_EQ(xNetSession.ownIndex, 0);
    EXPECT_EQ(xNetSession.isHost, 1) << "index 0 is the host";
    EXPECT_EQ(xNetSession.playerCount, 2);
    EXPECT_EQ(xNetSession.playerIds[0], 11);
    EXPECT_EQ(xNetSession.playerIds[2], -1);
}

}  // namespace
