/*
 * Turns an item's short name into a side by its place in a table of artifact names: artorang, at
 * index 2, gives 3 when side 2 is present and 0 otherwise.
 */
#include "game/state/item_lookups.h"

#include <strings.h>

#include "game/state/game_record.h"
#include "game/state/record_io.h"

namespace {
const char* const kArtifactNames[kSides] = {"artwhite", "artyello", "artorang", "artred",
                                            "artgreen", "artblue",  "artcyan",  "artblack"};
}

int getItemColourSide(int item) {
    if (item < 0 || item >= kItems || item >= g.nItem) return 0;
    std::string name = rec::nameOf(g.Item[item].shortName);
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && strcasecmp(name.c_str(), kArtifactNames[s]) == 0) return s + 1;
    return 0;
}
