// The state checksum machines exchange, against values worked out by hand,
// and the finer digest tests compare: what moves it and what does not.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/dice.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "tests/game/world_fixture.h"

namespace {

class StateDigest : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        resetTurnOrder();
        addCity(2, 2, 0);
        addCity(8, 6, 1);
        addArmy(0, 3, 3);
    }
    void TearDown() override {
        resetTurnOrder();
        World::TearDown();
    }
};

TEST_F(StateDigest, TheChecksumMatchesHandValues) {
    clearGameRecord();
    EXPECT_EQ(computeStateChecksum(), 0u);
    // One city word; words past nCity do not count.
    g.nCity = 1;
    std::memcpy(&g.City[0], "\x44\x33\x22\x11", 4);
    std::memcpy(&g.City[1], "\x01\x02\x03\x04", 4);
    EXPECT_EQ(computeStateChecksum(), 0x11223344u);
    // A side's gold word and a hero word; side 8 does not count.
    g.Side[2].gold = 0x100;
    g.Side[8].gold = 0x7777;
    EXPECT_EQ(computeStateChecksum(), 0x11223344u ^ 0x100u);
    g.Side[2].gold = 0;
    g.City[0] = CityRecord{};
    // Army 1: x 0x0102, destination x 0x0304, transit 0x0A, special 1,
    // type 3 of owner 2, in use (a word not counted). Byte 19 is
    // (3 x 2 x 2 x 1) = 12 with bit 2 cleared: 8.
    g.nArmy = 2;
    ArmyRecord& a = g.Army[1];
    a.x = 0x0102;
    a.destX = 0x0304;
    a.transitCity = 0x0A;
    a.special = 1;
    a.kind = 3 | (2 << 5);
    a.use = 0x4000;
    uint32_t want = 0x00000102u ^ 0x00000004u ^ 0x010A0000u ^ 0x00000043u ^ 0x08000000u;
    EXPECT_EQ(computeStateChecksum(), want);
    // Bytes 5-9 and 14-18 of an army record are not counted.
    a.destX = 0x7F04;
    a.destY = 0x1234;
    a.group = 9;
    a.originCity = 4;
    a.moves = 0xFFFF;
    a.use = 0x7FFF;
    a.flags = 0xFFFF;
    EXPECT_EQ(computeStateChecksum(), want);
    // Byte 4, byte 19 through its factors (here the owner) and byte 0 are.
    struct Change {
        const char* what;
        std::function<void(ArmyRecord&)> apply;
    } changes[] = {
        {"byte 4", [](ArmyRecord& r) { r.destX = 0x7F05; }},
        {"owner", [](ArmyRecord& r) { r.kind = 3 | (3 << 5); }},
        {"x", [](ArmyRecord& r) { r.x = 0x0103; }},
    };
    for (const Change& c : changes) {
        ArmyRecord kept = a;
        c.apply(a);
        EXPECT_NE(computeStateChecksum(), want) << c.what;
        a = kept;
    }
}

TEST_F(StateDigest, LocalMembersDoNotMoveTheDigest) {
    uint64_t d = computeStateDigest();
    std::function<void()> local[] = {
        [] { g.currentSide = 5; },
        [] { g.viewingSide = 3; },
        [] { g.questResult[1] = 2; },
        [] { g.questTurnCounter[0] = 9; },
        [] { g.ProductionReport.side = 4; },
        [] { g.hintFlags[1] = 1; },
        [] { g.Password[0][0] = 'x'; },
        [] { g.emailWins[2] = 3; },
        [] { g.emailLosses[0] = 1; },
        [] { std::memset(&g.AiSide[2], 7, 40); },
        [] { g.diplomacyPairValue[1][2] = 6; },
        [] { std::memset(&g.battleReportSide[0], 1, 6); },
        [] { std::memset(&g.battleReport[3], 1, 50); },
        [] { std::memset(&g.startingHero[1][1], 1, 24); },
        [] { g.manaShortfall = 1; },
        [] { std::memset(&g.medalNotice[0], 1, 3); },
        [] { std::memset(&g.StackShortcut, 1, 20); },
        [] { mapCellAt(4, 4)->marks |= 0x3800; },  // visible and fogged bits
    };
    for (size_t i = 0; i < std::size(local); ++i) {
        local[i]();
        EXPECT_EQ(computeStateDigest(), d) << i;
    }
}

TEST_F(StateDigest, SharedStateMovesTheDigestAndIsNamed) {
    struct Case {
        const char* named;
        std::function<void()> change;
    } cases[] = {
        {"g.Side[1]", [] { g.Side[1].gold += 1; }},
        {"g.City[1]", [] { g.City[1].owner = 2; }},
        {"g.Army[1]", [] { g.Army[1].x = 4; }},
        {"g.Options", [] { g.Options.byte[3] = 8; }},
        {"g.nCity", [] { g.nCity = 3; }},
        {"map header", [] { gMapHeader.extra[0] = 1; }},
        {"map cell (4, 5)", [] { mapCellAt(4, 5)->setTerrain(2); }},
        {"map cell (1, 1)", [] { mapCellAt(1, 1)->marks |= 0x4000; }},  // wooded is shared
        {"turn order", [] { gTurnOrder.order[0] = 3; }},
        {"turn order", [] { gTurnOrder.count = 1; }},
        {"turn order", [] { gTurnOrder.turn = 4; }},
        {"turn order", [] { gTurnOrder.lastTurn = 30; }},
        {"dice", [] { xRollDice(1, 6, 0); }},
    };
    for (const Case& c : cases) {
        auto before = takeStateSnapshot();
        uint64_t d = stateDigestOf(*before);
        auto savedG = std::make_unique<GameRecord>(g);
        MapHeader savedHeader = gMapHeader;
        auto savedCells = std::make_unique<std::array<MapCell, kMapCellArea>>();
        std::memcpy(savedCells->data(), gMapCells, sizeof gMapCells);
        TurnOrderRecord savedOrder = gTurnOrder;
        DiceState savedDice = xGetDiceState();

        c.change();
        auto after = takeStateSnapshot();
        EXPECT_NE(stateDigestOf(*after), d) << c.named;
        EXPECT_EQ(describeStateDifference(*before, *after), c.named);

        g = *savedG;
        gMapHeader = savedHeader;
        std::memcpy(gMapCells, savedCells->data(), sizeof gMapCells);
        gTurnOrder = savedOrder;
        xSetDiceState(savedDice);
        EXPECT_EQ(computeStateDigest(), d) << c.named;
    }
}

TEST_F(StateDigest, TwoCitiesTradingPlacesMoveTheDigestButNotTheChecksum) {
    // Cities 0 and 2 both start on a word (2 x 222 bytes apart): their words
    // trade places and the XOR stays.
    addCity(12, 2, 3);
    uint32_t sum = computeStateChecksum();
    auto before = takeStateSnapshot();
    std::swap(g.City[0], g.City[2]);
    EXPECT_EQ(computeStateChecksum(), sum);
    EXPECT_NE(computeStateDigest(), stateDigestOf(*before));
    EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "g.City[0]");
}

TEST_F(StateDigest, TheDigestPrintsAsEightUpperCaseDigits) {
    EXPECT_EQ(formatStateDigest(0x123456789ABCDEF0ull), "9ABCDEF0");
    EXPECT_EQ(formatStateDigest(0x5ull), "00000005");
}

}  // namespace
