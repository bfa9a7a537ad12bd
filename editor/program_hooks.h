// The editor's program hooks, called by the shell: initProgram before the
// window exists, openProgram on the first timer tick, exitProgram at the end.
#pragma once

// Non-zero to go on.
int initProgram();
// 0 when the editor is open; otherwise the failed step.
int openProgram();
void exitProgram();
