// Heroes taking and leaving items: PickUpItem (459) and DropItem (460),
// applied on every machine and named by the hero's army; the host's checks
// of the players' requests (346, 347); and the pick-up of whatever lies
// where a hero's stack stops.
#pragma once

// Handler of PickUpItem: the hero of `army` carries the item. An item that
// leads (an effect of opcode 16) marks every army on the hero's square as
// hero-led. Nothing for an army that is not a hero in use or an item
// outside the table.
void msgPickUpItem(int army, int item);
// Handler of DropItem: the item lies at (x, y). Into water (not a bridge,
// not a site) it sinks, unless it is a side's colour artifact of a side in
// play, which walks ashore (`driftArtifactAshore`).
void msgDropItem(int army, int item, int x, int y);

// Where a hero's stack stops or is selected, on every machine in the
// host's order: the hero takes every item lying on (x, y), sending nothing.
// The status line names the items where the side is viewed.
void pickUpItemsAtSquare(int army, int x, int y);

// An item lying on the map that the hero of `army` may take: on its square,
// or, when the hero stands in a standing city, on any of the city's four
// squares (a stack in a city holds the whole city).
bool itemWithinHerosReach(int army, int item);

// The host's checks of a player's requests: the army is a hero of a side
// the player plays, and the item lies within its reach (pick-up,
// `itemWithinHerosReach`) or is carried by it and is dropped on its own
// square (drop).
bool pickUpRequestAcceptable(int army, int item, int player);
bool dropRequestAcceptable(int army, int item, int x, int y, int player);
