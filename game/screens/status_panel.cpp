#include "game/screens/status_panel.h"

#include "engine/ui/screen_stack.h"
#include "game/screens/game_over.h"

void redrawStatusPanel(bool) {}
void refreshGameOverDialog() { redrawGameOverDialog(); }
int topScreenNumber() { return int(xScreenStack.xGetScreenId()); }
