/*
 * Loads the four strategic map pictures from the scenario folder: two in the size asked for, the
 * others from the large one.
 */
#include "game/map/main_screen.h"

#include "engine/core/debug_log.h"
#include "game/state/data_dir.h"
#include "game/state/pictures.h"

void loadStrategicMapBitmaps(bool large) {
    const char* shown = large ? "STRAT_L" : "STRAT_S";
    const struct {
        int bitmap;
        const char* name;
    } kPictures[] = {{kBitmapStrategicShown, shown},
                     {kBitmapStrategicClean, shown},
                     {kBitmapStrategicUnshaded, "STRAT_L"},
                     {kBitmapStrategicReport, "STRAT_L"}};
    for (const auto& p : kPictures)
        if (!pictures().load(p.bitmap, p.name, kFolderScenario)) {
            xLog(1, "strategic picture %s missing\n", p.name);
            // A failed load does not stop the loop; the remaining pictures are still tried.
            pictures().empty(p.bitmap);
        }
}
