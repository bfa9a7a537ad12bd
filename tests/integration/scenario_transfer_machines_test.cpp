// The scenario check of a network game on three machines of one process,
// each in a game folder of its own, on a lossy hub: the host holds the
// scenario, machine 1 lacks it and machine 2 holds a copy that differs only
// in MISC.DAT. The host's offer sends the folder to machine 1 alone, after
// which every machine agrees and the set-up page opens everywhere; one
// refusal ends the offer for everybody; a player leaving while the files
// travel stops the sending and writes nothing. A receiving machine keeps
// nothing of a hostile transfer (names with a path, sizes and counts past
// the limits, pieces past a file's end, a copy that is not the host's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/pump.h"
#include "engine/net/net_session.h"
#include "game/frontend/scenario_transfer.h"
#include "game/rules/message_senders.h"
#include "game/state/command_line.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "tests/integration/machines_world.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMachines = 3;
constexpr const char* kScenario = "Vale";

struct Seen {
    std::vector<std::pair<int, int>> applied;  // (id, 518's kind or 0)
    int setupOpened = 0;
    int asked = 0;
    std::vector<std::string> notices;
};
Seen g_seen[kMachines];
int g_answer[kMachines] = {1, 1, 1};

// The machine whose code runs (a lone machine: its player).
int running() {
    const int k = testnet::GameMachines::current ? testnet::GameMachines::current->running() : -1;
    return k >= 0 ? k : ownPlayer();
}

void observe(int id, int, const uint8_t* payload, int) {
    const int k = running();
    if (k >= 0 && k < kMachines) g_seen[k].applied.push_back({id, id == 518 ? int(tavr::getU32(payload)) : 0});
}

void testView() {
    ScenarioTransferView v;
    v.ask = [] {
        const int k = running();
        if (k < 0) return;
        ++g_seen[k].asked;
        answerOffer(g_answer[k]);
    };
    v.notice = [](const char* title, const char* text) {
        const int k = running();
        if (k >= 0) g_seen[k].notices.push_back(std::string(title) + "|" + text);
    };
    v.openSetupPage = [] {
        const int k = running();
        if (k >= 0) ++g_seen[k].setupOpened;
    };
    setScenarioTransferView(v);
}

std::string pattern(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 31 + size_t(seed) * 7 + i / 97) & 0xFF);
    return s;
}

// The host's copy of the scenario, by file.
std::vector<std::pair<std::string, std::string>> hostFiles(size_t mapBytes) {
    return {{"SCENARIO.DAT", pattern(376, 1)},
            {"SIDES.DAT", pattern(101, 2)},
            {"MAP.DAT", pattern(mapBytes, 3)},
            {"MISC.DAT", pattern(30, 4)}};
}

void writeFolder(const fs::path& game, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) testenv::writeFile((game / "SCENARIO" / kScenario / name).string(), bytes);
}

std::string readIn(const fs::path& file) {
    if (!fs::exists(file)) return "<missing>";
    return testenv::readFile(file.string());
}

int count518(int k, int kind) {
    return int(std::count(g_seen[k].applied.begin(), g_seen[k].applied.end(), std::make_pair(518, kind)));
}

class ScenarioTransferMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        for (auto& s : g_seen) s = Seen{};
        for (int& a : g_answer) a = 1;
        testView();
    }
    void TearDown() override {
        net.reset();
        setScenarioTransferView(ScenarioTransferView{});
        MachinesWorld::TearDown();
    }

    // The three machines meet, their folders written: the host's copy, none,
    // the host's copy with another MISC.DAT.
    void start(size_t mapBytes = 1000) {
        net.reset();
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 4451);
        net->ownFolders();
        const auto files = hostFiles(mapBytes);
        writeFolder(net->folder(0), files);
        auto other = files;
        other.back().second = "another MISC.DAT, not checked";
        writeFolder(net->folder(2), other);
        net->meet("Scenario", [](int) {
            gMachine.observer = observe;
            resetScenarioTransfer();
        });
    }

    void choose() {
        runAs(0, [] { sendChooseScenario(0, kScenario); });
        settle();
    }

    std::vector<int> stages() { return net->onEach<int>([] { return scenarioTransferStage(); }); }
};

TEST_F(ScenarioTransferMachines, AMissingScenarioIsSentToTheMachineThatLacksItAndEveryMachineGoesOn) {
    start();
    if (HasFatalFailure()) return;
    choose();
    for (int k = 0; k < kMachines; ++k) {
        SCOPED_TRACE(k);
        runAs(k, [] {
            EXPECT_TRUE(scenarioTransferDialogOpen());
            EXPECT_EQ(scenarioTransferStage(), kTransferNeeded);
            // Machine 2's copy differs only in MISC.DAT: it holds the host's.
            EXPECT_EQ(scenarioPresenceFrame(0), 28);
            EXPECT_EQ(scenarioPresenceFrame(1), 29);
            EXPECT_EQ(scenarioPresenceFrame(2), 28);
        });
    }
    runAs(0, [] {
        EXPECT_TRUE(scenarioOfferEnabled());
        EXPECT_FALSE(scenarioGoOnEnabled());
        scenarioOffer();
    });
    settle();
    EXPECT_EQ(g_seen[0].asked + g_seen[2].asked, 0) << "the host and a holder of its copy are not asked";
    EXPECT_EQ(g_seen[1].asked, 1);
    // The pieces reached every machine; only machine 1 wrote them.
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(count518(k, 1), 1) << k;
        EXPECT_EQ(count518(k, 2), 4) << k;
        EXPECT_EQ(count518(k, 0), 1) << k;
    }
    for (const auto& [name, bytes] : hostFiles(1000)) {
        EXPECT_EQ(readIn(net->folder(1) / "SCENARIO" / kScenario / name), bytes) << name;
        EXPECT_EQ(readIn(net->folder(0) / "SCENARIO" / kScenario / name), bytes) << name;
    }
    EXPECT_EQ(readIn(net->folder(2) / "SCENARIO" / kScenario / "MISC.DAT"), "another MISC.DAT, not checked");
    runAs(1, [] { EXPECT_TRUE(scenarioLastWritten()); });
    // Everybody reported again and agrees now: the host goes on.
    EXPECT_EQ(stages(), (std::vector<int>{kTransferAgreed, kTransferAgreed, kTransferAgreed}));
    runAs(0, [] { scenarioGoOn(); });
    settle();
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(g_seen[k].setupOpened, 1) << k;
        runAs(k, [] { EXPECT_FALSE(scenarioTransferDialogOpen()); });
    }
}

// Only files are sent: a symbolic link in the host's folder may lead out of
// its game folder (or nowhere), and a FIFO is no file. The host names each
// and sends the folder's files without it. On a receiving machine whose
// scenario folder is itself a link (out of its game folder), nothing is
// written through it.
TEST_F(ScenarioTransferMachines, WhatIsNoFileIsNamedAndNotSentAndNothingIsWrittenThroughALink) {
    const struct {
        const char* what;
        const char* name;  // in the host's folder
        const char* said;
    } cases[] = {
        {"a link out", "NOTES.TXT", "NOTES.TXT is a link"},
        {"a link to nothing", "GONE.TXT", "GONE.TXT is a link"},
        {"a FIFO", "PIPE.DAT", "PIPE.DAT is not a file"},
    };
    // Three machines met anew, in folders emptied of what a run before left.
    auto fresh = [this] {
        net.reset();
        for (int k = 0; k < kMachines; ++k) fs::remove_all("machine" + std::to_string(k));
        for (auto& seen : g_seen) seen = Seen{};
        start();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (HasFatalFailure()) return;
        const fs::path outside = fs::absolute(net->folder(0)).parent_path() / "outside-secret.txt";
        testenv::writeFile(outside.string(), "a file outside the game folder");
        const fs::path planted = net->folder(0) / "SCENARIO" / kScenario / c.name;
        if (std::string(c.what) == "a FIFO") ASSERT_EQ(::mkfifo(planted.c_str(), 0644), 0);
        else fs::create_symlink(std::string(c.what) == "a link out" ? outside : fs::path("NOWHERE.TXT"), planted);
        choose();
        testing::internal::CaptureStderr();
        runAs(0, [] { scenarioOffer(); });
        settle();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(count518(1, 2), 4) << "the four files, and nothing in its place";
        EXPECT_FALSE(fs::exists(fs::symlink_status(net->folder(1) / "SCENARIO" / kScenario / c.name)));
        for (const auto& [name, bytes] : hostFiles(1000))
            EXPECT_EQ(readIn(net->folder(1) / "SCENARIO" / kScenario / name), bytes) << name;
        EXPECT_EQ(stages(), (std::vector<int>{kTransferAgreed, kTransferAgreed, kTransferAgreed}));
        fs::remove(outside);
    }

    // Machine 1's scenario folder a link out of its game folder.
    fresh();
    if (HasFatalFailure()) return;
    const fs::path outside = fs::absolute(net->folder(1)).parent_path() / "outside-folder";
    fs::remove_all(outside);
    fs::create_directories(outside);
    fs::create_directories(net->folder(1) / "SCENARIO");
    fs::create_directory_symlink(outside, net->folder(1) / "SCENARIO" / kScenario);
    choose();
    testing::internal::CaptureStderr();
    runAs(0, [] { scenarioOffer(); });
    settle();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(std::string("SCENARIO\\") + kScenario + " is a link"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(outside)) << "nothing written through the link";
    runAs(1, [] { EXPECT_FALSE(scenarioLastWritten()); });
    fs::remove(net->folder(1) / "SCENARIO" / kScenario);
    fs::remove_all(outside);
}

TEST_F(ScenarioTransferMachines, EveryMachineHoldingTheHostsCopyGoesOnWithoutAnOffer) {
    start();
    if (HasFatalFailure()) return;
    writeFolder(net->folder(1), hostFiles(1000));
    choose();
    EXPECT_EQ(stages(), (std::vector<int>{kTransferAgreed, kTransferAgreed, kTransferAgreed}));
    runAs(0, [] {
        EXPECT_FALSE(scenarioOfferEnabled());
        EXPECT_TRUE(scenarioCancelEnabled());
    });
    // A client has no buttons.
    runAs(1, [] { EXPECT_FALSE(scenarioGoOnEnabled() || scenarioCancelEnabled() || scenarioOfferEnabled()); });
    runAs(0, [] { scenarioCancel(); });
    settle();
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(g_seen[k].setupOpened, 0) << k;
        runAs(k, [] { EXPECT_FALSE(scenarioTransferDialogOpen()); });
    }
}

// A scenario that ships with the game (on the host's standard list) is
// never offered: a machine that lacks it is told so, and nothing is sent,
// even when the host asks for the offer.
TEST_F(ScenarioTransferMachines, AScenarioThatShipsWithTheGameIsNeverSent) {
    start();
    if (HasFatalFailure()) return;
    testenv::writeFile((net->folder(0) / "EdData" / "Scenario.Lst").string(), std::string("Other\r\n") + kScenario + "\r\n");
    choose();
    runAs(0, [] {
        EXPECT_TRUE(scenarioIsStandard());
        EXPECT_EQ(scenarioTransferStage(), kTransferNeeded);
        EXPECT_FALSE(scenarioOfferEnabled());
        scenarioOffer();
    });
    settle();
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(g_seen[k].asked, 0) << k;
        EXPECT_EQ(count518(k, 1) + count518(k, 2) + count518(k, 0), 0) << k << ": no piece travelled";
    }
    EXPECT_EQ(readIn(net->folder(1) / "SCENARIO" / kScenario / "SCENARIO.DAT"), "<missing>");
}

TEST_F(ScenarioTransferMachines, OneRefusalCancelsTheTransferForEverybody) {
    start();
    if (HasFatalFailure()) return;
    // Machine 2 holds another copy now: both clients are asked.
    writeFolder(net->folder(2), {{"MAP.DAT", pattern(1000, 9)}});
    choose();
    g_answer[2] = 0;
    runAs(0, [] { scenarioOffer(); });
    settle();
    EXPECT_EQ(g_seen[1].asked, 1);
    EXPECT_EQ(g_seen[2].asked, 1);
    for (int k = 0; k < kMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count518(k, 1), 0) << "nothing was sent";
        runAs(k, [] { EXPECT_FALSE(scenarioTransferDialogOpen()); });
        ASSERT_GE(g_seen[k].notices.size(), 1u);
        EXPECT_EQ(g_seen[k].notices[0], std::string(xTextTable.xGetText(46, 4)) + "|") << "the refusal's notice";
        EXPECT_EQ(g_seen[k].setupOpened, 0);
    }
    EXPECT_EQ(g_seen[0].notices.size(), 2u) << "the host is also told it waits";
    EXPECT_FALSE(fs::exists(net->folder(1) / "SCENARIO" / kScenario));
}

// A scenario this machine's list holds as standard is never taken from
// another machine, whatever its host's list says: the offer is refused
// here unasked, which ends it for everybody, and the shipped copy stays.
TEST_F(ScenarioTransferMachines, AMachineRefusesTheOfferOfAScenarioItHoldsAsStandard) {
    start();
    if (HasFatalFailure()) return;
    writeFolder(net->folder(1), {{"SCENARIO.DAT", "the shipped header"}, {"MAP.DAT", "the shipped map"}});
    testenv::writeFile((net->folder(1) / "EdData" / "Scenario.Lst").string(), std::string("OTHER\r\nvale\r\n"));
    choose();
    runAs(0, [] {
        ASSERT_TRUE(scenarioOfferEnabled()) << "the host's list does not hold it";
        scenarioOffer();
    });
    settle();
    EXPECT_EQ(g_seen[1].asked, 0) << "refused without a question";
    for (int k = 0; k < kMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count518(k, 1), 0) << "nothing was sent";
        runAs(k, [] { EXPECT_FALSE(scenarioTransferDialogOpen()); });
        ASSERT_GE(g_seen[k].notices.size(), 1u);
        EXPECT_EQ(g_seen[k].notices[0], std::string(xTextTable.xGetText(46, 4)) + "|") << "the refusal's notice";
    }
    EXPECT_EQ(readIn(net->folder(1) / "SCENARIO" / kScenario / "MAP.DAT"), "the shipped map");
    EXPECT_EQ(readIn(net->folder(1) / "SCENARIO" / kScenario / "SCENARIO.DAT"), "the shipped header");
}

TEST_F(ScenarioTransferMachines, APlayerLeavingWhileTheFilesTravelStopsTheSendingAndNothingIsWritten) {
    // A map of 60 pieces: the link's window fills, so the machines read
    // the network while the host still sends.
    start(60 * 240);
    if (HasFatalFailure()) return;
    choose();
    // The host runs as its own program, reading its network itself, so its
    // waits between pieces let the others run; machine 2 leaves once
    // machine 1 has the first bytes.
    bool left = false;
    net->stopStepping(0);
    const bool ended = net->together(
        {0},
        [](int) {
            scenarioOffer();
            for (int i = 0; i < 20000 && scenarioTransferDialogOpen() && !xQuitPending(); ++i) {
                gameSession().xPoll();
                testnet::GameMachines::stepCurrent();
            }
        },
        [this, &left](int) {
            if (left) return;
            runAs(1, [&left] { left = scenarioFileReceived() > 0; });
            if (left) net->leave(2);
        });
    EXPECT_TRUE(ended);
    net->resumeStepping(0);
    settle();
    ASSERT_TRUE(left);
    const int pieces = 60 + 2 + 1 + 1;  // MAP.DAT, SCENARIO.DAT (2), SIDES.DAT, MISC.DAT
    EXPECT_LT(count518(0, 3), pieces) << "the sending stopped";
    EXPECT_EQ(count518(0, 0), 0) << "and never ended";
    for (int k : {0, 1}) runAs(k, [] { EXPECT_FALSE(scenarioTransferDialogOpen()); });
    EXPECT_FALSE(fs::exists(net->folder(1) / "SCENARIO" / kScenario));
}

// A player who leaves while the machines check the scenario ends the check
// on the others. A start the host's command line made is made again with
// the players left, so nobody waits at a menu nobody will press; one the
// host's player made by hand leaves the choice to that player.
TEST_F(ScenarioTransferMachines, APlayerLeavingDuringTheCheckEndsItAndACommandLineStartIsMadeAgain) {
    for (const bool commandLine : {true, false}) {
        SCOPED_TRACE(commandLine ? "the command line's start" : "a start by hand");
        start();
        if (HasFatalFailure()) return;
        choose();
        ASSERT_EQ(stages(), (std::vector<int>{kTransferNeeded, kTransferNeeded, kTransferNeeded}));
        const CommandLineOptions kept = gCommandLine;
        gCommandLine.given = gCommandLine.autoStart = gCommandLine.scenarioGiven = uint8_t(commandLine);
        std::snprintf(gCommandLine.scenario, sizeof gCommandLine.scenario, "%s", kScenario);
        net->leave(2);
        settle();
        gCommandLine = kept;
        for (int k : {0, 1})
            runAs(k, [commandLine] {
                EXPECT_EQ(scenarioTransferDialogOpen(), commandLine);
                EXPECT_EQ(playerCount(), 2);
            });
        if (commandLine) {
            EXPECT_EQ(stages()[0], kTransferNeeded) << "the two left check the scenario again";
            EXPECT_EQ(stages()[1], kTransferNeeded);
        }
    }
}

// One receiving machine (player 1 of two) fed pieces by hand.
class ScenarioReceive : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        registerMessageHandlers();
        registerSetupHandlers();
        testView();
        xNetSession.solo = 0;
        xNetSession.playerCount = 2;
        xNetSession.ownIndex = 1;
        gMachine.relay.enabled = false;
        setScenarioName(kScenario);
    }
    void TearDown() override {
        setScenarioTransferView(ScenarioTransferView{});
        gMachine.relay = RelayState{};
        xNetSession.xStartSolo();
        Headless::TearDown();
    }

    // The offer of a copy whose check value is `hostCheck`, accepted here.
    void offer(uint32_t hostCheck) {
        resetScenarioTransfer();
        openScenarioTransferScreen();
        msgScenarioPresence(0, 1, hostCheck);
        msgScenarioPresence(1, 0, 0);
        ASSERT_EQ(scenarioTransferStage(), kTransferNeeded);
        msgScenarioTransferOffer();
        ASSERT_TRUE(scenarioAcceptedHere());
    }
    static void piece(int kind, int value, const std::string& data = "") {
        uint8_t buf[240] = {};
        std::memcpy(buf, data.data(), std::min(data.size(), sizeof buf));
        msgScenarioFileData(kind, value, buf);
    }
    static void file(const std::string& name, const std::string& bytes, int announced = -1) {
        piece(2, announced < 0 ? int(bytes.size()) : announced, name);
        for (size_t at = 0; at < bytes.size(); at += 240) {
            const std::string part = bytes.substr(at, 240);
            piece(3, int(part.size()), part);
        }
    }
};

uint32_t checkOf(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> v;
    for (const auto& [n, b] : files) v.push_back({n, std::vector<uint8_t>(b.begin(), b.end())});
    return scenarioCheckOfFiles(v);
}

TEST(ScenarioCheckValue, WholeWordsOfTheCheckedFilesCountAndNothingElse) {
    const std::string a = pattern(400, 1), b = pattern(64, 2);
    const uint32_t base = checkOf({{"SCENARIO.DAT", a}, {"MAP.DAT", b}});
    EXPECT_NE(base, 0u);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool same;
    } const cases[] = {
        {"MISC.DAT is not checked", {{"SCENARIO.DAT", a}, {"MAP.DAT", b}, {"MISC.DAT", "xyzw1234"}}, true},
        {"names without regard to case", {{"scenario.dat", a}, {"Map.Dat", b}}, true},
        {"the last bytes past a whole word", {{"SCENARIO.DAT", a + "\x01\x02\x03"}, {"MAP.DAT", b}}, true},
        {"a file not in the list", {{"SCENARIO.DAT", a}, {"MAP.DAT", b}, {"NOTES.TXT", "abcd"}}, true},
        {"a changed word", {{"SCENARIO.DAT", a}, {"MAP.DAT", std::string("WXYZ") + b.substr(4)}}, false},
        {"a checked file missing", {{"SCENARIO.DAT", a}}, false},
        {"another checked file", {{"SCENARIO.DAT", a}, {"MAP.DAT", b}, {"HERO.INI", "HERO"}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(checkOf(c.files) == base, c.same) << c.what;
}

TEST_F(ScenarioReceive, AWholeTransferOfTheHostsCopyIsWrittenAndAHostileOneWritesNothing) {
    const std::string header = pattern(376, 1), map = pattern(700, 3);
    const uint32_t check = checkOf({{"SCENARIO.DAT", header}, {"MAP.DAT", map}});
    const std::string folder = std::string("SCENARIO/") + kScenario + "/";
    struct Case {
        const char* what;
        std::function<void()> send;
        bool written;
    } const cases[] = {
        {"the host's copy",
         [&] {
             piece(1, 2);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map);
             piece(0, 0);
         },
         true},
        {"a name with a parent folder",
         [&] {
             piece(1, 3);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map);
             file("..\\EVIL.DAT", "evil");
             piece(0, 0);
         },
         false},
        {"a name ending in a dot", [&] {
             piece(1, 3);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map);
             file("MAP.DAT.", "evil");
             piece(0, 0);
         },
         false},
        {"a header's name ending in a space", [&] {
             piece(1, 2);
             file("SCENARIO.DAT ", header);
             file("MAP.DAT", map);
             piece(0, 0);
         },
         false},
        {"a name with a path", [&] {
             piece(1, 3);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map);
             file("SUB/EVIL.DAT", "evil");
             piece(0, 0);
         },
         false},
        {"a file over 1 MB announced", [&] {
             piece(1, 3);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map);
             piece(2, (1 << 20) + 1, "BIG.DAT");
             piece(0, 0);
         },
         false},
        {"more bytes than announced", [&] {
             piece(1, 2);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map, 500);
             piece(0, 0);
         },
         false},
        {"fewer bytes than announced", [&] {
             piece(1, 2);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map, 900);
             piece(0, 0);
         },
         false},
        {"a count past 128", [&] {
             piece(1, 129);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map);
             piece(0, 0);
         },
         false},
        {"more files than the count", [&] {
             piece(1, 1);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map);
             piece(0, 0);
         },
         false},
        {"a name given twice", [&] {
             piece(1, 3);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map);
             file("map.dat", map);
             piece(0, 0);
         },
         false},
        {"a piece before any file", [&] {
             piece(1, 2);
             piece(3, 4, "abcd");
             file("SCENARIO.DAT", header);
             file("MAP.DAT", map);
             piece(0, 0);
         },
         false},
        {"a copy that is not the host's", [&] {
             piece(1, 2);
             file("SCENARIO.DAT", header);
             file("MAP.DAT", pattern(700, 8));
             piece(0, 0);
         },
         false},
        {"no SCENARIO.DAT", [&] {
             piece(1, 1);
             file("MAP.DAT", map);
             piece(0, 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("SCENARIO");
        offer(check);
        if (HasFatalFailure()) return;
        c.send();
        EXPECT_EQ(scenarioLastWritten(), c.written);
        EXPECT_EQ(fs::exists(folder + "SCENARIO.DAT"), c.written);
        EXPECT_FALSE(fs::exists("EVIL.DAT"));
        EXPECT_FALSE(fs::exists("SCENARIO/EVIL.DAT"));
        if (c.written) {
            EXPECT_EQ(testenv::readFile(folder + "MAP.DAT"), map);
        }
        // The check follows anew either way.
        EXPECT_EQ(scenarioTransferStage(), kTransferWaiting);
    }
}

TEST_F(ScenarioReceive, AMachineThatDidNotAcceptKeepsItsOwnCopy) {
    testenv::writeFile(std::string("SCENARIO/") + kScenario + "/SCENARIO.DAT", "mine");
    resetScenarioTransfer();
    openScenarioTransferScreen();
    msgScenarioPresence(0, 1, 0x1234);
    msgScenarioPresence(1, 1, 0x9999);
    // The question is never answered here.
    setScenarioTransferView(ScenarioTransferView{});
    msgScenarioTransferOffer();
    testView();
    ASSERT_FALSE(scenarioAcceptedHere());
    piece(1, 1);
    file("SCENARIO.DAT", "theirs");
    piece(0, 0);
    EXPECT_EQ(testenv::readFile(std::string("SCENARIO/") + kScenario + "/SCENARIO.DAT"), "mine");
    EXPECT_FALSE(scenarioLastWritten());
}

}  // namespace
