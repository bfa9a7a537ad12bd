// The online-service launcher against a stand-in client behind its system
// calls, and the launcher window's handling of the client's messages.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/core/shell_queue.h"
#include "engine/core/string_resources.h"
#include "engine/net/net_session.h"
#include "engine/platform/files.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/platform/loopback_hub.h"
#include "game/frontend/launcher.h"
#include "game/frontend/launcher_session.h"
#include "game/frontend/launcher_settings.h"
#include "game/frontend/program_hooks.h"
#include "game/frontend/zone_launcher.h"
#include "tests/support/test_env.h"

namespace {

constexpr const char* kTitle = "Thanegar III: Gloamrike Rising";
// Window handles are plain numbers here. They must not be 0, which findWindow returns for no
// window.
constexpr ZoneWindow kClientWindow = 77;
constexpr ZoneWindow kOwnWindow = 5;

// Takes a path with backslashes, as the launcher writes them, and turns it into a native one. A
// file that cannot be opened reads as an empty string.
std::string contents(const std::string& file) {
    std::ifstream in(plat::nativePath(file), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One message with its target. The defaulted comparison lets a test compare a whole list of
// messages, order included, in one line.
struct Sent {
    ZoneWindow to;
    uint32_t message;
    int32_t wparam, lparam;
    bool operator==(const Sent&) const = default;
};

// The client as the object meets it: a program that starts, gets ready,
// shows its window and shares its block, each step able to fail; every call
// the object makes is recorded. The launcher window is kOwnWindow, or, with
// `launcherWindow`, the launcher's own (posts and timers go to it).
class StandInClient final : public ZoneSystem {
public:
    std::map<std::string, std::string> registry;
    // Clearing one of these makes the matching call fail: startProgram, waitUntilIdle, findWindow
    // for the client's window, or openSharedBlock.
    bool programThere = true, getsReady = true, showsWindow = true, sharesBlock = true;
    bool launcherWindow = false;
    std::vector<uint8_t> block = std::vector<uint8_t>(sizeof(ZoneSharedData), 0);
    std::vector<std::string> providers = {"UDP on this machine (127.0.0.1)", "UDP on the local network"};
    // Makes the transport for a lobby connection. While it is unset, lobbyConnect fails with
    // "refused".
    std::function<std::unique_ptr<plat::Transport>(const ZoneConnectionSettings&)> connect;

    struct Start {
        std::string program, argument, folder;
        uint32_t restartInBlock;  // the block's restart flag when the program started
    };
    std::vector<Start> starts;
    // closedProcesses only grows, while openBlocks rises with an open and falls with a close, so 0
    // means that each opened block was closed again.
    int closedProcesses = 0, openBlocks = 0;
    std::vector<Sent> sent, posted;
    std::vector<int32_t> replies;
    std::vector<ZoneWindow> foreground;
    std::map<uint32_t, uint32_t> timers;  // id -> period, while set
    std::vector<ZoneConnectionSettings> lobby;

    ZoneWindow own() const { return launcherWindow ? kLauncherWindow : kOwnWindow; }

    std::string registeredFolder(const std::string& product) override {
        auto it = registry.find(product);
        return it == registry.end() ? "" : it->second;
    }
    // A failed start records nothing and leaves the handles untouched. Each success hands out new
    // non-zero numbers, 101 and 201 for the first, so closeProcess can tell a held handle from an
    // empty one.
    bool startProgram(const std::string& program, const std::string& argument, const std::string& folder,
                      ZoneProcess& out) override {
        if (!programThere) return false;
        starts.push_back({program, argument, folder, tavr::getU32(block.data() + 244)});
        out = {100 + starts.size(), 200 + starts.size()};
        return true;
    }
    // Only a wait of exactly 30000 ms on a started process succeeds, so a launcher that waited for
    // any other time would fail the start tests.
    bool waitUntilIdle(const ZoneProcess& p, uint32_t ms) override { return getsReady && p.process && ms == 30000; }
    // Clearing the handles makes a second close of the same process harmless and uncounted, so
    // closedProcesses counts processes, not calls.
    void closeProcess(ZoneProcess& p) override {
        if (p.process) ++closedProcesses;
        p = ZoneProcess();
    }
    ZoneWindow findWindow(const std::string& cls, const std::string& title) override {
        if (cls == "Kelvarn Zone" && title == "Kelvarn Zone") return showsWindow ? kClientWindow : 0;
        if (cls == kTitle && title == kTitle) return own();
        return 0;
    }
    // Refuses a wrong name or a size larger than the block. The caller gets the test's own bytes,
    // not a copy, so what either side writes is seen by the other at once.
    uint8_t* openSharedBlock(const char* name, size_t size) override {
        if (!sharesBlock || std::strcmp(name, "KVZ Shared Data") != 0 || size > block.size()) return nullptr;
        ++openBlocks;
        return block.data();
    }
    void closeSharedBlock(uint8_t* b) override {
        EXPECT_EQ(b, block.data());
        --openBlocks;
    }
    // Sent messages are only recorded; no client code runs, and tests play the client's part
    // through report and handleMessage.
    int32_t sendMessage(ZoneWindow to, uint32_t m, int32_t w, int32_t l) override {
        sent.push_back({to, m, w, l});
        return 0;
    }
    // With the launcher's own window the message also joins the launcher's queue, from which
    // launcherDeliverDue hands it out. Otherwise it is only recorded, and the test must pass it to
    // the object itself.
    bool postMessage(ZoneWindow to, uint32_t m, int32_t w, int32_t l) override {
        posted.push_back({to, m, w, l});
        if (launcherWindow && to == kLauncherWindow) launcherPostMessage(m, w, l);
        return true;
    }
    void replyMessage(int32_t v) override { replies.push_back(v); }
    void setForeground(ZoneWindow w) override { foreground.push_back(w); }
    // Setting an id again replaces its period. Nothing fires by itself in the plain mode: a test
    // sends xMSG_TIMER. With the launcher's window the timer is also set there and runs on the
    // test clock.
    bool setTimer(ZoneWindow w, uint32_t id, uint32_t ms) override {
        EXPECT_EQ(w, own());
        timers[id] = ms;
        if (launcherWindow) launcherSetTimer(id, ms);
        return true;
    }
    void killTimer(ZoneWindow w, uint32_t id) override {
        EXPECT_EQ(w, own());
        timers.erase(id);
        if (launcherWindow) launcherKillTimer(id);
    }
    std::string programPath() override { return "/games/thn3/thn3"; }
    std::vector<std::string> serviceProviders() override { return providers; }
    // The settings are recorded before the outcome is known, so a refused attempt still shows up
    // in lobby.
    std::unique_ptr<plat::Transport> lobbyConnect(const ZoneConnectionSettings& s, std::string* error) override {
        lobby.push_back(s);
        if (connect) return connect(s);
        if (error) *error = "refused";
        return nullptr;
    }

    // What the client writes before it reports.
    void report(uint32_t status, const char* session = "Evening", const char* player = "Brannoc",
                const char* address = "127.0.0.1", uint32_t options = 0) {
        // The client's part of the block: the status at 0, then four texts of 34 bytes each, so
        // they begin at 4, 38, 72 and 106. The password between session and player is the same in
        // each report. The options at 248 are overwritten too, including those the start put
        // there.
        tavr::putU32(block.data(), status);
        tavr::copyField(reinterpret_cast<char*>(block.data() + 4), 34, session);
        tavr::copyField(reinterpret_cast<char*>(block.data() + 38), 34, "sesame");
        tavr::copyField(reinterpret_cast<char*>(block.data() + 72), 34, player);
        tavr::copyField(reinterpret_cast<char*>(block.data() + 106), 34, address);
        tavr::putU32(block.data() + 248, options);
    }
    std::string blockText(size_t offset, size_t size) const {
        return tavr::fieldText(reinterpret_cast<const char*>(block.data() + offset), size);
    }
};

// The callback given to start. The object uses it to complete the session description, which is
// why 0x44 and 8 turn up in the lobby settings although the client never wrote them.
void sessionDesc(ZoneSessionDesc& d) {
    d.flags = 0x44;
    d.maxPlayers = 8;
}

class Zone : public testenv::Headless {
protected:
    void TearDown() override {
        zone_.reset();
        testenv::Headless::TearDown();
    }
    // Started as the launcher starts it: 1.23, the title, a registered product.
    ZoneLauncher& started() {
        // Registers the product first, because start looks the folder up under the product's name
        // when its seventh argument is true. With false that argument's neighbour is taken as the
        // folder itself.
        client_.registry[kTitle] = "C:\\Kelvarn\\Zone";
        zone_ = std::make_unique<ZoneLauncher>(client_);
        EXPECT_EQ(zone_->start(1, 23, kTitle, kTitle, sessionDesc, kTitle, true, 0, 0), 0);
        return *zone_;
    }

    StandInClient client_;
    std::unique_ptr<ZoneLauncher> zone_;
};

// Major runs from 1 to 999 and minor from 0 to 99. The limit on minor keeps the numbers apart:
// 1.100 would give 1 * 100 + 100 = 200, the same as 2.0. A null class, title or product is refused
// as well, before anything is started.
TEST_F(Zone, BadArgumentsAreRefusedAndTheProductNumberIsMajorTimesHundredPlusMinor) {
    struct Case {
        int32_t major, minor;
        bool classGiven, titleGiven, productGiven;
        int result;
        const char* number;  // when started
    } const cases[] = {
        {1, 23, true, true, true, 0, "123"},     {10, 5, true, true, true, 0, "1005"},
        {999, 99, true, true, true, 0, "99999"}, {0, 23, true, true, true, 1, nullptr},
        {1000, 0, true, true, true, 1, nullptr}, {-1, 0, true, true, true, 1, nullptr},
        {1, 100, true, true, true, 1, nullptr},  {1, -1, true, true, true, 1, nullptr},
        {1, 23, false, true, true, 1, nullptr},  {1, 23, true, false, true, 1, nullptr},
        {1, 23, true, true, false, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        StandInClient client;
        ZoneLauncher z(client);
        EXPECT_EQ(z.start(c.major, c.minor, c.classGiven ? kTitle : nullptr, c.titleGiven ? kTitle : nullptr,
                          sessionDesc, c.productGiven ? "C:\\KZ" : nullptr, false, 0, 0),
                  c.result);
        if (c.number) {
            ASSERT_EQ(client.starts.size(), 1u);
            // The number is built without padding: 10.5 gives 10 * 100 + 5, so the program is
            // passed "1005".
            EXPECT_EQ(z.productNumber, c.number);
            EXPECT_EQ(client.starts[0].argument, c.number);
            EXPECT_EQ(z.commandLine, std::string("C:\\KZ\\KelvrnZn.exe ") + c.number);
        } else {
            EXPECT_TRUE(client.starts.empty()) << "nothing started";
            EXPECT_EQ(z.running, 0);
        }
    }
}

TEST_F(Zone, TheStartFillsTheBlocksFieldsAtTheirOffsetsAndTellsTheClient) {
    // What the client wrote before stays.
    tavr::putU32(client_.block.data(), 0xABCD);
    tavr::copyField(reinterpret_cast<char*>(client_.block.data() + 4), 34, "client's");
    ZoneLauncher& z = started();
    EXPECT_EQ(z.running, 1);
    ASSERT_EQ(client_.starts.size(), 1u);
    EXPECT_EQ(client_.starts[0].program, "C:\\Kelvarn\\Zone\\KelvrnZn.exe");
    EXPECT_EQ(client_.starts[0].folder, "C:\\Kelvarn\\Zone") << "the registered folder is its current folder";
    EXPECT_EQ(z.commandLine, "C:\\Kelvarn\\Zone\\KelvrnZn.exe 123");
    EXPECT_EQ(z.productName, kTitle);
    EXPECT_EQ(tavr::getU32(client_.block.data()), 0xABCDu);
    EXPECT_EQ(client_.blockText(4, 34), "client's");
    // The three texts at 140, 174 and 208 are all the same string here, so these lines prove the
    // offsets and sizes but not which argument went where.
    EXPECT_EQ(client_.blockText(140, 34), kTitle);
    EXPECT_EQ(client_.blockText(174, 34), kTitle);
    EXPECT_EQ(client_.blockText(208, 36), kTitle);
    // The restart flag is 0 on a first start; the update test below sees it become 1.
    EXPECT_EQ(tavr::getU32(client_.block.data() + 244), 0u);
    EXPECT_EQ(tavr::getU32(client_.block.data() + 248), 0u);
    EXPECT_EQ(client_.blockText(296, 260), "/games/thn3/thn3");
    EXPECT_EQ(z.launcherWindow, kOwnWindow);
    // The message that tells the client its block is filled. It is the only one sent, and it goes
    // to the window found by the client's class and title.
    EXPECT_EQ(client_.sent, (std::vector<Sent>{{kClientWindow, 0x6001, 0, 0}}));

    // A folder given directly: no product name in the block; the options go in.
    StandInClient direct;
    ZoneLauncher d(direct);
    ASSERT_EQ(d.start(1, 23, kTitle, kTitle, sessionDesc, "D:\\Here", false, 6, 0), 0);
    EXPECT_EQ(direct.starts[0].folder, "D:\\Here");
    EXPECT_EQ(direct.blockText(208, 36), "");
    EXPECT_EQ(tavr::getU32(direct.block.data() + 248), 6u);
    // Nothing registered: the folder is empty, as a missing registry value gives.
    StandInClient none;
    ZoneLauncher n(none);
    ASSERT_EQ(n.start(1, 23, kTitle, kTitle, sessionDesc, kTitle, true, 0, 0), 0);
    // The separator is added even to an empty folder, so the path begins with a backslash.
    EXPECT_EQ(none.starts[0].program, "\\KelvrnZn.exe");
}

// The cases follow the order in which start needs its steps: program, readiness, window, block.
// Only the first has no process to let go; from then on a failure must close the one it started,
// and no failure may leave a block open or a message sent.
TEST_F(Zone, AFailedStepFailsTheStartAndLetsGoOfWhatItHad) {
    struct Case {
        const char* what;
        void (*set)(StandInClient&);
        int closed;  // process handles let go
    } const cases[] = {
        {"no program", [](StandInClient& c) { c.programThere = false; }, 0},
        {"never ready", [](StandInClient& c) { c.getsReady = false; }, 1},
        {"no window", [](StandInClient& c) { c.showsWindow = false; }, 1},
        {"no block", [](StandInClient& c) { c.sharesBlock = false; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInClient client;
        c.set(client);
        ZoneLauncher z(client);
        EXPECT_EQ(z.start(1, 23, kTitle, kTitle, sessionDesc, "C:\\KZ", false, 0, 0), 1);
        EXPECT_EQ(z.running, 0);
        EXPECT_EQ(client.closedProcesses, c.closed);
        EXPECT_EQ(client.openBlocks, 0);
        EXPECT_TRUE(client.sent.empty());
        // Not running: every message is ignored and stop does nothing.
        client.report(2);
        // Status 2 would be a hosted game for a running object, so the result 0 and the missing
        // reply show that the message was dropped before the block was read.
        EXPECT_EQ(z.handleMessage(0x6010, 0, 0), 0);
        z.stop();
        EXPECT_EQ(client.closedProcesses, c.closed);
        EXPECT_TRUE(client.replies.empty());
    }
}

// Status 2 hosts (lobby flag 2), 3 and 4 join (lobby flag 1), and the result is then the status
// itself. Both 0 and 1 give 1, and 9 passes through with no connection. A failed connection or a
// missing provider also turns the result into 1, so the caller cannot tell it from a player going
// back.
TEST_F(Zone, EachStatusGivesItsResultAndAReportedGameIsConnectedThroughTheLobby) {
    auto hub = std::make_unique<plat::LoopbackHub>(5);
    struct Case {
        const char* what;
        uint32_t status;
        uint32_t options;
        bool lobbyWorks;
        bool providerThere;
        int result;
        uint32_t lobbyFlags;  // 0: no lobby connection asked for
    } const cases[] = {
        {"cancelled", 0, 0, true, true, 1, 0},
        {"back to the start page", 1, 0, true, true, 1, 0},
        {"host", 2, 0, true, true, 2, 2},
        {"join", 3, 0, true, true, 3, 1},
        {"another result that joins", 4, 0, true, true, 4, 1},
        {"above four", 9, 0, true, true, 9, 0},
        {"host without the lobby: options bit 1", 2, 0x2, true, true, 2, 0},
        {"the lobby fails", 3, 0, false, true, 1, 1},
        {"no provider", 2, 0, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zone_.reset();
        client_ = StandInClient();
        // Leaves out the local-network provider, the one the lobby connection asks for by name
        // below, so the attempt ends before lobbyConnect is called.
        if (!c.providerThere) client_.providers = {"UDP on this machine (127.0.0.1)"};
        if (c.lobbyWorks) client_.connect = [&](const ZoneConnectionSettings&) { return hub->createEndpoint(); };
        ZoneLauncher& z = started();
        client_.report(c.status, "Evening", "Brannoc", "10.1.2.3", c.options);
        EXPECT_EQ(z.handleMessage(0x6010, 0, 0), c.result);
        // The client's sent message is answered, its handles let go, the launcher comes to the front.
        EXPECT_EQ(client_.replies, std::vector<int32_t>{0x6002});
        // The process is let go as soon as the result arrives, whatever the status was.
        EXPECT_EQ(client_.closedProcesses, 1);
        EXPECT_EQ(client_.foreground, std::vector<ZoneWindow>{kOwnWindow});
        if (!c.lobbyFlags) {
            EXPECT_TRUE(client_.lobby.empty());
            // In this group the result may still be above 1: a host without the lobby gives 2, so
            // callers must test the connection as well as the result.
            EXPECT_EQ(z.connection(), nullptr);
            continue;
        }
        ASSERT_EQ(client_.lobby.size(), 1u);
        const ZoneConnectionSettings& s = client_.lobby[0];
        EXPECT_EQ(s.flags, c.lobbyFlags);
        EXPECT_EQ(s.provider, "UDP on the local network");
        EXPECT_EQ(s.session.sessionName, "Evening");
        EXPECT_EQ(s.session.password, "sesame");
        EXPECT_EQ(s.session.flags, 0x44u) << "the launcher's description completes it";
        EXPECT_EQ(s.session.maxPlayers, 8);
        EXPECT_EQ(s.player.shortName, "Brannoc");
        EXPECT_EQ(s.player.longName, "Brannoc");
        // Only a joiner needs an address; a host's settings leave it empty although the client
        // reported one.
        EXPECT_EQ(s.address, c.lobbyFlags == 1 ? "10.1.2.3" : "");
        EXPECT_EQ(z.connection() != nullptr, c.lobbyWorks);
        if (c.lobbyWorks) {
            EXPECT_EQ(z.playerNameRecord().shortName, "Brannoc");
        }
    }
}

TEST_F(Zone, TheBlocksTextsAreReadOnlyWithinTheirFields) {
    auto hub = std::make_unique<plat::LoopbackHub>(5);
    client_.connect = [&](const ZoneConnectionSettings&) { return hub->createEndpoint(); };
    ZoneLauncher& z = started();
    client_.report(3);
    // A player name of 34 characters with no zero, followed by the address.
    std::memset(client_.block.data() + 72, 'p', 34);
    EXPECT_EQ(z.handleMessage(0x6010, 1, 0), 3);
    ASSERT_EQ(client_.lobby.size(), 1u);
    // The name stops at its field's 34 bytes. Reading on to the next zero would have added the
    // address that starts right behind it, at 106.
    EXPECT_EQ(client_.lobby[0].player.shortName, std::string(34, 'p'));
    EXPECT_EQ(client_.lobby[0].address, "127.0.0.1");
    // A joiner with no address is not connected.
    client_.report(3, "Evening", "Brannoc", "");
    EXPECT_EQ(z.handleMessage(0x6010, 1, 0), 1);
    // Still one entry: the empty address is refused before the lobby is asked.
    EXPECT_EQ(client_.lobby.size(), 1u);
}

// Message 0x6003 tells the object whether the launcher is active: wparam 0 for inactive, 1 for
// active. A result that comes while it is inactive is not read from the block but put off, and the
// lparam, 42 here, travels along unchanged until it can be used.
TEST_F(Zone, WhileTheLauncherIsInactiveAResultIsPostedAgainEverySecond) {
    ZoneLauncher& z = started();
    client_.report(1);
    z.handleMessage(0x6003, 0, 0);
    EXPECT_EQ(z.handleMessage(0x6010, 0, 42), 0);
    EXPECT_EQ(client_.replies, std::vector<int32_t>{0x6002}) << "the client is answered at once";
    // 21071 is the id of the first of the delay slots. It is used again below because firing the
    // timer frees the slot before the next post.
    EXPECT_EQ(client_.timers, (std::map<uint32_t, uint32_t>{{21071, 1000}}));
    // The timer: its post goes out (wparam 1: the object's own) and the slot is free.
    EXPECT_EQ(z.handleMessage(xMSG_TIMER, 21071, 0), 0);
    EXPECT_TRUE(client_.timers.empty());
    EXPECT_EQ(client_.posted, (std::vector<Sent>{{kOwnWindow, 0x6010, 1, 42}}));
    // Still inactive: once more; the reply is not given again.
    EXPECT_EQ(z.handleMessage(0x6010, 1, 42), 0);
    EXPECT_EQ(client_.timers, (std::map<uint32_t, uint32_t>{{21071, 1000}}));
    EXPECT_EQ(client_.replies.size(), 1u);
    // Fires the second delay. Its post is only recorded, so the test hands the message over itself
    // two steps later.
    z.handleMessage(xMSG_TIMER, 21071, 0);
    // Painted: active again, the result is read.
    z.handleMessage(0x6003, 1, 0);
    EXPECT_EQ(z.handleMessage(0x6010, 1, 42), 1);
    // A timer that is not the object's changes nothing.
    EXPECT_EQ(z.handleMessage(xMSG_TIMER, 9, 0), 0);
    // The two posts are those of the two delays; the foreign timer id added none.
    EXPECT_EQ(client_.posted.size(), 2u);
}

// Each slot owns one timer id, from 21071 to 21074. With all four taken the fifth post is dropped
// without a timer or an error, so a caller must not count on more than four at a time.
TEST_F(Zone, FourDelayedPostsAtOnceAndAFifthIsIgnored) {
    ZoneLauncher& z = started();
    for (int i = 0; i < 5; ++i) z.postLater(kOwnWindow, 0x6010 + uint32_t(i), i, 0, 100 * uint32_t(i + 1));
    EXPECT_EQ(client_.timers, (std::map<uint32_t, uint32_t>{{21071, 100}, {21072, 200}, {21073, 300}, {21074, 400}}));
    // The loop runs one id past the last slot, to show that 21075 posts nothing.
    for (uint32_t id = 21071; id <= 21075; ++id) z.handleMessage(xMSG_TIMER, int32_t(id), 0);
    EXPECT_EQ(client_.posted, (std::vector<Sent>{{kOwnWindow, 0x6010, 0, 0},
                                                 {kOwnWindow, 0x6011, 1, 0},
                                                 {kOwnWindow, 0x6012, 2, 0},
                                                 {kOwnWindow, 0x6013, 3, 0}}));
    EXPECT_TRUE(client_.timers.empty());
    // Cancelled posts never go out; their slots take new ones.
    z.postLater(kOwnWindow, 0x6020, 0, 0, 50);
    z.postLater(kOwnWindow, 0x6010, 0, 0, 50);
    z.postLater(kOwnWindow, 0x6020, 0, 0, 50);
    // Cancelling goes by window and message, so both 0x6020 posts go, from slots one and three,
    // and the 0x6010 between them keeps its own timer, 21072.
    z.cancelPosts(kOwnWindow, 0x6020);
    EXPECT_EQ(client_.timers, (std::map<uint32_t, uint32_t>{{21072, 50}}));
    z.handleMessage(xMSG_TIMER, 21071, 0);
    z.handleMessage(xMSG_TIMER, 21073, 0);
    // The count is still the four from before: ids whose posts were cancelled send nothing even if
    // their timers arrive.
    EXPECT_EQ(client_.posted.size(), 4u);
    // Deleting the object takes its timers with it.
    zone_.reset();
    EXPECT_TRUE(client_.timers.empty());
}

// Message 0x6020 takes the same path as a result: answered, perhaps delayed while inactive, then
// handled. Handling it puts the update copy in the program's place, if there is one with contents,
// and starts the client anew. The restart happens in all three cases, with or without an update.
TEST_F(Zone, AnUpdateReplacesTheClientAndRestartsIt) {
    struct Case {
        const char* what;
        const char* update;  // null: no update copy
        const char* after;   // the client program's contents after the restart
    } const cases[] = {
        {"an update copy", "new client", "new client"},
        {"an empty update copy", "", "old client"},
        {"no update copy", nullptr, "old client"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::makeDir("KZ");
        std::ofstream("KZ/KelvrnZn.exe", std::ios::binary) << "old client";
        std::remove("KZ/KelvrnZn.new");
        // An empty string still creates the file, with no bytes in it. Such a copy must not
        // replace the program, or the client would be lost.
        if (c.update) std::ofstream("KZ/KelvrnZn.new", std::ios::binary) << c.update;
        zone_.reset();
        client_ = StandInClient();
        client_.registry[kTitle] = "KZ";
        zone_ = std::make_unique<ZoneLauncher>(client_);
        ZoneLauncher& z = *zone_;
        // The options value 5 is given only here, so finding it in the block after the restart
        // shows that the object kept the start's arguments.
        ASSERT_EQ(z.start(1, 23, kTitle, kTitle, sessionDesc, kTitle, true, 5, 0), 0);
        // The client says it ends for its update: answered, let go, and 2 s later the update runs.
        EXPECT_EQ(z.handleMessage(0x6020, 0, 7), 0);
        EXPECT_EQ(client_.replies, std::vector<int32_t>{0x6002});
        // The block is closed with the old client and opened again by the restart.
        EXPECT_EQ(client_.openBlocks, 0);
        EXPECT_EQ(z.running, 1) << "still running: the restart is the object's";
        EXPECT_EQ(client_.foreground, std::vector<ZoneWindow>{kOwnWindow});
        EXPECT_EQ(client_.timers, (std::map<uint32_t, uint32_t>{{21071, 2000}}));
        z.handleMessage(xMSG_TIMER, 21071, 0);
        ASSERT_EQ(client_.posted, (std::vector<Sent>{{kOwnWindow, 0x6020, 1, 7}}));
        // Inactive: a second later again.
        z.handleMessage(0x6003, 0, 0);
        EXPECT_EQ(z.handleMessage(0x6020, 1, 7), 0);
        // The first wait is 2000 ms, to let the client end; this one is the 1000 ms used for an
        // inactive launcher.
        EXPECT_EQ(client_.timers, (std::map<uint32_t, uint32_t>{{21071, 1000}}));
        // No second start yet: while inactive the object neither replaces the file nor starts the
        // program.
        EXPECT_EQ(client_.starts.size(), 1u);
        z.handleMessage(xMSG_TIMER, 21071, 0);
        z.handleMessage(0x6003, 1, 0);
        EXPECT_EQ(z.handleMessage(0x6020, 1, 7), 0);
        EXPECT_EQ(contents("KZ\\KelvrnZn.exe"), c.after);
        if (c.update && *c.update) {
            // A used update is moved away, so the next restart does not apply it again.
            EXPECT_FALSE(plat::fileExists("KZ\\KelvrnZn.new"));
        }
        // Started again with the same command and the restart flag 1.
        ASSERT_EQ(client_.starts.size(), 2u);
        EXPECT_EQ(client_.starts[1].program, "KZ\\KelvrnZn.exe");
        EXPECT_EQ(client_.starts[1].argument, "123");
        // The flag lets the client tell a restart after its update from a first start, when it was
        // 0.
        EXPECT_EQ(tavr::getU32(client_.block.data() + 244), 1u);
        EXPECT_EQ(tavr::getU32(client_.block.data() + 248), 5u);
        EXPECT_EQ(client_.blockText(208, 36), kTitle);
        EXPECT_EQ(z.running, 1);
        EXPECT_EQ(client_.sent.back(), (Sent{kClientWindow, 0x6001, 0, 0}));
        zone_.reset();
    }
}

// Each line is a name, an equals sign and a folder. The name is compared without regard to case,
// spaces inside the folder are kept, and the carriage return of a Windows line end is dropped. A
// line with no equals sign is passed over, and a missing file or name gives an empty string.
TEST_F(Zone, TheClientsFolderIsALineOfZoneIni) {
    std::ofstream("ZONE.INI")
        << "Other game=/elsewhere\r\nTHANEGAR III: GLOAMRIKE RISING=/opt/kelvarn zone\nbroken line\n";
    EXPECT_EQ(readZoneFolder(kTitle), "/opt/kelvarn zone");
    EXPECT_EQ(readZoneFolder("Other game"), "/elsewhere");
    EXPECT_EQ(readZoneFolder("Unknown"), "");
    std::remove("ZONE.INI");
    EXPECT_EQ(readZoneFolder(kTitle), "");
}

// A FIFO in ZONE.INI's place is refused by the engine's file layer, never
// waited on: the reader answers "" at once. Run in a child process, so a
// reader that waits for a writer fails the test instead of holding it up.
TEST_F(Zone, AFifoInZoneIniIsRefusedNotWaitedOn) {
    ASSERT_EQ(::mkfifo("ZONE.INI", 0644), 0) << std::strerror(errno);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs none of the test program's exit handlers and
    // reports only by its exit code: 0 when the reader gave an empty folder.
    if (child == 0) _exit(readZoneFolder(kTitle).empty() ? 0 : 1);
    int status = 0;
    pid_t done = 0;
    // With WNOHANG waitpid gives 0 while the child still runs, so the loop looks every 10 ms, at
    // most 500 times, and ends early once the child is done or the call fails.
    for (int waited = 0; waited < 500 && (done = ::waitpid(child, &status, WNOHANG)) == 0; ++waited) ::usleep(10000);
    // A child still waiting is killed and then collected. Without the second step it would stay as
    // a finished child, which the last test, expecting this process to have none, would notice if
    // run later in the same process.
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the reader waited on the FIFO for 5 seconds";
    }
    // Both parts are needed: a child ended by a signal has no exit code to judge.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the FIFO read as a registered folder";
    std::remove("ZONE.INI");
}

// ---- the launcher window with the online service ----

class LauncherZone : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        hub_ = std::make_unique<plat::LoopbackHub>(9);
        hooks_.methods = {"hub on this machine", "hub on the local network"};
        hooks_.create = [this](const std::string&, bool) { return hub_->createEndpoint(); };
        setLauncherNetHooks(&hooks_);
        xSetStringResources(gameStringResources());
        xNetSession.eventCallback = launcherNetEvent;
        // Makes posts and timers go through the launcher's own queue, so the tests can let time
        // pass instead of passing messages by hand.
        client_.launcherWindow = true;
        // The service offers the same names as the network hooks, so the provider chosen for the
        // lobby is one that the hooks can open.
        client_.providers = hooks_.methods;
        client_.registry[kTitle] = "C:\\KZ";
        // Uses the program's own lobby connection over the hub; an error text is not wanted, hence
        // the null.
        client_.connect = [](const ZoneConnectionSettings& s) { return openLobbyConnection(s, nullptr); };
        setLauncherZoneSystem(&client_);
    }
    void TearDown() override {
        resetLauncher();
        setLauncherZoneSystem(nullptr);
        setLauncherNetHooks(nullptr);
        xSetStringResources(nullptr);
        testenv::Headless::TearDown();
    }
    // Lists each box shown so far in the test. Tests that loop note the count beforehand and cut
    // off the earlier ones.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (const auto& b : host().messageBoxes()) out.push_back(b.caption + ": " + b.text);
        return out;
    }
    // Time passes for the launcher window's timers.
    void after(uint32_t ms) {
        // The first delivery fires the timers that are due, and these only queue messages; the
        // second hands those messages to the window. With one call a delayed result would wait
        // until the next step.
        clock().advance(ms);
        launcherDeliverDue(clock().ms());
        launcherDeliverDue(clock().ms());  // what the timers posted
    }
    // The start page is shown first, since the button belongs to it. On success the launcher waits
    // on page 6 for the client's answer; a failed start goes back to page 1.
    void pressOnlineService() {
        showLauncherPage(1);
        launcherCommand(kLaunchOnlineService);
    }

    std::unique_ptr<plat::LoopbackHub> hub_;
    LauncherNetHooks hooks_;
    StandInClient client_;
};

TEST_F(LauncherZone, AHostedGameOpensTheWaitingRoomWithTheServicesName) {
    pressOnlineService();
    ASSERT_EQ(gLauncher.page, 6);
    ASSERT_NE(gLauncher.zone, nullptr);
    EXPECT_EQ(client_.starts[0].argument, "123");
    client_.report(2, "Evening", "Brannoc");
    // The window passes the message to the object, and its result 2 makes the launcher a host: it
    // takes over the connection and the player name and opens the waiting room, page 5.
    launcherWindowMessage(0x6010, 0, 0);
    EXPECT_EQ(gLauncher.page, 5);
    EXPECT_EQ(gLauncher.isHost, 1);
    EXPECT_EQ(gLauncher.playerName, "Brannoc");
    ASSERT_EQ(gLauncher.joined.size(), 1u);
    EXPECT_EQ(gLauncher.joined[0].name, "Brannoc");
    ASSERT_NE(gLauncher.transport, nullptr);
    // The session uses the very transport that gLauncher owns, so the launcher must keep it for as
    // long as the session runs.
    EXPECT_EQ(xNetSession.transport, gLauncher.transport.get());
    EXPECT_TRUE(gLauncher.transport->isHost());
    EXPECT_EQ(gLauncher.zone, nullptr) << "stopped and deleted after its answer";
    EXPECT_EQ(client_.openBlocks, 0);
    // Only a host gets the start button; the joining test below looks for its absence.
    EXPECT_NE(findLauncherControl(kLaunchStartGame), nullptr);
}

TEST_F(LauncherZone, AJoinedGameFindsTheHostAtItsAddress) {
    auto hostEnd = hub_->createEndpoint();
    ASSERT_TRUE(hostEnd->host("Evening", "Ann", 8));
    // Tells the joiner where the host sits on the hub.
    hooks_.knownAddresses = {hostEnd->address()};
    // Joining waits for the host's answer, and host and joiner share one thread here. Pumping the
    // host from the idle hook lets it answer; without this the wait could not succeed.
    hooks_.idle = [&] { hostEnd->pump(); };
    pressOnlineService();
    client_.report(3, "Evening", "Brannoc", "127.0.0.1");
    launcherWindowMessage(0x6010, 0, 0);
    EXPECT_EQ(gLauncher.page, 5);
    EXPECT_EQ(gLauncher.isHost, 0);
    ASSERT_NE(gLauncher.transport, nullptr);
    EXPECT_TRUE(gLauncher.transport->inSession());
    EXPECT_EQ(findLauncherControl(kLaunchStartGame), nullptr);
    // The host learns of the new player only by pumping its own messages, so it gets 50 rounds of
    // 5 ms, 250 ms of test time, before its count is read.
    for (int i = 0; i < 50; ++i) {
        hostEnd->pump();
        clock().advance(5);
    }
    EXPECT_EQ(hostEnd->playerCount(), 2);
}

// A result of 1 leads back to page 1 without a box. Result 7 leaves the player on page 6, also
// without one. A reported game that ends with no player of our own stays on page 6 and shows the
// error. In each case both the object and the transport are gone afterwards.
TEST_F(LauncherZone, OtherAnswersAndFailures) {
    struct Case {
        const char* what;
        uint32_t status;
        bool connects;
        int page;
        std::vector<std::string> boxes;
    } const cases[] = {
        {"back to the start page", 1, true, 1, {}},
        {"cancelled", 0, true, 1, {}},
        {"another result", 7, true, 6, {}},
        {"no own player", 3, false, 6, {"Error: Error creating a local player"}},
        {"without the lobby: no connection", 2, true, 6, {"Error: Error creating a local player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deletes the previous round's object before its block is cleared below.
        resetLauncher();
        client_.block.assign(sizeof(ZoneSharedData), 0);
        client_.connect = [&](const ZoneConnectionSettings& s) {
            // The bare endpoint has neither hosted nor joined, so it has no local player and the
            // launcher must give it up. In the last case no connection is asked for at all,
            // because option bit 1 turns the lobby off.
            return c.connects ? openLobbyConnection(s, nullptr) : hub_->createEndpoint();
        };
        const size_t before = host().messageBoxes().size();
        pressOnlineService();
        client_.report(c.status, "Evening", "Brannoc", "127.0.0.1", c.status == 2 ? 0x2u : 0u);
        launcherWindowMessage(0x6010, 0, 0);
        EXPECT_EQ(gLauncher.page, c.page);
        EXPECT_EQ(gLauncher.zone, nullptr);
        EXPECT_EQ(gLauncher.transport, nullptr);
        std::vector<std::string> boxes = boxTexts();
        // Keeps only the boxes of this round.
        boxes.erase(boxes.begin(), boxes.begin() + long(before));
        EXPECT_EQ(boxes, c.boxes);
    }
    // A client that cannot be started: the box, page 1, no object.
    resetLauncher();
    client_.programThere = false;
    pressOnlineService();
    EXPECT_EQ(gLauncher.page, 1);
    EXPECT_EQ(gLauncher.zone, nullptr);
    EXPECT_EQ(boxTexts().back(), "Error!: Error starting Kelvarn Zone");
    // 0x6000 starts one as the button does; a failed start leaves none.
    launcherWindowMessage(0x6000, 0, 0);
    EXPECT_EQ(gLauncher.zone, nullptr);
    client_.programThere = true;
    launcherWindowMessage(0x6000, 0, 0);
    ASSERT_NE(gLauncher.zone, nullptr);
    EXPECT_EQ(gLauncher.zone->productNumber, "123");
}

TEST_F(LauncherZone, PaintAndDeactivationReachTheObjectAndItsPostsComeBackThroughTheWindow) {
    pressOnlineService();
    client_.report(1);
    // Deactivation reaches the object as its inactive state, and the paint further down as active
    // again.
    launcherWindowMessage(xMSG_ACTIVATE, 0, 0);
    launcherWindowMessage(0x6010, 0, 0);
    EXPECT_EQ(gLauncher.page, 6) << "inactive: the result waits";
    // One millisecond short of the delay, then exactly on it: the result must not come early.
    after(999);
    EXPECT_EQ(gLauncher.page, 6);
    after(1);
    EXPECT_EQ(client_.posted.size(), 1u) << "posted again through the window, and still inactive";
    EXPECT_EQ(gLauncher.page, 6);
    launcherWindowMessage(xMSG_PAINT, 0, 0);
    // The post made at 1000 ms met an inactive launcher and set a new delay, so a further full
    // second passes before the result is read, even though the paint came first.
    after(1000);
    EXPECT_EQ(gLauncher.page, 1);
    EXPECT_EQ(gLauncher.zone, nullptr);
    EXPECT_TRUE(gLauncher.timers.empty());
}

TEST_F(LauncherZone, AClientThatCannotStartAgainAfterItsUpdateSendsThePlayerBack) {
    pressOnlineService();
    launcherWindowMessage(0x6020, 0, 0);
    EXPECT_EQ(gLauncher.page, 6);
    ASSERT_NE(gLauncher.zone, nullptr);
    // Cleared only now: the first start has already succeeded, so it is the restart that fails.
    client_.programThere = false;
    // The 2000 ms delay ends and the restart is tried. Its failure deletes the object from within
    // the handling of its own posted message, and no timer may remain that would reach it later.
    after(2000);
    EXPECT_EQ(gLauncher.zone, nullptr);
    EXPECT_EQ(gLauncher.page, 1);
    EXPECT_EQ(boxTexts().back(), "Error!: Error starting Kelvarn Zone");
    EXPECT_TRUE(gLauncher.timers.empty());
}

// On this machine the client is not there, or is a program for another
// system: the button says so and starts nothing.
TEST_F(LauncherZone, OnThisSystemTheButtonFailsClearlyAndStartsNothing) {
    setLauncherZoneSystem(nullptr);
    plat::makeDir("KZ");
    for (bool clientFile : {false, true}) {
        SCOPED_TRACE(clientFile ? "a client file" : "no client");
        resetLauncher();
        std::ofstream("ZONE.INI") << kTitle << "=KZ\n";
        // MZ is how a Windows program file begins, so the file is there but cannot run on this
        // system.
        if (clientFile) std::ofstream("KZ/KelvrnZn.exe") << "MZ";
        const size_t before = host().messageBoxes().size();
        // Click "Kelvarn Zone", then Enter: Single Player.
        plat::HostEvent down;
        down.type = plat::HostEventType::ButtonDown;
        down.button = plat::kButtonLeft;
        down.x = 182, down.y = 240;
        // The release is a copy of the press and so falls on the same spot, which makes the pair a
        // click on the button.
        plat::HostEvent up = down;
        up.type = plat::HostEventType::ButtonUp;
        plat::HostEvent enter;
        enter.type = plat::HostEventType::Char;
        enter.ch = 13;
        // The input is queued before runLauncher, because that call returns only when the launcher
        // is done. The Enter works only if the failed start has brought the player back to page 1,
        // so the return value 0 checks that as well.
        host().push(down);
        host().push(up);
        host().push(enter);
        ASSERT_EQ(runLauncher("Evening", "Ann"), 0);
        std::vector<std::string> boxes = boxTexts();
        boxes.erase(boxes.begin(), boxes.begin() + long(before));
        EXPECT_EQ(boxes, std::vector<std::string>{"Error!: Error starting Kelvarn Zone"});
        EXPECT_EQ(gLauncher.page, 1);
        EXPECT_EQ(gLauncher.zone, nullptr);
        // waitpid with -1 asks about any child. The answer -1 with ECHILD means that there is none
        // at all, neither running nor finished and uncollected; a child that still ran would give
        // 0. errno is cleared first so that an old value cannot pass for this one.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no program was started";
        EXPECT_EQ(errno, ECHILD);
    }
}

}  // namespace
