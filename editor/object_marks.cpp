#include "editor/object_marks.h"

#include "editor/ed_record.h"
#include "game/state/effect.h"
#include "game/state/map_file.h"

namespace editor {

int markObjectsOnMap() {
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            MapCell* c = mapCellAt(x, y);
            if (!c) continue;
            c->setSiteMark(false);
            int feature = c->feature();
            if (feature == kFeatureRuin || feature == kFeatureCity || feature == kFeatureSite)
                c->setFeature(kFeatureNone);
        }
    for (int i = 0; i < ed.nCity && i < kCities; ++i) {
        // The game's marking of a city from the fields it reads: the city's
        // kind is the game's status, its city-type slot the game's kind.
        const EdCity& e = ed.City[i];
        CityRecord city{};
        city.x = e.file.x;
        city.y = e.file.y;
        city.owner = e.owner;
        city.status = e.file.status;
        city.kind = e.file.kind;
        markCity(city);
    }
    for (int i = 0; i < ed.nRuin && i < kRuins; ++i) {
        const EdRuin& r = ed.Ruin[i];
        markRuin(r.file.x, r.file.y, r.mapMark, r.file.kind);
    }
    for (int i = 0; i < ed.nSite && i < kSites; ++i) {
        const SiteFileRecord& s = ed.Site[i];
        markSite(s.x, s.y, s.kind, s.state, ed.SiteType[s.kind & 7]);
    }
    return 1;
}

}  // namespace editor
