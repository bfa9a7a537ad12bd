// Questions about the items of g.Item.
#pragma once

// 1 + the present side whose colour artifact bears the item's short name
// (case ignored); 0 when none, or for an index outside the table.
int getItemColourSide(int item);
