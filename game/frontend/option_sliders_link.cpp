#include "game/frontend/option_sliders_link.h"

#include "engine/core/debug_log.h"

void openOptionSlidersFor(GameOptions&) {
    // The option sliders are not part of this build yet.
    xLog(0, "game options: the option sliders are not here yet\n");
}
