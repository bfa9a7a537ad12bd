// The repair of a machine whose tables differ from the host's: the host
// sends its nine tables in pieces of at most 256 bytes (an empty table as
// one piece of length 0), then the rest of its shared game record, a
// target stages them and puts them in place only
// at TransferEnd, when every table came whole and the record they make
// passes a load's checks; a hostile or broken transfer changes nothing, a
// machine not named ignores the pieces, and the host's leaving drops a
// repair under way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/platform/clock.h"
#include "engine/core/timer.h"
#include "game/rules/dispatch.h"
#include "game/rules/game_stop.h"
#include "game/rules/message_check.h"
#include "game/rules/state_check.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_wait.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/machine_context.h"
#include "game/state/save_header.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kHumanControl;
using testenv::sentIds;

struct Piece {
    int kind, length, count;
    std::vector<uint8_t> data;
};
std::vector<Piece> g_pieces;

// Keeps the pieces (473) too.
int recordAndDispatch(MsgRecord* m) {
    if (m->id == 473)
        g_pieces.push_back(Piece{int16_t(tavr::getU16(m->payload)), int16_t(tavr::getU16(m->payload + 2)),
                                 int16_t(tavr::getU16(m->payload + 4)),
                                 std::vector<uint8_t>(m->payload + 6, m->payload + 262)});
    return testenv::recordSentAndDispatch(m);
}

class StateRepair : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        registerMessageHandlers();
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}});
        hostOfThree(recordAndDispatch);
        // A turn under way: its order and the next turn's.
        TurnOrder::orderSidesInPlay();
        TurnOrder::adoptNextOrder();
        g_pieces.clear();
        presentation.mainOpen = true;
        resetStateCheck();
    }
    void TearDown() override {
        leaveNetworkGame();
        resetStateCheck();
        TurnWorld::TearDown();
    }

    // The pieces the host sends for its g when player 1 differs.
    std::vector<Piece> hostPieces() {
        xNetSession.ownIndex = 0;
        g_pieces.clear();
        const int16_t target = 1;
        msgTransferBlock(1, &target);
        resetStateCheck();
        return g_pieces;
    }
    // Player 1 receives `pieces` and the end.
    void receiveAsTarget(const std::vector<Piece>& pieces) {
        xNetSession.ownIndex = 1;
        const int16_t target = 1;
        msgTransferBlock(1, &target);
        ASSERT_TRUE(isTransferTarget());
        for (const Piece& p : pieces) msgTransferData(p.kind, p.length, p.count, p.data.data());
        msgTransferEnd();
    }
};

TEST_F(StateRepair, TheHostSendsEveryTableInPiecesOfAtMost256Bytes) {
    g.nCity = 3;      // 666 bytes: 256, 256, 154
    g.nItem = 0;      // an empty table: one piece of length 0
    g.nSite = 2;      // 300 bytes: 256 and 44
    const std::vector<Piece> pieces = hostPieces();
    ASSERT_FALSE(pieces.empty());
    std::vector<int> kinds;
    for (const Piece& p : pieces)
        if (kinds.empty() || kinds.back() != p.kind) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11}))
        << "each table once, in order, then the game's other shared values, the next turn's order, the "
           "squares of the cities, ruins and sites, what was explored, and where the turn stands";
    auto lengths = [&](int kind) {
        std::vector<int> out;
        for (const Piece& p : pieces)
            if (p.kind == kind) out.push_back(p.length);
        return out;
    };
    EXPECT_EQ(lengths(1), (std::vector<int>{256, 256, 154}));
    EXPECT_EQ(lengths(4), (std::vector<int>{256, 44}));
    EXPECT_EQ(lengths(7), (std::vector<int>{0}));
    EXPECT_EQ(lengths(3), (std::vector<int>{128}));
    for (const Piece& p : pieces)
        if (p.kind == 1) {
            EXPECT_EQ(p.count, 3);
        }
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 472), 1) << "the end follows the pieces";
}

// Every piece a host sends passes the message's own checks on the way in:
// a kind or a count past them would be dropped by every receiver before the
// repair saw it (the turn's place and the map's squares among them).
TEST_F(StateRepair, EveryPieceTheHostSendsPassesTheMessagesChecks) {
    g.nCity = 3;
    const std::vector<Piece> pieces = hostPieces();
    const msgcat::Row* row = msgcat::findRow(473);
    ASSERT_NE(row, nullptr);
    std::vector<int> kinds;
    for (const Piece& p : pieces) {
        uint8_t payload[262] = {};
        tavr::putU16(payload, uint16_t(p.kind));
        tavr::putU16(payload + 2, uint16_t(p.length));
        tavr::putU16(payload + 4, uint16_t(p.count));
        std::memcpy(payload + 6, p.data.data(), std::min<size_t>(p.data.size(), 256));
        const char* why = msgcat::checkMessage(*row, payload, int(sizeof payload), 0, 3);
        EXPECT_EQ(why, nullptr) << "kind " << p.kind << ": " << (why ? why : "");
        if (kinds.empty() || kinds.back() != p.kind) kinds.push_back(p.kind);
    }
    EXPECT_EQ(kinds.size(), 14u) << "every kind went out";
}

TEST_F(StateRepair, ATargetTakesAllNineTablesAndEndsWithTheHostsChecksum) {
    auto host = std::make_unique<GameRecord>();
    g.nItem = 0;
    g.Side[2].gold = 500;
    std::memcpy(host.get(), &g, sizeof g);
    const uint32_t hostSum = computeStateChecksum();
    const std::vector<Piece> pieces = hostPieces();
    // This machine drifted in its cities and its gold, and holds an item
    // the host does not.
    g.City[0].income = uint8_t(g.City[0].income + 1);
    g.Side[2].gold = 501;
    g.nItem = 1;
    ASSERT_NE(computeStateChecksum(), hostSum);
    receiveAsTarget(pieces);
    EXPECT_TRUE(lastTransferApplied());
    EXPECT_EQ(computeStateChecksum(), hostSum);
    EXPECT_EQ(g.Side[2].gold, 500);
    EXPECT_EQ(g.nItem, 0) << "an empty table sets the count to 0";
    EXPECT_FALSE(isTransferTarget()) << "the end closes the repair";
    EXPECT_EQ(presentation.transferScreens, 2) << "the popup opens on the host and on the target";
}

// A repair carries, after the nine tables, the rest of the host's game
// record but what each machine holds for itself: a machine whose checksum
// agrees with the host's while a turn of the computer reached it in part
// (an army's moves left, the counter of the ruins a step may teach, gold
// promised between sides) holds the host's record whole afterwards, its
// digest the host's, its own view kept. From a host that sends the tables
// alone, the rest stays as it was.
TEST_F(StateRepair, ATargetTakesTheGamesOtherSharedValuesAndKeepsItsOwn) {
    // An army of side 1 on the map.
    g.nArmy = 2;
    g.Army[1] = ArmyRecord{};
    g.Army[1].x = 2;
    g.Army[1].y = 3;
    g.Army[1].destX = g.Army[1].destY = -1;
    g.Army[1].originCity = g.Army[1].transitCity = 255;
    g.Army[1].kind = uint16_t(1 << 5 | 2 << 9);
    g.Army[1].use = uint16_t(1 << 14 | 12);
    g.Army[1].moves = uint16_t((g.Army[1].moves & 0x80FF) | (9 << 8));
    g.sideReserve[0] = 7;
    g.pendingGold[1][2] = 30;
    g.viewingSide = 0;
    // Side 0 is the computer's; side 2's player left after its human turn:
    // the computer has it and does not play it again this turn, and it
    // keeps its place among the humans of this turn's order.
    g.Side[0].control = testenv::kComputerControl;
    g.Side[2].control = testenv::kComputerControl;
    gMachine.playedAsHuman = 1u << 2;
    const int16_t hostNext[8] = {1, 0, 2, -1, -1, -1, -1, -1};
    std::memcpy(gTurnOrder.nextOrder, hostNext, sizeof hostNext);
    gTurnOrder.nextCount = 3;
    const int16_t hostOrder[8] = {1, 2, 0, -1, -1, -1, -1, -1};
    std::memcpy(gTurnOrder.order, hostOrder, sizeof hostOrder);
    gTurnOrder.count = 3;
    xSetDiceState(DiceState{0x1234, false});
    rebuildMapOwnership();  // the host's marks of who stands where
    const uint32_t hostSum = computeStateChecksum();
    const uint64_t hostDigest = computeStateDigest();
    const std::vector<Piece> pieces = hostPieces();
    auto drift = [] {
        g.Army[1].moves = uint16_t((g.Army[1].moves & 0x80FF) | (5 << 8));
        g.sideReserve[0] = 3;
        g.pendingGold[1][2] = 0;
        g.viewingSide = 1;
        for (int i = 0; i < 3; ++i) gTurnOrder.nextOrder[i] = int16_t(i);
        // The leave came here before this machine's TurnStart.
        gMachine.playedAsHuman = 0;
        gMachine.handedOverThisTurn = 1u << 2;
        // This turn's order (the leave applied before the turn's change
        // here, its side among the computer's) and the dice.
        const int16_t order[3] = {1, 0, 2};
        std::copy(order, order + 3, gTurnOrder.order);
        xSetDiceState(DiceState{0x4321, false});
    };
    drift();
    ASSERT_EQ(computeStateChecksum(), hostSum) << "the checksum does not see these";
    ASSERT_NE(computeStateDigest(), hostDigest);
    receiveAsTarget(pieces);
    EXPECT_TRUE(lastTransferApplied());
    EXPECT_EQ(g.Army[1].moves >> 8 & 0x7F, 9);
    EXPECT_EQ(int(g.sideReserve[0]), 7);
    EXPECT_EQ(int(g.pendingGold[1][2]), 30);
    EXPECT_EQ(int(g.viewingSide), 1) << "this machine's own view stays";
    EXPECT_EQ(int(gTurnOrder.nextOrder[0]), 1) << "the next turn's order";
    EXPECT_EQ(int(gMachine.playedAsHuman), 1 << 2) << "the sides played this turn";
    EXPECT_EQ(int(gTurnOrder.order[1]), 2) << "this turn's order";
    EXPECT_EQ(xGetDiceState().seed, 0x1234u) << "the dice";
    EXPECT_EQ(computeStateDigest(), hostDigest);
    EXPECT_FALSE(stateApartAfterRepair());

    std::vector<Piece> tablesAlone;
    for (const Piece& p : pieces)
        if (p.kind < 9) tablesAlone.push_back(p);
    resetStateCheck();
    drift();
    receiveAsTarget(tablesAlone);
    EXPECT_TRUE(lastTransferApplied());
    EXPECT_EQ(g.Army[1].moves >> 8 & 0x7F, 9) << "the armies are a table";
    EXPECT_EQ(int(g.sideReserve[0]), 3);
    EXPECT_EQ(int(g.pendingGold[1][2]), 0);
    EXPECT_EQ(int(gTurnOrder.nextOrder[0]), 0);
}

TEST_F(StateRepair, ABrokenOrHostileTransferChangesNothing) {
    const std::vector<Piece> good = hostPieces();
    auto without = [&](int kind) {
        std::vector<Piece> out;
        for (const Piece& p : good)
            if (p.kind != kind) out.push_back(p);
        return out;
    };
    // A place in the turn no host that plays by it sends stops the game
    // besides.
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        bool stops = false;
    };
    std::vector<Case> cases;
    cases.push_back({"a table missing", without(6)});
    {
        // The game's other values cut short by their last piece.
        std::vector<Piece> p = good;
        for (size_t i = p.size(); i-- > 0;)
            if (p[i].kind == 9) {
                p.erase(p.begin() + long(i));
                break;
            }
        cases.push_back({"the other values cut short", p});
    }
    {
        // The city count past the capacity, with only the host's bytes:
        // cut to the capacity, the table does not come whole.
        std::vector<Piece> p = good;
        for (Piece& q : p)
            if (q.kind == 1) q.count = 1000;
        cases.push_back({"a count past the capacity", p});
    }
    {
        // A city owned by side 40.
        std::vector<Piece> p = good;
        for (Piece& q : p)
            if (q.kind == 1) {
                q.data[offsetof(CityRecord, owner)] = 40;
                break;
            }
        cases.push_back({"a bad owner index", p});
    }
    {
        // The next turn's order naming side 9.
        std::vector<Piece> p = good;
        for (Piece& q : p)
            if (q.kind == 10) q.data[0] = 9;
        cases.push_back({"a side past the sides in the next turn's order", p, true});
    }
    // The map's squares: each city, ruin and site square must be one of its
    // feature with an owner that is a side or none, and the explored runs
    // must cover the map exactly.
    auto spoiled = [&](const char* what, int kind, const std::function<void(Piece&)>& spoil) {
        std::vector<Piece> p = good;
        for (Piece& q : p)
            if (q.kind == kind) {
                spoil(q);
                break;
            }
        cases.push_back({what, p});
    };
    spoiled("a city's square that is no city", 12, [](Piece& q) { q.data[3] = uint8_t(q.data[3] & ~7); });
    spoiled("a square owned by side 12", 12, [](Piece& q) { q.data[1] = uint8_t((q.data[1] & ~0x3C) | 12 << 2); });
    spoiled("a square more than the cities, ruins and sites", 12, [](Piece& q) { ++q.count; });
    spoiled("a city's square of terrain 22, one past the table", 12,
            [](Piece& q) { q.data[0] = uint8_t((q.data[0] & ~31) | 22); });
    spoiled("a city's square of terrain 31", 12, [](Piece& q) { q.data[0] = uint8_t(q.data[0] | 31); });
    spoiled("explored runs past the map's end", 13, [](Piece& q) { ++q.data[0]; });
    spoiled("an explored run of no squares", 13, [](Piece& q) { q.data[0] = q.data[1] = 0; });
    spoiled("squares owned by side 12", 13, [](Piece& q) { q.data[3] = uint8_t((q.data[3] & ~15) | 12); });
    // A host whose record every index of which fits, but which the rules
    // cannot play: its pieces, its own record as it was afterwards.
    auto hostile = [&](const char* what, const std::function<void()>& spoil, bool stops = false) {
        auto kept = std::make_unique<GameRecord>();
        std::memcpy(kept.get(), &g, sizeof g);
        const TurnOrderRecord order = gTurnOrder;
        const uint8_t played = gMachine.playedAsHuman;
        spoil();
        cases.push_back({what, hostPieces(), stops});
        std::memcpy(&g, kept.get(), sizeof g);
        gTurnOrder = order;
        gMachine.playedAsHuman = played;
    };
    auto nextOrder = [](std::initializer_list<int> sides, int count) {
        for (int i = 0; i < 8; ++i) gTurnOrder.nextOrder[i] = -1;
        int i = 0;
        for (int s : sides) gTurnOrder.nextOrder[i++] = int16_t(s);
        gTurnOrder.nextCount = int16_t(count);
    };
    auto thisOrder = [](std::initializer_list<int> sides, int count) {
        for (int i = 0; i < 8; ++i) gTurnOrder.order[i] = -1;
        int i = 0;
        for (int s : sides) gTurnOrder.order[i++] = int16_t(s);
        gTurnOrder.count = int16_t(count);
    };
    hostile("eight empty entries in the next turn's order", [&] { nextOrder({}, 8); }, true);
    hostile("a side eight times in the next turn's order", [&] { nextOrder({2, 2, 2, 2, 2, 2, 2, 2}, 8); }, true);
    hostile("a side not present in the next turn's order", [&] { nextOrder({0, 1, 5}, 3); }, true);
    hostile("a side out of play in the next turn's order", [&] {
        g.Side[1].playing = 0;
        nextOrder({0, 1, 2}, 3);
    }, true);
    hostile("the next turn's order reversed", [&] { nextOrder({2, 1, 0}, 3); }, true);
    hostile("sides played this turn that are not present", [] { gMachine.playedAsHuman = 0xFF; });
    hostile("a side twice in this turn's order", [&] { thisOrder({1, 1}, 2); }, true);
    hostile("this turn's order empty", [&] { thisOrder({}, 0); }, true);
    hostile("this turn's order the host's side alone", [&] { thisOrder({0}, 1); }, true);
    hostile("this turn's order reversed", [&] { thisOrder({2, 1, 0}, 3); }, true);
    hostile("the most gold a word holds", [] { g.Side[2].gold = 2147483647; });
    hostile("a debt of a million", [] { g.Side[2].gold = -1000000; });
    hostile("a goal city past the cities", [] {
        g.scenarioKind = 4;
        g.goalCity = 30000;
    });
    hostile("a goal city held by a side not present", [] {
        g.scenarioKind = 4;
        g.goalCity = 0;
        g.goalHolder = 6;
    });
    const int kept[2] = {g.scenarioKind, g.goalCity};
    const TurnOrderRecord order = gTurnOrder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetStateCheck();
        gMachine.stoppedApart = false;
        g.Side[2].gold = 777;
        const uint32_t before = computeStateChecksum();
        receiveAsTarget(c.pieces);
        EXPECT_FALSE(lastTransferApplied());
        EXPECT_EQ(gameStoppedApart(), c.stops);
        EXPECT_EQ(computeStateChecksum(), before);
        EXPECT_EQ(g.Side[2].gold, 777);
        EXPECT_EQ(int(g.scenarioKind), kept[0]);
        EXPECT_EQ(int(g.goalCity), kept[1]);
        EXPECT_EQ(std::memcmp(&gTurnOrder, &order, sizeof order), 0) << "the turn order as it was";
        EXPECT_EQ(int(gMachine.playedAsHuman), 0);
    }
    // The same host's record as the rules play it is taken.
    resetStateCheck();
    gMachine.stoppedApart = false;
    receiveAsTarget(good);
    EXPECT_TRUE(lastTransferApplied());
    EXPECT_FALSE(gameStoppedApart());
}

// What a turn received in part leaves on the map and the tables do not make:
// a city's state on its square, what a side explored anywhere, a mark of who
// stands where that the host has not rebuilt yet. The target takes the
// host's squares and keeps its own view of them, and ends with the host's
// digest.
TEST_F(StateRepair, ATargetTakesTheHostsMapSquaresAndKeepsItsOwnView) {
    MapCell* city = mapCellAt(g.City[1].x + 1, g.City[1].y);
    MapCell* plain = mapCellAt(20, 9);
    ASSERT_TRUE(city && plain);
    city->setCityStatus(2);
    plain->explored = 0x05;
    plain->setOccupied(true);  // an army deleted there, the marks not rebuilt yet
    const std::vector<Piece> pieces = hostPieces();
    const uint64_t host = computeStateDigest();
    const MapCell hostCity = *city;

    city->setCityStatus(1);
    city->setVisible1(true);
    plain->explored = 0x01;
    receiveAsTarget(pieces);
    ASSERT_TRUE(lastTransferApplied());
    EXPECT_EQ(city->cityStatus(), 2);
    EXPECT_TRUE(city->visible1()) << "its own view";
    EXPECT_EQ(city->data, hostCity.data);
    EXPECT_EQ(plain->explored, 0x05);
    EXPECT_TRUE(plain->occupied()) << "the host's mark, not a rebuild's";
    EXPECT_EQ(computeStateDigest(), host);
    EXPECT_FALSE(stateApartAfterRepair());
}

// The turn's check ends in the turn's save: a repair that mends this
// machine saves the host's state, one that leaves it apart saves nothing
// (the game stops; a save of that state would carry it on).
TEST_F(StateRepair, AMachineARepairLeavesApartSavesNothingBeforeItStops) {
    gSaveHeader.gameType = kGameNetwork;
    std::memcpy(gSaveHeader.saveName, "APART", 6);
    std::filesystem::create_directory("NETSAVES");
    const std::vector<Piece> pieces = hostPieces();
    struct Case {
        const char* what;
        void (*drift)();
        bool stops;
    } const cases[] = {
        {"a city's income, which the repair carries", [] { g.City[0].income = uint8_t(g.City[0].income + 1); }, false},
        {"the ground of a square no repair carries",
         [] {
             MapCell* c = mapCellAt(20, 9);
             c->setTerrain((c->terrain() + 1) % 5);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("NETSAVES");
        std::filesystem::create_directory("NETSAVES");
        resetStateCheck();
        gMachine.stoppedApart = false;
        c.drift();
        // This machine's report of the turn's check, then the repair.
        xNetSession.ownIndex = 1;
        reportOwnChecksum(0);
        receiveAsTarget(pieces);
        EXPECT_EQ(gameStoppedApart(), c.stops);
        EXPECT_EQ(stateApartAfterRepair(), c.stops);
        const auto saves = std::distance(std::filesystem::directory_iterator("NETSAVES"),
                                         std::filesystem::directory_iterator());
        EXPECT_EQ(saves, c.stops ? 0 : 1) << "the turn's save";
    }
    gMachine.stoppedApart = false;
}

// A host whose record every index of which fits makes each checked value
// of its repair in turn (`host` spoils the host's record before it sends;
// `here` sets up the target): whether the target takes it, and when it does
// not, that nothing changed.
struct BoundaryRow {
    const char* what;
    std::function<void()> host;
    bool taken;
    std::function<void()> here = [] {};
};

class RepairBoundary : public StateRepair {
protected:
    // `refusalStops`: a row refused stops the game on the target (where the
    // turn stands, which no host that plays by it sends otherwise); else a
    // refusal leaves the game to go on, the next check finding the
    // difference again.
    void check(const std::vector<BoundaryRow>& rows, bool refusalStops = false) {
        for (const BoundaryRow& row : rows) {
            SCOPED_TRACE(row.what);
            auto kept = std::make_unique<GameRecord>();
            std::memcpy(kept.get(), &g, sizeof g);
            const TurnOrderRecord order = gTurnOrder;
            const MachineContext machine = gMachine;
            row.host();
            const uint64_t hostDigest = computeStateDigest();
            const std::vector<Piece> pieces = hostPieces();
            std::memcpy(&g, kept.get(), sizeof g);
            gTurnOrder = order;
            gMachine = machine;
            row.here();
            g.sideReserve[0] = 99;  // a drift the repair mends when taken
            const uint64_t before = computeStateDigest();
            resetStateCheck();
            sentIds.clear();
            receiveAsTarget(pieces);
            EXPECT_EQ(lastTransferApplied(), row.taken);
            const bool stops = refusalStops && !row.taken;
            EXPECT_EQ(gameStoppedApart(), stops);
            EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 475), stops ? 1 : 0) << "every machine told";
            if (row.taken) {
                EXPECT_EQ(computeStateDigest(), hostDigest) << "the host's record whole";
            }
            else EXPECT_EQ(computeStateDigest(), before) << "nothing changed";
            std::memcpy(&g, kept.get(), sizeof g);
            gTurnOrder = order;
            gMachine = machine;
        }
    }
    static void nextOrder(std::initializer_list<int> sides) {
        for (int i = 0; i < 8; ++i) gTurnOrder.nextOrder[i] = -1;
        int i = 0;
        for (int s : sides) gTurnOrder.nextOrder[i++] = int16_t(s);
        gTurnOrder.nextCount = int16_t(sides.size());
    }
    static void thisOrder(std::initializer_list<int> sides) {
        for (int i = 0; i < 8; ++i) gTurnOrder.order[i] = -1;
        int i = 0;
        for (int s : sides) gTurnOrder.order[i++] = int16_t(s);
        gTurnOrder.count = int16_t(sides.size());
    }
    // Sides 3, 4 and 5 in play besides, the computer's, both orders theirs.
    static void sixSides() {
        for (int s = 3; s < 6; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = testenv::kComputerControl;
            g.Side[s].netPlayer = 0;
        }
        TurnOrder::orderSidesInPlay();
        TurnOrder::adoptNextOrder();
    }
    // Side `s`'s player left in this turn: the computer has it, the next
    // turn's order is made again and this turn's stays.
    static void leftThisTurn(int s) {
        g.Side[s].control = testenv::kComputerControl;
        TurnOrder::orderSidesInPlay();
    }
};

TEST_F(RepairBoundary, AGoldOrGoalCityOutsideItsRangeIsRefusedAndItsEdgesAreTaken) {
    auto goal = [](int city, int holder) {
        return [=] {
            g.scenarioKind = 4;
            g.goalCity = int16_t(city);
            g.goalHolder = int16_t(holder);
        };
    };
    ASSERT_EQ(g.nCity, 3);
    check({
        {"the treasury's most for every side", [] { for (SideRecord& s : g.Side) s.gold = 32000; }, true},
        {"one past the treasury's most", [] { g.Side[1].gold = 32001; }, false},
        {"an empty treasury", [] { g.Side[1].gold = 0; }, true},
        {"a debt of one", [] { g.Side[1].gold = -1; }, false},
        {"the last city as the goal", goal(2, -1), true},
        {"a goal city one past the last city", goal(3, -1), false},
        {"no goal city", goal(-1, -1), true},
        {"a goal city below none", goal(-2, -1), false},
        {"the goal held by the last side present", goal(0, 2), true},
        {"the goal held by a side one past those present", goal(0, 3), false},
        {"the goal held by a side below none", goal(0, -2), false},
    });
}

// Every machine makes a network turn's order alike from the sides: the
// humans first, each group in index order. A target refuses a next turn's
// order that is not that one, and the game stops.
TEST_F(RepairBoundary, ANextTurnsOrderMustBeTheOneEveryMachineMakesOfTheSidesInPlay) {
    // Six sides in play: three human, three of the computer.
    sixSides();
    auto order = [](std::initializer_list<int> sides) { return [=] { nextOrder(sides); }; };
    auto outOfPlay = [](std::initializer_list<int> out, std::initializer_list<int> sides) {
        return [=] {
            for (int s : out) g.Side[s].playing = 0;
            TurnOrder::orderSidesInPlay();
            TurnOrder::adoptNextOrder();
            nextOrder(sides);
        };
    };
    check({
        {"every side in play, humans first", order({0, 1, 2, 3, 4, 5}), true},
        {"every side in play, reversed", order({5, 4, 3, 2, 1, 0}), false},
        {"the computer's sides first", order({3, 4, 5, 0, 1, 2}), false},
        {"a human side among the computer's", order({0, 1, 3, 2, 4, 5}), false},
        {"the computer's sides out of index order", order({0, 1, 2, 4, 3, 5}), false},
        {"the humans out of index order", order({1, 0, 2, 3, 4, 5}), false},
        {"an order of none", order({}), false},
        {"one side alone", order({0}), false},
        {"two of six", order({0, 2}), false},
        {"four of six", order({5, 4, 2, 0}), false},
        {"a side twice in place of another", order({0, 1, 2, 3, 4, 4}), false},
        {"seven entries for six sides", order({0, 1, 2, 3, 4, 5, 5}), false},
        {"a side beyond the count", [] {
             nextOrder({0, 1, 2, 3, 4, 5});
             gTurnOrder.nextOrder[6] = 3;
         }, false},
        {"a side out of play left out", outOfPlay({4}, {0, 1, 2, 3, 5}), true},
        {"four sides in play, in order", outOfPlay({1, 3}, {0, 2, 4, 5}), true},
        {"four sides in play, reversed", outOfPlay({1, 3}, {5, 4, 2, 0}), false},
        {"a side whose player left, among the computer's", [] {
             leftThisTurn(1);
             nextOrder({0, 2, 1, 3, 4, 5});
         }, true},
        {"a side whose player left, still among the humans", [] {
             leftThisTurn(1);
             nextOrder({0, 1, 2, 3, 4, 5});
         }, false},
    }, true);
}

// This turn's order was the next turn's at the turn's change; since then a
// side may have gone out of play (taken out of it) or from its player to
// the computer (kept where it stood). A target refuses an order that leaves
// a side in play out, lists one out of play, or is none a network turn can
// have, and the game stops rather than waiting for sides the host does not
// play.
TEST_F(RepairBoundary, ThisTurnsOrderMustHoldEverySideStillToPlayInATurnsOrder) {
    sixSides();
    auto order = [](std::initializer_list<int> sides) { return [=] { thisOrder(sides); }; };
    auto humans2And4 = [] {
        for (int s = 0; s < 6; ++s) g.Side[s].control = testenv::kComputerControl;
        g.Side[2].control = g.Side[4].control = kHumanControl;
        TurnOrder::orderSidesInPlay();
        TurnOrder::adoptNextOrder();
    };
    check({
        {"every side in play, humans first", order({0, 1, 2, 3, 4, 5}), true},
        {"an order of none", order({}), false},
        {"the host's side alone", order({0}), false},
        {"the humans alone", order({0, 1, 2}), false},
        {"a computer side left out", order({0, 1, 2, 3, 5}), false},
        {"reversed", order({5, 4, 3, 2, 1, 0}), false},
        {"the computer's sides first", order({3, 4, 5, 0, 1, 2}), false},
        {"a human side among the computer's", order({0, 1, 3, 2, 4, 5}), false},
        {"a human side behind a computer side out of index order", order({0, 1, 4, 3, 2, 5}), false},
        {"a side past the count", [] {
             thisOrder({0, 1, 2, 3, 4, 5});
             gTurnOrder.order[6] = 6;
         }, false},
        {"a count past the sides", [] {
             thisOrder({0, 1, 2, 3, 4, 5});
             gTurnOrder.count = 7;
         }, false},
        {"a side out of play listed", [] {
             g.Side[4].playing = 0;
             TurnOrder::orderSidesInPlay();
         }, false},
        {"a side out of play taken out", [] {
             g.Side[4].playing = 0;
             TurnOrder::orderSidesInPlay();
             thisOrder({0, 1, 2, 3, 5});
         }, true},
        {"a side whose player left in this turn, where it stood", [] { leftThisTurn(1); }, true},
        {"the last human side's player left in this turn", [] { leftThisTurn(2); }, true},
        {"a side whose player left, with the computer's sides of lower index", [=] {
             // The humans 2 and 4 first, then the computer's 0, 1, 3 and 5;
             // side 4's player left this turn (the leave not here yet).
             humans2And4();
             leftThisTurn(4);
         }, true, humans2And4},
        // The computer's sides in an order of their own, one of them where
        // only a side human at the turn's change can stand: taken, this
        // machine would play the computer's sides in another order than the
        // host and wait for it at another side.
        {"the computer's last two sides swapped", order({0, 1, 2, 3, 5, 4}), false},
        {"a side never human among the humans", order({0, 1, 2, 4, 3, 5}), false},
        {"a side of the computer among the humans in place of one handed over", [] {
             thisOrder({0, 1, 3, 2, 4, 5});
             g.Side[2].control = testenv::kComputerControl;
         }, false},
    }, true);
}

// A side whose player left stands among the humans of this turn's order on
// a machine that had the leave after its turn's change, among the
// computer's where the leave came before it. The host's order may so keep
// among the humans a side this machine handed over in this turn or the
// last, or one still human here (the leave has not come here yet); no other
// side of the computer.
TEST_F(RepairBoundary, AComputerSideAmongTheHumansMustBeOneThatMayHaveBeenHumanAtTheTurnsChange) {
    sixSides();
    // The host: side 1's player left after its turn's change.
    auto hostKeptSide1 = [] {
        g.Side[1].control = testenv::kComputerControl;
        TurnOrder::orderSidesInPlay();
    };
    auto computerHere = [](uint8_t thisTurn, uint8_t lastTurn) {
        return [=] {
            g.Side[1].control = testenv::kComputerControl;
            TurnOrder::orderSidesInPlay();
            TurnOrder::adoptNextOrder();
            gMachine.handedOverThisTurn = thisTurn;
            gMachine.handedOverLastTurn = lastTurn;
        };
    };
    // Humans 1 and 3, side 0 handed over in this turn: the network order
    // is 0, 1, 3, then the computer's 2, 4, 5. Two steps down are none.
    auto humans1And3 = [] {
        for (int s = 0; s < 6; ++s) g.Side[s].control = testenv::kComputerControl;
        g.Side[1].control = g.Side[3].control = kHumanControl;
        TurnOrder::orderSidesInPlay();
        gMachine.handedOverThisTurn = 1u << 0;
    };
    check({
        {"the leave not here yet", hostKeptSide1, true},
        {"handed over here in this turn", hostKeptSide1, true, computerHere(1u << 1, 0)},
        {"handed over here before this machine's turn change", hostKeptSide1, true, computerHere(0, 1u << 1)},
        {"the computer's here since before the last turn", hostKeptSide1, false, computerHere(0, 0)},
        {"humans 1 and 3, side 0 left where it stood", [&] {
             humans1And3();
             thisOrder({0, 1, 3, 2, 4, 5});
         }, true, humans1And3},
        {"humans 1 and 3 out of index order, two steps down", [&] {
             humans1And3();
             thisOrder({1, 0, 3, 2, 4, 5});
         }, false, humans1And3},
    }, true);
}

// A city's square carries its terrain type, whose five bits hold 0..31
// against the terrain table's 22 types.
TEST_F(RepairBoundary, ASquaresTerrainMustBeATypeOfTheTable) {
    auto terrain = [](int t) { return [=] { mapCellAt(g.City[1].x, g.City[1].y)->setTerrain(t); }; };
    check({
        {"the table's last type", terrain(21), true, terrain(0)},
        {"one past the table", terrain(22), false, terrain(0)},
        {"the most the bits hold", terrain(31), false, terrain(0)},
    });
}

TEST_F(RepairBoundary, ASidePlayedThisTurnMustBeOneWhosePlayerLeftHere) {
    auto handed = [] { leftThisTurn(2); };
    auto sawLeave = [] {
        g.Side[2].control = testenv::kComputerControl;
        gMachine.handedOverThisTurn = 1u << 2;
    };
    check({
        {"no side played", [] { gMachine.playedAsHuman = 0; }, true, sawLeave},
        {"the side whose player left", [&] {
             handed();
             gMachine.playedAsHuman = 1u << 2;
         }, true, sawLeave},
        {"a side this machine marked itself", [&] {
             handed();
             gMachine.playedAsHuman = 1u << 2;
         }, true, [&] {
             handed();
             gMachine.playedAsHuman = 1u << 2;
         }},
        {"a side still human", [] { gMachine.playedAsHuman = 1u << 1; }, false, sawLeave},
        {"a side of the computer whose player did not leave", [] {
             leftThisTurn(1);
             gMachine.playedAsHuman = 1u << 1;
         }, false, sawLeave},
        {"the side whose player left before the leave came here", [&] {
             handed();
             gMachine.playedAsHuman = 1u << 2;
         }, false},
    });
}

TEST_F(StateRepair, OnlyANamedMachineTakesThePiecesAndTheHostLeavingDropsTheRepair) {
    const std::vector<Piece> pieces = hostPieces();
    g.Side[2].gold = 321;
    // Player 2 is not named.
    xNetSession.ownIndex = 2;
    const int16_t target = 1;
    msgTransferBlock(1, &target);
    EXPECT_FALSE(isTransferTarget());
    for (const Piece& p : pieces) msgTransferData(p.kind, p.length, p.count, p.data.data());
    msgTransferEnd();
    EXPECT_EQ(g.Side[2].gold, 321);
    // Player 1 is, but the host leaves before the end.
    resetStateCheck();
    xNetSession.ownIndex = 1;
    msgTransferBlock(1, &target);
    for (const Piece& p : pieces) msgTransferData(p.kind, p.length, p.count, p.data.data());
    xNetSession.playerCount = 2;
    xNetSession.ownIndex = 0;
    dropPlayerFromChecksum(0);
    msgTransferEnd();
    EXPECT_EQ(g.Side[2].gold, 321);
    EXPECT_FALSE(lastTransferApplied());
}

// Every machine reports, one whose player's sides are out of play too: the
// host waits for its report and repairs a difference there (a turn start's
// check only logs it); reports that straddle a leave are not compared.
TEST_F(StateRepair, EveryMachineIsComparedOneOutOfPlayTooButNotAcrossALeave) {
    for (int kind : {0, 2, 1}) {
        SCOPED_TRACE(kind);
        resetStateCheck();
        g.Side[2].playing = 0;  // player 2's human side is out of play
        sentIds.clear();
        if (kind == 1) beginTurnStartCheck();
        msgStateChecksum(0, 0x100, kind);
        msgStateChecksum(1, 0x100, kind);
        EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 470), 0) << "the host waits for player 2";
        EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 471), 0);
        msgStateChecksum(2, 0x300, kind);
        EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 471), kind == 1 ? 0 : 1);
        EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 470), kind == 1 ? 1 : 0);
        int targets[8];
        // The block's targets are gone once the repair has ended (472).
        EXPECT_EQ(transferTargets(targets, 8), 0);
    }

    // Reports that straddle a player's leave (taken before and after it
    // changed the sides) are not compared: the check ends, the next one
    // compares again.
    resetStateCheck();
    g.Side[2].playing = 1;
    sentIds.clear();
    msgStateChecksum(0, 0x100, 0);
    msgStateChecksum(2, 0x300, 0);
    xNetSession.playerCount = 2;
    dropPlayerFromChecksum(1);  // player 2 is now 1, its report with it
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 471), 0);
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 470), 1);
}

// The host stops the game when one machine has differed at the same number
// of repairing checks running (a repair that does not hold). A turn start's
// check, which only logs, does not count; any check where it agrees, a turn
// start's too, ends the run.
TEST_F(StateRepair, AMachineThatNeedsARepairAtThreeChecksRunningStopsTheGame) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> checks;  // kind, player 2 differs
        bool stops;
    };
    const Case cases[] = {
        {"three turn checks running", {{0, true}, {0, true}, {0, true}}, true},
        {"with turn start checks between", {{0, true}, {1, true}, {0, true}, {1, true}, {0, true}}, true},
        {"two only", {{0, true}, {0, true}}, false},
        {"a check that agrees ends the run", {{0, true}, {0, true}, {0, false}, {0, true}, {0, true}}, false},
        {"a turn start's check that agrees too", {{0, true}, {0, true}, {1, false}, {0, true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetStateCheck();
        gMachine.stoppedApart = false;
        presentation.calls.clear();
        sentIds.clear();
        for (const auto& [kind, differs] : c.checks) {
            if (kind == 1) beginTurnStartCheck();
            msgStateChecksum(0, 0x100, kind);
            msgStateChecksum(1, 0x100, kind);
            msgStateChecksum(2, differs ? 0x300 : 0x100, kind);
        }
        const auto sent = [](int id) { return std::count(sentIds.begin(), sentIds.end(), id); };
        EXPECT_EQ(sent(475), c.stops ? 1 : 0);
        EXPECT_EQ(gameStoppedApart(), c.stops);
        EXPECT_EQ(std::count(presentation.calls.begin(), presentation.calls.end(), "leaveAndQuit"), c.stops ? 1 : 0);
        // The stopping check repairs nothing more.
        long repairs = 0;
        for (const auto& [kind, differs] : c.checks) repairs += kind != 1 && differs;
        EXPECT_EQ(sent(471), c.stops ? repairs - 1 : repairs);
    }
}

// Only the host may name another machine as apart; a client's word is its
// own stop, whatever number it gave itself: a leave between its sending and
// its arrival renumbers the players after the one that left, so a stop from
// player 2 arrives from player 1 still naming 2, or a place nobody holds
// (a machine that dropped it played on alone while the others stopped).
TEST_F(StateRepair, AClientsWordIsItsOwnStopWhateverNumberItGaveItself) {
    for (const auto& [sender, named, stops] : {std::tuple{1, 1, true}, {1, 2, true}, {1, 7, true}, {0, 2, true}}) {
        SCOPED_TRACE(testing::Message() << sender << " names " << named);
        gMachine.stoppedApart = false;
        uint8_t payload[2];
        tavr::putU16(payload, uint16_t(named));
        MsgRecord m{};
        m.id = 475;
        m.sender = int16_t(sender);
        std::memcpy(m.payload, payload, sizeof payload);
        dispatchGameMessage(m, 2);
        EXPECT_EQ(gameStoppedApart(), stops);
    }
}

// A presenter whose leave fetches other texts, as a real leave does (the
// session's events while it goes: "Player %d has left the game.", "You are
// now the host of this game.").
class FetchingLeave : public testenv::RecordingPresenter {
public:
    void leaveAndQuit() override {
        RecordingPresenter::leaveAndQuit();
        for (int i = 0; i < 4; ++i) xTextTable.xGetText(330 + i % 2, 0);
    }
};
std::string g_stopText;
void noteStopText(const char* text) { g_stopText = text ? text : ""; }

// A stopped machine reports and shows the stop's own reason, however many
// texts its leave fetches after it; from its stop on it takes nothing: no
// host's place when the host leaves, no end of a check (with its save).
TEST_F(StateRepair, AStoppedMachineKeepsItsReasonAndTakesNothingMore) {
    FetchingLeave shows;
    shows.install();
    setGameStopHook(noteStopText);
    g_stopText.clear();
    xNetSession.ownIndex = 1;
    gMachine.stoppedApart = false;
    stopGameApart(1);
    EXPECT_EQ(g_stopText, "The machines of this game no longer agree; the game stops.");
    ASSERT_FALSE(shows.notices.empty());
    EXPECT_EQ(shows.notices.back().text, "The machines of this game no longer agree; the game stops.");
    // The host leaves and a check's end comes: neither is taken.
    const int ends = stateCheckEnds();
    for (const int id : {-5, -4, 470}) {
        MsgRecord m{};
        m.id = int16_t(id);
        m.sender = 0;
        dispatchGameMessage(m, 0);
    }
    EXPECT_FALSE(gMachine.becameHost);
    EXPECT_EQ(stateCheckEnds(), ends);
    EXPECT_EQ(shows.notices.size(), 1u) << "told once";
    setGameStopHook(nullptr);
    shows.uninstall();
    gMachine.stoppedApart = false;
}

// A stopping machine in a session (its service stands in: never touched,
// as nothing goes out while it waits): its pump lets the clock run and has
// the other players leave after `othersLeaveAfterMs` (never for 0); its
// leave notes how many players were still there and when.
struct StopLeave {
    static inline uint32_t othersLeaveAfterMs = 0;
    static inline uint32_t since = 0;
    static inline int playersAtLeave = -1;
    static inline uint32_t msAtLeave = 0;
    static void pump() {
        plat::clock().sleep(100);
        if (othersLeaveAfterMs && xGetMs() - since >= othersLeaveAfterMs) xNetSession.playerCount = 1;
    }
};
class LeavingInASession : public testenv::RecordingPresenter {
public:
    int openNoticeScreen(const char* title, const char* text, int a, int b, int timeout, int stayOpen) override {
        // The stop has gone out: from now on this machine is in a session.
        xNetSession.transport = reinterpret_cast<plat::Transport*>(this);
        return RecordingPresenter::openNoticeScreen(title, text, a, b, timeout, stayOpen);
    }
    void leaveAndQuit() override {
        RecordingPresenter::leaveAndQuit();
        xNetSession.transport = nullptr;
        StopLeave::playersAtLeave = xNetSession.playerCount;
        StopLeave::msAtLeave = xGetMs() - StopLeave::since;
    }
};

// The host is the last machine of a stopped game to leave: a machine still
// waiting on its own stop would take the place of a host that left before
// it. A client leaves once all it sent is acknowledged; the host once the
// others have left too, or after twice kStopHeardMs whatever they do (each
// of them waits up to kStopHeardMs from its own stop, which may come after
// the host's).
TEST_F(StateRepair, TheHostLeavesAStoppedGameLast) {
    struct Case {
        const char* what;
        int own;
        uint32_t othersLeaveAfterMs;
        int playersAtLeave;
        uint32_t leavesByMs;
    } const cases[] = {
        {"a client", 1, 0, 3, 0},
        {"the host, the others leaving", 0, 2000, 1, 2000},
        {"the host, the others staying", 0, 0, 3, 2 * kStopHeardMs},
    };
    LeavingInASession shows;
    shows.install();
    gMachine.pump = StopLeave::pump;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gMachine.stoppedApart = false;
        xNetSession.playerCount = 3;
        xNetSession.ownIndex = int16_t(c.own);
        StopLeave::othersLeaveAfterMs = c.othersLeaveAfterMs;
        StopLeave::since = xGetMs();
        StopLeave::playersAtLeave = -1;
        stopGameApart(1);
        EXPECT_EQ(StopLeave::playersAtLeave, c.playersAtLeave);
        EXPECT_GE(StopLeave::msAtLeave, c.leavesByMs);
        EXPECT_LE(StopLeave::msAtLeave, c.leavesByMs + 200) << "no longer than it must";
    }
    gMachine.pump = nullptr;
    xNetSession.playerCount = 3;
    gMachine.stoppedApart = false;
    shows.uninstall();
}

// A report that comes after its round ended (sent again, or one of a round
// the host closed) is not kept: the next round waits for that player's own
// report and compares it, so a stale value neither repairs a machine that
// agrees nor hides one that differs.
TEST_F(StateRepair, AReportOfARoundThatEndedNeitherCompletesNorDecidesTheNext) {
    sentIds.clear();
    msgStateChecksum(0, 0x100, 0);
    msgStateChecksum(1, 0x100, 0);
    msgStateChecksum(2, 0x100, 0);
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 470), 1);
    msgStateChecksum(2, 0x100, 0);  // the same report once more, late
    // The next round: the state moved on alike everywhere.
    sentIds.clear();
    msgStateChecksum(0, 0x200, 0);
    msgStateChecksum(1, 0x200, 0);
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 470), 0) << "player 2's report of this round is missing";
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 471), 0) << "its late report is no difference";
    msgStateChecksum(2, 0x200, 0);
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 470), 1);
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 471), 0);

    // A turn start's report with no turn start open here is ignored the same way.
    sentIds.clear();
    msgStateChecksum(1, 0x999, 1);
    beginTurnStartCheck();
    msgStateChecksum(0, 0x300, 1);
    msgStateChecksum(2, 0x300, 1);
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 470) + std::count(sentIds.begin(), sentIds.end(), 471), 0);
    msgStateChecksum(1, 0x300, 1);
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 470), 1);
}

// The host left in a turn start's check. The machine that takes over ends
// it at once when every player had reported; it waits for a report it
// lacks (a player that never had the old host's TurnStart has it again and
// reports after the leave, its state holding the leave's changes in the
// other order) and then repairs every other machine, the check's line of
// the state it sends; a report that never comes (its player had the old
// host's end) ends the check after a minute, its line of the report.
TEST_F(StateRepair, ANewHostWaitsForATurnStartReportItLacksThenRepairsEveryMachine) {
    static int lines = 0;
    static uint64_t lineDigest = 0;
    setStateCheckEndHook([](int, bool, int, uint64_t digest) {
        ++lines;
        lineDigest = digest;
    });
    struct Case {
        const char* what;
        bool allReported, reportComes;
    } const cases[] = {
        {"every report in", true, false},
        {"a player that never had the TurnStart", false, true},
        {"a report that never comes", false, false},
    };
    auto sent = [](int id) { return int(std::count(sentIds.begin(), sentIds.end(), id)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetStateCheck();
        resetTurnWait();
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}});
        lines = 0;
        xNetSession.playerCount = 3;
        xNetSession.ownIndex = 1;
        msgTurnStart(0x5555);
        msgStateChecksum(0, int32_t(stateCheckValue()), 1);
        if (c.allReported) msgStateChecksum(2, int32_t(stateCheckValue()), 1);
        const uint64_t reported = computeStateDigest();
        // The leave: the old host's side goes to the computer, then the
        // checks hear of it.
        xNetSession.playerCount = 2;
        xNetSession.ownIndex = 0;
        g.Side[0].control = 2;
        sentIds.clear();
        dropPlayerFromChecksum(0);
        stateCheckAfterLeave();
        if (c.allReported) {
            EXPECT_FALSE(turnStartCheckOpen());
            EXPECT_EQ(sent(471), 0);
            EXPECT_EQ(lines, 1);
            EXPECT_EQ(lineDigest, reported);
            continue;
        }
        ASSERT_TRUE(turnStartCheckOpen()) << "it waits for player 1";
        if (!c.reportComes) {
            clock().advance(59'000);
            resendTurnStartChecksum();
            EXPECT_TRUE(turnStartCheckOpen());
            clock().advance(1'000);
            resendTurnStartChecksum();
            EXPECT_FALSE(turnStartCheckOpen());
            EXPECT_EQ(sent(471), 0);
            EXPECT_EQ(lines, 1);
            EXPECT_EQ(lineDigest, reported);
            continue;
        }
        msgPlayerEndsTurn(1);
        EXPECT_EQ(sent(315), 1) << "TurnStart again";
        msgStateChecksum(1, 0x1234, 1);
        EXPECT_FALSE(turnStartCheckOpen());
        EXPECT_EQ(sent(471), 1) << "a repair";
        EXPECT_GT(sent(473), 0);
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(lineDigest, computeStateDigest()) << "the state every machine takes";
        EXPECT_NE(lineDigest, reported);
    }
    setStateCheckEndHook(nullptr);
}

}  // namespace
