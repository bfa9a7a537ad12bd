// The editor's program hooks, called by the shell in this order: initProgram
// before the window exists, openProgram on the first timer tick, exitProgram
// at the end; and the quit query the editor registers with the engine.
#pragma once
#include <cstdint>

namespace editor {

// Sets the display to 640 x 480 whatever SCREEN.INI asked (its colour depth
// stays); always 1.
int initProgram();
// 0 when the editor is open on its main menu; otherwise the failed step for
// the start-up error box: the engine's open status, 4 when the cursor types
// cannot be made, or the main menu's screen status (36 to 39).
int openProgram();
// Frees the editor's text table.
void exitProgram();
// The quit query (the window's close box): yes, unless the page on show
// holds work not saved and the answer to its question is No.
int canCloseEditor();

}  // namespace editor
