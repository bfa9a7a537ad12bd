// Starting a session from outside settings in place of a lobby program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/shell_queue.h"
#include "engine/net/net_lobby.h"
#include "engine/net/net_session.h"
#include "engine/platform/backend.h"
#include "engine/platform/clock.h"
#include "engine/platform/transport.h"
#include "engine/platform/udp_transport.h"
#include "engine/shell.h"
#include "tests/support/test_env.h"

namespace {

class NetLobbyTest : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        unsetenv("THN3_LOBBY");
        xSetLobbySettings(nullptr);
    }
    void TearDown() override {
        xCloseLobby();
        xSetLobbySettings(nullptr);
        unsetenv("THN3_LOBBY");
        Headless::TearDown();
    }
};

TEST_F(NetLobbyTest, SettingsAreReadAndChecked) {
    xLobbySettings s;
    std::string error;
    const char* full = " role = host ; address=127.0.0.1:4000;player=Ann Lee;session=Night game;players=4;";
    ASSERT_TRUE(xParseLobbySettings(full, s, &error))
        << error;
    EXPECT_TRUE(s.host);
    EXPECT_EQ(s.address, "127.0.0.1:4000");
    EXPECT_EQ(s.player, "Ann Lee");
    EXPECT_EQ(s.session, "Night game");
    EXPECT_EQ(s.players, 4);
    ASSERT_TRUE(xParseLobbySettings("ROLE=join;Address=127.0.0.1:4000;player=Bob", s, &error)) << error;
    EXPECT_FALSE(s.host);
    EXPECT_EQ(s.players, 8);
    ASSERT_TRUE(xParseLobbySettings("role=join;address=localhost:4000;player=Bob", s, &error)) << error;
    EXPECT_EQ(s.address, "localhost:4000") << "a host name is kept as given";
    EXPECT_EQ(s.start, 0) << "started by hand";
    ASSERT_TRUE(xParseLobbySettings("role=host;address=127.0.0.1:4000;player=Ann;players=3;start=3", s, &error))
        << error;
    EXPECT_EQ(s.start, 3);

    const char* bad[] = {
        "",
        "address=127.0.0.1:4000;player=Bob",              // no role
        "role=join;player=Bob",                           // no address
        "role=join;address=127.0.0.1:4000",               // no player
        "role=watch;address=127.0.0.1:4000;player=Bob",   // unknown role
        "role=join;address=no_such_host!:4000;player=Bob",  // not a host name
        "role=join;address=127.0.0.1;player=Bob",         // no port
        "role=join;address=localhost;player=Bob",         // no port after a name
        "role=join;address=localhost:0;player=Bob",       // port 0
        "role=join;address=1.2.3:4000;player=Bob",        // digits that are no address
        "role=host;address=127.0.0.1:4000;player=Bob;players=9",
        "role=host;address=127.0.0.1:4000;player=Bob;players=2x",
        "role=host;address=127.0.0.1:4000;player=Bob;start=1",
        "role=host;address=127.0.0.1:4000;player=Bob;start=9",
        "role=host;address=127.0.0.1:4000;player=Bob;players=3;start=4",  // more than it admits
        "role=join;address=127.0.0.1:4000;player=Bob;colour=red",
        "role=join;address=127.0.0.1:4000;player",
    };
    for (const char* text : bad) {
        error.clear();
        EXPECT_FALSE(xParseLobbySettings(text, s, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(NetLobbyTest, WithoutSettingsTheProgramWasNotLobbied) {
    char name[32] = "unchanged";
    EXPECT_EQ(xStartFromLobby(name, sizeof name), 0);
    EXPECT_STREQ(name, "unchanged");
    EXPECT_EQ(xNetSession.transport, nullptr);
}

TEST_F(NetLobbyTest, AHostStartsFromTheEnvironment) {
    // A free port: the system picks one, we let it go and take it.
    std::string error;
    auto probe = plat::openUdpPort({plat::kLoopbackIp, 0}, &error);
    ASSERT_TRUE(probe) << error;
    std::string address = plat::formatAddress(probe->local());
    probe.reset();

    setenv("THN3_LOBBY", ("role=host;address=" + address + ";player=Ann;session=Night").c_str(), 1);
    char name[32] = {};
    ASSERT_EQ(xStartFromLobby(name, sizeof name), 1);
    EXPECT_STREQ(name, "Ann");
    ASSERT_NE(xLobbyTransport(), nullptr);
    EXPECT_EQ(xNetSession.transport, xLobbyTransport());
    EXPECT_EQ(xNetSession.isHost, 1);
    EXPECT_EQ(xNetSession.ownPlayerId, int32_t(xLobbyTransport()->ownId()));
    EXPECT_EQ(xLobbyTransport()->address(), address);

    auto other = plat::createUdpTransport("127.0.0.1", plat::TransportOptions{}, &error);
    ASSERT_TRUE(other) << error;
    other->startList({address});
    for (int i = 0; i < 2000 && other->listed().empty(); ++i) {
        other->pump();
        xLobbyTransport()->pump();
        plat::SystemClock().sleep(1);
    }
    ASSERT_EQ(other->listed().size(), 1u);
    EXPECT_EQ(other->listed()[0].name, "Night");

    xCloseLobby();
    EXPECT_EQ(xNetSession.transport, nullptr);
}

// A free port on 127.0.0.1: the system picks one, we let it go and take it.
std::string freeLoopbackAddress() {
    std::string error;
    auto probe = plat::openUdpPort({plat::kLoopbackIp, 0}, &error);
    return probe ? plat::formatAddress(probe->local()) : std::string();
}

// A program that hosts a session through the lobby settings, with one joiner
// in it, and ends with the session open: its main loop ends, or it calls
// exit() while it starts. The joiner lives outside the program (never
// destroyed) and says at exit, after the program's end, whether it heard the
// host go.
enum class ProgramEnd { MainLoop, ExitWhileStarting };
ProgramEnd g_programEnd = ProgramEnd::MainLoop;
plat::Transport* g_joiner = nullptr;

void reportJoiner() {
    bool heard = false;
    plat::SystemClock real;
    for (int i = 0; i < 200 && g_joiner && !heard; ++i) {
        g_joiner->pump();
        plat::TransportNotice n;
        while (g_joiner->receive(n))
            heard = heard || n.type == plat::NoticeType::PlayerLeft || n.type == plat::NoticeType::SessionLost ||
                    n.type == plat::NoticeType::HostMigrated;
        if (!heard) real.sleep(5);
    }
    std::fprintf(stderr, "%s\n", heard ? "the joiner heard the host go" : "the joiner heard nothing");
}

int hostWithAJoiner() {
    char name[32] = {};
    if (xStartFromLobby(name, sizeof name) != 1) return 0;
    std::string error;
    g_joiner = plat::createUdpTransport("127.0.0.1", plat::TransportOptions{}, &error).release();
    if (!g_joiner) return 0;
    plat::SystemClock real;
    g_joiner->startList({xLobbyTransport()->address()});
    for (int i = 0; i < 2000 && g_joiner->listed().empty(); ++i) {
        g_joiner->pump();
        xLobbyTransport()->pump();
        real.sleep(1);
    }
    if (g_joiner->listed().empty() || !g_joiner->startJoin(g_joiner->listed()[0], "Bob")) return 0;
    for (int i = 0; i < 5000 && g_joiner->joinState() == plat::JoinState::Pending; ++i) {
        g_joiner->pump();
        xLobbyTransport()->pump();
        real.sleep(1);
    }
    if (g_joiner->joinState() != plat::JoinState::Joined) return 0;
    std::fprintf(stderr, "the joiner is in\n");
    if (g_programEnd == ProgramEnd::ExitWhileStarting) std::exit(0);
    return 1;
}

TEST_F(NetLobbyTest, AProgramThatEndsWithItsSessionOpenLeavesItWhileThePlatformStands) {
    // The backend ends at exit (the test program's start registered it);
    // the program's static objects go after it. A session left to them
    // would call the ended platform and abort the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (ProgramEnd end : {ProgramEnd::MainLoop, ProgramEnd::ExitWhileStarting}) {
        SCOPED_TRACE(end == ProgramEnd::MainLoop ? "the main loop ends" : "exit() while starting");
        const std::string address = freeLoopbackAddress();
        ASSERT_FALSE(address.empty());
        EXPECT_EXIT(
            {
                setenv("THN3_LOBBY", ("role=host;address=" + address + ";player=Ann;session=Night").c_str(), 1);
                g_programEnd = end;
                std::atexit(reportJoiner);  // runs after what the program registers
                xProgramHooks hooks;
                hooks.initProgram = hostWithAJoiner;
                hooks.openProgram = [] {
                    xShellPostQuit(0);
                    return 0;
                };
                xShellApp.xRun("net", hooks);
                std::exit(xShellApp.initFailed ? 3 : 0);
            },
            testing::ExitedWithCode(0), "the joiner is in\n(.|\n)*the joiner heard the host go");
    }
}

TEST_F(NetLobbyTest, ThePlatformCalledAfterTheProgramsEndEndsTheProgramWithTheCallNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            plat::endBackend();
            plat::clock();
        },
        "the platform's clock was called after the program's end");
    EXPECT_DEATH(
        {
            plat::endBackend();
            plat::backend();
        },
        "the platform's backend was called after the program's end");
}

TEST_F(NetLobbyTest, SettingsThatCannotStartEndTheProgram) {
    // The child runs the program afresh rather than forking this one, whose
    // threads may hold a lock at the fork (a hang now and then under load).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            xSetLobbySettings("role=referee;address=127.0.0.1:4000;player=Bob");
            xStartFromLobby(nullptr, 0);
        },
        testing::ExitedWithCode(1), "lobby start failed");
}

}  // namespace
