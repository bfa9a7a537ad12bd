// The questions the rules ask about the world and the per-square bits that
// follow from the tables of g: who owns and who occupies a square.
#pragma once

// Rebuilds the owner and occupation bits of every square: all squares
// unowned (8) and free; every standing city's owner on its four squares;
// every army in use on the map its side on its square, occupied; every
// ruin's known-sides mask into its square.
void rebuildMapOwnership();
