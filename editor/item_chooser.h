// The item chooser (popup 5): every item file ITEMS\*.ITM listed by its
// item name, sorted without regard to case, with an optional "-" line for
// no item; items of the caller's item set are marked "* ", and items that
// share a name show their file after it. The item library opens an item
// through it and the scenario items page fills a slot.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/item_files.h"

namespace editor {

inline constexpr int32_t kItemChooserPopup = 5;

struct ItemChoice {
    std::string file;  // the base name stored in the item (offset 160); empty for "-"
    std::string name;  // the item's name
};

// The chooser's entries: the "-" line first when asked, then every item
// file that opens and whose stored base name is plain, sorted by item name
// (any case; an entry moves up only past a strictly greater one).
std::vector<ItemChoice> listItemChoices(bool withNoneLine);
// For each entry, whether another entry bears its name too (any case):
// such items are told apart by their file.
std::vector<bool> itemNamesShared(const std::vector<ItemChoice>& items);
// An item's line as it fits `room` pixels in `font`: the prefix, the name,
// with a `file` its base name in brackets, "Sword  (SWORD2)", and the
// suffix; a name too long for the rest is cut after a whole word and
// closed by "...", so that the file shows (where even the file and suffix
// leave no room, the whole line is cut so).
std::string itemLine(const std::string& prefix, const std::string& name, const std::string& file,
                     const std::string& suffix, int room, int32_t font);
// The names the library's items show by wherever the editor names an item
// (the choosers, the scenario items page, the notes after a save): the
// item's name, and its file after it where another item file bears the
// name too (the choosers' rule), read once from ITEMS\*.ITM.
class ItemShownNames {
public:
    ItemShownNames();
    // The item name of the item whose file is `file` (any case); empty when
    // no item file of the library has it.
    std::string name(const std::string& file) const;
    // `file` when another item file bears the same item name, else empty:
    // what a line shows after the name.
    std::string fileShown(const std::string& file) const;
    // "Sword" or "Sword  (SWORD2)"; `file` itself when no item file has it.
    std::string shown(const std::string& file) const;

private:
    const ItemChoice* find(const std::string& file) const;
    std::vector<ItemChoice> items_;
    std::vector<bool> shared_;
};
// Whether `name` is one of the 40 names of the set (any case); false for
// an empty name or no set.
bool isItemInItemSet(const char* name, const ItemListFile* set);
// The item name of ITEMS\<name>.ITM; empty when it does not open.
std::string readItemName(const char* name);

// The chosen file's base name ("" for the "-" line), or null when nothing
// was chosen.
using ItemChoiceFn = void (*)(const char* file);
// Opens popup 5. `set` (may be null) marks its items; the line of
// `currentName` is selected. 0, or the screen stack's status.
uint16_t openItemChooserScreen(ItemChoiceFn callback, const ItemListFile* set, const char* currentName,
                               bool withNoneLine);

}  // namespace editor
