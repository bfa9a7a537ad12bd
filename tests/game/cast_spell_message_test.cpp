// Casting through the message core: RequestCastSpell (352) checked and
// answered by the host with a seed of its own, CastSpell (437) checked and
// applied after the dice are seeded from it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/rules/state_digest.h"
#include "game/state/effects.h"
#include "tests/game/effect_rules_fixture.h"

namespace {

using testenv::effect;

// The payload is a copy of the delivered bytes, so it can still be checked after the record itself
// is gone.
struct Sent {
    int id;
    std::vector<uint8_t> payload;
};
std::vector<Sent> g_sent;

// Set as the session's receive hook. It keeps a copy and then dispatches as usual, so a message
// the host sends is both recorded and applied. The copy comes first, so nothing the handler does
// to the record can show in g_sent.
int captureAndDispatch(MsgRecord* m) {
    int n = xNetSession.deliveredLength;
    g_sent.push_back({m->id, std::vector<uint8_t>(m->payload, m->payload + n)});
    return dispatchGameMessage(m);
}

// The 92 bytes of a cast: caster, name, mana cost, four effects, seed, value.
std::vector<uint8_t> castPayload(int caster, const char* name, int cost, std::vector<EffectRecord> effects,
                                 uint32_t seed) {
    // The parts lie at fixed offsets: caster at 0, name at 2 (16 bytes), cost at 18, effects at 20
    // (4 times 16 bytes), seed at 84. The last four bytes, from 88, keep the zero they start with.
    std::vector<uint8_t> p(92, 0);
    tavr::putU16(p.data(), uint16_t(caster));
    // At most 15 of the 16 name bytes are written, so the last stays 0 and a longer name is cut
    // but still ends.
    std::strncpy(reinterpret_cast<char*>(p.data() + 2), name, 15);
    tavr::putU16(p.data() + 18, uint16_t(cost));
    // Effects past the fourth are dropped, as they would run into the seed; slots without an
    // effect stay zero.
    for (size_t k = 0; k < effects.size() && k < 4; ++k) std::memcpy(p.data() + 20 + 16 * k, &effects[k], 16);
    tavr::putU32(p.data() + 84, seed);
    return p;
}

class CastSpellMessage : public testenv::EffectWorld {
protected:
    void SetUp() override {
        EffectWorld::SetUp();
        g_sent.clear();
        // deliver() dispatches directly and does not pass this hook, so g_sent holds what is sent
        // in answer and not the request.
        xNetSession.receive = captureAndDispatch;
        gMachine.relay = RelayState{};
        caster = hero(8, 6, 0, 1);
        g.Side[0].control = kControlHuman;
        g.Side[0].netPlayer = 0;
        g.Side[0].mana = 20;
        g.Side[0].manaMax = 40;
        plain = addArmy(0, 3, 3);
        // The hero knows the spell; the host reads it from its file.
        EffectRecord& knows = g.Hero[g.Army[caster].heroIndex()].effect[0];
        knows = effect(20, 0, 0, "Raise");
        SpellRecord file{};
        rec::setName(file.name, "Raise");
        file.manaCost = 4;
        file.effect[0] = effect(22, 1, 6, "skeleton");
        file.effect[1] = effect(13, 1);
        ASSERT_TRUE(writeSpellFile("Raise", file));
    }
    void TearDown() override {
        gMachine.relay = RelayState{};
        EffectWorld::TearDown();
    }
    // Hands a message to the dispatcher as if the given player had sent it. The copy is not
    // bounded, so the payload must fit in MsgRecord::payload.
    static void deliver(int id, int sender, const std::vector<uint8_t>& payload) {
        MsgRecord m{};
        m.id = int16_t(id);
        m.sender = int16_t(sender);
        std::memcpy(m.payload, payload.data(), payload.size());
        dispatchGameMessage(m, int(payload.size()));
    }
    // Cost and effects repeat the spell file written in SetUp. Keep the two in step, since the
    // tests take this as the valid cast.
    std::vector<uint8_t> raise(uint32_t seed) const {
        return castPayload(caster, "Raise", 4, {effect(22, 1, 6, "skeleton"), effect(13, 1)}, seed);
    }
    int caster = 0, plain = 0;
};

TEST_F(CastSpellMessage, TheHostAnswersWithItsOwnSeedAndEveryMachineAppliesIt) {
    auto savedG = std::make_unique<GameRecord>(g);
    std::vector<MapCell> savedMap(gMapCells, gMapCells + kMapCellArea);
    // Both casts start from the same record, map and local seed. Without the restore the second
    // would begin with 16 mana and the spell already in force, so its digest could not be held
    // against the first.
    auto castWith = [&](uint32_t requestSeed) {
        g = *savedG;
        std::copy(savedMap.begin(), savedMap.end(), gMapCells);
        g_sent.clear();
        setLocalSeed(5);
        deliver(352, 0, raise(requestSeed));
        return computeStateDigest();
    };
    setLocalSeed(5);
    uint32_t hostSeed = localSeed32();
    xRollDice(1, 1, 0);  // a machine in play has rolled before: the clock seeds only the first roll

    uint64_t first = castWith(111);
    ASSERT_EQ(g_sent.size(), 1u) << "the answer";
    EXPECT_EQ(g_sent[0].id, 437);
    EXPECT_EQ(tavr::getU32(g_sent[0].payload.data() + 84), hostSeed) << "the host's seed replaces the request's";
    EXPECT_EQ(std::memcmp(g_sent[0].payload.data(), raise(111).data(), 84), 0) << "the rest as requested";
    EXPECT_EQ(g.Side[0].mana, 16);
    int summoned = armiesOfType(0, 0, true);
    EXPECT_GE(summoned, 1);
    EXPECT_LE(summoned, 6);
    EXPECT_EQ(g.ActiveSpell[0].inUse, 1);
    EXPECT_STREQ(g.ActiveSpell[0].name, "Raise");

    // The digest tells only whether two states are equal; the snapshots let a failure print where
    // they differ.
    auto afterFirst = takeStateSnapshot();
    EXPECT_EQ(castWith(0xDEADBEEF), first) << "the request's seed changes nothing";
    EXPECT_EQ(describeStateDifference(*afterFirst, *takeStateSnapshot()), "");
}

TEST_F(CastSpellMessage, RefusedCastsChangeNothing) {
    auto named = [](const char* bytes) {
        EffectRecord e = effect(22, 1, 0, "");
        // Copies ten characters and no zero: the ten letters of "skeletonsk" fill the name and
        // leave it unended.
        std::memcpy(e.name, bytes, 10);
        return e;
    };
    struct Case {
        const char* name;
        int id;
        int sender;
        int players;
        std::function<std::vector<uint8_t>()> payload;
        std::function<void()> setUp;
    } cases[] = {
        {"a caster that is not a hero", 352, 0, 1, [&] { return castPayload(plain, "Raise", 4, {}, 1); }, [] {}},
        {"a caster not in use", 352, 0, 1, [&] { return castPayload(999, "Raise", 4, {}, 1); }, [] {}},
        {"a negative mana cost", 352, 0, 1, [&] { return castPayload(caster, "Raise", -5, {}, 1); }, [] {}},
        {"a spell name without its end", 352, 0, 1,
         [&] {
             auto p = castPayload(caster, "Raise", 4, {}, 1);
             // Overwrites bytes 2 to 17, the whole name, and leaves the cost at 18 valid, so the
             // name alone is at fault.
             std::memset(p.data() + 2, 'A', 16);
             return p;
         },
         [] {}},
        {"an effect name without its end", 352, 0, 1,
         [&] { return castPayload(caster, "Raise", 4, {effect(13), named("skeletonsk")}, 1); }, [] {}},
        {"a side another player plays", 352, 0, 2, [&] { return raise(1); }, [] { g.Side[0].netPlayer = 1; }},
        {"a computer side asked for by a client", 352, 1, 2, [&] { return raise(1); },
         [] { g.Side[0].control = 0; }},
        {"a cast sent by a client", 437, 1, 2, [&] { return raise(1); }, [] {}},
        {"a cast with a negative cost", 437, 0, 1, [&] { return castPayload(caster, "Raise", -1, {}, 1); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        xNetSession.playerCount = int16_t(c.players);
        g_sent.clear();
        // Taken after the case's own setUp, so that those changes do not count as an effect of the
        // message.
        auto before = takeStateSnapshot();
        long dropped = droppedMessageCount();
        deliver(c.id, c.sender, c.payload());
        EXPECT_TRUE(g_sent.empty());
        EXPECT_EQ(describeStateDifference(*before, *takeStateSnapshot()), "");
        EXPECT_EQ(droppedMessageCount(), dropped + 1);
        g.Side[0].netPlayer = 0;
        g.Side[0].control = kControlHuman;
    }
    // The side's own player, and the host for a computer side, are answered.
    xNetSession.playerCount = 2;
    g.Side[0].netPlayer = 1;
    g_sent.clear();
    deliver(352, 1, raise(1));
    ASSERT_EQ(g_sent.size(), 1u);
    // netPlayer still says 1 here, yet the host is answered, because the side is now a computer
    // side.
    g.Side[0].control = 0;
    freeArmySpellSlots(caster);  // a spell in force is not cast again
    g_sent.clear();
    deliver(352, 0, raise(1));
    ASSERT_EQ(g_sent.size(), 1u);
}

}  // namespace
