// The way from the game options dialog to the option sliders (the eight
// start budgets side by side), which edit the dialog's work copy.
#pragma once

struct GameOptions;

// Opens the option sliders on `work`.
void openOptionSlidersFor(GameOptions& work);
