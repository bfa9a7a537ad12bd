#include "game/screens/status_panel.h"

#include "engine/ui/screen_stack.h"

void redrawStatusPanel(bool) {}
void refreshGameOverDialog() {}
int topScreenNumber() { return int(xScreenStack.xGetScreenId()); }
