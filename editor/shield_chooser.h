// The shield chooser (popup 11): a side's shield on the sides page composed
// from three layers, as the game's side shields dialog does it, on the
// side's SIDES.DAT record. OK writes the three names into the record and
// composes the side's shield cell again; Cancel changes nothing.
#pragma once
#include <cstdint>

#include "game/frontend/shield_core.h"

namespace editor {

inline constexpr int32_t kShieldChooserPopup = 11;

// Opens popup 11 for side 0..7 of `ed.sidesFile`. 0, or the screen stack's
// status (1 for a side outside 0..7).
uint16_t openShieldChooserScreen(int side);
// Whether a layer chosen differs from the one the popup opened with.
bool shieldChooserHoldsChanges();
// The layers while the popup is open (tests).
const ShieldLayer& shieldChooserLayer(int layer);

}  // namespace editor
