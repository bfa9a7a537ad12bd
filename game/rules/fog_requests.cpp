/*
 * Asks for exploration of the rectangle from (0, 0) spanning the map header's width and height.
 */
#include "game/rules/fog_requests.h"

#include "game/rules/message_senders.h"
#include "game/state/map_file.h"

void revealWholeMap(int side) { sendRequestExploreRect(side, 0, 0, gMapHeader.width, gMapHeader.height); }
