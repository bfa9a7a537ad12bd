// The kit's map maker: paints the map of a sample scenario into the game's
// map (gMapHeader, gMapCells) from a short plan drawn with the kit's own
// generator: ground, patches of the other terrains, meres, a river, woods,
// the cities (2 x 2), roads between them with bridges where they cross
// water, the ruins and sites, and the areas (every land square in the area
// of its nearest city). The tile pieces are then chosen by the game's own
// re-choice and diagonal road marking, which read the scenario's terrain
// set: TERRAIN.DAT and the .TER files must be written before `finishMap`.
#pragma once
#include <string>
#include <vector>

#include "tools/thn3kit/diag.h"
#include "tools/thn3kit/kit_random.h"
#include "tools/thn3kit/type_sources.h"

namespace kit {

struct Square {
    int x = 0, y = 0;
};

struct MapPlan {
    int width = 0, height = 0;
    std::vector<int> patches;   // terrain types scattered over the ground (type 0)
    bool mere = false;          // a mere of the first water type
    bool river = false;         // a river from north to south
    std::vector<int> overlays;  // wood overlay kinds scattered over the ground
    bool roads = false;
    int cities = 0, ruins = 0, sites = 0;
    // Fixed top-left squares of the cities and squares of the ruins, in
    // place of drawn ones (a laid-out map); empty: drawn.
    std::vector<Square> citySquares, ruinSquares, siteSquares;
};

struct MadeMap {
    std::vector<Square> cities;  // top-left squares
    std::vector<Square> ruins, sites;
    std::vector<int> cityArea;   // area number of each city (1..n)
};

// Paints the plan; false with an error (naming `where`) when it cannot be
// placed (too many cities for the map, and so on).
bool paintMap(const MapPlan& plan, const TypeSet& types, KitRandom& rng, MadeMap& out, const Origin& where,
              Diag& diag);

// The game's piece re-choice over the whole map, then its diagonal roads.
void finishMap();

// The n cities (indices into `cities`) farthest apart: the capitals.
std::vector<int> spreadCapitals(const std::vector<Square>& cities, int n);

// Facts the checks and tests ask of a painted map.
int countRoadSquares();
int countBridgeSquares(const TypeSet& types);
int countDiagonalRoadSquares();

}  // namespace kit
