// Casting on two engine stacks in one process (a host and a client, each its
// own session, transport, g, map and dice) on a hub that loses, repeats and
// delays datagrams. The client's player casts through RequestCastSpell: both
// machines end in one state, whose summons follow the host's seed and not
// the request's. A forged CastSpell from the client and a request for a side
// the client does not play change nothing anywhere, and the computer
// player's rating of an ability moves no shared dice.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/spells.h"
#include "game/rules/state_digest.h"
#include "game/state/side_sets.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kMachines = 2;
constexpr int kHostSide = 0;
constexpr int kClientSide = 1;

SpellRecord raiseSpell() {
    SpellRecord s{};
    rec::setName(s.name, "Raise");
    s.manaCost = 4;
    s.effect[0].opcode = 22;
    s.effect[0].operand1 = 1;
    s.effect[0].operand2 = 9;
    rec::setName(s.effect[0].name, "skeleton");
    s.effect[1].opcode = 13;
    s.effect[1].operand1 = 1;
    return s;
}

class CastSpellMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        gSummonables = SummonableTable{};
        rec::setName(gSummonables.name[0], "skeleton");
        ArmyTypeRecord& t = gSummonables.type[0];
        rec::setName(t.shortName, "skeleton");
        t.strength = 3;
        t.moves = 10;
        t.hits = 1;
        t.buildTime = 1;
        t.view = 1;
        gSummonables.count = 1;
        ASSERT_TRUE(writeSpellFile("Raise", raiseSpell()));
    }
    void TearDown() override {
        gSummonables = SummonableTable{};
        MachinesWorld::TearDown();
    }

    // The same world on both machines: each side a human played on its own
    // machine, a hero of each side, mana to spend.
    void buildWorld() {
        makeMap(16, 12);
        testnet::seatSides(kSidesWithNeutral, {kHostSide, kClientSide});
        for (int s : {kHostSide, kClientSide}) {
            g.Side[s].mana = 20;
            g.Side[s].manaMax = 40;
        }
        hostHero = addHero(kHostSide, 3, 3, 0);
        clientHero = addHero(kClientSide, 10, 7, 1);
        // Both heroes know the spell (the host reads it from its file).
        for (int h : {0, 1}) {
            g.Hero[h].effect[0].opcode = 20;
            rec::setName(g.Hero[h].effect[0].name, "Raise");
        }
        g.currentSide = kClientSide;
        xSetDiceState({99, false});
    }

    // A fresh hub and two machines that have met, each with the world built.
    void meet() {
        meetMachines(kMachines, 2026, "Spells", [this](int) { buildWorld(); });
    }

    // The client's player casts; the request's seed comes from the client's
    // local generator, the host's from its own.
    uint64_t castFromClient(uint16_t clientLocalSeed) {
        meet();
        if (HasFatalFailure()) return 0;
        runAs(0, [] { setLocalSeed(7); });
        runAs(1, [&] {
            setLocalSeed(clientLocalSeed);
            sendRequestCastSpell(clientHero, raiseSpell(), 0);
        });
        settle();
        int summoned[kMachines] = {};
        for (int k = 0; k < kMachines; ++k)
            runAs(k, [&, k] {
                EXPECT_EQ(g.Side[kClientSide].mana, 16) << k;
                EXPECT_EQ(g.ActiveSpell[0].caster, clientHero) << k;
                for (int i = 1; i < g.nArmy; ++i) summoned[k] += g.Army[i].inUse() && !g.Army[i].isHero();
            });
        EXPECT_GE(summoned[0], 1);
        EXPECT_EQ(summoned[1], summoned[0]);
        uint64_t d = digestOf(0);
        EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(d)) << "host and client agree";
        return d;
    }

    int hostHero = 0, clientHero = 0;
};

TEST_F(CastSpellMachines, TheHostsSeedDecidesTheSummonsOnEveryMachine) {
    uint64_t first = castFromClient(1);
    if (HasFatalFailure()) return;
    uint64_t second = castFromClient(40000);
    EXPECT_EQ(formatStateDigest(second), formatStateDigest(first)) << "the request's seed changes nothing";
}

TEST_F(CastSpellMachines, ForgedAndForeignCastsChangeNothing) {
    meet();
    if (HasFatalFailure()) return;
    auto before0 = std::unique_ptr<StateSnapshot>();
    auto before1 = std::unique_ptr<StateSnapshot>();
    runAs(0, [&] { before0 = takeStateSnapshot(); });
    runAs(1, [&] { before1 = takeStateSnapshot(); });

    // A CastSpell of the client's own making, and a request for the host's side.
    runAs(1, [&] {
        uint8_t p[92] = {};
        tavr::putU16(p, uint16_t(clientHero));
        std::memcpy(p + 2, "Raise", 6);
        tavr::putU16(p + 20, 22);
        tavr::putU16(p + 22, 9);
        std::memcpy(p + 26, "skeleton", 9);
        gameNetSend(437, p, 92);
        sendRequestCastSpell(hostHero, raiseSpell(), 0);
    });
    settle();
    runAs(0, [&] { EXPECT_EQ(describeStateDifference(*before0, *takeStateSnapshot()), "") << "host"; });
    runAs(1, [&] { EXPECT_EQ(describeStateDifference(*before1, *takeStateSnapshot()), "") << "client"; });

    // The computer player's rating draws on the client's own generator only.
    runAs(1, [&] {
        for (int op = 1; op <= 60; ++op) {
            EffectRecord e{};
            e.opcode = int16_t(op);
            e.operand1 = 2;
            rateEffectForComputer(clientHero, e, 3);
        }
    });
    EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0)));
}

}  // namespace
