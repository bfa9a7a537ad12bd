// The turn banner that names the side about to play. Until the banner's
// screen exists, opening it does what closing it would: the game log gets
// the turn's lines and the side's turn starts.
#pragma once

void openTurnBannerScreen();
