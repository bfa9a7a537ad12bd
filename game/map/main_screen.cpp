#include "game/map/main_screen.h"

#include "engine/core/debug_log.h"

namespace {
bool gOpen = false;
int gMode = 0;
}  // namespace

void openMainScreen(int mode) {
    gOpen = true;
    gMode = mode;
    xLog(0, "main game screen opened (mode %d)\n", mode);
}
bool mainScreenOpen() { return gOpen; }
int mainScreenMode() { return gMode; }
void resetMainScreen() {
    gOpen = false;
    gMode = 0;
}
