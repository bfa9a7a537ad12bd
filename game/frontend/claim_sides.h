// The claim popup of a loaded network game (popup 102, screen 202; the
// claims themselves: game/rules/side_claims.h): for each side its picture
// (images 4-11), name (labels 12-19), claim (labels 20-27, text 225) and
// button (28-35: claim, hand to the computer, free again); the host's
// Apply (2) and Cancel (3).
#pragma once

inline constexpr int kClaimLayout = 102;
inline constexpr int kClaimScreen = 202;

// Connects the popup to the claims (once, at the handlers' registration).
void connectClaimSidesScreen();
bool claimSidesOnTop();
