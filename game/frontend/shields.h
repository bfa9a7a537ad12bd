// The side shields dialog (popup 5): a side's shield composed from three
// layers, each chosen from the shield files SHIELD\*.SHI of its layer
// (byte 0 the layer 0-2, bytes 1-49 the picture name, drawn from the
// picture of the layer's letter b, o or c and that name). Three scrolling
// lists of three cells and a preview; OK sends SetSideShields (316) with
// the three names, which every machine stores and rebuilds the side's
// picture from.
#pragma once
#include "game/frontend/shield_core.h"

inline constexpr int kShieldsDialog = 5;
inline constexpr int kShieldsScreen = 5;

// Opens popup 5 for side 0..7. 0, or the screen stack's status (1 for a
// side outside 0..7).
int openShieldsScreen(int side);
// The layers while the dialog is open (tests).
const ShieldLayer& shieldLayer(int layer);
// 316: the three names into the side, its picture rebuilt, its shield
// image marked on the set-up page.
void msgSetSideShields(int side, const char* layer0, const char* layer1, const char* layer2);
