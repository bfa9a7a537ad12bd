// The host relay: in a network game a client's message that every machine
// applies travels through the host, which gives all machines one order.
#pragma once
#include "game/rules/message_catalogue.h"

// Messages the relay carries: acting on every machine, sendable by anyone.
// Requests, host messages, PlayerQuits and the rows marked kDirect (the
// barrier arrivals of the computer's turn and of its battles, which must not
// be lost with a host that leaves before relaying them) keep their own road.
bool relayCarries(const msgcat::Row& row);
// True when a message of this row sent by this machine now goes through
// the host (relay on, more than one player, this machine a client).
bool relayWillCarry(const msgcat::Row& row, int own);
// Outside a dispatch, pumps (at most kRelayPumps times, ending on a quit)
// until this client's messages waiting are down to `target` (the count
// before the message just sent: relays come back in the order sent);
// inside one, returns.
void waitForRelay(int target);
// The host has left: messages on their way through it will not come back.
void forgetRelays();
constexpr int kRelayPumps = 5000;
