// The end of a game on the rules' side: when `checkGameEnd` really ends the
// game (and when it leaves it to others), the dialog's texts, the ranking's
// order and places, where the dialog's button leads, the final statistics
// file of an e-mail game, and SideController (413).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/net/net_session.h"
#include "game/rules/game_end.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_order.h"
#include "game/state/city.h"
#include "game/state/save_header.h"
#include "game/state/treasury.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kComputerControl;
using testenv::kHumanControl;

std::vector<int> g_sent;
// Notes the id before dispatching, so sent() can find the message while the rules still act on it.
// The list is global: SetUp empties it, and the button test empties it again for each case.
int recordAndDispatch(MsgRecord* m) {
    g_sent.push_back(m->id);
    return dispatchGameMessage(m);
}

// Runs the end-of-game rules with a text table of its own and a presentation that lists calls by
// name, so that opening a screen or stopping the music can be checked as an entry in that list.
class GameEnd : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        // The highest row filled is 326, so 332 rows leave room for all of them. Expected strings
        // in the tests come from here; row 213 keeps separate forms for minutes, a single turn and
        // several turns.
        std::vector<std::vector<std::string>> t(332);
        t[211] = {"Victory!", "Won together.", "Won alone."};
        t[212] = {"Defeat", "Your realm has fallen."};
        t[213] = {"Limit reached.", "After %d minutes.", "After %d turn.", "After %d turns."};
        t[214] = {"Results written"};
        t[215] = {"RESULTS.TXT"};
        t[217] = {"Final results", "Ranked by goal.", "Players:", "  %s <%s>"};
        t[218] = {"%d. %s (%s): %d, %d, %ld", "   %s (%s): %d, %d, %ld"};
        t[219] = {"computer"};
        t[326] = {"The turn is over.", "Waiting for the other players..."};
        testenv::writeFile("TAVRTEXT.TEX", testenv::tableFile(t));
        xTextTable.xFree();
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
        g_sent.clear();
        xNetSession.receive = recordAndDispatch;
        gSaveHeader.gameType = kGameLocal;
    }
    // network() changes the global session, so a test that ends early in a two-player case would
    // otherwise pass that on to the next test.
    void TearDown() override {
        xNetSession.playerCount = 1;
        xNetSession.ownIndex = 0;
        TurnWorld::TearDown();
    }
    bool called(const char* name) const {
        const auto& c = presentation.calls;
        return std::find(c.begin(), c.end(), name) != c.end();
    }
    bool sent(int id) const { return std::find(g_sent.begin(), g_sent.end(), id) != g_sent.end(); }
    // Sets the side in both the turn order and the game record, which the rules keep separately.
    // It begins with a reset of the turn order, so tests set turn, lastTurn and the clock after
    // calling it.
    static void current(int side) {
        TurnOrder::reset();
        gTurnOrder.currentSide = int16_t(side);
        g.currentSide = int16_t(side);
    }
    static void network(int players, int own) {
        xNetSession.playerCount = int16_t(players);
        xNetSession.ownIndex = int16_t(own);
    }
};

// Any one of three conditions ends the game: the current side is human, no human side is in play
// on any machine, or the limit has passed. The function does not look for remaining opponents: in
// the last row the computer side is still in play, yet the game ends because side 0 is human. In
// the row before, this machine's human is out but the other machine's plays on, so it does not
// end.
TEST_F(GameEnd, TheGameEndsForThisMachineOnlyWhenNoHumanPlaysOnOrTheCurrentSideIsHumanOrTheLimitPassed) {
    struct Case {
        const char* what;
        int players;           // 1: a human and a computer side; 2: a human on each machine and a computer
        std::vector<int> out;  // sides out of play
        int current;
        int own;
        int lastTurn;  // -1 none
        bool ends;
    } const cases[] = {
        {"a computer side's start while a human plays on", 1, {}, 1, 0, -1, false},
        {"the human side's own start", 1, {1}, 0, 0, -1, true},
        {"a computer side's start after the last human fell", 1, {0}, 1, 0, -1, true},
        {"a computer side's start at the limit", 1, {}, 1, 0, 0, true},
        {"over the network, this machine's humans out, another's in play", 2, {0}, 2, 0, -1, false},
        {"over the network, the other machine's human is the one out", 2, {1}, 0, 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.players == 1) buildSides({{kHumanControl}, {kComputerControl}});
        else buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kComputerControl}});
        for (int s : c.out) g.Side[s].playing = 0;
        network(c.players, c.own);
        current(c.current);
        // Turn 1 is past a last turn of 0, while -1 means there is no limit to pass.
        gTurnOrder.turn = 1;
        gTurnOrder.lastTurn = int16_t(c.lastTurn);
        g.gameOver = 0;
        // Set beforehand because a real end must clear it and a refused one must leave it alone.
        g.surrenderAccepted = 1;
        presentation.calls.clear();
        checkGameEnd();
        EXPECT_EQ(g.gameOver, c.ends ? 1 : 0);
        EXPECT_EQ(called("openGameOverScreen"), c.ends);
        EXPECT_EQ(g.surrenderAccepted, c.ends ? 0 : 1);
        if (c.ends) {
            // The music stops before the end's own piece plays.
            const auto& calls = presentation.calls;
            const auto stop = std::find(calls.begin(), calls.end(), "stopMusic");
            const auto play = std::find(calls.begin(), calls.end(), "playMusic");
            // A missing name gives end(), so the two conditions together demand that both calls
            // were made, in this order.
            EXPECT_TRUE(stop < play && play != calls.end());
        }
    }
}

// Goes through the turn order's own steps instead of calling the free checkGameEnd(), which would
// end the game at once for a human current side. Here the elimination is reported and side 2
// leaves play, but with two humans still fighting no end falls due, and starting side 0's turn
// must not open the dialog.
TEST_F(GameEnd, ASideEliminatedWhileTwoHumansFightOnDoesNotEndTheGame) {
    buildSides({{kHumanControl}, {kHumanControl}, {kComputerControl}});
    g.City[2].owner = 0;  // the computer side's only city falls
    TurnOrder::reset();
    TurnOrder::advance();
    EXPECT_TRUE(TurnOrder::eliminateSides());
    EXPECT_EQ(g.Side[2].playing, 0);
    EXPECT_FALSE(TurnOrder::checkGameEnd());
    startSideTurn(0);
    EXPECT_EQ(g.gameEndDue, 0);
    EXPECT_EQ(g.gameOver, 0);
    EXPECT_FALSE(called("openGameOverScreen"));
}

// The first label gives the outcome, the second its detail. A second side still in play turns "Won
// alone." into "Won together.". Limit kind 1 counts tens of minutes, so a value of 3 reads 30;
// kind 0 counts turns, with a singular form for one.
TEST_F(GameEnd, TheDialogSaysVictoryDefeatOrTheLimitWithItsMinutesOrTurns) {
    struct Case {
        const char* what;
        std::vector<int> out;
        int limitKind, limitValue, turn;
        bool limit;
        const char *first, *second;
    } const cases[] = {
        {"won alone", {1, 2}, 0, 0, 5, false, "Victory!", "Won alone."},
        {"won with a side at peace", {2}, 0, 0, 5, false, "Victory!", "Won together."},
        {"lost", {0}, 0, 0, 5, false, "Defeat", "Your realm has fallen."},
        {"a time limit of 3 tens of minutes", {}, 1, 3, 5, true, "Limit reached.", "After 30 minutes."},
        {"the last turn passed after one turn", {}, 0, 1, 2, true, "Limit reached.", "After 1 turn."},
        {"the last turn passed after six turns", {}, 0, 6, 7, true, "Limit reached.", "After 6 turns."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildSides({{kHumanControl}, {kComputerControl}, {kComputerControl}});
        for (int s : c.out) g.Side[s].playing = 0;
        g.gameLimitKind = int16_t(c.limitKind);
        g.gameLimitValue = int16_t(c.limitValue);
        // When side 0 has fallen, the turn belongs to side 1. No human is then in play, so the
        // check still ends the game and the dialog reports a defeat.
        current(g.Side[0].playing ? 0 : 1);
        gTurnOrder.turn = int16_t(c.turn);
        // A time limit has passed once the checked time, 2000, is beyond the end time, 1000. A
        // turn limit has passed once the turn is above lastTurn, as with 7 against 6.
        if (c.limit && c.limitKind == 1) {
            gTurnOrder.checkTime = 2000;
            gTurnOrder.endTime = 1000;
        } else if (c.limit) {
            gTurnOrder.lastTurn = int16_t(c.turn - 1);
        }
        checkGameEnd();
        ASSERT_EQ(g.gameOver, 1);
        EXPECT_EQ(gameEndFlags().limitReached, c.limit);
        const GameOverLabels l = gameOverLabels();
        EXPECT_EQ(l.first, c.first);
        EXPECT_EQ(l.second, c.second);
    }
}

// Only the first of several equal rows gets a number; the others get 0, and the next different row
// is numbered by its position. Gold of 200, 500 and 500 therefore gives sides 1, 2, 0 with places
// 1, 0, 3. Equal rows keep their side order.
TEST_F(GameEnd, EqualKeysShareAPlaceByTheGoalKindsKeyAndKindsAboveThreeKeepTheSideOrder) {
    auto rows = [](std::vector<long> gold) {
        std::vector<RankingRow> out;
        for (size_t i = 0; i < gold.size(); ++i) {
            RankingRow r;
            r.side = int(i);
            r.gold = gold[i];
            // Cities fall and power rises with the side number, so the resulting order reveals
            // which key was used even when all gold is equal.
            r.cities = int(gold.size() - i);
            r.power = int(i) * 10;
            out.push_back(r);
        }
        return out;
    };
    struct Case {
        int goalKind;
        std::vector<long> gold;
        std::vector<int> sides, places;
    } const cases[] = {
        {3, {200, 500, 500}, {1, 2, 0}, {1, 0, 3}}, {3, {500, 500, 200}, {0, 1, 2}, {1, 0, 3}},
        {1, {0, 0, 0}, {0, 1, 2}, {1, 2, 3}},        // by cities: 3, 2, 1
        {0, {0, 0, 0}, {2, 1, 0}, {1, 2, 3}},        // by power: 0, 10, 20
        {4, {200, 500, 500}, {0, 1, 2}, {1, 2, 3}},  // side order, every row numbered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goalKind);
        std::vector<RankingRow> r = rows(c.gold);
        orderRanking(r, c.goalKind);
        std::vector<int> sides, places;
        for (const RankingRow& row : r) {
            sides.push_back(row.side);
            places.push_back(row.place);
        }
        EXPECT_EQ(sides, c.sides);
        EXPECT_EQ(places, c.places);
    }
}

// Side 3 is out of play and must not be listed. Scenario kind 3 ranks by gold, so sides 0 and 1
// tie at 500: side 1 follows with place 0, and side 2 takes place 3.
TEST_F(GameEnd, TheRankingListsTheSidesInPlayWithTheirGold) {
    buildSides({{kHumanControl}, {kComputerControl}, {kComputerControl}, {kComputerControl}});
    g.Side[3].playing = 0;
    g.scenarioKind = 3;
    g.Side[0].gold = 500;
    g.Side[1].gold = 500;
    g.Side[2].gold = 200;
    const std::vector<RankingRow> r = rankSides();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].side, 0);
    EXPECT_EQ(r[1].place, 0);
    EXPECT_EQ(r[2].place, 3);
    EXPECT_EQ(r[2].gold, 200);
    EXPECT_EQ(r[0].cities, 1);
}

// A network game or a reached limit leads to the menu before anything else is considered, even
// though the human has lost in both rows. Next comes the campaign, which gets 5 for a win or 6 for
// a loss. Any other game locks the map, and a loss there also asks whether to abandon the game.
TEST_F(GameEnd, TheButtonLeadsToTheMenuTheCampaignOrTheLockedMap) {
    struct Case {
        const char* what;
        int players;
        bool campaign, limit, humanOut;
        bool menu, ready, locked, abandon;
        int campaignResult;  // -1 none
    } const cases[] = {
        {"network", 2, false, false, false, true, true, false, false, -1},
        {"limit", 1, false, true, false, true, false, false, false, -1},
        {"campaign won", 1, true, false, false, false, false, false, false, 5},
        {"campaign lost", 1, true, false, true, false, false, false, false, 6},
        {"scenario won", 1, false, false, false, false, false, true, false, -1},
        {"scenario lost", 1, false, false, true, false, false, true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildSides({{kHumanControl}, {kComputerControl}});
        network(1, 0);
        gSaveHeader.gameType = c.campaign ? kGameCampaign : kGameLocal;
        g.Side[c.humanOut ? 0 : 1].playing = 0;
        current(c.humanOut ? 1 : 0);
        gTurnOrder.turn = 1;
        if (c.limit) gTurnOrder.lastTurn = 0;
        checkGameEnd();
        ASSERT_EQ(g.gameOver, 1);
        // The game was ended as a one-machine game; the player count rises only now, so that just
        // the button's handling sees a network. It goes back to one straight after the call.
        network(c.players, 0);
        // Ending the game sends messages and makes calls of its own, so the records are emptied
        // here and the lock released. What the checks find then comes from closeGameOver().
        g_sent.clear();
        presentation.calls.clear();
        presentation.campaignResults.clear();
        TurnOrder::setLocked(0);
        closeGameOver();
        network(1, 0);
        EXPECT_EQ(sent(306), c.menu);
        EXPECT_EQ(sent(367), c.ready);
        EXPECT_EQ(TurnOrder::isLocked(), c.locked);
        EXPECT_EQ(called("askAbandonGame"), c.abandon);
        // Compares the whole list, so a result reported in a game outside the campaign, or
        // reported twice, fails too.
        EXPECT_EQ(presentation.campaignResults,
                  c.campaignResult < 0 ? std::vector<int>{} : std::vector<int>{c.campaignResult});
    }
}

// The file lists the human players with their addresses, then the limit text, then the ranking as
// power, cities and gold. North and South tie at 300 gold, so South's line has no number and West
// is third. South has no player and shows the computer's label instead.
TEST_F(GameEnd, AnEmailGameAtItsLimitWritesTheResultsOnceAndSaysSo) {
    buildSides({{kHumanControl}, {kComputerControl}, {kHumanControl}});
    // This bit marks an e-mail game; the next test clears it to show that a limit alone writes no
    // file.
    g.Options.byte[3] = 0x01;
    g.scenarioKind = 3;
    g.Side[0].gold = 300;
    g.Side[1].gold = 300;
    g.Side[2].gold = 100;
    rec::setName(g.Side[0].name, "North");
    rec::setName(g.Side[1].name, "South");
    rec::setName(g.Side[2].name, "West");
    rec::setName(g.EmailGame.playerName[0], "Ann");
    rec::setName(g.EmailGame.address[0], "ann@example.org");
    // A player line longer than 80 characters is cut there.
    const std::string longName(31, 'n'), longAddress(63, 'w');
    rec::setName(g.EmailGame.playerName[2], longName.c_str());
    // The line holds 2 spaces, 31 letters of name, a space and a bracket, then the address: 2 + 31
    // + 2 + 45 = 80. So 45 of the 63 address characters remain and the closing bracket is lost.
    rec::setName(g.EmailGame.address[2], longAddress.c_str());
    g.gameLimitKind = 0;
    g.gameLimitValue = 4;
    current(0);
    gTurnOrder.lastTurn = 4;
    gTurnOrder.turn = 5;
    checkGameEnd();
    ASSERT_EQ(g.gameOver, 1);
    ASSERT_EQ(presentation.notices.size(), 1u);
    EXPECT_EQ(presentation.notices[0].text, "RESULTS.TXT");
    const std::string golden =
        "Final results\r\nRanked by goal.\r\nPlayers:\r\n\r\n"
        "  Ann <ann@example.org>\r\n"
        "  " +
        longName + " <" + std::string(45, 'w') +
        "\r\n"
        "\r\n\r\n"
        "After 4 turns.\r\n\r\n"
        "1. North (Ann): " +
        std::to_string(gTally.power[0]) +
        ", 1, 300\r\n"
        "   South (computer): " +
        std::to_string(gTally.power[1]) +
        ", 1, 300\r\n"
        "3. West (" +
        longName + "): " + std::to_string(gTally.power[2]) +
        ", 1, 100\r\n"
        "\r\n";
    EXPECT_EQ(testenv::readFile("RESULTS.TXT"), golden);
    // Drawn again (or written again) the file stays as the game's end left it.
    testenv::writeFile("RESULTS.TXT", "kept");
    // Once written, the results must survive further calls: this one returns false and leaves the
    // replaced content alone.
    EXPECT_FALSE(writeFinalStatistics(rankSides()));
    EXPECT_EQ(testenv::readFile("RESULTS.TXT"), "kept");
}

// Both conditions are needed. The first case is an e-mail game that ends by elimination, the
// second reaches its limit outside e-mail play; side 1 is out in both, and neither may write the
// file or show a notice.
TEST_F(GameEnd, NoStatisticsFileWithoutTheLimitNorOutsideAnEmailGame) {
    struct Case {
        bool email, limit;
    } const cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        buildSides({{kHumanControl}, {kComputerControl}});
        g.Options.byte[3] = c.email ? 0x01 : 0x00;
        g.Side[1].playing = 0;
        current(0);
        gTurnOrder.turn = 1;
        if (c.limit) gTurnOrder.lastTurn = 0;
        presentation.notices.clear();
        checkGameEnd();
        ASSERT_EQ(g.gameOver, 1);
        EXPECT_FALSE(std::filesystem::exists("RESULTS.TXT"));
        EXPECT_TRUE(presentation.notices.empty());
        // Clears what the first ending left behind, so the second case is judged on its own.
        resetGameEnd();
    }
}

// A value of 1 makes the side human and marks its cities, 0 sets its control to 2 and clears the
// marks. The second city shows that all the side's cities follow, not just the first.
TEST_F(GameEnd, SideControllerHandsASideAndItsCitiesToAPlayerOrBack) {
    buildSides({{kComputerControl}, {kComputerControl}});
    const int second = addCity(10, 8, 0);
    sendSideController(0, 1);
    EXPECT_EQ(g.Side[0].control, kControlHuman);
    EXPECT_EQ(g.City[0].extra218[3], 1);
    EXPECT_EQ(g.City[second].extra218[3], 1);
    EXPECT_EQ(g.City[1].extra218[3], 0) << "another side's city";
    sendSideController(0, 0);
    EXPECT_EQ(g.Side[0].control, 2);
    EXPECT_EQ(g.City[second].extra218[3], 0);
}

}  // namespace
