// The handlers of the set-up and main-menu messages (choosing a scenario,
// the options, the sides' control, the menu's shared settings): they act on
// the front end's pages, so the front end registers them, once at start-up,
// beside the rules' own (registerMessageHandlers).
#pragma once

void registerSetupHandlers();
