// What the spell screens send, on two machines in one process (a host and a
// client, each its own session, g, map and dice): the client's hero casts
// the homeward spell, whose pick of a city moves its stack once, and a
// lasting spell that the spells-in-force report then cancels. Every machine
// ends in one state; a move without the spell's grant changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/rules/city_vectors.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/spell_requests.h"
#include "game/rules/spells.h"
#include "game/rules/state_digest.h"
#include "game/state/active_spell.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_order_record.h"
#include "game/state/turn_seed.h"
#include "tests/game/world_fixture.h"
#include "tests/game/effect_rules_fixture.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kHostSide = 0;
constexpr int kClientSide = 1;

SpellRecord homeward() { return testenv::spellOf("Homeward", 3, {testenv::effect(35, 1)}); }
SpellRecord fleetfoot() { return testenv::spellOf("Fleet", 4, {testenv::effect(7, 4)}); }

class SpellScreenMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        ASSERT_TRUE(writeSpellFile("Homeward", homeward()));
        ASSERT_TRUE(writeSpellFile("Fleet", fleetfoot()));
    }

    void buildWorld() {
        makeMap(40, 30);
        testnet::seatSides(kSidesWithNeutral, {kHostSide, kClientSide});
        for (int s : {kHostSide, kClientSide}) {
            g.Side[s].mana = 12;
            g.Side[s].manaMax = 40;
        }
        g.Options.byte[kOptionByteSpells] |= kOptionLearnSpells;
        addHero(kHostSide, 3, 3, 0);
        clientHero = addHero(kClientSide, 20, 20, 1);
        g.Hero[1].effect[0].opcode = kOpKnowsSpell;
        rec::setName(g.Hero[1].effect[0].name, "Homeward");
        g.Hero[1].effect[1].opcode = kOpKnowsSpell;
        rec::setName(g.Hero[1].effect[1].name, "Fleet");
        city = addCity(6, 8, kClientSide);
        StackSelection& sel = gStackSelection[kClientSide];
        sel = StackSelection{};
        sel.count = 1;
        sel.army[0] = int16_t(clientHero);
        sel.leader = sel.hero = int16_t(clientHero);
        sel.lowestBaseMoves = 12;
        g.currentSide = kClientSide;
        setCurrentTurn(1);
        setTurnSeed(77);
        resetMoveToCityGrants();
    }
    void meet() { meetMachines(2, 2031, "Spells", [this](int) { buildWorld(); }); }
    void expectAlike(const char* what) {
        EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0))) << what;
    }

    int clientHero = 0, city = 0;
};

TEST_F(SpellScreenMachines, TheHomewardCastMovesTheStackOnceAndACancelFreesItsSlotEverywhere) {
    meet();
    if (HasFatalFailure()) return;
    // Without the spell's grant a move to a city is refused.
    runAs(1, [&] { sendRequestMoveStackToCity(kClientSide, city); });
    settle();
    runAs(0, [&] { EXPECT_EQ(g.Army[clientHero].x, 20); });

    runAs(1, [&] { sendRequestCastSpell(clientHero, homeward(), 0); });
    settle();
    for (int k = 0; k < 2; ++k)
        runAs(k, [&, k] {
            EXPECT_EQ(g.Side[kClientSide].mana, 9) << k;
            EXPECT_TRUE(holdsMoveToCityGrant(kClientSide)) << k;
        });
    // The pick of a city sends the move; it is spent with it.
    runAs(1, [&] { sendRequestMoveStackToCity(kClientSide, city); });
    settle();
    for (int k = 0; k < 2; ++k)
        runAs(k, [&, k] {
            EXPECT_LE(std::abs(g.Army[clientHero].x - 6), 2) << k;
            EXPECT_LE(std::abs(g.Army[clientHero].y - 8), 2) << k;
            EXPECT_FALSE(holdsMoveToCityGrant(kClientSide)) << k;
        });
    expectAlike("the homeward cast and its move");

    // A lasting spell, then the report's cancel of its slot.
    runAs(1, [&] { sendRequestCastSpell(clientHero, fleetfoot(), 0); });
    settle();
    int slot = -1;
    runAs(1, [&] {
        for (int s = 0; s < kActiveSpells; ++s)
            if (g.ActiveSpell[s].inUse && g.ActiveSpell[s].caster == clientHero) slot = s;
    });
    ASSERT_GE(slot, 0);
    runAs(0, [&] { EXPECT_TRUE(g.ActiveSpell[slot].inUse); });
    expectAlike("a lasting cast");
    runAs(1, [&] { sendFreeEffectSlot(slot); });
    settle();
    for (int k = 0; k < 2; ++k) runAs(k, [&, k] { EXPECT_FALSE(g.ActiveSpell[slot].inUse) << k; });
    expectAlike("the cancel");
}

}  // namespace
