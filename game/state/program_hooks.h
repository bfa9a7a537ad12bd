// The game's program hooks, called by the shell in this order: initProgram
// before the window exists, openProgram on the first timer tick, exitProgram
// at the end.
#pragma once

// Non-zero to go on; 0 ends the program.
int initProgram();
// 0 when the game is open; otherwise the failed step.
int openProgram();
void exitProgram();
