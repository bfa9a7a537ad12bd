// Dialog 112 of the scenario check (screen 218; the check and the transfer
// themselves: game/frontend/scenario_transfer.h): each player's line and
// mark, the state, the file being received with its bar, and the host's
// buttons Go on (2), Cancel (3) and Send it (30). The offer's question and
// the notices of a refusal are the game's boxes.
#pragma once

inline constexpr int kScenarioTransferDialogScreen = 218;

// Connects the dialog to the check (once, at the handlers' registration).
void connectScenarioTransferDialog();
bool scenarioTransferOnTop();
