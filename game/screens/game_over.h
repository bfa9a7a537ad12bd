// The game-over dialog (popup 43, screen 46): labels 1 and 2 say how the
// game ended; control 4 shows the ranking of the sides when the game's
// limit was reached, else the picture of victory (image 197) or of defeat
// (198); button 3 (or Enter) closes it and leads on (`closeGameOver`).
//
// Contract: the dialog is not modal: it lives on in the main loop. Its
// texts and ranking come from the game-end rules each time it is drawn or
// refreshed; the screenshot key leaves it open.
#pragma once

inline constexpr int kGameOverLayout = 43;

// Opens the dialog; false when it could not open.
bool openGameOverDialog();
// The dialog's labels and ranking drawn again (after a side's gold changed).
// Nothing unless the dialog is on top.
void redrawGameOverDialog();
