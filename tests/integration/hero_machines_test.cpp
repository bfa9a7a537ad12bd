// Heroes on two engine stacks in one process (a host and a client, each its
// own session, transport, g, map and dice) on a hub that loses, repeats and
// delays datagrams. The client's player hires a hero, takes an item and
// leaves it: both machines end in one state. Forged hire offers and item
// requests that do not fit the hero change nothing anywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "engine/core/le.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/hero_hire.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kMachines = 2;
constexpr int kHostSide = 0;
constexpr int kClientSide = 1;

class HeroMachines : public testnet::MachinesWorld {
protected:
    // The same world on both machines: each side a human on its own
    // machine, a city each, turn 6; the client's hero stands by an item.
    void buildWorld() {
        makeMap(16, 12);
        testnet::seatSides(2, {kHostSide, kClientSide});
        for (int s : {kHostSide, kClientSide}) g.Side[s].gold = 3000;
        hostCity = addCity(2, 2, kHostSide);
        clientCity = addCity(10, 6, kClientSide);
        rebuildMapOwnership();
        clientHero = addHero(kClientSide, 12, 9, 1);
        item = addItem("ring");
        g.Item[item].setState(kItemOnMap);
        g.Item[item].x = 12;
        g.Item[item].y = 9;
        elsewhere = addItem("axe");
        g.Item[elsewhere].setState(kItemOnMap);
        g.Item[elsewhere].x = 3;
        g.Item[elsewhere].y = 3;
        setDefaultRules(nullptr);
        setCurrentTurn(6);
        g.currentSide = kClientSide;
        xSetDiceState({99, false});
    }

    void meet() {
        meetMachines(kMachines, 2042, "Heroes", [this](int) { buildWorld(); });
    }
    void expectAlike(const char* what) {
        EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0))) << what;
    }

    // A fair offer for the client's side: the dice's lowest price (the side
    // has a hero: NextHeroCost).
    HeroOffer fairOffer() const {
        HeroOffer o{};
        o.side = kClientSide;
        o.city = int16_t(clientCity);
        std::strcpy(o.name, "Ysolde");
        o.sex = 1;
        o.heroClass = 2;
        o.price = 1001;
        o.allyCount = 1;
        o.allyType = 9;
        o.identity = 1234;
        return o;
    }

    int hostCity = 0, clientCity = 0, clientHero = 0, item = 0, elsewhere = 0;
};

TEST_F(HeroMachines, AHireAPickUpAndADropLeaveBothMachinesAlike) {
    meet();
    if (HasFatalFailure()) return;
    runAs(1, [&] {
        HeroOffer o = fairOffer();
        sendRequestHireHero(&o);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            EXPECT_EQ(g.Side[kClientSide].gold, 3000 - 1001) << k;
            int16_t list[8];
            EXPECT_EQ(findArmiesAt(10, 6, list), 2) << k;
        });
    expectAlike("after the hire");

    runAs(1, [&] { sendRequestPickUpItem(clientHero, item); });
    net->settle();
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { EXPECT_EQ(g.Item[item].state(), kItemCarried) << k; });
    expectAlike("after the pick-up");

    runAs(1, [&] { sendRequestDropItem(clientHero, item, 12, 9); });
    net->settle();
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { EXPECT_EQ(g.Item[item].state(), kItemOnMap) << k; });
    expectAlike("after the drop");
}

TEST_F(HeroMachines, ForgedOffersAndItemRequestsChangeNothing) {
    meet();
    if (HasFatalFailure()) return;
    std::unique_ptr<StateSnapshot> before[kMachines];
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
    long dropped = 0;
    runAs(0, [&] { dropped = droppedMessageCount(); });

    struct Forgery {
        const char* what;
        std::function<void(HeroOffer&)> change;
    } forgeries[] = {
        {"a negative price", [](HeroOffer& o) { o.price = -500; }},
        {"a price below the dice", [](HeroOffer& o) { o.price = 10; }},
        {"class 5", [](HeroOffer& o) { o.heroClass = 5; }},
        {"an effect",
         [](HeroOffer& o) {
             o.effect[0].opcode = 13;
             o.effect[0].operand1 = 1;
         }},
        {"a level", [](HeroOffer& o) { o.level = 9; }},
        {"another side",
         [&](HeroOffer& o) {
             o.side = kHostSide;
             o.city = int16_t(hostCity);
         }},
        {"ally type 12", [](HeroOffer& o) { o.allyType = 12; }},
        {"a name not ended", [](HeroOffer& o) { std::memset(o.name, 'A', sizeof o.name); }},
        {"identity 0", [](HeroOffer& o) { o.identity = 0; }},
    };
    runAs(1, [&] {
        for (const Forgery& f : forgeries) {
            HeroOffer o = fairOffer();
            f.change(o);
            sendRequestHireHero(&o);
        }
        // A HireHero of the client's own making.
        HeroOffer own = fairOffer();
        sendHireHero(&own);
        // An item beside the hero, and one it does not carry.
        sendRequestPickUpItem(clientHero, elsewhere);
        sendRequestDropItem(clientHero, elsewhere, 12, 9);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] { EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << k; });
    long after = 0;
    runAs(0, [&] { after = droppedMessageCount(); });
    EXPECT_GE(after - dropped, long(sizeof forgeries / sizeof forgeries[0]) + 2) << "the host refused each";
}

}  // namespace
