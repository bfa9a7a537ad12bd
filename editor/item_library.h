// The item library (page 2): creates and edits the item files
// ITEMS\<name>.ITM scenarios draw their items from: name (entry 10),
// description (24), kind (radios 25-29), picture (slider 13, image 12),
// value (slider 22, label 21) and two effects (buttons 18, 19, labels 16,
// 17). New (3) and Save as (6) ask for a file name of at most 8 letters;
// Open (4) chooses through the item chooser; Save (5) writes the file
// (through a temporary; a failed write keeps the item modified, plays no
// sound and shows the not-written notice). Items EdData\Item.Lst lists are
// standard: they open and save under a new name but Save stays locked;
// once saved under a name of its own the page is that file's (Save open).
// Leaving a modified item (Back, Ctrl+Q, New, Open, the close box) asks the
// editor's one question first (editor/unsaved_work.h).
#pragma once
#include <cstdint>
#include <string>

#include "game/state/item_files.h"

namespace editor {

inline constexpr int32_t kItemLibraryPage = 2;

struct LibraryState {
    ItemFileRecord record{};  // its value 0 in the items the library makes
    ItemFileRecord stored{};  // the record as last read or written, or as New made it
    bool loaded = false, modified = false, standard = false;
    int effectSlot = 0;
};
// The page's state (tests).
LibraryState& itemLibrary();

// A typed file name made plain (cleanFileName) and cut to 8 characters;
// empty when nothing usable is left.
std::string cleanItemFileName(const char* typed);
// A new item of that file name: value 500, kind 2. Notice 107 and nothing
// else when the file exists.
void newLibraryItem(const char* name);
// Reads ITEMS\<name>.ITM through the one item file reader; nothing for an
// empty name. A file the reader refuses (missing, shorter than the item
// record, a name without its end) or whose stored base name is not plain
// leaves the page as it was and shows the notice with the reason.
void openLibraryItem(const char* name);
// Writes the item to ITEMS\<its file name>.ITM (the record, then its value:
// 218 bytes); false when it could not be.
bool saveLibraryItem();
// Notice 107 when the file exists; else the file name becomes `name` and
// the item is saved; once written, the page is the new file's: standard
// only when that name is listed.
bool saveLibraryItemAs(const char* name);
// Whether a loaded item holds changes not written: it differs from what
// was last read or written (a new item from what New made).
bool itemLibraryHasUnsavedWork();
// Save for the question before leaving: a standard item asks for a new file
// name first (Save as); false when nothing was written.
bool saveLibraryItemAsking();
// The effect chooser's answer for the slot being edited (null: none).
void setLibraryItemEffect(const EffectRecord* effect);

// Opens page 2 on no item. 0, or the screen stack's status.
uint16_t openItemLibraryScreen();

}  // namespace editor
