// Surrender: the scenario's RESIGN.TXT read into the conditions, the offer's
// accept sending Surrender (411) to the sides at war with the winner, what
// Surrender does and refuses, and the offer coming once a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/rules/surrender_conditions.h"
#include "game/rules/surrender_offer.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_calls.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kComputerControl;
using testenv::kHumanControl;

std::vector<std::vector<int>> g_surrenders;  // (leaving, receiving) of each 411 sent
// Stands in for the session's receiver: it notes a 411's two sides, read from payload offsets 0
// and 2, then passes every message on. A surrender therefore still takes effect in the world,
// which is why tests that send several must build the sides again.
int recordAndDispatch(MsgRecord* m) {
    if (m->id == 411) g_surrenders.push_back({int(tavr::getU16(m->payload)), int(tavr::getU16(m->payload + 2))});
    return dispatchGameMessage(m);
}

class Surrender : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        // Rows 288 and 289 become the default offer and refusal, the texts the first test expects
        // when a file gives none of its own.
        std::vector<std::vector<std::string>> t(332);
        t[288] = {"Will you take our surrender?"};
        t[289] = {"Then war it is."};
        t[326] = {"The turn is over.", "Waiting for the other players..."};
        testenv::writeFile("TAVRTEXT.TEX", testenv::tableFile(t));
        xTextTable.xFree();
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
        g_surrenders.clear();
        // Set after the base class has set up and before any test sends, so that each 411 is seen
        // on its way to the game.
        xNetSession.receive = recordAndDispatch;
        build();
    }
    // Three sides with their cities named; side 3 is present but out.
    static void build() {
        buildSides({{kHumanControl}, {kComputerControl}, {kComputerControl}, {kComputerControl}});
        // Its name and city stay in the tables, which lets the tests show that "Crimson" is passed
        // over as a side and that side 3 can neither give nor take a surrender.
        g.Side[3].playing = 0;
        const char* sides[] = {"Ivory", "Amber", "Ember", "Crimson"};
        const char* cities[] = {"Oakhold", "Ashford", "Brenn", "Dunmere"};
        for (int s = 0; s < 4; ++s) {
            rec::setName(g.Side[s].name, sides[s]);
            rec::setName(g.City[s].name, cities[s]);
        }
    }
    void TearDown() override {
        // The campaign name outlives the world of a single test, so it is cleared here, or the
        // campaign test would send later ones to its own folder.
        setCampaignName("");
        TurnWorld::TearDown();
    }
    static void resign(const std::string& text) { writeScenarioFile("RESIGN.TXT", text); }
    // Only the first n entries count as the list; what lies beyond the count is not compared.
    static std::vector<int> listOf(const int16_t* list, int n) { return std::vector<int>(list, list + n); }
};

TEST_F(Surrender, TheFileSetsTheRuleTheListsAndTheTextsOverTheDefaults) {
    const std::string longLine(300, 'x');
    std::string nine;
    // Nine lines are one more than the eight a list can hold, so the case fails both if repeats
    // are kept and if they use up places.
    for (int i = 0; i < 9; ++i) nine += "brenn\n";
    struct Case {
        const char* what;
        std::string file;  // empty: no file
        int rule;
        std::vector<int> sides, cities;
        std::string offer, refusal;
    } const cases[] = {
        {"no file", "", 1, {}, {}, "Will you take our surrender?", "Then war it is."},
        {"no [OPTION]: the other sections are not read",
         "[SIDES]\nAmber\n[CITIES]\nBrenn\n[RESIGNOFFER]\nYield!\n",
         1,
         {},
         {},
         "Will you take our surrender?",
         "Then war it is."},
        {"every section, words in any case",
         "[option]\nPowerful\n[SIDES]\nember\nAMBER\n[CITIES]\nbrenn\n"
         "[RESIGNOFFER]\nWe yield\nour towns.\n\nNot this.\n[RESIGNREFUSE]\nSo be it.\n[OTHER]\n",
         2,
         {2, 1},
         {2},
         "We yield our towns. ",
         "So be it. "},
        {"an unknown rule word",
         "[OPTION]\nSurrenderall\n",
         1,
         {},
         {},
         "Will you take our surrender?",
         "Then war it is."},
        {"THANEGAR2 and DOMINATION",
         "[OPTION]\nthanegar2\n",
         4,
         {},
         {},
         "Will you take our surrender?",
         "Then war it is."},
        {"absent and out-of-play names are passed over",
         "[OPTION]\nDOMINATION\n[SIDES]\nCrimson\nNobody\n"
         "[CITIES]\nNowhere\nOakhold\n",
         0,
         {},
         {0},
         "Will you take our surrender?",
         "Then war it is."},
        {"a name repeated is kept once",
         "[OPTION]\nOVERWHELMING\n[CITIES]\n" + nine,
         3,
         {},
         {2},
         "Will you take our surrender?",
         "Then war it is."},
        {"an over-long line is read bounded and the text cut at 255",
         "[OPTION]\nDIPLOMATIC\n[RESIGNOFFER]\n" + longLine + "\nmore\n",
         1,
         {},
         {},
         std::string(255, 'x'),
         "Then war it is."},
    };
    // Each case starts from what the one before left in g.surrender. The case after "every
    // section" expects empty lists where that one left {2, 1} and {2}, so loading has to reset
    // everything before it reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the previous case's file would still be there for a case that wants none.
        std::filesystem::remove(std::string(testenv::kScenarioDir) + "RESIGN.TXT");
        if (!c.file.empty()) resign(c.file);
        // No rule word gives 9, so a load that failed to write the default rule 1 would show.
        g.surrender.rule = 9;
        loadSurrenderConditions();
        const SurrenderConditions& s = g.surrender;
        EXPECT_EQ(s.rule, c.rule);
        EXPECT_EQ(listOf(s.side, s.sideCount), c.sides);
        EXPECT_EQ(listOf(s.city, s.cityCount), c.cities);
        // Each line of a text is followed by a space and a blank line ends it: "We yield" and "our
        // towns." become "We yield our towns. ", and "Not this." is left out. The 300-character
        // line fills all 255 places, so neither its space nor "more" gets in.
        EXPECT_EQ(std::string(s.offerText), c.offer);
        EXPECT_EQ(std::string(s.refusalText), c.refusal);
    }
}

TEST_F(Surrender, EightMatchesAreKeptAtMost) {
    // Cities are matched by name, so the eight added ones, 4 to 11, need names of their own; with
    // the four from the fixture the file lists twelve.
    for (int c = 4; c < 12; ++c) rec::setName(g.City[addCity(c, 8, 1)].name, ("Town" + std::to_string(c)).c_str());
    std::string file = "[OPTION]\nDIPLOMATIC\n[CITIES]\n";
    for (int c = 0; c < 12; ++c) file += std::string(g.City[c].name) + "\n";
    resign(file);
    loadSurrenderConditions();
    EXPECT_EQ(g.surrender.cityCount, 8);
    // The first eight in file order are kept and the last four dropped.
    EXPECT_EQ(listOf(g.surrender.city, 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Surrender, ACampaignReadsItsScenarioNumbersFileFirst) {
    ASSERT_TRUE(setCampaignName("Saga"));
    std::filesystem::create_directories("CAMPAIGN/Saga");
    // The two files name different rules, POWERFUL for 2 and OVERWHELMING for 3, so the rule alone
    // tells which one was read.
    testenv::writeFile("CAMPAIGN/Saga/RESIGN2.TXT", "[OPTION]\nPOWERFUL\n");
    resign("[OPTION]\nOVERWHELMING\n");
    g.campaignFlag = 1;
    g.campaignScenario = 2;
    loadSurrenderConditions();
    EXPECT_EQ(g.surrender.rule, 2);
    g.campaignScenario = 3;
    loadSurrenderConditions();
    EXPECT_EQ(g.surrender.rule, 3) << "no file of its number: the scenario's";
}

// The state that counts is the other side's towards side 0, the side whose turn it is: 0 is peace
// and 2 is war. Side 3 is out of play and gets no message in any case.
TEST_F(Surrender, AcceptingSendsOneSurrenderPerSideNotAtPeaceAndNoneWhenAllAreAtPeace) {
    struct Case {
        const char* what;
        int stateOf1, stateOf2;
        std::vector<std::vector<int>> sent;
    } const cases[] = {
        {"both at war", 2, 2, {{1, 0}, {2, 0}}},
        {"one at peace", 0, 2, {{2, 0}}},
        {"both at peace", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The surrenders of the first case were carried out and took sides 1 and 2 out of play, so
        // without building again the second case would have no side left to send for.
        build();
        TurnOrder::reset();
        gTurnOrder.currentSide = 0;
        g.Diplomacy[1].state[0] = uint8_t(c.stateOf1);
        g.Diplomacy[2].state[0] = uint8_t(c.stateOf2);
        g.surrenderAccepted = 0;
        g_surrenders.clear();
        acceptSurrenderOffer();
        EXPECT_EQ(g_surrenders, c.sent);
        // Set even when both sides are at peace and nothing was sent, so it marks the answer given
        // and not a surrender made.
        EXPECT_EQ(g.surrenderAccepted, 1);
    }
}

TEST_F(Surrender, SurrenderHandsOverTheCitiesDeletesTheArmiesAndTakesTheSideOut) {
    const int army = addArmy(1, 10, 5);
    const int keep = addArmy(2, 11, 5);
    const int razed = addCity(20, 8, 1);
    // Status 0 marks the city as razed while side 1 still owns it, which tells it apart from
    // City[1], the one that must change hands.
    g.City[razed].status = 0;
    sendSurrender(1, 0);
    EXPECT_EQ(g.Side[1].playing, 0);
    EXPECT_EQ(g.City[1].owner, 0);
    EXPECT_EQ(g.City[razed].owner, 1) << "a razed city stays as it was";
    EXPECT_FALSE(armyInUse(army));
    EXPECT_TRUE(armyInUse(keep));
}

TEST_F(Surrender, SurrenderIsRefusedBetweenTheSameSideToASideOutAndOverTheNetwork) {
    struct Case {
        const char* what;
        int leaving, receiving, players;
    } const cases[] = {
        {"the same side", 1, 1, 1},
        {"to a side out of play", 1, 3, 1},
        {"from a side out of play", 3, 0, 1},
        {"over the network", 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two players make it a network game, where the surrender must be refused although the
        // sides 1 and 0 would otherwise do. The count goes back to 1 straight after the call, so
        // the next case is refused for its own reason.
        xNetSession.playerCount = int16_t(c.players);
        msgSurrender(c.leaving, c.receiving);
        xNetSession.playerCount = 1;
        // Side 1 and its city are checked in all four cases, also where side 3 is the one leaving,
        // since a refusal must change nothing for anyone.
        EXPECT_EQ(g.Side[1].playing, 1);
        EXPECT_EQ(g.City[1].owner, 1);
    }
}

TEST_F(Surrender, TheOfferComesOnceAGame) {
    // Side 0 holds every city but the others' last ones; rule 1 asks for
    // half of them.
    for (int c = 0; c < 8; ++c) addCity(4 + c, 9, 0);
    // Side 0 now holds nine of the twelve cities, well over the half that rule 1 asks for.
    g.Diplomacy[0].state[1] = g.Diplomacy[0].state[2] = 0;
    loadSurrenderConditions();
    // Collects the names of the calls the turn makes, so that opening the offer screen can be
    // counted without showing it.
    std::vector<std::string> log;
    gTurnCalls.log = &log;
    gTurnCalls.holdScreens = true;
    TurnOrder::reset();
    TurnOrder::advance();
    // The check only marks the offer as pending; the start of side 0's turn opens the screen,
    // clears that mark and sets the shown one.
    checkSurrenderConditions();
    ASSERT_EQ(g.surrenderPending, 1);
    startSideTurn(0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "openSurrenderOfferScreen"), 1);
    EXPECT_EQ(g.surrenderPending, 0);
    EXPECT_EQ(g.surrenderShown, 1);
    // The cities are as they were and the condition still holds, so only the shown mark can keep
    // the offer from becoming pending again.
    checkSurrenderConditions();
    EXPECT_EQ(g.surrenderPending, 0) << "shown once: not offered again";
    gTurnCalls = TurnCallControl{};
}

}  // namespace
