#include "game/state/area_file.h"

#include "engine/core/debug_log.h"

void buildAreaFile(int a, int b, int c, int d) {
    xLog(1, "AREA.DAT rebuild (%d, %d, %d, %d) asked for; the scenario's own file is kept\n", a, b, c, d);
}
