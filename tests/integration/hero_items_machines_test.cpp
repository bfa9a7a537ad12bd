// Item sales as the hero items screen makes them, on two machines in one
// process (a host and a client, each its own session, g, map and dice). The
// client's hero carries a side-colour artifact between two items, the
// host's hero one item. The row the client's player picks names the item
// the screen sells; a forged sale of the artifact or of the other side's
// hero's item changes nothing anywhere, an honest one leaves both machines
// in one state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/rules/message_senders.h"
#include "game/rules/spells.h"
#include "game/rules/state_digest.h"
#include "game/screens/item_screens.h"
#include "game/state/turn_order_record.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kHostSide = 0, kClientSide = 1;

class HeroItemsMachines : public testnet::MachinesWorld {
protected:
    void buildWorld() {
        makeMap(32, 24);
        testnet::seatSides(kSidesWithNeutral, {kHostSide, kClientSide});
        for (int s : {kHostSide, kClientSide}) g.Side[s].gold = 400;
        hostHero = addHero(kHostSide, 3, 3, 0);
        clientHero = addHero(kClientSide, 10, 7, 1);
        lamp = addCarriedItem("lantern", 90, 1);
        artifact = addCarriedItem("artwhite", 500, 1);
        flute = addCarriedItem("flute", 140, 1);
        helm = addCarriedItem("bronzhlm", 200, 0);
        g.currentSide = kClientSide;
        setCurrentTurn(1);
    }
    void expectNoChange(const char* what, const std::function<void()>& f) {
        std::unique_ptr<StateSnapshot> before[2];
        for (int k = 0; k < 2; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
        runAs(1, f);
        net->settle();
        for (int k = 0; k < 2; ++k)
            runAs(k, [&, k] {
                EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << what << " on machine " << k;
            });
    }

    int hostHero = 0, clientHero = 0, lamp = 0, artifact = 0, flute = 0, helm = 0;
};

TEST_F(HeroItemsMachines, OnlyTheSidesOwnListedItemsSellAndBothMachinesAgree) {
    meetMachines(2, 53, "Wares", [this](int) { buildWorld(); });
    if (HasFatalFailure()) return;
    int rows = 0, second = -1;
    runAs(1, [&] {
        rows = heroItemCount(clientHero);
        second = heroItemAt(clientHero, 1);
    });
    EXPECT_EQ(rows, 2) << "the artifact is no row";
    EXPECT_EQ(second, flute);

    expectNoChange("the artifact", [&] { sendSellItem(kClientSide, artifact, 250); });
    expectNoChange("the other side's hero's item", [&] { sendSellItem(kClientSide, helm, 100); });
    expectNoChange("its own item as the other side's", [&] { sendSellItem(kHostSide, flute, 70); });

    runAs(1, [&] { sendSellItem(kClientSide, second, getItemValue(second) / 2); });
    net->settle();
    for (int k = 0; k < 2; ++k)
        runAs(k, [&, k] {
            EXPECT_EQ(g.Side[kClientSide].gold, 470) << k;
            EXPECT_EQ(int(g.Item[flute].state()), int(kItemNowhere)) << k;
            EXPECT_EQ(int(g.Item[lamp].state()), int(kItemCarried)) << k;
            EXPECT_EQ(heroItemCount(clientHero), 1) << k;
        });
    EXPECT_EQ(digestOf(0), digestOf(1));
}

}  // namespace
