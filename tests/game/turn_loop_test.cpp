// The turn loop on one machine: hot-seat play between two human sides with
// computer sides between them, computer sides alone to the last turn, the
// loop's end on a quit, the e-mail hand-over, the battle reports a turn's
// end clears, and the session events a machine takes alone (a player
// leaving, the new host's notice, the removal by the host).
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/shell_queue.h"
#include "engine/core/string_resources.h"
#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "engine/platform/files.h"
#include "game/frontend/program_hooks.h"
#include "game/rules/session_events.h"
#include "game/rules/state_check.h"
#include "game/rules/turn_calls.h"
#include "game/state/battle_reports.h"
#include "game/rules/turn_loop.h"
#include "game/screens/notice.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"
#include "game/rules/turn_order.h"
#include "game/rules/saved_game.h"
#include "game/rules/scenario_loader.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kComputerControl;
using testenv::kHumanControl;

constexpr int kSideProduction = 438;  // sent as each side's turn starts

std::vector<int>* g_started = nullptr;

void observe(int id, int, const uint8_t* payload, int) {
    if (id == kSideProduction && g_started) g_started->push_back(int16_t(tavr::getU16(payload)));
}

class TurnLoop : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        g_started = &started;
        gMachine.observer = observe;
        gTurnCalls.log = &calls;
    }
    void TearDown() override {
        g_started = nullptr;
        gTurnCalls.log = nullptr;
        TurnWorld::TearDown();
    }
    bool called(const char* name) const {
        for (const std::string& c : calls)
            if (c == name) return true;
        return false;
    }
    // An e-mail game of two human sides named `name`, the EMAIL folder
    // without its first turn's files.
    static void emailGameOfTwo(const char* name) {
        buildSides({{kHumanControl}, {kHumanControl}});
        g.Options.byte[3] = 0x01;
        rec::setName(g.EmailGame.gameName, name);
        gSaveHeader.gameType = kGameEmail;
        plat::makeDir("EMAIL");
        const std::string turn = std::string("EMAIL\\") + name + "_P1_T1";
        plat::removeFile(turn + ".EML");
        plat::removeFile(turn + ".TXT");
    }

    std::vector<int> started;
    std::vector<std::string> calls;
};

TEST_F(TurnLoop, HotSeatEndOfTurnPlaysTheComputerSidesBetweenAndStopsAtTheNextHuman) {
    buildSides({{kHumanControl}, {kComputerControl}, {kComputerControl}, {kHumanControl}});
    TurnOrder::reset();
    EXPECT_EQ(runTurnLoop(), 1);
    EXPECT_EQ(started, std::vector<int>{0});
    EXPECT_EQ(g.currentSide, 0);

    started.clear();
    endTurn(1);
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3})) << "the computer sides in place, then the second human";
    EXPECT_EQ(g.currentSide, 3);
    EXPECT_EQ(currentTurn(), 1);
    EXPECT_FALSE(turnOrderLocked());
    EXPECT_EQ(shown("The turn is over."), 1);

    started.clear();
    endTurn(0);
    EXPECT_EQ(started, std::vector<int>{0});
    EXPECT_EQ(currentTurn(), 2);
    EXPECT_EQ(shown("The turn is over."), 1) << "not announced";
}

TEST_F(TurnLoop, ComputerSidesAlonePlayToTheLastTurnAndTheLoopEndsWithTheGame) {
    buildSides({{kComputerControl}, {kComputerControl}});
    g.gameLimitKind = 0;
    g.gameLimitValue = 3;
    TurnOrder::reset();
    EXPECT_EQ(runTurnLoop(), 0);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(g.gameOver, 1);
}

TEST_F(TurnLoop, APendingQuitEndsTheComputerSidesPlay) {
    buildSides({{kComputerControl}, {kComputerControl}, {kComputerControl}});
    TurnOrder::reset();
    struct QuitAfter {
        static void observe(int id, int sender, const uint8_t* payload, int length) {
            ::observe(id, sender, payload, length);
            if (g_started && g_started->size() == 5) xShellPostQuit(0);
        }
    };
    gMachine.observer = QuitAfter::observe;
    runTurnLoop();
    EXPECT_EQ(started.size(), 5u) << "no side starts after the quit";
    EXPECT_EQ(g.gameOver, 0);
}

TEST_F(TurnLoop, AnEmailGameHandsTheTurnOverUnlessThisMachinesSideComesBackToIt) {
    struct Case {
        int seen, viewing;
        bool handsOver;
    } const cases[] = {{0, 0, true}, {1, 1, true}, {1, 0, false}};
    for (const Case& c : cases) {
        emailGameOfTwo("duel");
        TurnOrder::reset();
        gTurnOrder.humanHasStarted = uint8_t(c.seen);
        g.viewingSide = int16_t(c.viewing);
        started.clear();
        EXPECT_EQ(runTurnLoop(), 1);
        EXPECT_EQ(plat::fileExists("EMAIL\\duel_P1_T1.EML"), c.handsOver) << "the game saved under the turn file's name";
        EXPECT_EQ(plat::fileExists("EMAIL\\duel_P1_T1.TXT"), c.handsOver) << "its covering text beside it";
        EXPECT_EQ(started.empty(), c.handsOver) << "a hand-over starts no turn";
        EXPECT_EQ(emailHandOverPending(), -1);
    }
}

// A hand-over whose files cannot be written announces nothing: the notice
// says so, the turn order stays locked on the side, and End Turn tries the
// same hand-over again (not the next side).
TEST_F(TurnLoop, AnEmailHandOverThatCannotBeWrittenWaitsForEndTurnToTryAgain) {
    emailGameOfTwo("retry");
    // A folder in the covering file's place: it cannot be written.
    plat::makeDir("EMAIL\\retry_P1_T1.TXT");
    TurnOrder::reset();
    started.clear();
    EXPECT_EQ(runTurnLoop(), 1);
    EXPECT_EQ(emailHandOverPending(), 0);
    EXPECT_TRUE(TurnOrder::isLocked());
    EXPECT_TRUE(started.empty());

    std::filesystem::remove("EMAIL/retry_P1_T1.TXT");
    endTurn(0);
    EXPECT_EQ(gTurnOrder.currentSide, 0) << "the same side's hand-over";
    EXPECT_EQ(emailHandOverPending(), -1);
    EXPECT_TRUE(plat::fileExists("EMAIL\\retry_P1_T1.TXT"));
    EXPECT_TRUE(plat::fileExists("EMAIL\\retry_P1_T1.EML"));
}

TEST_F(TurnLoop, AnEmailTurnEndUpdatesTheTallyWhenTheHumanSidesChanged) {
    buildSides({{kHumanControl}, {kHumanControl}});
    g.Options.byte[3] = 0x01;
    TurnOrder::reset();
    gTurnOrder.humanHasStarted = 1;
    g.viewingSide = 0;
    runTurnLoop();
    for (int recorded : {2, 3}) {
        g.emailHumanSides = int16_t(recorded);
        calls.clear();
        gTurnOrder.currentSide = g.currentSide = 0;
        endTurn(0);
        EXPECT_EQ(called("updateResultsFile"), recorded != 2) << recorded;
    }
}

TEST_F(TurnLoop, AnEndedTurnClearsTheBattleReportsItShould) {
    // Reports of: side 0 (ending), side 1 (human, in play), side 2
    // (computer), side 3 (out of play).
    struct Case {
        int players;
        std::vector<int> kept;
    } const cases[] = {{1, {1}}, {2, {}}};
    for (const Case& c : cases) {
        buildSides({{kHumanControl}, {kHumanControl}, {kComputerControl}, {kHumanControl}});
        g.Side[3].playing = 0;
        clearBattleReports();
        for (int s = 0; s < 4; ++s) {
            g.battleReport[s].inUse = 1;
            g.battleReport[s].defender = uint8_t(s);
            g.battleReportSide[s] = BattleReportSide{3, 1, 1, int16_t(s)};
        }
        xNetSession.playerCount = int16_t(c.players);
        clearSideBattleReports(0);
        std::vector<int> kept;
        for (int s = 0; s < 4; ++s)
            if (g.battleReport[s].inUse) kept.push_back(s);
        EXPECT_EQ(kept, c.kept) << c.players << " player(s)";
        EXPECT_EQ(g.battleReportSide[0].count, 0);
        EXPECT_EQ(g.battleReportSide[0].unseen, 0);
        EXPECT_EQ(g.battleReportSide[1].count, c.players > 1 ? 0 : 1);
        EXPECT_EQ(g.battleReportSide[1].filter, 3) << "filters are kept";
    }
    xNetSession.playerCount = 1;
}

class SessionEvents : public TurnLoop {
protected:
    // The host of three players (sides 0, 1 and 2 theirs, side 3 the
    // computer's) at its own side 0 of turn 1.
    static void hostOfThreeAtItsSide() {
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}, {2, 0}});
        xNetSession.solo = 0;
        xNetSession.playerCount = 3;
        xNetSession.ownIndex = 0;
        TurnOrder::reset();
        TurnOrder::advance();
    }

    // The third of three players of the network game "LOST", over its main
    // map, its report of the turn's check out, NETSAVES made.
    void thirdOfThreeInTheTurnsCheck() {
        presentation.mainOpen = true;
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}});
        gSaveHeader.gameType = kGameNetwork;
        rec::setName(gSaveHeader.saveName, "LOST");
        plat::makeDir("NETSAVES");
        xNetSession.solo = 0;
        xNetSession.playerCount = 3;
        xNetSession.ownIndex = 2;
        TurnOrder::reset();
        reportOwnChecksum(0);
    }
};

TEST_F(SessionEvents, ALeaversFirstHumanSideGoesToTheComputerAndTheIndicesAboveMoveDown) {
    struct Case {
        const char* what;
        bool firstPlaying;
        int control1, player1, control2, player2;
    } const cases[] = {
        {"its side in play", true, 2, 1, kHumanControl, 1},
        {"its side out of play", false, 2, 255, kHumanControl, 1},
    };
    for (const Case& c : cases) {
        // Players 0, 1, 2 with sides 0, 1 and 2, 3; player 1 leaves.
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 1}, {kHumanControl, 2}});
        g.Side[1].playing = uint8_t(c.firstPlaying);
        TurnOrder::reset();
        xNetSession.solo = 0;
        xNetSession.playerCount = 2;  // the session has taken the player off
        xNetSession.ownIndex = 0;
        handleSessionEvent(-4, 1);
        EXPECT_EQ(g.Side[1].control, c.control1) << c.what;
        EXPECT_EQ(int(g.Side[1].netPlayer), c.player1) << c.what;
        EXPECT_EQ(g.Side[2].control, kHumanControl) << c.what << ": only the first side";
        EXPECT_EQ(int(g.Side[2].netPlayer), 1) << c.what;
        EXPECT_EQ(int(g.Side[3].netPlayer), 1) << c.what << ": player 2 is now 1";
        EXPECT_EQ(int(g.Side[0].netPlayer), 0) << c.what;
        EXPECT_EQ(gNetworkGame, 1) << c.what;
    }
    EXPECT_EQ(shown("Player 2 has left the game."), 2);
    EXPECT_EQ(shown("You are now the host of this game."), 0);

    // The last other player goes: a game on one machine.
    gSaveHeader.gameType = kGameNetwork;
    xNetSession.playerCount = 1;
    handleSessionEvent(-4, 1);
    EXPECT_EQ(gNetworkGame, 0);
    EXPECT_EQ(gSaveHeader.gameType, kGameLocal);
    xNetSession.xStartSolo();
}

// The side of a player who leaves goes to the computer. When its human turn
// is over (TurnStart came: every human side had played), the computer does
// not play it again in this turn, so every machine walks the same sides
// whether its loop stood at its own human side or already among the
// computer sides; a side whose player left before TurnStart is played by the
// computer this turn (whether its player had ended: that end may not have
// reached every machine), and so is it once a new host that never had the
// first TurnStart sends its own.
TEST_F(SessionEvents, ASideWhoseHumanTurnWasOverIsNotPlayedAgainThisTurn) {
    // The leave reaches each machine apart from the host's messages: a
    // TurnStart the leave released comes before the leave on one machine
    // and after it on another, and both must hand the side over alike. What
    // decides is whether the leaver's end of the turn came.
    // The host's end of the leaver's turn may come after the leave too,
    // naming the leaver's old index (now player 2's).
    enum class Start { None, BeforeLeave, AfterLeave };
    enum class End { None, BeforeLeave, AfterLeave };
    struct Case {
        const char* what;
        End leaverEnded;
        Start turnStart;
        bool secondTurnStart;
        int wantNext;
    } const cases[] = {
        {"the leaver had not ended its turn", End::None, Start::None, false, 1},
        {"not ended, the TurnStart the leave released came first", End::None, Start::BeforeLeave, false, 1},
        {"not ended, the TurnStart the leave released came after it", End::None, Start::AfterLeave, false, 1},
        {"the leaver had ended its turn", End::BeforeLeave, Start::None, false, 3},
        {"ended, then TurnStart, then the leave", End::BeforeLeave, Start::BeforeLeave, false, 3},
        {"ended, then the leave, then TurnStart", End::BeforeLeave, Start::AfterLeave, false, 3},
        {"the leave, then its end, then TurnStart", End::AfterLeave, Start::AfterLeave, false, 3},
        {"a new host's TurnStart came after", End::None, Start::BeforeLeave, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMachineContext();
        resetStateCheck();
        hostOfThreeAtItsSide();
        ASSERT_EQ(TurnOrder::getCurrentSide(), 0);
        TurnOrder::setLocked(1);  // this machine ended its turn and waits
        if (c.leaverEnded == End::BeforeLeave) msgPlayerEndsTurn(1, 1);
        if (c.turnStart == Start::BeforeLeave) msgTurnStart(0x7777);
        xNetSession.playerCount = 2;  // player 1 leaves
        handleSessionEvent(-4, 1);
        ASSERT_EQ(g.Side[1].control, 2);
        if (c.leaverEnded == End::AfterLeave) {
            msgPlayerEndsTurn(1, 1);
            EXPECT_FALSE(playerEndedTurn(1)) << "player 2, now 1, has not ended";
        }
        if (c.turnStart == Start::AfterLeave) msgTurnStart(0x7777);
        if (c.secondTurnStart) {
            resetStateCheck();
            msgTurnStart(0x8888);
        }
        EXPECT_EQ(int(gTurnOrder.nextSide), c.wantNext);
    }
    xNetSession.xStartSolo();
}

// An end of the turn is of its turn alone: a player who ended the last
// turn and leaves in this one before ending it has its side played by the
// computer in this turn, as any leaver's side whose turn is not over.
TEST_F(SessionEvents, ALeaverWhoEndedOnlyTheLastTurnHasItsSidePlayedByTheComputerThisTurn) {
    hostOfThreeAtItsSide();
    ASSERT_EQ(TurnOrder::getCurrentSide(), 0);
    // Turn 1: player 1 ends the turn, TurnStart, the computer's side 3.
    TurnOrder::setLocked(1);
    msgPlayerEndsTurn(1, 1);
    msgTurnStart(0x7777);
    TurnOrder::advance();
    ASSERT_EQ(TurnOrder::getCurrentSide(), 3);
    TurnOrder::advance();
    ASSERT_EQ(TurnOrder::getTurn(), 2);
    ASSERT_EQ(TurnOrder::getCurrentSide(), 0);
    // Turn 2: player 1 leaves before it ends the turn.
    TurnOrder::setLocked(1);
    xNetSession.playerCount = 2;
    handleSessionEvent(-4, 1);
    ASSERT_EQ(g.Side[1].control, 2);
    EXPECT_EQ(int(gTurnOrder.nextSide), 1) << "side 1 plays this turn, then side 3";
    xNetSession.xStartSolo();
}

TEST_F(SessionEvents, TheNewHostIsToldOnceWhicheverEventComesFirst) {
    for (bool hostLeftFirst : {true, false}) {
        resetMachineContext();
        status.clear();
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}});
        xNetSession.solo = 0;
        xNetSession.playerCount = 2;
        xNetSession.ownIndex = 0;  // was 1: the host left
        if (hostLeftFirst) {
            handleSessionEvent(-4, 0);
            handleSessionEvent(-5, 0);
        } else {
            handleSessionEvent(-5, 0);
            handleSessionEvent(-4, 0);
        }
        EXPECT_EQ(shown("You are now the host of this game."), 1) << hostLeftFirst;
        EXPECT_EQ(shown("Player 1 has left the game."), 1) << hostLeftFirst;
        EXPECT_EQ(g.Side[0].control, 2) << "the old host's side goes to the computer";
    }
    xNetSession.xStartSolo();
}

// A session lost while a game is under way (this machine no longer hears
// the others, a take-over it took no part in): every other player leaves
// here, the game goes on alone, and its player is told so once, where the
// game goes on (the main screen's next tick), never that it is the host of
// nobody; outside a game nothing is shown, and neither at the game's end
// (the others left because the game ended there) nor on a stopped machine.
// Lost while the game loads (its start past, its main screen not yet open),
// it is told once the game opens.
TEST_F(SessionEvents, ALostSessionInAGameUnderWayIsToldAndTheGameGoesOnAlone) {
    struct Case {
        const char* what;
        bool inGame;
        void (*then)();
        bool told;
        bool opensAfter = false;
    } const cases[] = {
        {"a game under way", true, [] {}, true},
        {"outside a game", false, [] {}, false},
        {"the game over here", true, [] { g.gameOver = 1; }, false},
        {"the game's end due at the next side", true, [] { g.gameEndDue = 1; }, false},
        {"the game loading", false, [] {}, true, true},
    };
    auto alone = [this] {
        return std::count_if(presentation.notices.begin(), presentation.notices.end(), [](const auto& n) {
            return n.text == "The connection to the other players is lost; you play on alone.";
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMachineContext();
        presentation.notices.clear();
        status.clear();
        presentation.mainOpen = c.inGame;
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}});
        xNetSession.solo = 0;
        xNetSession.playerCount = 3;
        xNetSession.ownIndex = 2;
        handleSessionEvent(-6, 0);
        EXPECT_EQ(playerCount(), 1);
        EXPECT_EQ(g.Side[0].control, 2) << "the others' sides go to the computer";
        EXPECT_EQ(g.Side[1].control, 2);
        c.then();
        if (c.opensAfter) presentation.mainOpen = true;
        for (int tick = 0; tick < 3; ++tick) turnLoopTick();
        EXPECT_EQ(alone(), c.told ? 1 : 0);
        EXPECT_EQ(shown("You are now the host of this game."), 0) << "the host of nobody";
        g.gameOver = g.gameEndDue = 0;
    }
    presentation.mainOpen.reset();
    xNetSession.xStartSolo();
}

// A machine whose report of the turn's check is out when it loses the
// session (the check's end went with the host) ends that check itself as
// the machine left, and saves the turn as the network game would have;
// from then on it saves each turn as it comes.
TEST_F(SessionEvents, AMachineLeftAloneInTheTurnsCheckSavesThatTurn) {
    thirdOfThreeInTheTurnsCheck();
    const std::string save = "NETSAVES\\LOST_" + std::to_string(currentTurn()) + ".SAV";
    ASSERT_FALSE(plat::fileExists(save));
    handleSessionEvent(-6, 0);
    EXPECT_EQ(playerCount(), 1);
    EXPECT_TRUE(plat::fileExists(save)) << "the turn whose check the leave ended";
    presentation.mainOpen.reset();
    xNetSession.xStartSolo();
}

// A machine left alone saves each turn as the network game did (NETSAVES,
// the host's save name, a network save's header), yet plays a game on one
// machine: after that save its own game type is still the one machine's, so
// its player's own saves go to SAVES as games of one machine.
TEST_F(SessionEvents, AMachineLeftAloneStaysAGameOnOneMachineAfterItsTurnsSave) {
    thirdOfThreeInTheTurnsCheck();
    plat::makeDir("SAVES");
    handleSessionEvent(-6, 0);
    const int turn = currentTurn();
    SavedGameImage head;
    for (int t : {turn, turn + 1}) {
        SCOPED_TRACE(t);
        if (t != turn) {
            setCurrentTurn(t);
            autoSaveTurn();
        }
        // (A save of the player's names the game: its turns follow that name.)
        const std::string turnSave =
            "NETSAVES\\" + rec::nameOf(gSaveHeader.saveName) + "_" + std::to_string(t) + ".SAV";
        ASSERT_TRUE(readSavedGameHeadFile(turnSave, head));
        EXPECT_EQ(head.header.gameType, kGameNetwork) << "the turn's save is the network game's";
        EXPECT_EQ(gSaveHeader.gameType, kGameLocal) << "the game here is one machine's";
        ASSERT_TRUE(msgSaveGame("MINE", 0));
        EXPECT_FALSE(plat::fileExists("NETSAVES\\MINE.SAV"));
        ASSERT_TRUE(readSavedGameHeadFile("SAVES\\MINE.SAV", head));
        EXPECT_EQ(head.header.gameType, kGameLocal) << "the player's own save loads as a game of one machine";
        plat::removeFile("SAVES\\MINE.SAV");
    }
    presentation.mainOpen.reset();
    xNetSession.xStartSolo();
}

// The notice of playing on alone names the players who left of their own
// accord (their leave came, as when they quit through the menu), under its
// title; where one of them was lost instead (went quiet, or the session
// itself was lost apart from its last player's leave) it says that the
// connection is lost.
TEST_F(SessionEvents, ThePlayersWhoLeftAreNamedInTheNoticeOfPlayingAlone) {
    struct Leave {
        bool own;
        const char* name;
    };
    struct Case {
        const char* what;
        std::vector<Leave> leaves;  // -4 of players 1, 2, ... in turn, the last leaving this machine alone
        bool sessionLost;           // the last comes as the session lost (-6) instead
        const char* said;
    } const cases[] = {
        {"Bob quits", {{true, "Bob"}}, false, "Bob has left the game; you play on alone."},
        {"Bob, then Cy quit",
         {{true, "Bob"}, {true, "Cy"}},
         false,
         "Bob and Cy have left the game; you play on alone."},
        {"three quit",
         {{true, "Bob"}, {true, "Cy"}, {true, "Dee"}},
         false,
         "Bob, Cy and Dee have left the game; you play on alone."},
        {"Bob quits, Cy goes quiet",
         {{true, "Bob"}, {false, "Cy"}},
         false,
         "The connection to the other players is lost; you play on alone."},
        {"the host quits, this machine's session ends",
         {{true, "Ann"}},
         true,
         "Ann has left the game; you play on alone."},
        {"the host goes quiet, this machine's session ends",
         {{false, "Ann"}},
         true,
         "The connection to the other players is lost; you play on alone."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMachineContext();
        presentation.notices.clear();
        presentation.mainOpen = true;
        const int players = int(c.leaves.size()) + 1;
        std::vector<testenv::SideSpec> sides;
        for (int p = 0; p < players; ++p) sides.push_back({kHumanControl, p});
        buildSides(sides);
        xNetSession.solo = 0;
        xNetSession.playerCount = int16_t(players);
        xNetSession.ownIndex = 0;
        for (const Leave& l : c.leaves) {
            tavr::copyField(xNetSession.deliveredLeaverName, sizeof xNetSession.deliveredLeaverName, l.name);
            xNetSession.deliveredLeaveOwn = l.own;
            if (c.sessionLost) {
                xNetSession.ownIndex = 1;
                handleSessionEvent(-6, 0);
            } else {
                --xNetSession.playerCount;
                handleSessionEvent(-4, 1);
            }
        }
        for (int tick = 0; tick < 3; ++tick) turnLoopTick();
        ASSERT_EQ(presentation.notices.size(), 1u);
        EXPECT_EQ(presentation.notices[0].title, "Playing alone");
        EXPECT_EQ(presentation.notices[0].text, c.said);
    }
    presentation.mainOpen.reset();
    xNetSession.xStartSolo();
}

// The others leaving before this machine's game opened (in its set-up, or at
// the menu) leave it a game of one machine to start: nothing is said then,
// and the game that opens next says it once, at its first tick.
TEST_F(SessionEvents, ALeaveBeforeTheGameOpensIsToldOnceTheGameOpens) {
    buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}});
    presentation.mainOpen = false;
    xNetSession.solo = 0;
    xNetSession.playerCount = 3;
    xNetSession.ownIndex = 2;
    handleSessionEvent(-6, 0);
    EXPECT_EQ(playerCount(), 1);
    for (int tick = 0; tick < 3; ++tick) turnLoopTick();
    EXPECT_TRUE(presentation.notices.empty()) << "no game to play on alone yet";
    for (int game = 0; game < 2; ++game) {
        resetForNewGame();
        presentation.mainOpen = true;
        for (int tick = 0; tick < 3; ++tick) turnLoopTick();
        presentation.mainOpen = false;
    }
    ASSERT_EQ(presentation.notices.size(), 1u) << "the game after it, once";
    EXPECT_EQ(presentation.notices[0].text, "The connection to the other players is lost; you play on alone.");
    presentation.mainOpen.reset();
    xNetSession.xStartSolo();
}

// The host leaving while a popup stands over the main game screen (the
// wait for the players, an offer), where the status line is not seen, is
// said over that popup at the next tick, in a notice nobody waits for; a
// notice on top is read first. Over the main screen the status line says
// it; at the game's end nothing more is said.
TEST_F(SessionEvents, TheHostsLeaveIsToldOverAPopup) {
    constexpr int kMainScreen = 10, kPlayersWait = 15, kNotice = 3;
    struct Case {
        const char* what;
        int top;
        int ownAfter;  // this machine's index once the host left
        bool over;     // the game is over here
        const char* title;
        const char* text;  // null: nothing over the popup
    } const cases[] = {
        {"the wait for the players, this machine the new host", kPlayersWait, 0, false, "Player 1 has left the game.",
         "You are now the host of this game."},
        {"an offer, another machine the new host", 120, 1, false, "Player 1 has left the game.", ""},
        {"the main screen on top", kMainScreen, 0, false, nullptr, nullptr},
        {"the game over", kPlayersWait, 0, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMachineContext();
        presentation.notices.clear();
        presentation.mainOpen = true;
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}});
        g.gameOver = c.over;
        xNetSession.solo = 0;
        xNetSession.playerCount = 2;
        xNetSession.ownIndex = int16_t(c.ownAfter);
        presentation.top = c.top;
        handleSessionEvent(-4, 0);
        presentation.top = kNotice;  // a notice on top waits
        tellHostLeftIfDue();
        EXPECT_TRUE(presentation.notices.empty());
        presentation.top = c.top;
        tellHostLeftIfDue();
        tellHostLeftIfDue();
        if (!c.title) {
            EXPECT_TRUE(presentation.notices.empty());
        } else {
            ASSERT_EQ(presentation.notices.size(), 1u) << "once";
            EXPECT_TRUE(presentation.notices[0].passing);
            EXPECT_GT(presentation.notices[0].timeout, 0) << "it closes by itself";
            EXPECT_EQ(presentation.notices[0].title, c.title);
            EXPECT_EQ(presentation.notices[0].text, c.text);
        }
        g.gameOver = 0;
    }
    presentation.top.reset();
    presentation.mainOpen.reset();
    xNetSession.xStartSolo();
}

TEST_F(SessionEvents, RemovalByTheHostTellsThePlayerAndQuitsWithZero) {
    setProgramCommandLine("");
    ASSERT_EQ(initProgram(), 1);  // the string resources
    struct Case {
        uint8_t startupFinished;
        const char* caption;
        const char* text;
    } const cases[] = {
        {0, "Error!", "That game has already started"},
        {1, "", "The host has removed you from the game"},
    };
    // The program's hook hears the same text (a run without a window ends
    // there with it).
    static std::vector<std::string> told;
    setRemovedHook([](const char* text) { told.push_back(text); });
    for (const Case& c : cases) {
        xShellReset();
        gStartupFinished = c.startupFinished;
        const size_t before = host().messageBoxes().size();
        resetNoticeScreen();
        told.clear();
        handleSessionEvent(-7, 0);
        EXPECT_EQ(told, std::vector<std::string>{c.text});
        if (c.startupFinished) {
            // The game's own notice box.
            EXPECT_EQ(host().messageBoxes().size(), before);
            EXPECT_STREQ(lastNoticeText(), c.text);
        } else {
            ASSERT_EQ(host().messageBoxes().size(), before + 1);
            EXPECT_EQ(host().messageBoxes().back().caption, c.caption);
            EXPECT_EQ(host().messageBoxes().back().text, c.text);
        }
        EXPECT_TRUE(xShellQuitPending());
        EXPECT_EQ(xShellExitCode(), 0);
    }
    setRemovedHook(nullptr);
    xShellReset();
}

}  // namespace
