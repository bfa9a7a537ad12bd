/*
 * Sorts out which messages take the host relay, and holds a client in the pump until its own
 * relayed messages have come back.
 */
#include "game/rules/relay.h"

#include "engine/pump.h"
#include "game/state/machine_context.h"

bool relayCarries(const msgcat::Row& row) {
    return row.acts == msgcat::Acts::All && !row.hostOnly() && !(row.flags & msgcat::kDirect) &&
           row.id != msgcat::kFlushId;
}

bool relayWillCarry(const msgcat::Row& row, int own) {
    return gMachine.relay.enabled && playerCount() > 1 && own != 0 && relayCarries(row);
}

void forgetRelays() { gMachine.relay.waiting = 0; }

void waitForRelay(int target) {
    // Pumping inside a handler would dispatch further messages before that handler had finished.
    if (gMachine.relay.dispatchDepth > 0) return;
    for (int i = 0; i < kRelayPumps && gMachine.relay.waiting > target && !xQuitPending(); ++i) {
        if (gMachine.pump) gMachine.pump();
        else xPumpMessage(0);
    }
}
