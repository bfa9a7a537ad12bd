#include "editor/items_page.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/boxes.h"
#include "editor/editor_paths.h"
#include "editor/item_chooser.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/unsaved_work.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/data_dir.h"
#include "game/state/read_error.h"

namespace editor {
namespace {

enum : int32_t {
    kItemsSave = 2,
    kItemsBack = 3,
    kFirstSlotLabel = 7,  // 7..46, slot by slot
    kDuplicatesLabel = 47,
    kPercentLabel = 49,
    kPercentSlider = 50,
    kFirstSlotButton = 51,  // 51..90, slot by slot
};
constexpr int kSlots = 40;
// A slot label's room: up to the next column's buttons (the last column:
// the page's margin), in the labels' font.
constexpr int kSlotRoom = 168;
constexpr int32_t kSlotFont = 3;
// The second line of the notice of an ITEM.DAT that could not be read.
constexpr int kItemsNotReadText = 142;

ItemListFile gItems{};
// The image as the page opened on it or last saved it.
ItemListFile gShownItems{};
constexpr int32_t kLeaveKey = 17;  // Ctrl+Q
// The notice of a Save refused while an item is named twice.
constexpr int kDuplicatesText = 184;
int gChosenSlot = -1;

std::string itemFilePath() { return std::string("SCENARIO\\") + currentScenarioName() + "\\ITEM.DAT"; }

// Slot 0..39: the always, chance and special names in that order.
char (&slotName(ItemListFile& s, int slot))[9] {
    if (slot < 16) return s.always[slot];
    if (slot < 32) return s.chance[slot - 16];
    return s.special[slot - 32];
}
const char (&slotName(const ItemListFile& s, int slot))[9] { return slotName(const_cast<ItemListFile&>(s), slot); }

void fillItemsPage(bool initial) {
    const ItemShownNames names;
    for (int k = 0; k < kSlots; ++k) {
        const int number = k < 16 ? k + 1 : k < 32 ? k - 15 : k - 31;
        const std::string file = rec::nameOf(slotName(gItems, k));
        // A file the library does not list by that name still shows its item.
        std::string name = names.name(file);
        if (name.empty()) name = readItemName(file.c_str());
        const std::string prefix = std::to_string(number) + ". ";
        const std::string line = name.empty() ? prefix + "-"
                                              : itemLine(prefix, name, names.fileShown(file), "", kSlotRoom, kSlotFont);
        xSetCtrlText(kFirstSlotLabel + k, line.c_str());
    }
    if (initial) xSetSliderPos(kPercentSlider, gItems.percent);
    xFormatCtrlText(kPercentLabel, "%d %%", gItems.percent);
    xSetCtrlText(kDuplicatesLabel, hasDuplicateItems(gItems) ? "Duplicates" : "");
}

void itemsPageRefresh(xcScreen*) {
    for (int k = 0; k < kSlots; ++k) xSetCtrlState(kFirstSlotButton + k, 0);
    xSetCtrlState(kItemsSave, hasDuplicateItems(gItems) ? 2 : 0);
    xSetCtrlState(kItemsBack, 0);
    xScreenStack.xRedrawDirty();
}

void setChosenSlot(const char* file) {
    if (!file || gChosenSlot < 0 || gChosenSlot >= kSlots) return;
    rec::setName(slotName(gItems, gChosenSlot), file);
    fillItemsPage(false);
    itemsPageRefresh(nullptr);
}

uint16_t itemsPageEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kItemsSave) {
            if (!hasDuplicateItems(gItems) && saveScenarioItemsPage()) openScenarioHubScreen();
        } else if (ev->id == kItemsBack) {
            leavePageAsking();
        } else if (ev->id >= kFirstSlotButton && ev->id < kFirstSlotButton + kSlots) {
            gChosenSlot = ev->id - kFirstSlotButton;
            const std::string current = rec::nameOf(slotName(gItems, gChosenSlot));
            openItemChooserScreen(setChosenSlot, &gItems, current.c_str(), true);
        }
        return 0;
    }
    if (ev->type == xEV_SLIDER && ev->id == kPercentSlider) {
        gItems.percent = int16_t(std::clamp<int>(xGetSliderPos(kPercentSlider), 0, 100));
        fillItemsPage(false);
        itemsPageRefresh(nullptr);
        return 0;
    }
    // Ctrl+Q leaves as Back does.
    if (!editorScreenStep(*ev, true) && ev->type == xEV_KEY && ev->id == kLeaveKey) leavePageAsking();
    return 0;
}

}  // namespace

bool scenarioItemsPageHasUnsavedWork() { return std::memcmp(&gItems, &gShownItems, sizeof gItems) != 0; }

bool saveScenarioItemsPage() {
    if (hasDuplicateItems(gItems)) {
        showEditorNotice(xTextTable.xGetText(kDuplicatesText, 0), nullptr, 0, 0);
        return false;
    }
    if (!writeScenarioItemFile()) {
        reportEditorFileNotWritten(itemFilePath().c_str());
        return false;
    }
    gShownItems = gItems;
    return true;
}

ItemListFile& scenarioItemImage() { return gItems; }

namespace {

// The page's image from a reader: the file's record with every name ended,
// or, when the file is missing or short, the empty set at 50 %.
ItemListFile imageFrom(rec::RecordReader* f, bool* whole) {
    ItemListFile s{};
    s.percent = 50;
    const bool ok = f && readItemListFile(*f, s);
    if (!ok) {
        s = ItemListFile{};
        s.percent = 50;
    }
    if (whole) *whole = ok;
    for (int k = 0; k < kSlots; ++k) slotName(s, k)[8] = 0;
    return s;
}

}  // namespace

ItemListFile parseScenarioItemFile(const std::string& bytes, bool* whole) {
    rec::RecordReader f;
    f.attach("ITEM.DAT", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return imageFrom(&f, whole);
}

bool hasDuplicateItems(const ItemListFile& set) {
    for (int a = 0; a < kSlots; ++a) {
        const char* na = slotName(set, a);
        if (!na[0]) continue;
        for (int b = a + 1; b < kSlots; ++b)
            if (strcasecmp(na, slotName(set, b)) == 0) return true;
    }
    return false;
}

bool writeScenarioItemFile() { return writeItemList(gItems); }

uint16_t openScenarioItemsPage() {
    clearLoadErrorText();
    rec::RecordReader f;
    const bool present = f.openIfPresent("ITEM.DAT", kFolderScenario);
    // An ITEM.DAT there but refused is told as one cut short is.
    bool whole = !f.refused();
    gItems = imageFrom(present ? &f : nullptr, present ? &whole : nullptr);
    const std::string reason = loadErrorText();
    gShownItems = gItems;
    gChosenSlot = -1;
    const uint16_t r = xScreenStack.xOpenScreen(kItemsPage, itemsPageEvent, itemsPageRefresh, editorScreenCursor,
                                                editorScreenNotify, nullptr, -1);
    if (r != 0) return r;
    fillItemsPage(true);
    refreshAndRedrawTop();
    if (!whole) showEditorNotice(reason.c_str(), xTextTable.xGetText(kItemsNotReadText, 0), 0, 0);
    return 0;
}

}  // namespace editor
