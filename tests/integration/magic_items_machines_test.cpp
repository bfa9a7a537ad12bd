// Spells, the merchant's items, sales and the sage on two machines in one
// process (a host and a client, each its own session, g, map and dice). The
// client's player sends what its screens send; forged or repeated requests
// change nothing anywhere, honest ones end with both machines in one state.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/le.h"
#include "game/rules/item_offer.h"
#include "game/rules/message_senders.h"
#include "game/rules/ruin_search.h"
#include "game/rules/sage.h"
#include "game/rules/spells.h"
#include "game/rules/state_digest.h"
#include "game/state/active_spell.h"
#include "game/state/turn_order_record.h"
#include "game/state/turn_seed.h"
#include "game/state/map_file.h"
#include "game/state/world_lookups.h"
#include "tests/game/world_fixture.h"
#include "tests/game/effect_rules_fixture.h"
#include "tests/integration/machines_world.h"

namespace {

// Runs machine 0 as host and machine 1 as client from identical worlds, checking that a refused
// request leaves both states as they were and an accepted one changes both alike. A test calls
// meet(), acts inside runAs, which makes one machine's g the current one, and calls settle before
// it looks at results, because messages are in flight until then. expectNoChange wraps a refused
// request, and expectAlike compares the two states at the end. A test that edits g directly must
// do so on both machines, or they drift apart.
constexpr int kHostSide = 0;
constexpr int kClientSide = 1;

// Returned by value, so a test can falsify its own copy. SetUp writes the same record to the spell
// file, which makes an unaltered copy an honest request.
SpellRecord wardSpell() { return testenv::spellOf("Ward", 5, {testenv::effect(13, 1)}); }

class MagicItemsMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        ASSERT_TRUE(writeSpellFile("Ward", wardSpell()));
    }

    // Runs once for each machine and must not depend on which one. The indexes kept in the fixture
    // are overwritten by the second run, and they hold for both machines only because the two runs
    // add everything in the same order.
    void buildWorld() {
        makeMap(64, 48);
        testnet::seatSides(kSidesWithNeutral, {kHostSide, kClientSide});
        for (int s : {kHostSide, kClientSide}) {
            g.Side[s].mana = 20;
            g.Side[s].manaMax = 40;
            g.Side[s].gold = 1000;
        }
        hostHero = addHero(kHostSide, 3, 3, 0);
        clientHero = addHero(kClientSide, 10, 7, 1);
        for (int h : {0, 1}) {
            g.Hero[h].effect[0].opcode = 20;
            rec::setName(g.Hero[h].effect[0].name, "Ward");
        }
        // Items: two the client's hero carries (one its side's artifact),
        // two nobody has.
        carried = addCarriedItem("ring", 300, 1);
        artifact = addCarriedItem("artyello", 400, 1);
        // The cloaks must follow the two carried items directly: the sales test reaches the first
        // of them as carried + 2 and offers 45, half of its 90.
        for (int i = 0; i < 2; ++i) g.Item[addItem("cloak")].value = 90;
        // A sage where the client's hero stands, a gold ruin near it, a mana
        // ruin beyond its reach.
        sage = addRuin(10, 7, "Oracle");
        g.Ruin[sage].content = kRuinSage;
        near = addRuin(20, 12, "Barrow");
        g.Ruin[near].content = kRuinGold;
        far = addRuin(50, 40, "Deep");
        g.Ruin[far].content = kRuinMana;
        g.Options.byte[7] |= kOptionRuinKnowledge;
        g.currentSide = kClientSide;
        // Turn, seed and dice are fixed to the same values on both machines, so that whatever is
        // drawn from them agrees.
        setCurrentTurn(1);
        setTurnSeed(1234);
        xSetDiceState({99, false});
    }
    void meet() { meetMachines(2, 2026, "Magic", [this](int) { buildWorld(); }); }

    void expectAlike(const char* what) {
        EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0))) << what;
    }
    // Runs `f` on the client; nothing changes on either machine.
    void expectNoChange(const char* what, const std::function<void()>& f) {
        // Each machine is compared with its own earlier state, not with the other machine.
        // Settling before the second look lets a late answer count as a change too.
        std::unique_ptr<StateSnapshot> before[2];
        for (int k = 0; k < 2; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
        runAs(1, f);
        settle();
        for (int k = 0; k < 2; ++k)
            runAs(k, [&, k] { EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << what << " " << k; });
    }
    // The host's result of the client hero's search of the sage.
    void sageFound(int gem) {
        // Sent from machine 0 because the result of a search is the host's to give. The amount is
        // what the gem later brings: 77 turns the client side's 1000 gold into 1077.
        runAs(0, [&] {
            RuinSearchRecord r{};
            r.ruin = int16_t(sage);
            r.army = int16_t(clientHero);
            r.hero = 1;
            r.kind = kRuinSage;
            r.amount = int16_t(gem);
            gameNetSend(433, &r, sizeof r);
        });
        settle();
    }
    int gold(int k, int side) {
        int v = 0;
        runAs(k, [&] { v = g.Side[side].gold; });
        return v;
    }

    int hostHero = 0, clientHero = 0, carried = 0, artifact = 0, sage = 0, near = 0, far = 0;
};

TEST_F(MagicItemsMachines, CastsFollowTheSpellFileAndTheSlotsTheirSide) {
    meet();
    if (HasFatalFailure()) return;
    // Only Ward was written as a spell file, so the name Nope leads to none.
    expectNoChange("an unknown spell", [&] {
        SpellRecord s = wardSpell();
        rec::setName(s.name, "Nope");
        sendRequestCastSpell(clientHero, s, 0);
    });
    // A request that says the spell costs nothing pays the file's cost.
    runAs(1, [&] {
        SpellRecord s = wardSpell();
        s.manaCost = 0;
        s.effect[1].opcode = 10;  // and an effect the file does not have
        s.effect[1].operand1 = 500;
        sendRequestCastSpell(clientHero, s, 0);
    });
    settle();
    for (int k = 0; k < 2; ++k)
        runAs(k, [&, k] {
            // The mana goes from 20 to 15 although the request claimed a cost of 0, and the added
            // second effect is gone: cost and effects both come from the file.
            EXPECT_EQ(g.Side[kClientSide].mana, 15) << k;
            ASSERT_TRUE(g.ActiveSpell[0].inUse) << k;
            EXPECT_EQ(g.ActiveSpell[0].effect[1].opcode, 0) << k;
        });
    expectNoChange("a spell in force", [&] { sendRequestCastSpell(clientHero, wardSpell(), 0); });
    // Set on the client and the host alike; an edit on one machine alone would make the closing
    // expectAlike fail.
    runAs(1, [&] { g.Side[kClientSide].mana = 2; });
    runAs(0, [&] { g.Side[kClientSide].mana = 2; });
    // The host's own cast gives the client a slot of another side to try to free.
    runAs(0, [&] { sendRequestCastSpell(hostHero, wardSpell(), 0); });
    settle();
    int hostSlot = -1;
    runAs(0, [&] {
        for (int s = 0; s < kActiveSpells; ++s)
            if (g.ActiveSpell[s].inUse && g.ActiveSpell[s].caster == hostHero) hostSlot = s;
    });
    ASSERT_GE(hostSlot, 0);
    expectNoChange("another side's slot", [&] { sendFreeEffectSlot(hostSlot); });
    // Two spells have been cast so far, so slot 39 is still empty.
    expectNoChange("a slot not in use", [&] { sendFreeEffectSlot(39); });
    runAs(1, [&] { sendFreeEffectSlot(0); });
    settle();
    // Looking at the host is enough here, since expectAlike then holds the client to the same
    // state.
    runAs(0, [&] { EXPECT_FALSE(g.ActiveSpell[0].inUse); });
    expectAlike("casts and cancels");
}

TEST_F(MagicItemsMachines, SalesAreHalfTheValueOfWhatTheSidesHeroesCarry) {
    meet();
    if (HasFatalFailure()) return;
    // Each of these sales is wrong in one respect only. The artifact is offered at 200, the exact
    // half of its 400, so the price is not what refuses it; the ring is worth 300, which makes 150
    // right and 151 one too many.
    expectNoChange("an artifact", [&] { sendSellItem(kClientSide, artifact, 200); });
    expectNoChange("over-priced", [&] { sendSellItem(kClientSide, carried, 151); });
    expectNoChange("another side's", [&] { sendSellItem(kHostSide, carried, 150); });
    expectNoChange("nobody's", [&] { sendSellItem(kClientSide, carried + 2, 45); });
    runAs(1, [&] { sendSellItem(kClientSide, carried, 150); });
    settle();
    for (int k = 0; k < 2; ++k)
        runAs(k, [&, k] {
            EXPECT_EQ(g.Side[kClientSide].gold, 1150) << k;
            EXPECT_EQ(int(g.Item[carried].state()), int(kItemNowhere)) << k;
        });
    // The same request that just succeeded is refused now, because the ring is no longer carried.
    expectNoChange("sold twice", [&] { sendSellItem(kClientSide, carried, 150); });
    expectAlike("a sale");
}

TEST_F(MagicItemsMachines, OnlyTheOfferTheSendersMachineDrewIsBoughtOnceATurn) {
    meet();
    if (HasFatalFailure()) return;
    // A turn seed under which the client's machine draws an offer for its side.
    ItemOffer offer;
    bool found = false;
    // Tries seeds on the client until one yields an offer, then gives the host that seed as well,
    // so that both machines work from the same one. The loop ends at the first success, which
    // leaves the matching offer in place.
    for (int32_t seed = 1; seed < 20000 && !found; ++seed) {
        runAs(1, [&] {
            setTurnSeed(seed);
            found = decideItemOffer(kClientSide, 1, offer);
        });
        if (found) runAs(0, [&] { setTurnSeed(seed); });
    }
    ASSERT_TRUE(found);
    runAs(0, [&] {
        ItemOffer hostOwn;
        // The second argument is the machine's number: for the client (1 + 1) % 2 is 0, so turn 1
        // is its turn to draw and not the host's.
        EXPECT_FALSE(decideItemOffer(kClientSide, 0, hostOwn)) << "turn 1: (1 + 0) % 2 is not 0";
    });
    // Picks item 2, or 3 when 2 is the one on offer, so the request never names the offered item
    // by chance.
    expectNoChange("another item", [&] { sendBuyItem(offer.army, offer.item == 2 ? 3 : 2, offer.price); });
    expectNoChange("a lower price", [&] { sendBuyItem(offer.army, offer.item, offer.price - 1); });
    expectNoChange("another side's hero", [&] { sendBuyItem(hostHero, offer.item, offer.price); });
    runAs(1, [&] { sendBuyItem(offer.army, offer.item, offer.price); });
    settle();
    for (int k = 0; k < 2; ++k)
        runAs(k, [&, k] {
            EXPECT_EQ(g.Side[kClientSide].gold, 1000 - offer.price) << k;
            EXPECT_EQ(int(g.Item[offer.item].state()), int(kItemCarried)) << k;
            EXPECT_EQ(g.Item[offer.item].holder, 1) << k;
        });
    // Given away again, it would be offered again: still once a turn.
    for (int k = 0; k < 2; ++k) runAs(k, [&] { g.Item[offer.item].setState(kItemNowhere); g.Side[kClientSide].gold = 1000; });
    // With the gold back at 1000 and the item free, neither money nor ownership can be the reason
    // for the refusal.
    expectNoChange("a second purchase", [&] { sendBuyItem(offer.army, offer.item, offer.price); });
    expectAlike("a purchase");
}

TEST_F(MagicItemsMachines, TheSageGivesOneChoiceAVisit) {
    meet();
    if (HasFatalFailure()) return;
    // No search has been reported yet, so there is no open visit to pay out from.
    expectNoChange("gold without a visit", [&] { sendRequestAddGold(kClientSide, kSageGemRequest); });
    sageFound(77);
    for (int k = 0; k < 2; ++k)
        runAs(k, [&, k] {
            EXPECT_TRUE(sageVisitOpen(kClientSide)) << k;
            SageOffer o;
            // One ruin is listed: the one at 20, 12 is near enough to the sage at 10, 7, while the
            // one at 50, 40 is not.
            EXPECT_EQ(listSageRuins(sage, o), 1) << k;
            EXPECT_EQ(o.ruin[0], near) << k;
        });
    expectNoChange("a ruin the sage did not name", [&] { sendRevealRuinToSide(kClientSide, far, 1, "x", 0); });
    expectNoChange("a section without the hidden map", [&] { sendRequestExploreRect(kClientSide, 0, 0, 10, 10); });
    expectNoChange("the host's side's gold", [&] { sendRequestAddGold(kHostSide, kSageGemRequest); });
    runAs(1, [&] { sendRequestAddGold(kClientSide, kSageGemRequest); });
    settle();
    EXPECT_EQ(gold(0, kClientSide), 1077);
    EXPECT_EQ(gold(1, kClientSide), 1077);
    expectNoChange("a second gold", [&] { sendRequestAddGold(kClientSide, kSageGemRequest); });
    // The sage did name this ruin, so the refusal comes from the visit having ended with the gold.
    expectNoChange("a secret after the gold", [&] { sendRevealRuinToSide(kClientSide, near, 1, "x", 0); });
    expectAlike("the gem");
}

TEST_F(MagicItemsMachines, ASecretOrASectionEndsTheVisitToo) {
    meet();
    if (HasFatalFailure()) return;
    sageFound(50);
    // The choice is made on the client alone; after settling, the closed visit and the new
    // knowledge must show on both machines.
    runAs(1, [&] { EXPECT_TRUE(applySageChoice(clientHero, sage, kSageKnowledge, 0)); });
    settle();
    for (int k = 0; k < 2; ++k)
        runAs(k, [&, k] {
            EXPECT_FALSE(sageVisitOpen(kClientSide)) << k;
            // knownBy holds one bit for each side, so side 1 is tested with 1 << 1, which is 2.
            EXPECT_TRUE(g.Ruin[near].knownBy & (1u << kClientSide)) << k;
        });
    expectNoChange("gold after the secret", [&] { sendRequestAddGold(kClientSide, kSageGemRequest); });

    // With the hidden map: a section of the sage's; another rectangle is refused.
    for (int k = 0; k < 2; ++k)
        runAs(k, [&] {
            g.Options.byte[2] |= kOptionHiddenMap;
            g.Ruin[sage].searched = 0;
        });
    sageFound(50);
    // The hidden map is on and a visit is open by now, so what refuses this request is that the
    // rectangle is not one the sage offers.
    expectNoChange("a rectangle of the client's choosing", [&] { sendRequestExploreRect(kClientSide, 0, 0, 10, 10); });
    runAs(1, [&] { EXPECT_TRUE(applySageChoice(clientHero, sage, kSageSection, 4)); });
    settle();
    SageRect rects[kSageSections];
    // Works out the sections again to learn where the chosen one lies; index 4 must match the
    // section passed to applySageChoice above.
    runAs(1, [&] { sageSections(sage, rects); });
    const SageRect& r = rects[4];
    for (int k = 0; k < 2; ++k)
        runAs(k, [&, k] {
            EXPECT_FALSE(sageVisitOpen(kClientSide)) << k;
            EXPECT_TRUE(mapCellAt(r.x, r.y)->exploredBy(kClientSide)) << k;
            // The width and height count cells, so the last column is x + width - 1: a section 5
            // wide from x 10 ends at 14. Checking two opposite corners shows that the whole extent
            // was used.
            EXPECT_TRUE(mapCellAt(r.x + r.width - 1, r.y + r.height - 1)->exploredBy(kClientSide)) << k;
        });
    // Section 3 differs from the one already taken, so the refusal rests on the closed visit and
    // not on the map being explored there.
    expectNoChange("a second section", [&] { applySageChoice(clientHero, sage, kSageSection, 3); });
    expectAlike("secret and section");
}

}  // namespace
