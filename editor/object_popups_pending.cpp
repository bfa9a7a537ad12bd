// The object popups until they are built: each logs that it is not there
// yet and opens nothing. Their own files replace these one by one.
#include "editor/object_popups.h"

#include "engine/core/debug_log.h"

namespace editor {
namespace {
uint16_t notYet(const char* what, int x, int y) {
    xLog(1, "editor: the %s popup is not built yet (%d,%d)\n", what, x, y);
    return 1;
}
}  // namespace

uint16_t openCityPopup(int x, int y) { return notYet("city", x, y); }
uint16_t openRuinPopup(int x, int y) { return notYet("ruin", x, y); }
uint16_t openSiteScreen(int x, int y) { return notYet("site", x, y); }
uint16_t openArmyPopup(int x, int y) { return notYet("army", x, y); }
uint16_t openHeroPopup(int x, int y) { return notYet("hero", x, y); }
uint16_t openItemPlacementScreen(int x, int y) { return notYet("item", x, y); }

}  // namespace editor
