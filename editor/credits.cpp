/*
 * Hands the editor's credits file to the game's credits run.
 */
#include "editor/credits.h"

#include "game/screens/text_viewers.h"

namespace editor {

void showCredits() { runCreditsFile("EDDATA\\CREDITS.TXT", true); }

}  // namespace editor
