/*
 * Lists the item files by item name, lets the user pick one in a popup and hands its base name to
 * a callback. listItemChoices reads the files for both the popup and ItemShownNames, and
 * itemNamesShared then tells which names need their file beside them. The popup's list lines stand
 * in the order of gItemChooser.entries, so a selected line number is also the index of its entry.
 * OK and an activated line go through takeSelected, and Cancel goes straight to finish, which
 * closes the popup before it calls back.
 */
#include "editor/item_chooser.h"

#include <strings.h>

#include <vector>

#include "editor/screen_common.h"
#include "engine/core/file.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/state/data_dir.h"
#include "game/state/item_files.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

enum : int32_t { kChooserOk = 2, kChooserCancel = 3, kChooserList = 4 };

// Filled at each opening, before the popup takes events; the entries must keep the order of the
// list's lines.
struct ChooserState {
    ItemChoiceFn callback = nullptr;
    std::vector<ItemChoice> entries;
};
ChooserState gItemChooser;

// The item of ITEMS\<base>.ITM through the one item file reader; false
// when it is refused (the shared error text then says why).
bool readItem(const std::string& base, ItemRecord& out) {
    ItemFileRecord r;
    if (!readItemFile(base.c_str(), r)) return false;
    out = r.item;
    return true;
}

// What follows an item's name when its file is shown: "  (SWORD2)".
std::string fileAfterName(const std::string& file) { return file.empty() ? std::string() : "  (" + file + ")"; }

void finish(const char* file) {
    // The callback is copied and the popup closed first, so the callback runs with the chooser
    // gone and may open it again, which replaces the state held here. A null file tells it that
    // nothing was chosen.
    const ItemChoiceFn callback = gItemChooser.callback;
    xScreenStack.xClosePopup();
    if (callback) callback(file);
}

void takeSelected() {
    const int line = xGetListSel(kChooserList);
    if (line < 0 || line >= int(gItemChooser.entries.size())) {
        finish(nullptr);
        return;
    }
    // A copy, since a callback that opens the chooser again replaces the entries while it still
    // holds this pointer.
    const std::string file = gItemChooser.entries[size_t(line)].file;
    finish(file.c_str());
}

void itemChooserRefresh(xcScreen*) {
    xSetCtrlState(kChooserOk, xGetListSel(kChooserList) >= 0 ? 0 : 2);
    xSetCtrlState(kChooserCancel, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t itemChooserEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kChooserOk) takeSelected();
            else if (ev->id == kChooserCancel) finish(nullptr);
            return 0;
        case xEV_LINE_ACTIVATED: takeSelected(); return 0;
        case xEV_LINE_SELECTED: itemChooserRefresh(nullptr); return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

}  // namespace

std::vector<ItemChoice> listItemChoices(bool withNoneLine) {
    std::vector<ItemChoice> out;
    if (withNoneLine) out.push_back({"", "-"});
    std::vector<std::string> files;
    // The names are gathered first, so the search is over and closed before readItem goes to the
    // files.
    for (const char* f = xFindFirst("ITEMS\\*.ITM"); f; f = xFindNext()) files.push_back(f);
    xFindClose();
    for (const std::string& f : files) {
        ItemRecord r{};
        const size_t dot = f.rfind('.');
        if (!readItem(f.substr(0, dot), r)) {
            // A refused file is left out quietly; its error text must not stay behind for a later
            // reader of the shared text to show as its own.
            clearLoadErrorText();
            continue;
        }
        // The name Save writes to and the chooser hands on: a plain one only.
        if (!r.shortName[0] || !isPlainName(r.shortName)) continue;
        out.push_back({r.shortName, r.name});
    }
    // Insertion sort: the entries before i are in order already, and equal names keep the order in
    // which they were added.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && strcasecmp(out[j].name.c_str(), out[j - 1].name.c_str()) < 0; --j)
            std::swap(out[j], out[j - 1]);
    return out;
}

std::vector<bool> itemNamesShared(const std::vector<ItemChoice>& items) {
    std::vector<bool> shared(items.size(), false);
    // Each pair is compared once and a match marks both sides: "Sword", "Bow", "sword" gives true,
    // false, true.
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
            if (strcasecmp(items[i].name.c_str(), items[j].name.c_str()) == 0) shared[i] = shared[j] = true;
    return shared;
}

std::string itemLine(const std::string& prefix, const std::string& name, const std::string& file,
                     const std::string& suffix, int room, int32_t font) {
    const auto width = [font](const char* t) { return xGetTextWidth(t, font); };
    const std::string tail = fileAfterName(file) + suffix;
    // The name gets what the fixed parts leave: in a room of 200 pixels, a prefix of 12 and a tail
    // of 60 leave 128 for it.
    const int left = room - width(prefix.c_str()) - width(tail.c_str());
    const std::string line = prefix + fitTextToWidth(name, left, width) + tail;
    // Where not even the file and the suffix fit beside the dots, the whole
    // line is cut: it never passes its room.
    return width(line.c_str()) <= room ? line : fitTextToWidth(line, room, width);
}

// The shared marks are worked out from items_, so items_ must stay declared before shared_:
// members are built in the order of their declaration.
ItemShownNames::ItemShownNames() : items_(listItemChoices(false)), shared_(itemNamesShared(items_)) {}

const ItemChoice* ItemShownNames::find(const std::string& file) const {
    for (const ItemChoice& c : items_)
        if (strcasecmp(c.file.c_str(), file.c_str()) == 0) return &c;
    return nullptr;
}

std::string ItemShownNames::name(const std::string& file) const {
    const ItemChoice* c = find(file);
    return c ? c->name : std::string();
}

std::string ItemShownNames::fileShown(const std::string& file) const {
    const ItemChoice* c = find(file);
    // The pointer from find points into items_, so its distance from the start is the index of the
    // item's mark in shared_.
    return c && shared_[size_t(c - items_.data())] ? c->file : std::string();
}

std::string ItemShownNames::shown(const std::string& file) const {
    const ItemChoice* c = find(file);
    if (!c) return file;
    return c->name + fileAfterName(fileShown(file));
}

bool isItemInItemSet(const char* name, const ItemListFile* set) {
    if (!name || !*name || !set) return false;
    // Takes only fields of exactly nine characters, by reference, so the three loops share one
    // comparison. An unused slot cannot match, because an empty name was turned away above.
    auto in = [name](const char(&field)[9]) { return strcasecmp(rec::nameOf(field).c_str(), name) == 0; };
    for (const auto& f : set->always)
        if (in(f)) return true;
    for (const auto& f : set->chance)
        if (in(f)) return true;
    for (const auto& f : set->special)
        if (in(f)) return true;
    return false;
}

std::string readItemName(const char* name) {
    if (!name || !*name || !isPlainName(name)) return "";
    ItemRecord r{};
    if (!readItem(name, r)) {
        clearLoadErrorText();
        return "";
    }
    return rec::nameOf(r.name);
}

uint16_t openItemChooserScreen(ItemChoiceFn callback, const ItemListFile* set, const char* currentName,
                               bool withNoneLine) {
    gItemChooser.callback = callback;
    // The event handler relies on the callback and the entries, so both are in place before the
    // popup opens.
    gItemChooser.entries = listItemChoices(withNoneLine);
    const uint16_t r = xScreenStack.xOpenPopup(kItemChooserPopup, itemChooserEvent, itemChooserRefresh,
                                               editorScreenCursor, editorScreenNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    xClearList(kChooserList);
    xLetListLinesRunToTheRow(kChooserList);
    // A row holds what fits between the list's text margin and its frame.
    const auto* list = dynamic_cast<const xcListBox*>(xScreenStack.xFindCtrl(kChooserList));
    // Without a list box to measure, the room is about a million pixels, so in practice no line is
    // cut.
    const int room = list ? list->width - 10 : 1 << 20;
    const int32_t font = list ? list->fontId : 0;
    const std::vector<bool> shared = itemNamesShared(gItemChooser.entries);
    int selected = -1;
    for (size_t i = 0; i < gItemChooser.entries.size(); ++i) {
        const ItemChoice& e = gItemChooser.entries[i];
        const std::string line = itemLine(isItemInItemSet(e.file.c_str(), set) ? "* " : "", e.name,
                                          shared[i] ? e.file : std::string(), "", room, font);
        xAddListLine(kChooserList, line.c_str());
        // An empty currentName selects the "-" line when there is one, as listItemChoices gives an
        // empty file to no other entry. The selection itself waits until all lines are in the
        // list.
        if (currentName && strcasecmp(e.file.c_str(), currentName) == 0) selected = int(i);
    }
    if (selected >= 0) xSetListSel(kChooserList, selected);
    refreshAndRedrawTop();
    return 0;
}

}  // namespace editor
