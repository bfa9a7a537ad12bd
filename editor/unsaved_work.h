// Work not in the scenario's (or the item library's) files yet: the one
// question every page and popup of the editor asks before such work could
// be lost, by a page's Back, by Ctrl+Q, by the item library's New and Open
// or by the window's close box. It asks the same way round everywhere: Yes
// saves the work (on a popup: keeps it, as its OK does) and then goes on,
// No stays where the work is, and the third answer, "Don't save", goes on
// without it.
#pragma once
#include <cstdint>
#include <string>

namespace editor {

// What the question names as what follows Yes (variants of text 182).
enum class WayOut : int32_t { Back = 0, Close = 1, OpenAnother = 2, MakeNew = 3 };
enum class ChangesAnswer { Save, Stay, Drop };

// The question about the page's work (text 152), or with `popup` about the
// work of the window on top of it (text 183), naming `way`.
ChangesAnswer askBeforeChangesGo(bool popup, WayOut way);

// Whether the page under any popups may be left by `way`. A page that holds
// nothing unsaved may at once (the map page first puts back the strategic
// pictures a rebuild may have rewritten); otherwise the question: Yes saves
// (false when the save failed or was cancelled: the page stays), No gives
// false, "Don't save" drops the work (the map page's pictures go back).
bool mayLeavePage(WayOut way);

// Back and Ctrl+Q of a page: `mayLeavePage` by Back, then where the page's
// Back leads (the scenario hub; the main menu from the item library).
void leavePageAsking();

// The close box's question: true when the run may end. Every popup whose
// settings reach the page through its OK is, from the top down, asked about
// when it holds a change (Yes presses its OK, "Don't save" its Cancel; one
// that stays open, its OK saying why, keeps the run) and otherwise goes by
// its Cancel; then the page.
bool mayCloseWithUnsavedWork();

// The text of entry `id` on the page under any popups (level 0).
std::string pageEntryText(int32_t id);

}  // namespace editor
