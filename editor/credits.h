// The editor's credits, from its main menu: EDDATA\CREDITS.TXT faded in
// line by line on the whole screen (the game's credits run, its lines'
// codes taken in any case), ended by its "#E:" line, a key or a click.
#pragma once

namespace editor {

void showCredits();

}  // namespace editor
