#include "game/state/world_lookups.h"

#include "game/state/game_record.h"
#include "game/state/map_file.h"

void rebuildMapOwnership() {
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (MapCell* c = mapCellAt(x, y)) {
                c->setOwner(kNoSide);
                c->setOccupied(false);
            }
    for (int i = 0; i < g.nCity && i < kCities; ++i) {
        const CityRecord& city = g.City[i];
        if (city.status == 0) continue;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (MapCell* c = mapCellAt(city.x + dx, city.y + dy)) c->setOwner(city.owner);
    }
    for (int i = 0; i < g.nArmy && i < kArmySlots; ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!a.inUse()) continue;
        if (MapCell* c = mapCellAt(a.x, a.y)) {
            c->setOwner(a.owner());
            c->setOccupied(true);
        }
    }
    for (int i = 0; i < g.nRuin && i < kRuins; ++i)
        if (MapCell* c = mapCellAt(g.Ruin[i].x, g.Ruin[i].y)) c->setRuinKnown(g.Ruin[i].knownBy);
}
