// The real game through its launcher, headless and scripted, each process in
// a copy of the game folder of its own: NET.INI asks for the launcher, the
// player picks a screen size and plays on one machine, or leaves; three
// processes given lobby settings meet in one game; a player walks through
// the pages to find and join a lobby's host; the host's line in the set-up
// chat opens the other's chat panel; a scenario the joiner lacks is sent to
// it by the host's scenario check, and both go on to its set-up page, or,
// under the play harness, play it; the host's random world page makes every
// machine write the same world.
// Sessions stay on 127.0.0.1.
// Each run is bounded (hangGuard); the scripts' own gates end a stuck run.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_env.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The folder of this test program's game folders: each a whole copy of the
// game, so they go when the program ends, unless a test failed (they are
// then the evidence, and the failure names them).
fs::path runFolder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("thn3-launcher-" + std::to_string(getpid()));
        std::atexit([] {
            const fs::path left = fs::temp_directory_path() / ("thn3-launcher-" + std::to_string(getpid()));
            std::error_code ec;
            if (::testing::UnitTest::GetInstance()->failed_test_count() == 0) fs::remove_all(left, ec);
            else std::fprintf(stderr, "the game folders stay in %s\n", left.c_str());
        });
        return d;
    }();
    return dir;
}

// A fresh game folder for one process.
fs::path gameFolder(const std::string& name) {
    fs::path dir = runFolder() / name;
    fs::remove_all(dir);
    fs::create_directories(dir.parent_path());
    fs::copy(THN3_GAME_FOLDER, dir, fs::copy_options::recursive);
    return dir;
}

// The first of 16 ports of its own for each test process's sessions (the
// tests add up to 15 to it), so that processes started side by side by the
// test runner never share one.
// Ports below the system's ephemeral range (32768 and up), which a joiner's
// socket elsewhere on the machine may hold: 20000-31199, 16 a process.
int sessionPort() { return 20000 + int(getpid() % 700) * 16; }

class Game {
public:
    Game(const fs::path& dir, const std::string& script, std::vector<std::string> env,
         std::vector<std::string> args = {})
        : dir_(dir) {
        writeFile(dir / "script.txt", script);
        env.push_back("THN3_PLATFORM=headless");
        env.push_back("THN3_SCRIPT=script.txt");
        env.push_back("THN3_SEED=5");
        std::vector<std::string> all;
        for (char** e = environ; *e; ++e) {
            std::string s = *e;
            if (s.rfind("THN3_LOBBY=", 0) == 0 || s.rfind("THN3_NET_HOSTS=", 0) == 0 || s.rfind("THN3_SCRIPT=", 0) == 0)
                continue;
            all.push_back(s);
        }
        for (const std::string& s : env) all.push_back(s);
        std::vector<char*> envp;
        for (std::string& s : all) envp.push_back(s.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
        posix_spawn_file_actions_addopen(&fa, 1, (dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        std::string program = THN3_PROGRAM;
        std::vector<char*> argv{program.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, THN3_PROGRAM, &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Game() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status, or -1 when it did not end in time.
    int finish(int ms = 300000) {
        auto until = Clock::now() + testenv::hangGuard(std::chrono::milliseconds(ms));
        while (status_ < 0 && pid_ > 0 && Clock::now() < until) {
            int st = 0;
            if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            else std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }
    std::string output() const { return readAll(dir_ / "out.txt"); }
    // Whether the output came to hold `text` before the hang guard passed.
    bool waitForOutput(const std::string& text, int ms = 120000) const {
        auto until = Clock::now() + testenv::hangGuard(std::chrono::milliseconds(ms));
        while (output().find(text) == std::string::npos) {
            if (Clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    const fs::path& dir() const { return dir_; }
    // Ends the process at once, as a machine that dies does.
    void killNow() {
        if (pid_ > 0 && status_ < 0) kill(pid_, SIGKILL);
    }
    // Holds the process still (it reads nothing meanwhile, as a machine
    // busy elsewhere does), and lets it go on.
    void hold() {
        if (pid_ > 0 && status_ < 0) kill(pid_, SIGSTOP);
    }
    void letGo() {
        if (pid_ > 0 && status_ < 0) kill(pid_, SIGCONT);
    }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    int status_ = -1;
};

// Keeps a picture the launcher saved for a person to look at.
void keepPicture(const fs::path& from, const std::string& name, int width = 600, int height = 400) {
    const char* out = std::getenv("THN3_TEST_OUTPUT");
    ASSERT_TRUE(fs::exists(from)) << from;
    std::string bmp = readAll(from);
    ASSERT_GE(bmp.size(), 26u);
    auto word = [&](size_t at) {
        return int(uint8_t(bmp[at])) | int(uint8_t(bmp[at + 1])) << 8 | int(uint8_t(bmp[at + 2])) << 16 |
               int(uint8_t(bmp[at + 3])) << 24;
    };
    EXPECT_EQ(word(18), width) << name;
    EXPECT_EQ(std::abs(word(22)), height) << name;
    if (!out) return;
    fs::create_directories(out);
    fs::copy_file(from, fs::path(out) / (name + ".bmp"), fs::copy_options::overwrite_existing);
}

TEST(LauncherProcesses, ScreenSizeAndSinglePlayerOpenTheGameOnOneMachine) {
    fs::path dir = gameFolder("single");
    writeFile(dir / "NET.INI", "NET\nEvening\nAnn\n");
    Game game(dir,
              "screen 1101 120000\nwait 200\ncontrol 1005\nwait 200\nchar 19\nwait 200\n"
              "control 1001\nscreen 1 120000\nwait 300\n",
              {});
    EXPECT_EQ(game.finish(), 0) << game.output();
    EXPECT_NE(game.output().find("display 800x600x8, one-machine session with 1 player(s)"), std::string::npos)
        << game.output();
    EXPECT_EQ(readAll(dir / "SCREEN.INI"), "800 600 8 ");
    keepPicture(dir / "SCR_0000.BMP", "launcher_page1");
}

TEST(LauncherProcesses, EscapeOnTheStartChoiceEndsWithoutOpening) {
    fs::path dir = gameFolder("escape");
    writeFile(dir / "NET.INI", "NET\nEvening\nAnn\n");
    Game game(dir, "screen 1101 120000\nwait 200\nchar 27\n", {});
    EXPECT_EQ(game.finish(), 0) << game.output();
    EXPECT_EQ(game.output().find("engine open"), std::string::npos) << game.output();
}

TEST(LauncherProcesses, OnlineServiceButtonsSayWhyAndReturnToTheStartChoice) {
    fs::path dir = gameFolder("online");
    writeFile(dir / "NET.INI", "NET\nEvening\nAnn\n");
    Game game(dir,
              "screen 1101 120000\nwait 200\ncontrol 1003\nwait 200\nscreen 1101 60000\ncontrol 1020\nwait 200\n"
              "screen 1101 60000\ncontrol 1001\nscreen 1 120000\nwait 300\n",
              {});
    EXPECT_EQ(game.finish(), 0) << game.output();
    const std::string out = game.output();
    EXPECT_NE(out.find("[message box] Error!: Error starting Kelvarn Zone"), std::string::npos) << out;
    EXPECT_NE(out.find("[message box] Error: The matchmaking client (Moorvale.exe) was not found."), std::string::npos)
        << out;
    EXPECT_NE(out.find("one-machine session with 1 player(s)"), std::string::npos) << out;
}

// What a machine of a three-machine start has besides its folder, its script
// and its lobby settings: more of the environment, and its command line.
struct MachineStart {
    std::vector<std::string> env, args;
};

// A host (Ann, of three players) and two joiners (Bob, Cy) in the folders
// `dirs`, on their scripts, each with what `more` gives it; the joiners look
// for the host for 3 s, so they start once it listens. Empty (a failure
// added) when it never does.
std::vector<std::unique_ptr<Game>> startThreeLobbyGames(const std::string& at, const fs::path (&dirs)[3],
                                                        const std::string& hostScript, const std::string& joinScript,
                                                        const std::array<MachineStart, 3>& more = {}) {
    auto envWith = [&](const std::string& lobby, int i) {
        std::vector<std::string> env{lobby};
        env.insert(env.end(), more[size_t(i)].env.begin(), more[size_t(i)].env.end());
        return env;
    };
    std::vector<std::unique_ptr<Game>> games;
    games.push_back(std::make_unique<Game>(
        dirs[0], hostScript,
        envWith("THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=3;start=3", 0),
        more[0].args));
    if (!games[0]->waitForOutput("lobby: hosting")) {
        ADD_FAILURE() << "the host never listened:\n" << games[0]->output();
        return {};
    }
    const char* names[] = {"Bob", "Cy"};
    for (int i = 1; i < 3; ++i)
        games.push_back(std::make_unique<Game>(
            dirs[i], joinScript, envWith("THN3_LOBBY=role=join;address=" + at + ";player=" + names[i - 1], i),
            more[size_t(i)].args));
    return games;
}

TEST(LauncherProcesses, ThreeLobbyProcessesOpenOneGameOfThree) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort());
    // Each stays in the game a while after it opens, so that one that starts
    // slowly (a loaded machine) has the table and opens before the others go:
    // 20 s, where a start under the sanitizers takes a few.
    // The host goes on from the version check once every machine has
    // announced; that takes the joiners to the menu too.
    const std::string hostScript = "screen 1105 120000\nscreen 8 120000\nusable 35 120000\ncontrol 35\n"
                                   "screen 1 120000\nwait 20000\n";
    const std::string joinScript = "screen 1105 120000\nscreen 8 120000\nscreen 1 120000\nwait 20000\n";
    const fs::path dirs[] = {gameFolder("lobby_Ann"), gameFolder("lobby_Bob"), gameFolder("lobby_Cy")};
    auto games = startThreeLobbyGames(at, dirs, hostScript, joinScript);
    ASSERT_EQ(games.size(), 3u);
    for (int i = 2; i >= 0; --i) {
        Game& g = *games[size_t(i)];
        EXPECT_EQ(g.finish(), 0) << g.output();
        EXPECT_NE(g.output().find("network session with 3 player(s)"), std::string::npos) << g.output();
    }
    // The lobby's name is the player's name from now on.
    EXPECT_EQ(readAll(dirs[1] / "NET.INI"), "NET\nYour Game\nBob\n");
}

// The files of a folder by name, each with its bytes.
std::map<std::string, std::string> folderBytes(const fs::path& dir) {
    std::map<std::string, std::string> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename().string()] = readAll(e.path());
    return files;
}

TEST(LauncherProcesses, ThreeMachinesWriteTheSameRandomWorldFromTheHostsPage) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 4);
    // The host opens the random world page from the menu (which opens it
    // everywhere), picks the smallest size and the next kind (1, Utopia:
    // one press, so no press reads a kind still on its way) and presses
    // Generate; every machine writes the world and opens the set-up screen,
    // and each stays a while so that none leaves before the slowest has
    // written.
    const std::string hostScript = "screen 1105 120000\nscreen 8 120000\nusable 35 120000\ncontrol 35\n"
                                   "screen 1 120000\nwait 2000\ncontrol 3\nscreen 56 60000\nwait 500\n"
                                   "control 9\nwait 300\ncontrol 35\nwait 300\n"
                                   "control 6\nscreen 7 120000\nwait 20000\n";
    const std::string joinScript = "screen 56 180000\nscreen 7 120000\nwait 20000\n";
    const fs::path dirs[] = {gameFolder("random_Ann"), gameFolder("random_Bob"), gameFolder("random_Cy")};
    auto games = startThreeLobbyGames(at, dirs, hostScript, joinScript);
    ASSERT_EQ(games.size(), 3u);
    for (int i = 2; i >= 0; --i) {
        Game& g = *games[size_t(i)];
        EXPECT_EQ(g.finish(), 0) << g.output();
        EXPECT_NE(g.output().find("random world: NewWorld generated"), std::string::npos) << g.output();
    }
    const auto host = folderBytes(dirs[0] / "RANDSCEN" / "NewWorld");
    ASSERT_TRUE(host.count("MAP.DAT") && host.count("SCENARIO.DAT") && host.count("ARMY.INI"))
        << "the host wrote no world of kind 1";
    EXPECT_EQ(host.at("MAP.DAT").size(), 18u + 40 * 32 * 10) << "the smallest size";
    for (int i = 1; i < 3; ++i) {
        const auto other = folderBytes(dirs[i] / "RANDSCEN" / "NewWorld");
        ASSERT_EQ(other.size(), host.size()) << dirs[i].filename().string();
        for (const auto& [name, bytes] : host) {
            ASSERT_TRUE(other.count(name)) << dirs[i].filename().string() << " lacks " << name;
            EXPECT_TRUE(other.at(name) == bytes) << dirs[i].filename().string() << "'s " << name << " differs from the host's";
        }
    }
}

TEST(LauncherProcesses, TwoLobbyProcessesCheckTheirVersionsAndTheHostTakesBothOn) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 2);
    const fs::path hostDir = gameFolder("check_Ann"), joinDir = gameFolder("check_Bob");
    // Each takes a picture of its join screen once the other's version is
    // in; the host goes on, which brings the joiner to the menu, where the
    // host opens and closes the chat panel and then opens the network status
    // screen by its key.
    Game host(hostDir,
              "screen 8 120000\nusable 35 120000\nwait 300\nchar 19\ncontrol 35\nscreen 1 120000\n"
              "wait 300\ncontrol 16\nscreen 113 60000\nwait 300\ncontrol 2\nscreen 1 60000\nwait 300\n"
              "char 127\nscreen 134 60000\nwait 300\nchar 19\ncontrol 1\nscreen 1 60000\nwait 20000\n",
              {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=2;start=2"});
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    Game joiner(joinDir, "screen 8 120000\nscreen 1 120000\nwait 20000\n",
                {"THN3_LOBBY=role=join;address=" + at + ";player=Bob"});
    EXPECT_EQ(joiner.finish(), 0) << joiner.output();
    EXPECT_EQ(host.finish(), 0) << host.output();
    keepPicture(hostDir / "SCR_0000.BMP", "net_join_host", 640, 480);
    keepPicture(hostDir / "SCR_0001.BMP", "net_status_host", 640, 480);
}

// A lobby host whose run ends with its session open (its script is over)
// leaves the session at its end and ends with 0: once after its joiner has
// gone, once with the joiner still in, who hears it go.
TEST(LauncherProcesses, ALobbyHostWhoseRunEndsInItsOpenSessionLeavesItAndEndsWithZero) {
    struct Case {
        const char* name;
        int hostWaitMs, joinerWaitMs;
        bool joinerStays;
    };
    const Case cases[] = {{"the joiner gone first", 10000, 3000, false}, {"the joiner still in", 4000, 120000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 13);
        Game host(gameFolder("end_Ann"), "wait " + std::to_string(c.hostWaitMs) + "\n",
                  {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=2;start=2"});
        ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
        Game joiner(gameFolder("end_Bob"), "wait " + std::to_string(c.joinerWaitMs) + "\n",
                    {"THN3_LOBBY=role=join;address=" + at + ";player=Bob"});
        if (!c.joinerStays) {
            EXPECT_EQ(joiner.finish(), 0) << joiner.output();
        }
        EXPECT_EQ(host.finish(), 0) << host.output();
        EXPECT_EQ(host.output().find("pure virtual"), std::string::npos) << host.output();
        EXPECT_EQ(host.output().find("after the program's end"), std::string::npos) << host.output();
        if (c.joinerStays) {
            EXPECT_TRUE(joiner.waitForOutput("net: the host (player 1) left", 20000)) << joiner.output();
        }
    }
}

TEST(LauncherProcesses, TheHostsSetUpChatLineOpensTheJoinersPanel) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 3);
    const fs::path hostDir = gameFolder("chat_Ann"), joinDir = gameFolder("chat_Bob");
    // Both on the menu page: the host opens the chat panel by its button
    // and sends a line; the line opens the joiner's panel by itself, which
    // the joiner's script waits for and shoots.
    Game host(hostDir,
              "screen 8 120000\nusable 35 120000\nwait 300\ncontrol 35\nscreen 1 120000\nwait 2000\n"
              "control 16\nscreen 113 60000\nwait 300\ntext Greetings from the north\nwait 200\nchar 13\n"
              "wait 300\nchar 19\nwait 20000\n",
              {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=2;start=2"});
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    Game joiner(joinDir, "screen 8 120000\nscreen 1 120000\nscreen 113 120000\nwait 300\nchar 19\nwait 1000\n",
                {"THN3_LOBBY=role=join;address=" + at + ";player=Bob"});
    EXPECT_EQ(joiner.finish(), 0) << "the joiner's panel did not open: " << joiner.output();
    EXPECT_EQ(host.finish(), 0) << host.output();
    keepPicture(hostDir / "SCR_0000.BMP", "chat_setup_host", 640, 480);
    keepPicture(joinDir / "SCR_0000.BMP", "chat_setup_joiner", 640, 480);
}

// The host sends a line in the set-up chat panel, closes the panel and at
// once presses the status key: the key goes to page 1 (not to the closing
// panel's text entry, which took it as a delete), which opens the network
// status screen; the Chat button is usable again. The joiner stays until
// the host is done.
TEST(LauncherProcesses, TheStatusKeyRightAfterClosingTheSetUpChatOpensTheStatusScreen) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 5);
    const fs::path hostDir = gameFolder("chat_key_Ann"), joinDir = gameFolder("chat_key_Bob");
    Game host(hostDir,
              "screen 8 120000\nusable 35 120000\nwait 300\ncontrol 35\nscreen 1 120000\nwait 2000\n"
              "control 16\nscreen 113 60000\ntext hello there\nchar 13\nwait 3000\ncontrol 2\nchar 127\n"
              "screen 134 20000\nwait 300\nchar 19\ncontrol 1\nscreen 1 60000\nusable 16 20000\nwait 300\n",
              {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=2;start=2"});
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    Game joiner(joinDir, "screen 8 120000\nscreen 1 120000\nscreen 113 120000\nwait 60000\n",
                {"THN3_LOBBY=role=join;address=" + at + ";player=Bob"});
    EXPECT_EQ(host.finish(), 0) << "the status screen did not open: " << host.output();
    joiner.killNow();
    keepPicture(hostDir / "SCR_0000.BMP", "chat_then_status_host", 640, 480);
}

TEST(LauncherProcesses, AJoinerFindsAndJoinsALobbyHostThroughThePages) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 1);
    fs::path hostDir = gameFolder("pages_host"), dir = gameFolder("pages_join");
    Game host(hostDir,
              "screen 1105 120000\nwait 300\nchar 19\nscreen 8 120000\nusable 35 120000\ncontrol 35\n"
              "screen 1 120000\nwait 20000\n",
              {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=2;start=2"});
    writeFile(dir / "NET.INI", "NET\nEvening\nBob\n");
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    // Page 3's methods are sorted: the second is this machine's (127.0.0.1).
    Game joiner(dir,
                "screen 1101 120000\nwait 200\ncontrol 1002\nscreen 1102 60000\nwait 200\nchar 19\n"
                "control 1011\nscreen 1103 60000\nwait 200\nkey 40\nwait 100\nchar 19\ncontrol 1014\n"
                "screen 1104 120000\nwait 200\nchar 19\ncontrol 1017\nscreen 1105 120000\n"
                "screen 8 120000\nscreen 1 120000\nwait 20000\n",
                {"THN3_NET_HOSTS=" + at});
    EXPECT_EQ(joiner.finish(), 0) << joiner.output();
    EXPECT_EQ(host.finish(), 0) << host.output();
    EXPECT_NE(joiner.output().find("network session with 2 player(s)"), std::string::npos) << joiner.output();
    EXPECT_NE(host.output().find("network session with 2 player(s)"), std::string::npos) << host.output();
    keepPicture(dir / "SCR_0000.BMP", "launcher_page2");
    keepPicture(dir / "SCR_0001.BMP", "launcher_page3_joiner");
    keepPicture(dir / "SCR_0002.BMP", "launcher_page4");
    keepPicture(host.dir() / "SCR_0000.BMP", "launcher_page5_host");
}

TEST(LauncherProcesses, AScenarioTheJoinerLacksIsSentAndBothGoOnToItsSetUpPage) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 4);
    const fs::path hostDir = gameFolder("send_Ann"), joinDir = gameFolder("send_Bob");
    // A scenario of the host's own, under a name no list holds: the copy of
    // the kit's smallest one.
    const fs::path from = hostDir / "SCENARIO" / "SPECK", mine = hostDir / "SCENARIO" / "OWNVALE";
    ASSERT_TRUE(fs::exists(from / "SCENARIO.DAT")) << from;
    fs::copy(from, mine, fs::copy_options::recursive);
    // The host's command line starts OWNVALE once it goes on from the
    // version check; its check offers the scenario, the joiner accepts, and
    // once both hold it the host goes on to the set-up page.
    Game host(hostDir,
              "screen 8 120000\nusable 35 120000\ncontrol 35\nscreen 218 120000\nusable 30 120000\nwait 300\n"
              "char 19\ncontrol 30\nusable 2 600000\nwait 300\nchar 19\ncontrol 2\nscreen 7 120000\nwait 3000\n",
              {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=2;start=2"},
              {"-a", "-s\"OWNVALE\""});
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    Game joiner(joinDir,
                "screen 8 120000\nscreen 218 120000\nscreen 96 120000\nwait 300\nchar 19\ncontrol 2\n"
                "screen 7 600000\nwait 3000\n",
                {"THN3_LOBBY=role=join;address=" + at + ";player=Bob"});
    EXPECT_EQ(joiner.finish(900000), 0) << joiner.output();
    EXPECT_EQ(host.finish(900000), 0) << host.output();
    for (const auto& e : fs::directory_iterator(mine)) {
        const fs::path got = joinDir / "SCENARIO" / "OWNVALE" / e.path().filename();
        EXPECT_TRUE(fs::exists(got)) << got;
        if (fs::exists(got)) {
            EXPECT_EQ(readAll(got), readAll(e.path())) << got;
        }
    }
    keepPicture(hostDir / "SCR_0000.BMP", "scenario_check_host", 640, 480);
    keepPicture(hostDir / "SCR_0001.BMP", "scenario_check_agreed_host", 640, 480);
    keepPicture(joinDir / "SCR_0000.BMP", "scenario_offer_joiner", 640, 480);
}

// A netprobe process (tests/network/probe) playing a hostile or careless
// peer beside the games, its output in a file of its folder.
class NetProbe {
public:
    NetProbe(const fs::path& dir, std::vector<std::string> args) : out_(dir / "probe.txt") {
        fs::create_directories(dir);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        args.insert(args.begin(), THN3_NETPROBE);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, THN3_NETPROBE, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~NetProbe() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string output() const { return readAll(out_); }
    bool waitForOutput(const std::string& text, int ms = 60000) const {
        auto until = Clock::now() + testenv::hangGuard(std::chrono::milliseconds(ms));
        while (output().find(text) == std::string::npos) {
            if (Clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Whether it ended by itself in time (every probe run is bounded).
    bool finish(int ms = 120000) {
        auto until = Clock::now() + testenv::hangGuard(std::chrono::milliseconds(ms));
        while (pid_ > 0 && !ended_ && Clock::now() < until) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) ended_ = true;
            else std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ended_;
    }

private:
    fs::path out_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// The waiting room of three real machines: the first joiner (next in line
// to the host) floods another member with junk from another address and
// names itself host to it every 100 ms. The member keeps hearing its host,
// refuses the claim (the refusals' log lines are held back among the junk's),
// and opens the game of four when the host starts it (once a fourth player
// is in).
void floodTheWaitingRoom(int rate, int ms, int portOffset) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + portOffset);
    const fs::path hostDir = gameFolder("flood_Ann"), memberDir = gameFolder("flood_Cy");
    Game host(hostDir, "screen 1105 120000\nscreen 8 120000\nwait 3000\n",
              {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=4;start=4"});
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    NetProbe flooder(runFolder() / "flood_probe",
                     {"flood", at, "3", std::to_string(rate), std::to_string(ms), "--bind", "127.0.0.1"});
    ASSERT_TRUE(flooder.waitForOutput("bound ")) << flooder.output();
    Game member(memberDir, "screen 1105 120000\nscreen 8 120000\nwait 500\n",
                {"THN3_LOBBY=role=join;address=" + at + ";player=Cy"});
    ASSERT_TRUE(flooder.waitForOutput("flood over", ms + 60000)) << flooder.output() << member.output();
    NetProbe fourth(runFolder() / "flood_fourth", {"join", at, "Dee", "0", "leave"});
    EXPECT_EQ(member.finish(), 0) << "the member lost its host: " << member.output();
    const std::string out = member.output();
    EXPECT_NE(out.find("network session with 4 player(s)"), std::string::npos) << out;
    EXPECT_EQ(out.find("successor took over"), std::string::npos) << out;
    EXPECT_EQ(out.find("went quiet"), std::string::npos) << out;
    // How much of the flood the member read (its count of datagrams dropped
    // as malformed, from its last such log line), for the record.
    const size_t last = out.rfind("bad header or checksum; ");
    std::printf("flood: %s\nthe member read %ld junk datagrams\n", flooder.output().c_str(),
                last == std::string::npos ? 0L : std::atol(out.c_str() + last + 24));
    host.killNow();
}

TEST(LauncherProcesses, AFloodingFirstJoinerCannotTakeAWaitingMemberFromItsHost) {
    floodTheWaitingRoom(20000, 10000, 6);
}

TEST(LauncherProcesses, AFloodingFirstJoinerCannotTakeAWaitingMemberFromItsHostForAMinute) {
    floodTheWaitingRoom(20000, 60000, 9);
}

// One join sent to a waiting room's host and never followed up (as from a
// forged address) draws the accept and nothing else until the seat is
// given up.
TEST(LauncherProcesses, AJoinNeverFollowedUpDrawsItsAcceptAlone) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 7);
    const fs::path hostDir = gameFolder("once_Ann");
    Game host(hostDir, "screen 1105 120000\nwait 120000\n",
              {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=3"});
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    NetProbe once(runFolder() / "once_probe", {"join-once", at, "7000"});
    ASSERT_TRUE(once.finish()) << once.output();
    const std::string out = once.output();
    EXPECT_NE(out.find("answers 1 bytes"), std::string::npos) << out;
    std::printf("join once: %s\n", out.c_str());
    host.killNow();
}

// A real joiner gets in at its one try while 10,000 forged joins a second
// (each with a key of its own and the host's cookie for it) come from
// another address.
TEST(LauncherProcesses, ARealJoinerGetsInWhileForgedJoinsFloodTheHost) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 8);
    const fs::path hostDir = gameFolder("joinflood_Ann"), joinDir = gameFolder("joinflood_Bob");
    Game host(hostDir, "screen 8 120000\nwait 60000\n",
              {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=2;start=2"});
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    NetProbe flood(runFolder() / "joinflood_probe", {"join-flood", at, "10000", "15000"});
    ASSERT_TRUE(flood.waitForOutput("flooding joins")) << flood.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    Game joiner(joinDir, "screen 8 60000\nwait 500\n", {"THN3_LOBBY=role=join;address=" + at + ";player=Bob"});
    EXPECT_EQ(joiner.finish(), 0) << joiner.output();
    EXPECT_NE(joiner.output().find("network session with 2 player(s)"), std::string::npos) << joiner.output();
    EXPECT_TRUE(flood.finish()) << flood.output();
    std::printf("join flood: %s\n", flood.output().c_str());
    host.killNow();
}

// A joiner started while its host reads nothing for six seconds (held
// still, as a host busy elsewhere) still finds the session and joins it.
TEST(LauncherProcesses, AJoinerGetsInWhileItsHostReadsNothingForSeconds) {
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 11);
    const fs::path hostDir = gameFolder("busy_Ann"), joinDir = gameFolder("busy_Bob");
    Game host(hostDir, "screen 8 120000\nwait 60000\n",
              {"THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=2;start=2"});
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    host.hold();
    Game joiner(joinDir, "screen 8 60000\nwait 500\n", {"THN3_LOBBY=role=join;address=" + at + ";player=Bob"});
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    host.letGo();
    EXPECT_EQ(joiner.finish(), 0) << joiner.output();
    EXPECT_NE(joiner.output().find("network session with 2 player(s)"), std::string::npos) << joiner.output();
    host.killNow();
}

}  // namespace

namespace {

// The state check lines of a run under the harness, in order.
std::vector<std::string> checkLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("autoplay-check: ", 0) == 0) lines.push_back(line);
    return lines;
}

// The turns of a harness run's summary line ("autoplay: scenario=... turns=N
// ..."), or -1.
int summaryTurns(const std::string& out) {
    const size_t at = out.find("autoplay: scenario=");
    if (at == std::string::npos) return -1;
    const size_t t = out.find(" turns=", at);
    return t == std::string::npos ? -1 : std::atoi(out.c_str() + t + 7);
}

// The command line of a machine under the harness: the scenario, and the
// side it plays (a network game of computer sides alone ends at once).
std::vector<std::string> harnessArgs(const std::string& scenario, int side) {
    return {"-a", "-s\"" + scenario + "\"", "-side=" + std::to_string(side)};
}

// The three machines of a harness run of QUADMERE, each with `env` besides
// its lobby settings, Bob with `bobEnv` too. QUADMERE's sides are 0, 2, 4
// and 5: one of each machine, 5 the computer's.
std::array<MachineStart, 3> quadmereMachines(const std::vector<std::string>& env,
                                             const std::vector<std::string>& bobEnv = {}) {
    const int sides[] = {0, 2, 4};
    std::array<MachineStart, 3> machines;
    for (size_t i = 0; i < 3; ++i) machines[i] = {env, harnessArgs("QUADMERE", sides[i])};
    machines[1].env.insert(machines[1].env.end(), bobEnv.begin(), bobEnv.end());
    return machines;
}

// The host's scenario of its own (a copy of the kit's SPECK under a name no
// list holds) goes to the joiner, which lacks it, and both then play it under
// the harness: the sent copy is the host's byte for byte, both end their run,
// and every check of every turn agrees, digest and all (SPECK's two sides are
// both human, one on each machine, so nothing but the shared tables moves).
TEST(LauncherProcesses, AScenarioTheJoinerLacksIsSentAndBothPlayItUnderTheHarness) {
    constexpr int kTurns = 3;
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 10);
    const fs::path hostDir = gameFolder("sent_play_Ann"), joinDir = gameFolder("sent_play_Bob");
    const fs::path mine = hostDir / "SCENARIO" / "OWNVALE";
    fs::copy(hostDir / "SCENARIO" / "SPECK", mine, fs::copy_options::recursive);
    ASSERT_FALSE(fs::exists(joinDir / "SCENARIO" / "OWNVALE"));
    // The log too: the host's "lobby: hosting" lets the joiner start.
    const std::string turns = "THN3_AUTOPLAY=" + std::to_string(kTurns), log = "THN3_LOG_LEVEL=0";
    Game host(hostDir, "",
              {turns, log, "THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=2;start=2"},
              harnessArgs("OWNVALE", 0));
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    Game joiner(joinDir, "", {turns, log, "THN3_LOBBY=role=join;address=" + at + ";player=Bob"},
                harnessArgs("OWNVALE", 1));
    ASSERT_EQ(joiner.finish(900000), 0) << joiner.output();
    ASSERT_EQ(host.finish(900000), 0) << host.output();
    EXPECT_EQ(folderBytes(joinDir / "SCENARIO" / "OWNVALE"), folderBytes(mine)) << "the joiner's copy is not the host's";
    const std::string line = "autoplay: scenario=OWNVALE turns=" + std::to_string(kTurns) + " ";
    EXPECT_NE(host.output().find(line), std::string::npos) << host.output();
    EXPECT_NE(joiner.output().find(line), std::string::npos) << joiner.output();
    const std::vector<std::string> hostChecks = checkLines(host.output()), joinChecks = checkLines(joiner.output());
    // The turn start's check and the turn's, each turn.
    ASSERT_EQ(hostChecks.size(), size_t(2 * kTurns)) << host.output();
    EXPECT_EQ(hostChecks.back().rfind("autoplay-check: turn=" + std::to_string(kTurns) + " ", 0), 0u)
        << hostChecks.back();
    EXPECT_EQ(joinChecks, hostChecks) << joiner.output();
}

// Three machines play QUADMERE under the harness through THN3_LOBBY, each
// with a human side of its own that ends its turns at once (a network game
// of computer sides alone ends at once), the sides' turns played over a
// transport that drops a fifth of what it sends, and the first joiner adds
// to a side's gold at turn 3 without telling anyone. Every machine reports
// the same checks in the same order with the same digests (the drift shows
// in no line: the turn's check repairs it before it ends), and the one
// repair is turn 3's. THN3_NET_AUTOPLAY_TURNS sets the length
// (3 by default; the long run plays 100).
TEST(NetHarness, ThreeMachinesUnderTheHarnessRepairADivergenceAtTurnThreeOverALossyNetwork) {
    const char* turnsText = std::getenv("THN3_NET_AUTOPLAY_TURNS");
    const int turns = turnsText && std::atoi(turnsText) >= 3 ? std::atoi(turnsText) : 3;
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 6);
    const fs::path dirs[] = {gameFolder("check_Ann"), gameFolder("check_Bob"), gameFolder("check_Cy")};
    // The log too (the host's "lobby: hosting" lets the joiners start).
    const std::vector<std::string> common = {"THN3_AUTOPLAY=" + std::to_string(turns), "THN3_NET_LOSS=20",
                                             "THN3_LOG_LEVEL=0"};
    auto games = startThreeLobbyGames(at, dirs, "", "", quadmereMachines(common, {"THN3_AUTOPLAY_DIVERGE=3"}));
    ASSERT_EQ(games.size(), 3u);
    std::vector<std::string> lines[3];
    for (int i = 2; i >= 0; --i) {
        Game& g = *games[size_t(i)];
        ASSERT_EQ(g.finish(600000 + turns * 300000), 0) << g.output();
        EXPECT_NE(g.output().find("autoplay: scenario=QUADMERE turns="), std::string::npos) << g.output();
        lines[i] = checkLines(g.output());
    }
    ASSERT_GE(lines[0].size(), size_t(2 * turns - 1)) << games[0]->output();
    for (int i = 1; i < 3; ++i) {
        ASSERT_EQ(lines[i].size(), lines[0].size()) << games[size_t(i)]->output();
        for (size_t n = 0; n < lines[0].size(); ++n)
            EXPECT_EQ(lines[i][n], lines[0][n]) << "machine " << i << ", check " << n;
    }
    int repairs = 0;
    for (size_t n = 0; n < lines[0].size(); ++n) {
        if (lines[0][n].find(" repaired=1 ") == std::string::npos) continue;
        ++repairs;
        EXPECT_EQ(lines[0][n].rfind("autoplay-check: turn=3 ", 0), 0u) << lines[0][n];
        EXPECT_EQ(lines[1][n], lines[0][n]) << "the repaired machine holds the host's state";
        EXPECT_EQ(lines[2][n], lines[0][n]);
    }
    EXPECT_EQ(repairs, 1) << games[0]->output();
    // The other client never drifted from the host.
    EXPECT_EQ(lines[2], lines[0]);
    // Each turn's network save takes the host's save name ("AUTOPLAY" under
    // the harness), the last two turns kept, on every machine.
    for (const fs::path& dir : dirs) {
        EXPECT_TRUE(fs::exists(dir / "NETSAVES" / ("AUTOPLAY_" + std::to_string(turns) + ".SAV"))) << dir;
        EXPECT_FALSE(fs::exists(dir / "NETSAVES" / ("_" + std::to_string(turns) + ".SAV"))) << dir;
    }
}

// Three machines under the harness as above, with nobody told to drift and
// no loss: every machine prints the same check lines, and no check repairs
// (THN3_NET_AUTOPLAY_TURNS turns; the long run plays 60). Among the sides a
// machine's may fall out of play: its machine still reports at every check.
TEST(NetHarness, ThreeQuietMachinesStayInStepWithoutARepair) {
    const char* turnsText = std::getenv("THN3_NET_AUTOPLAY_TURNS");
    const int turns = turnsText && std::atoi(turnsText) >= 3 ? std::atoi(turnsText) : 3;
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 12);
    const fs::path dirs[] = {gameFolder("quiet_Ann"), gameFolder("quiet_Bob"), gameFolder("quiet_Cy")};
    const std::vector<std::string> common = {"THN3_AUTOPLAY=" + std::to_string(turns), "THN3_LOG_LEVEL=0"};
    auto games = startThreeLobbyGames(at, dirs, "", "", quadmereMachines(common));
    ASSERT_EQ(games.size(), 3u);
    std::vector<std::string> lines[3];
    for (int i = 2; i >= 0; --i) {
        Game& g = *games[size_t(i)];
        ASSERT_EQ(g.finish(600000 + turns * 300000), 0) << g.output();
        lines[i] = checkLines(g.output());
    }
    ASSERT_GE(lines[0].size(), size_t(2 * turns - 1)) << games[0]->output();
    EXPECT_EQ(lines[1], lines[0]) << games[1]->output();
    EXPECT_EQ(lines[2], lines[0]) << games[2]->output();
    for (const std::string& line : lines[0]) EXPECT_EQ(line.find(" repaired=1 "), std::string::npos) << line;
}

// The host dies (SIGKILL) once turn K is over, on a network that drops a
// fifth of what it sends: the next host plays the dead host's computer side
// on, the two machines left play every turn to the last and end with status
// 0, and they print the same check lines, every one of them, the checks the
// kill straddled too (each machine's line is of the turn every machine
// checked, and its digest is taken there). A game that is over before the
// last turn (no human side left in play) ends at one turn on both machines.
// THN3_NET_KILLED_AFTER gives K, or several, comma-separated (one game of
// three machines for each, side by side: "12,24,30" is the long run's; 2 by
// default); THN3_NET_AUTOPLAY_TURNS the length (at least 3 past the last
// kill; CI's short run kills the host after turn 2 and plays to turn 5).
TEST(NetHarness, TheHostKilledAtLossHandsTheGameToTheNextHost) {
    std::vector<int> kills;
    if (const char* text = std::getenv("THN3_NET_KILLED_AFTER")) {
        std::istringstream in(text);
        for (std::string item; std::getline(in, item, ',');)
            if (std::atoi(item.c_str()) >= 1) kills.push_back(std::atoi(item.c_str()));
    }
    if (kills.empty()) kills.push_back(2);
    ASSERT_LE(kills.size(), 3u) << "at most three games side by side";
    const int lastKill = *std::max_element(kills.begin(), kills.end());
    const char* turnsText = std::getenv("THN3_NET_AUTOPLAY_TURNS");
    const int turns = turnsText && std::atoi(turnsText) >= lastKill + 3 ? std::atoi(turnsText) : lastKill + 3;
    const std::vector<std::string> common = {"THN3_AUTOPLAY=" + std::to_string(turns), "THN3_NET_LOSS=20",
                                             "THN3_LOG_LEVEL=0"};
    // Each game on ports of its own (a session takes two).
    const int ports[] = {14, 0, 2};
    std::vector<std::vector<std::unique_ptr<Game>>> games;
    for (size_t k = 0; k < kills.size(); ++k) {
        const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + ports[k]);
        const std::string name = "killed" + std::to_string(kills[k]);
        const fs::path dirs[] = {gameFolder(name + "_Ann"), gameFolder(name + "_Bob"), gameFolder(name + "_Cy")};
        games.push_back(startThreeLobbyGames(at, dirs, "", "", quadmereMachines(common)));
        ASSERT_EQ(games.back().size(), 3u);
    }
    // Each host killed once its first check line of the turn after K is out.
    std::vector<bool> killed(kills.size(), false);
    const auto until = Clock::now() + testenv::hangGuard(std::chrono::milliseconds(900000 + lastKill * 60000));
    while (std::find(killed.begin(), killed.end(), false) != killed.end() && Clock::now() < until) {
        for (size_t k = 0; k < kills.size(); ++k) {
            if (killed[k]) continue;
            if (games[k][0]->output().find("autoplay-check: turn=" + std::to_string(kills[k] + 1) + " ") ==
                std::string::npos)
                continue;
            games[k][0]->killNow();
            killed[k] = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (size_t k = 0; k < kills.size(); ++k) ASSERT_TRUE(killed[k]) << games[k][0]->output();
    for (size_t k = 0; k < kills.size(); ++k) {
        std::vector<std::string> lines[3];
        int played[3] = {};
        for (int i = 2; i >= 1; --i) {
            Game& g = *games[k][size_t(i)];
            ASSERT_EQ(g.finish(600000 + turns * 300000), 0) << "killed after " << kills[k] << ": " << g.output();
            played[i] = summaryTurns(g.output());
            // The last turn, or an earlier one where the game ended (the
            // human sides left both out of play).
            if (played[i] != turns) {
                EXPECT_NE(g.output().find("the game is over"), std::string::npos) << g.output();
            }
            lines[i] = checkLines(g.output());
        }
        EXPECT_EQ(played[2], played[1]) << "killed after " << kills[k] << ": both machines end at one turn";
        ASSERT_GE(lines[1].size(), size_t(2 * played[1] - 1)) << games[k][1]->output();
        ASSERT_EQ(lines[2].size(), lines[1].size()) << "killed after " << kills[k] << ": " << games[k][2]->output();
        for (size_t n = 0; n < lines[1].size(); ++n)
            EXPECT_EQ(lines[2][n], lines[1][n]) << "killed after " << kills[k] << ", check " << n;
    }
}

// One machine's window in the background for the whole game (from its set-up
// page on; what a player does waits for the window, the game does not): the
// games of two machines (the host's window away) and of three (the host's,
// and in another game the second joiner's) play every turn to the last, each
// machine printing the check line of every turn's two checks, the same on
// every machine of a game. The games run side by side with a game of two
// machines whose windows stay in front: one that has not ended a minute
// after that one did is held up. THN3_NET_AUTOPLAY_TURNS sets the length
// (3 by default).
TEST(NetHarness, AWindowInTheBackgroundHoldsUpNoTurn) {
    const char* turnsText = std::getenv("THN3_NET_AUTOPLAY_TURNS");
    const int turns = turnsText && std::atoi(turnsText) >= 2 ? std::atoi(turnsText) : 3;
    const std::string away = "screen 7 120000\nfocus off\n";
    struct Run {
        const char* name;
        int machines;
        int background;  // the machine whose window is away; -1 none
    } runs[] = {
        {"front", 2, -1},
        {"host_away2", 2, 0},
        {"host_away3", 3, 0},
        {"joiner_away3", 3, 2},
    };
    const std::vector<std::string> common = {"THN3_AUTOPLAY=" + std::to_string(turns), "THN3_LOG_LEVEL=0"};
    const char* names[] = {"Ann", "Bob", "Cy"};
    const int sides[] = {0, 2, 4};
    std::vector<std::vector<std::unique_ptr<Game>>> games;
    const auto started = Clock::now();
    for (size_t r = 0; r < std::size(runs); ++r) {
        const Run& run = runs[r];
        const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 2 * int(r));
        std::vector<std::unique_ptr<Game>> machines;
        for (int i = 0; i < run.machines; ++i) {
            const std::string lobby =
                i == 0 ? "THN3_LOBBY=role=host;address=" + at + ";player=Ann;session=Evening;players=" +
                             std::to_string(run.machines) + ";start=" + std::to_string(run.machines)
                       : "THN3_LOBBY=role=join;address=" + at + ";player=" + names[i];
            std::vector<std::string> env = common;
            env.push_back(lobby);
            machines.push_back(std::make_unique<Game>(gameFolder(std::string(run.name) + "_" + names[i]),
                                                      i == run.background ? away : "", env,
                                                      harnessArgs("QUADMERE", sides[i])));
            if (i == 0) {
                ASSERT_TRUE(machines[0]->waitForOutput("lobby: hosting")) << machines[0]->output();
            }
        }
        games.push_back(std::move(machines));
    }
    for (auto& g : games[0]) ASSERT_EQ(g->finish(600000 + turns * 300000), 0) << g->output();
    // A game that ends later than the one in front by as long again as that
    // one took (a minute at least) is held up: the games share the machine,
    // so on slow cores every one of them takes longer.
    const auto frontTook = Clock::now() - started;
    const auto heldUp = Clock::now() + std::max<Clock::duration>(frontTook, std::chrono::milliseconds(60000));
    for (size_t r = 0; r < std::size(runs); ++r) {
        std::vector<std::string> first;
        for (size_t i = 0; i < games[r].size(); ++i) {
            Game& g = *games[r][i];
            SCOPED_TRACE(std::string(runs[r].name) + ", " + names[i]);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(heldUp - Clock::now()).count();
            const int status = g.finish(int(std::max<long long>(left, 0)));
            if (status != 0) {
                ADD_FAILURE() << "status " << status << " (-1: held up): " << g.output();
                continue;
            }
            EXPECT_EQ(summaryTurns(g.output()), turns) << g.output();
            const std::vector<std::string> lines = checkLines(g.output());
            EXPECT_EQ(lines.size(), size_t(2 * turns)) << g.output();
            if (i == 0) first = lines;
            else EXPECT_EQ(lines, first) << g.output();
        }
    }
}

// A joiner slow while the game starts (held still, as a machine busy
// elsewhere or starved of time is): for 2.5 s right after its join while it
// loses half of what it sends, or for 9 s, longer than the session's
// time-out, once its set-up page has opened. A player seated at the start is
// in the game (its seat freed before the game, it joins again) or is told
// that the game goes on without it: the slow machine that lost its session
// says that it plays on alone and plays its side to the last turn, or, its
// join again coming once the game had started, is turned away and says so
// (status 1 and the reason); the others play on together, every other
// machine ends with status 0, and the machines still together print the
// same check lines.
TEST(NetHarness, AMachineSlowAtTheStartIsInTheGameOrPlaysOnAlone) {
    constexpr int kTurns = 3;
    struct Run {
        const char* name;
        const char* heldAt;  // a line of the last joiner's output
        int heldMs;
        const char* loss;
    } const runs[] = {
        {"held_after_join", "lobby: joined", 2500, "THN3_NET_LOSS=50"},
        {"held_in_set_up", "set-up: page 2 opened", 9000, "THN3_NET_LOSS=0"},
    };
    const std::vector<std::string> common = {"THN3_AUTOPLAY=" + std::to_string(kTurns), "THN3_LOG_LEVEL=0"};
    std::vector<std::vector<std::unique_ptr<Game>>> games;
    for (size_t r = 0; r < std::size(runs); ++r) {
        const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 2 * int(r));
        const std::string name = runs[r].name;
        const fs::path dirs[] = {gameFolder(name + "_Ann"), gameFolder(name + "_Bob"), gameFolder(name + "_Cy")};
        std::array<MachineStart, 3> machines = quadmereMachines(common);
        machines[2].env.push_back(runs[r].loss);
        games.push_back(startThreeLobbyGames(at, dirs, "", "", machines));
        ASSERT_EQ(games.back().size(), 3u);
    }
    // Each last joiner held once, in turn (the second run's line comes later).
    for (size_t r = 0; r < std::size(runs); ++r) {
        Game& slow = *games[r][2];
        ASSERT_TRUE(slow.waitForOutput(runs[r].heldAt, 300000)) << slow.output();
        slow.hold();
        std::this_thread::sleep_for(std::chrono::milliseconds(runs[r].heldMs));
        slow.letGo();
    }
    for (size_t r = 0; r < std::size(runs); ++r) {
        SCOPED_TRACE(runs[r].name);
        std::vector<std::string> together;
        bool first = true;
        for (int i = 0; i < 3; ++i) {
            Game& g = *games[r][size_t(i)];
            const int status = g.finish(600000);
            if (i == 2 && status == 1 &&
                g.output().find("autoplay: the host turned this machine away: That game has already started\n") !=
                    std::string::npos)
                continue;
            ASSERT_EQ(status, 0) << g.output();
            EXPECT_EQ(summaryTurns(g.output()), kTurns) << g.output();
            // A machine put out says so and plays on alone; one that lost
            // its session only as the game ended there (the others gone
            // after their last turn) played every check with them.
            if (g.output().find("game: the game goes on here alone") != std::string::npos) continue;
            const std::vector<std::string> lines = checkLines(g.output());
            EXPECT_EQ(lines.size(), size_t(2 * kTurns)) << g.output();
            if (first) together = lines;
            else EXPECT_EQ(lines, together) << g.output();
            first = false;
        }
    }
}

// A player who joins once the game has started: the host turns it away at
// its waiting room, and it ends at once with status 1 and the reason, under
// the play harness and headless without it, while the game of two goes on
// to its last turn.
TEST(LauncherProcesses, AJoinerOfAGameUnderWayIsTurnedAwayAndEnds) {
    constexpr int kTurns = 6;
    const std::string at = "127.0.0.1:" + std::to_string(sessionPort() + 12);
    const std::vector<std::string> harness = {"THN3_AUTOPLAY=" + std::to_string(kTurns), "THN3_LOG_LEVEL=0"};
    Game host(gameFolder("late_Ann"), "",
              {harness[0], harness[1], "THN3_LOBBY=role=host;address=" + at + ";player=Ann;players=4;start=2"},
              harnessArgs("QUADMERE", 0));
    ASSERT_TRUE(host.waitForOutput("lobby: hosting")) << host.output();
    Game bob(gameFolder("late_Bob"), "", {harness[0], harness[1], "THN3_LOBBY=role=join;address=" + at + ";player=Bob"},
             harnessArgs("QUADMERE", 2));
    ASSERT_TRUE(host.waitForOutput("set-up: page 2 opened", 300000)) << host.output();
    struct Late {
        const char* name;
        bool harnessRun;
        const char* reason;  // its line on the standard error
    } const lates[] = {
        {"Cy", true, "autoplay: the host turned this machine away: That game has already started\n"},
        {"Dee", false, "thn3: the host turned this machine away: That game has already started\n"},
    };
    std::vector<std::unique_ptr<Game>> late;
    for (const Late& l : lates) {
        std::vector<std::string> env = {"THN3_LOBBY=role=join;address=" + at + ";player=" + l.name};
        if (l.harnessRun) env.insert(env.end(), harness.begin(), harness.end());
        late.push_back(std::make_unique<Game>(gameFolder(std::string("late_") + l.name),
                                              l.harnessRun ? "" : "wait 120000\n", env,
                                              l.harnessRun ? harnessArgs("QUADMERE", 4) : std::vector<std::string>{}));
    }
    for (size_t i = 0; i < late.size(); ++i) {
        SCOPED_TRACE(lates[i].name);
        // Told within the join and the leave's two seconds, not at the game's end.
        EXPECT_EQ(late[i]->finish(30000), 1) << late[i]->output();
        EXPECT_NE(late[i]->output().find(lates[i].reason), std::string::npos) << late[i]->output();
    }
    for (Game* g : {&host, &bob}) {
        ASSERT_EQ(g->finish(600000), 0) << g->output();
        EXPECT_EQ(summaryTurns(g->output()), kTurns) << g->output();
    }
    EXPECT_EQ(checkLines(host.output()), checkLines(bob.output())) << bob.output();
}

// The harness's drift is a client's alone: a host given it ends at once.
TEST(LauncherProcesses, ADivergenceAskedOfTheHostEndsTheRunWithStatusTwo) {
    const fs::path dir = gameFolder("diverge_host");
    Game host(dir, "",
              {"THN3_AUTOPLAY=5", "THN3_AUTOPLAY_DIVERGE=3",
               "THN3_LOBBY=role=host;address=127.0.0.1:" + std::to_string(sessionPort() + 8) + ";player=Ann"},
              {"-a", "-s\"QUADMERE\""});
    EXPECT_EQ(host.finish(), 2) << host.output();
    EXPECT_NE(host.output().find("THN3_AUTOPLAY_DIVERGE is for a client of a network game"), std::string::npos)
        << host.output();
}

}  // namespace
