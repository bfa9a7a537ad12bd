/*
 * Edits one placement of `ed` through a working copy. Opening the popup finds the placement on the
 * square or takes the next free place, then fills gItem with the copy and the offered items. List
 * and slider choices change gItem alone; OK, or activating a list line, stores the copy into
 * ed.Item. A new placement is counted in ed.nItem from the start, so Cancel has to take the count
 * back. The list rows, their drawing and takeOffered share one index into the offered items.
 */
#include "editor/item_placement.h"
#include "editor/object_popups.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/item_chooser.h"
#include "editor/screen_common.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/state/data_dir.h"
#include "game/state/item_files.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

namespace editor {

namespace {

enum : int32_t { kItemOk = 2, kItemCancel = 3, kItemDelete = 4, kItemList = 5, kItemChanceLabel = 8, kItemChance = 9 };
constexpr int kItemPictures = 83, kPictureSize = 32, kPicturesPerRow = 8;
constexpr int16_t kNameColour = 144;
constexpr int32_t kRowFont = 3;  // the editor's small font
constexpr int32_t kNameIndent = 36;  // past the picture

// Replaced whole at each successful opening. `index` is the place in ed.Item; for a new placement
// it is the first one past those in use.
struct PlacementState {
    std::vector<OfferedItem> offered;
    std::vector<bool> shared;  // an offered item whose name another item file bears too
    EdItem copy{};
    EdItem opened{};  // the copy as the popup opened with it
    int index = -1;
    bool isNew = false;
} gItem;

// Clamped so that a count out of range cannot lead a loop past ed.Item.
int placementCount() { return std::clamp<int>(ed.nItem, 0, kEdItems); }

// The offered record overwrites the copy's whole item, so the square is kept aside and put back,
// and name, state and picture are set again. The chance lies outside that record and stays. A line
// out of range changes nothing.
void takeOffered(int line) {
    if (line < 0 || line >= int(gItem.offered.size())) return;
    const OfferedItem& o = gItem.offered[size_t(line)];
    const int16_t x = gItem.copy.item.x, y = gItem.copy.item.y;
    gItem.copy.item = o.item;
    rec::copyName(gItem.copy.item.shortName, o.shortName);
    gItem.copy.item.x = x;
    gItem.copy.item.y = y;
    gItem.copy.item.setState(kItemOnMap);
    gItem.copy.item.setPicture(unsigned(o.picture));
    gItem.copy.item.origin = uint8_t(line);
}

void fillItemScreen(bool full) {
    if (full) xSetSliderPos(kItemChance, gItem.copy.chance);
    xFormatCtrlText(kItemChanceLabel, "%d %%", int(gItem.copy.chance));
}

void itemScreenRefresh(xcScreen*) {
    xEnableSlider(kItemChance);
    xSetCtrlState(kItemDelete, gItem.isNew ? 2 : 0);
    xSetCtrlState(kItemOk, 0);
    xSetCtrlState(kItemCancel, 0);
    xScreenStack.xRedrawDirty();
}

void itemScreenNotify(int32_t code) {
    if (code == 4) gItem.offered.clear();
    editorScreenNotify(code);
}

void itemScreenDraw(int32_t id, int32_t x, int32_t y, int32_t row) {
    if (id != kItemList || row < 0 || row >= int(gItem.offered.size())) return;
    const OfferedItem& o = gItem.offered[size_t(row)];
    // The picture sheet has 8 pictures of 32 pixels to a row: picture 10 is column 2, row 1, cut
    // from (64, 32).
    xTransBmap(kItemPictures, (o.picture % kPicturesPerRow) * kPictureSize, (o.picture / kPicturesPerRow) * kPictureSize,
               kPictureSize, kPictureSize, x, y);
    // The name between the picture and the list's frame; items of one name
    // show their file too.
    const auto* list = dynamic_cast<const xcListCtrl*>(xScreenStack.xFindCtrl(kItemList));
    // Pixels from the name's start to 2 short of the list's right edge; without the list control,
    // a width too large to cut anything.
    const int room = list ? list->x1 + list->width - 2 - (x + kNameIndent) : 1 << 20;
    const bool shared = size_t(row) < gItem.shared.size() && gItem.shared[size_t(row)];
    xSetFont(kRowFont, kNameColour, 0, 0, 0);
    xDrawText(
        x + kNameIndent, y + 9,
        itemLine("", rec::nameOf(o.item.name), shared ? rec::nameOf(o.shortName) : std::string(), "", room, kRowFont)
            .c_str());
}

void store() {
    if (gItem.index >= 0 && gItem.index < kEdItems) ed.Item[gItem.index] = gItem.copy;
    xScreenStack.xClosePopup();
}

uint16_t itemScreenEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kItemOk) {
                store();
            } else if (ev->id == kItemCancel) {
                // Opening counted the new placement already; taking the count back drops it, as
                // nothing was stored in its place.
                if (gItem.isNew && ed.nItem > 0) --ed.nItem;
                xScreenStack.xClosePopup();
            } else if (ev->id == kItemDelete && !gItem.isNew) {
                const int n = placementCount();
                // Closes the gap so the placements in use stay contiguous: deleting 1 of 4 moves 2
                // and 3 down, empties place 3 and leaves nItem at 3.
                for (int k = gItem.index; k + 1 < n; ++k) ed.Item[k] = ed.Item[k + 1];
                if (n > 0) ed.Item[n - 1] = EdItem{};
                ed.nItem = int16_t(std::max(0, n - 1));
                xScreenStack.xClosePopup();
            }
            return 0;
        case xEV_LINE_SELECTED:
        case xEV_LINE_ACTIVATED:
            if (ev->id == kItemList) {
                takeOffered(ev->value);
                if (ev->type == xEV_LINE_ACTIVATED) {
                    store();
                    // The popup is closed by now, so the refresh below must not follow.
                    return 0;
                }
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_SLIDER:
            if (ev->id == kItemChance) {
                gItem.copy.chance = int16_t(ev->value);
                xFormatCtrlText(kItemChanceLabel, "%d%%", int(gItem.copy.chance));
                refreshAndRedrawTop();
            }
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

}  // namespace

// Any failure on ITEM.DAT itself gives an empty list, while a bad name or item file drops just
// that entry. Dropped entries leave no gap, so an index here is not the slot number in ITEM.DAT.
std::vector<OfferedItem> offeredItems() {
    std::vector<OfferedItem> out;
    rec::RecordReader f;
    ItemListFile list{};
    if (!f.openIfPresent("ITEM.DAT", kFolderScenario) || !readItemListFile(f, list)) return out;
    auto offer = [&out](const char (&name)[9]) {
        if (!name[0] || !rec::nameTerminated(name) || !isPlainName(name)) return;
        OfferedItem o{};
        if (!readItemFile(name, o.item)) return;
        rec::copyName(o.shortName, name);
        o.picture = int(o.item.picture());
        out.push_back(o);
    };
    for (const auto& n : list.always) offer(n);
    for (const auto& n : list.chance) offer(n);
    for (const auto& n : list.special) offer(n);
    return out;
}

// The first match wins. An item whose state is not kItemOnMap is passed over even when its x and y
// fit.
int findItemPlacement(int x, int y) {
    for (int i = 0; i < placementCount(); ++i) {
        const ItemRecord& it = ed.Item[i].item;
        if (it.x == x && it.y == y && it.state() == kItemOnMap) return i;
    }
    return -1;
}

uint16_t openItemPlacementScreen(int x, int y) {
    PlacementState s;
    s.offered = offeredItems();
    if (s.offered.empty()) return 1;
    s.index = findItemPlacement(x, y);
    if (s.index >= 0) {
        s.copy = ed.Item[s.index];
    } else {
        // An existing placement can still be edited when all kEdItems places are taken; only a new
        // one is turned away.
        if (placementCount() >= kEdItems) return 1;
        s.index = placementCount();
        s.isNew = true;
    }
    const uint16_t r = xScreenStack.xOpenPopup(kItemPlacementPopup, itemScreenEvent, itemScreenRefresh,
                                               editorScreenCursor, itemScreenNotify, itemScreenDraw, -1, -1, -1, 0);
    // gItem and `ed` are still untouched here, so a popup that fails to open changes neither.
    if (r != 0) return r;
    const ItemShownNames names;
    for (const OfferedItem& o : s.offered) s.shared.push_back(!names.fileShown(rec::nameOf(o.shortName)).empty());
    gItem = std::move(s);
    if (gItem.isNew) {
        // A new placement starts as the first offered item at 100 percent; takeOffered keeps the x
        // and y, which therefore have to be set before it.
        ed.nItem = int16_t(gItem.index + 1);
        gItem.copy = EdItem{};
        gItem.copy.chance = 100;
        gItem.copy.item.x = int16_t(x);
        gItem.copy.item.y = int16_t(y);
        takeOffered(0);
        gItem.copy.item.origin = 0;
    }
    // The lines carry no text because itemScreenDraw paints them. The first file name equal to the
    // copy's, in any case, is selected; when the item is no longer offered, no line is.
    xClearList(kItemList);
    int selected = -1;
    for (size_t k = 0; k < gItem.offered.size(); ++k) {
        xAddListLine(kItemList, "");
        if (selected < 0 && sameNameIgnoringCase(rec::nameOf(gItem.offered[k].shortName),
                                                 rec::nameOf(gItem.copy.item.shortName).c_str()))
            selected = int(k);
    }
    if (selected >= 0) xSetListSel(kItemList, selected);
    fillItemScreen(true);
    // Taken after the defaults are filled in, so a new placement nobody has touched does not count
    // as changed.
    gItem.opened = gItem.copy;
    refreshAndRedrawTop();
    return 0;
}

bool itemPlacementHoldsChanges() { return std::memcmp(&gItem.copy, &gItem.opened, sizeof gItem.copy) != 0; }

}  // namespace editor
