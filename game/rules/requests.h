// The requests the world state sends to the host, and the other messages it
// sends: the catalogue's generated senders (sendRequestFocusCity,
// sendRequestExploreRect, sendDeselectStack, sendRequestDisbandArmy ...).
#pragma once
#include "game/rules/message_senders.h"
