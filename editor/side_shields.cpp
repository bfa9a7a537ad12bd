/*
 * Composes shield cells from the layer names in `ed.sidesFile`, one side or all nine in turn.
 */
#include "editor/side_shields.h"

#include "editor/ed_record.h"
#include "game/state/side_picture.h"

namespace editor {

void drawSideShield(int s) {
    if (s < 0 || s >= kSidesWithNeutral) return;
    buildSidePicture(s, ed.sidesFile[s].shield);
}

void drawSideShields() {
    for (int s = 0; s < kSidesWithNeutral; ++s) drawSideShield(s);
}

}  // namespace editor
