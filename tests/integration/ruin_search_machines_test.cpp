// Ruin searches between a host and a client on a hub that loses, repeats
// and delays datagrams: the client's hero searches, the host decides on its
// own generator, and both machines end alike with the shared dice where
// they were. What a client writes into a request's outcome does not count,
// and requests that do not fit the hero or the ruin, or a result of the
// client's own making, change nothing anywhere.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/dice.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/ruin_search.h"
#include "game/rules/state_digest.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/turn_order_record.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kMachines = 2;
constexpr int kHostSide = 0;
constexpr int kClientSide = 1;

class RuinSearchMachines : public testnet::MachinesWorld {
protected:
    // The same world on both machines: the client's hero on a gold ruin
    // with a guardian, the host's hero on another ruin, a searched ruin
    // beside the client's hero, and two unsearched ruins in the hero's
    // column and in its row.
    void buildWorld() {
        makeMap(16, 12);
        testnet::seatSides(2, {kHostSide, kClientSide});
        for (int s : {kHostSide, kClientSide}) g.Side[s].gold = 1000;
        g.guardian[1] = GuardianRecord{"Ogre", 4};
        goldRuin = addRuin(12, 9, "Mound");
        g.Ruin[goldRuin].guardian = 1;
        g.Ruin[goldRuin].content = kRuinGold;
        hostRuin = addRuin(3, 3, "Crypt");
        g.Ruin[hostRuin].guardian = -1;
        g.Ruin[hostRuin].content = kRuinGold;
        searchedRuin = addRuin(13, 9, "Husk");
        g.Ruin[searchedRuin].searched = 1;
        columnRuin = addRuin(12, 4, "Barrow");
        rowRuin = addRuin(6, 9, "Cairn");
        for (int r : {columnRuin, rowRuin}) {
            g.Ruin[r].guardian = -1;
            g.Ruin[r].content = kRuinGold;
        }
        clientHero = addHero(kClientSide, 12, 9, 1);
        hostHero = addHero(kHostSide, 3, 3, 2);
        rebuildMapOwnership();
        setDefaultRules(nullptr);
        setCurrentTurn(6);
        g.currentSide = kClientSide;
        xSetDiceState({99, false});
    }

    void meet() {
        meetMachines(kMachines, 2044, "Ruins", [this](int) { buildWorld(); });
        runAs(0, [] { setLocalSeed(77); });
    }
    RuinSearchRecord request(int ruin, int army, int hero) const {
        RuinSearchRecord r{};
        r.ruin = int16_t(ruin);
        r.army = int16_t(army);
        r.hero = int16_t(hero);
        return r;
    }

    int goldRuin = 0, hostRuin = 0, searchedRuin = 0, columnRuin = 0, rowRuin = 0, clientHero = 0, hostHero = 0;
};

TEST_F(RuinSearchMachines, AClientsSearchEndsAlikeWithTheSharedDiceUnmoved) {
    meet();
    if (HasFatalFailure()) return;
    DiceState dice[kMachines];
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { dice[k] = xGetDiceState(); });
    runAs(1, [&] {
        testenv::World::select(kClientSide, {clientHero});
        gStackSelection[kClientSide].hero = int16_t(clientHero);
        searchRuin();
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            EXPECT_TRUE(g.Ruin[goldRuin].searched || !armyInUse(clientHero)) << k << ": the search happened";
            EXPECT_EQ(xGetDiceState().seed, dice[k].seed) << k;
            EXPECT_EQ(pendingRuinSearch(), -1) << k;
        });
    EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0)));
}

TEST_F(RuinSearchMachines, TheOutcomeFieldsOfARequestDoNotCount) {
    int32_t gold[2] = {};
    bool searched[2] = {};
    for (int run = 0; run < 2; ++run) {
        meet();
        if (HasFatalFailure()) return;
        runAs(1, [&] {
            RuinSearchRecord r = request(goldRuin, clientHero, 1);
            if (run == 1) r.kind = kRuinGold, r.amount = 30000, r.lost = 0;
            sendRequestSearchRuin(&r);
        });
        net->settle();
        runAs(1, [&] {
            gold[run] = g.Side[kClientSide].gold;
            searched[run] = g.Ruin[goldRuin].searched;
        });
    }
    EXPECT_TRUE(searched[0]) << "the host's seed wins this search";
    EXPECT_GT(gold[0], 1000);
    EXPECT_EQ(gold[1], gold[0]);
    EXPECT_EQ(searched[1], searched[0]);
    EXPECT_LT(gold[1], 1000 + 30000);
}

TEST_F(RuinSearchMachines, ForgedRequestsAndAClientsResultChangeNothing) {
    meet();
    if (HasFatalFailure()) return;
    std::unique_ptr<StateSnapshot> before[kMachines];
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
    long dropped = 0;
    runAs(0, [&] { dropped = droppedMessageCount(); });
    const RuinSearchRecord forgeries[] = {
        request(hostRuin, hostHero, 2),         // another side's hero
        request(goldRuin, hostHero, 2),         // and off the ruin
        request(hostRuin, clientHero, 1),       // the client's hero off the ruin
        request(searchedRuin, clientHero, 1),   // a searched ruin (the hero beside it)
        request(columnRuin, clientHero, 1),     // the hero in the ruin's column only
        request(rowRuin, clientHero, 1),        // and in its row only
        request(50, clientHero, 1),             // past the table
        request(goldRuin, clientHero, 7),       // another hero record
    };
    runAs(1, [&] {
        for (const RuinSearchRecord& r : forgeries) sendRequestSearchRuin(&r);
        RuinSearchRecord own = request(goldRuin, clientHero, 1);
        own.kind = kRuinGold;
        own.amount = 20000;
        sendSearchRuinResult(&own);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] { EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << k; });
    long after = 0;
    runAs(0, [&] { after = droppedMessageCount(); });
    EXPECT_GE(after - dropped, long(sizeof forgeries / sizeof forgeries[0])) << "the host refused each";
}

}  // namespace
