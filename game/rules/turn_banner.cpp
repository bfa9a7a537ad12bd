/*
 * Holds a network game's first turn until all players have reported. Each machine sends an
 * acknowledgement, player 0 gathers the marks in bannerSeen and sends the release, and the release
 * clears marks and waiting flag.
 */
#include "game/rules/turn_banner.h"

#include <algorithm>

#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"
#include "game/state/turn_order_record.h"

namespace {

bool networkTurnOne() { return playerCount() >= 2 && currentTurn() <= 1; }

// The host releases the others once every player's mark is set.
void checkBannerMarks() {
    if (ownPlayer() != 0) return;
    // The smaller of the two counts keeps the loop inside the array of marks.
    const int players = std::min(playerCount(), int(gMachine.bannerSeen.size()));
    for (int p = 0; p < players; ++p)
        if (!gMachine.bannerSeen[size_t(p)]) return;
    sendTurnBannerDone();
}

void turnBannerAck(const GameMessage& m) { msgTurnBannerAck(m.sender); }

}  // namespace

void armTurnBanner() {
    if (!networkTurnOne()) {
        gMachine.bannerWaiting = false;
        return;
    }
    sendTurnBannerAck();
}

bool turnBannerWaiting() { return gMachine.bannerWaiting; }

bool takeTurnBannerDismissal() {
    if (gMachine.bannerWaiting) return false;
    // The first dismissal raises the flag and returns true; repeats return false until the release
    // clears it.
    gMachine.bannerWaiting = true;
    return true;
}

bool turnBannerBarrierUp() { return networkTurnOne() && gMachine.bannerWaiting; }

void msgTurnBannerAck(int player) {
    if (player >= 0 && player < int(gMachine.bannerSeen.size())) gMachine.bannerSeen[size_t(player)] = 1;
    checkBannerMarks();
}

void msgTurnBannerDone() {
    gMachine.bannerWaiting = false;
    gMachine.bannerSeen.fill(0);
    presenter().refreshTurnBanner();
}

// The leaver may have been the last one awaited, so the marks are checked again.
void dropTurnBannerPlayer(int player) {
    auto& seen = gMachine.bannerSeen;
    if (player < 0 || player >= int(seen.size())) return;
    // Later players' marks move down one place: 1,0,1,1 without player 1 becomes 1,1,1,0.
    std::move(seen.begin() + player + 1, seen.end(), seen.begin() + player);
    seen.back() = 0;
    // Only while a barrier waits: after its release every mark is clear.
    if (std::any_of(seen.begin(), seen.end(), [](uint8_t v) { return v != 0; })) checkBannerMarks();
}

void registerTurnBannerMessages() {
    setMessageHandler(507, turnBannerAck);
    on<508, msgTurnBannerDone>();
    addPlayerLeftHook(dropTurnBannerPlayer);
}
