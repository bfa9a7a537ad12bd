// What the computer player is told when the diplomacy of a new game is set up.
#pragma once

// Called once the relations have their starting values and before the
// scenario's DIPLOM.INI changes them. The computer player keeps nothing of
// its own about the start, so it does nothing.
void onDiplomacyLoaded();
