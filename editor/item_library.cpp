/*
 * Runs the page that makes, opens, edits and saves one item of the library. The item lives in
 * gLibrary.record: making, opening or setting an effect changes the record and then refillAll puts
 * it on the controls, while typing, sliders and radios write straight into the record and set the
 * modified flag. gLibrary.stored keeps the record as last opened, made or saved, and the test for
 * unsaved work compares against it. A save goes to the file named by the record's own shortName,
 * so saving under another name changes that field first.
 */
#include "editor/item_library.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/boxes.h"
#include "editor/effect_text.h"
#include "editor/item_chooser.h"
#include "editor/packages.h"
#include "editor/page_flow.h"
#include "editor/screen_common.h"
#include "editor/unsaved_work.h"
#include "engine/core/text_table.h"
#include "engine/gfx/primitives.h"
#include "engine/media/media.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/saved_game.h"
#include "game/screens/frame_canvas.h"
#include "game/state/data_dir.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

// The two effect labels (16, 17) and effect buttons (18, 19) are reached by adding the slot, 0 or
// 1, to the first id; the five kinds likewise by adding valueClass to 25.
enum : int32_t {
    kLibraryBack = 2,
    kLibraryNew = 3,
    kLibraryOpen = 4,
    kLibrarySave = 5,
    kLibrarySaveAs = 6,
    kFileLabel = 8,
    kNameEntry = 10,
    kPicture = 12,
    kPictureSlider = 13,
    kFirstEffectLabel = 16,
    kFirstEffectButton = 18,
    kValueLabel = 21,
    kValueSlider = 22,
    kDescriptionEntry = 24,
    kFirstKindRadio = 25,  // 25..29
};
constexpr int kKinds = 5;
constexpr int kSaveAsTexts = 102, kNewTexts = 103, kNoFileText = 106, kExistsText = 107;
constexpr int32_t kLeaveKey = 17;  // Ctrl+Q
constexpr int32_t kSaveSound = 29;
constexpr int32_t kItemPictures = 83, kPictureCell = 32, kPictureColumns = 8, kPictureBack = 10;
constexpr size_t kFileNameMax = 8;
// The effects an item may carry.
constexpr int16_t kItemOpcodes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15,
                                    16, 17, 18, 23, 24, 26, 27, 28, 30, 31, 32, 33, 38, 39, 40,
                                    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54};
// The list and its length go to the effect chooser together; a changed list has to be matched
// here.
static_assert(sizeof kItemOpcodes / sizeof kItemOpcodes[0] == 44);

// The page's whole state, handed out by itemLibrary() and reset each time the page opens.
LibraryState gLibrary;

std::string itemPath(const char* name) { return std::string("ITEMS\\") + name + ".ITM"; }
// The record's stored base name; where it is empty the page shows no file, picture or effects.
std::string fileName() { return rec::nameOf(gLibrary.record.item.shortName); }

void playSaveSound() {
    if (xcMedia* m = xMediaList.xFind(kSaveSound)) m->xPlay();
}

// With `full` false the name, description, kind and picture are left as they stand, which is
// enough after a save under a new name, where the item itself has not changed.
void fillItemLibraryScreen(bool full) {
    const ItemRecord& it = gLibrary.record.item;
    const std::string file = fileName();
    xSetCtrlText(kFileLabel, file.empty() ? xTextTable.xGetText(kNoFileText, 0) : file.c_str());
    if (full) {
        xSetEntryText(kNameEntry, rec::nameOf(it.name).c_str());
        xSetEntryText(kDescriptionEntry, rec::nameOf(it.description).c_str());
        // A class beyond the five kinds has no radio; the id would run past 29.
        if (it.valueClass < kKinds) xSetRadioOn(kFirstKindRadio + it.valueClass);
        xInvalidateCtrl(kPicture);
        if (xGetSliderPos(kPictureSlider) != int(it.picture())) xSetSliderPos(kPictureSlider, int(it.picture()));
    }
    for (int e = 0; e < 2; ++e) {
        std::string text;
        if (!file.empty()) describeEffect(it.effect[e], true, text);
        xSetCtrlText(kFirstEffectLabel + e, text.c_str());
    }
    xFormatCtrlText(kValueLabel, "%d", it.value);
    if (xGetSliderPos(kValueSlider) != it.value) xSetSliderPos(kValueSlider, it.value);
}

// Save is open only for a loaded item that is not a standard one, while Save As needs just a
// loaded item, so a standard item can be kept under a new name. The effect buttons also need an
// effect chooser set in pageFlow().
void itemLibraryScreenRefresh(xcScreen*) {
    const bool effects = gLibrary.loaded && pageFlow().effectChooser;
    xSetCtrlState(kLibrarySaveAs, gLibrary.loaded ? 0 : 2);
    xSetCtrlState(kLibrarySave, gLibrary.loaded && !gLibrary.standard ? 0 : 2);
    for (int e = 0; e < 2; ++e) xSetCtrlState(kFirstEffectButton + e, effects ? 0 : 2);
    for (int k = 0; k < kKinds; ++k) xSetCtrlState(kFirstKindRadio + k, 0);
    for (int32_t id : {kDescriptionEntry, kNameEntry, kLibraryOpen, kLibraryNew, kLibraryBack}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void refillAll() {
    fillItemLibraryScreen(true);
    itemLibraryScreenRefresh(nullptr);
}

void itemLibraryScreenDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id != kPicture || fileName().empty()) return;
    xFillRect(x, y, kPictureCell, kPictureCell, kPictureBack);
    // Pictures lie eight to a row in cells of 32 pixels: number 19 is column 3, row 2, so it is
    // copied from x 96, y 64.
    const int n = int(gLibrary.record.item.picture());
    frameCanvas(0).copy(kItemPictures, (n % kPictureColumns) * kPictureCell, (n / kPictureColumns) * kPictureCell,
                        kPictureCell, kPictureCell, x, y);
}

// The text-entry popup with texts `texts` 0-3 and at most 8 letters.
std::string askFileName(int texts) {
    const auto t = [texts](int v) { return xTextTable.xGetText(texts, v); };
    const char* typed = askEditorText(t(0), t(1), t(2), t(3), int(kFileNameMax));
    // A cancelled popup and a name that cannot be used both come back empty, so the callers have
    // one case to check.
    return typed ? cleanItemFileName(typed) : std::string();
}

std::string entryText(int32_t id) {
    char buffer[256] = {};
    xGetEntryText(id, buffer, sizeof buffer);
    return buffer;
}

uint16_t itemLibraryScreenEvent(xcEvent* ev) {
    // Rests on the order of the event constants: a type handled below must lie between these two,
    // or the switch does not see it.
    if (ev->type < xEV_ACTIVATED || ev->type > xEV_RADIO_CHOSEN) return 0;
    ItemRecord& it = gLibrary.record.item;
    switch (ev->type) {
        case xEV_ACTIVATED:
            switch (ev->id) {
                case kLibraryBack: leavePageAsking(); return 0;
                case kLibraryNew: {
                    // Unsaved work is dealt with before a name is asked for, because
                    // newLibraryItem replaces the record.
                    if (!mayLeavePage(WayOut::MakeNew)) return 0;
                    const std::string name = askFileName(kNewTexts);
                    if (!name.empty()) newLibraryItem(name.c_str());
                    return 0;
                }
                case kLibraryOpen:
                    if (!mayLeavePage(WayOut::OpenAnother)) return 0;
                    // openLibraryItem is the callback; a cancelled chooser hands it null and the
                    // page keeps its item.
                    openItemChooserScreen(openLibraryItem, nullptr, nullptr, false);
                    return 0;
                case kLibrarySave:
                    if (gLibrary.loaded && !gLibrary.standard) saveLibraryItem();
                    return 0;
                case kLibrarySaveAs: {
                    if (!gLibrary.loaded) return 0;
                    const std::string name = askFileName(kSaveAsTexts);
                    if (!name.empty()) saveLibraryItemAs(name.c_str());
                    return 0;
                }
                case kFirstEffectButton:
                case kFirstEffectButton + 1:
                    if (!gLibrary.loaded || !pageFlow().effectChooser) return 0;
                    // The effect chooser calls back with just the effect, so the slot it belongs
                    // to is remembered here for setLibraryItemEffect.
                    gLibrary.effectSlot = ev->id - kFirstEffectButton;
                    pageFlow().effectChooser(int(sizeof kItemOpcodes / sizeof kItemOpcodes[0]), kItemOpcodes,
                                             setLibraryItemEffect, &it.effect[gLibrary.effectSlot]);
                    return 0;
                default: return 0;
            }
        case xEV_TEXT_CHANGED:
            // The text goes into the record with each change, so a save need not read the entries.
            if (ev->id == kNameEntry) rec::setName(it.name, entryText(kNameEntry).c_str());
            else if (ev->id == kDescriptionEntry) rec::setName(it.description, entryText(kDescriptionEntry).c_str());
            else return 0;
            gLibrary.modified = true;
            return 0;
        case xEV_SLIDER:
            if (ev->id == kPictureSlider) {
                // Keeps the number within 0 to 63, eight rows of eight pictures.
                it.setPicture(unsigned(std::clamp<int>(xGetSliderPos(kPictureSlider), 0, 63)));
                xInvalidateCtrl(kPicture);
            } else if (ev->id == kValueSlider) {
                it.value = xGetSliderPos(kValueSlider);
                xFormatCtrlText(kValueLabel, "%d", it.value);
            } else {
                return 0;
            }
            gLibrary.modified = true;
            xScreenStack.xRedrawDirty();
            return 0;
        case xEV_RADIO_CHOSEN:
            if (ev->id >= kFirstKindRadio && ev->id < kFirstKindRadio + kKinds) {
                it.valueClass = uint8_t(ev->id - kFirstKindRadio);
                gLibrary.modified = true;
            }
            return 0;
        default:
            // Ctrl+Q leaves as Back does.
            if (!editorScreenStep(*ev, true) && ev->type == xEV_KEY && ev->id == kLeaveKey) leavePageAsking();
            return 0;
    }
}

// A record with its name and description as the entries hold them (a field
// ended and zero after its text), so that a file's bytes past a text's end
// and a text typed over and back compare alike.
ItemFileRecord libraryRecordAsShown(const ItemFileRecord& r) {
    ItemFileRecord out = r;
    rec::setName(out.item.name, rec::nameOf(r.item.name).c_str());
    rec::setName(out.item.description, rec::nameOf(r.item.description).c_str());
    return out;
}

}  // namespace

LibraryState& itemLibrary() { return gLibrary; }

std::string cleanItemFileName(const char* typed) {
    std::string s = typed ? typed : "";
    cleanFileName(s.data());
    // cleanFileName works on the characters in place and cannot change the string's length, so the
    // text is taken again up to its first zero.
    s = s.c_str();
    // The cut comes before the last check, so the name tested is the name used: "LONGSWORDII", if
    // cleaning leaves it alone, ends as "LONGSWOR". An empty result means the name was refused.
    if (s.size() > kFileNameMax) s.resize(kFileNameMax);
    return isPlainName(s.c_str()) ? s : std::string();
}

void newLibraryItem(const char* name) {
    const std::string file = cleanItemFileName(name);
    if (file.empty()) return;
    // An existing file is not replaced; the page keeps its present item. For a free name nothing
    // is written either until the item is saved.
    if (plat::fileExists(itemPath(file.c_str()))) {
        showEditorNotice(xTextTable.xGetText(kExistsText, 0), nullptr, 0, 0);
        return;
    }
    gLibrary.record = ItemFileRecord{};
    rec::setName(gLibrary.record.item.shortName, file.c_str());
    gLibrary.record.item.value = 500;
    gLibrary.record.item.valueClass = 2;
    gLibrary.standard = false;
    gLibrary.modified = gLibrary.loaded = true;
    // Taken after the starting values are set, so a new item counts as unsaved work only once
    // something differs from them, even though the modified flag is already on.
    gLibrary.stored = gLibrary.record;
    refillAll();
}

void openLibraryItem(const char* name) {
    if (!name || !*name) return;
    // Emptied first, so that a text found after the read is known to come from this read.
    clearLoadErrorText();
    // Read into a local record, so a refused file leaves the item on the page untouched.
    ItemFileRecord r;
    const bool read = isPlainName(name) && readItemFile(name, r);
    // Save writes to the stored name: it must stay in ITEMS\.
    if (!read || !r.item.shortName[0] || !isPlainName(r.item.shortName)) {
        // A name that is not plain is never read, and a stored name may be refused after a good
        // read; neither leaves an error text, so the short record one is made for them.
        if (!loadErrorText()[0]) readError(kReadShortRecord, (std::string(name) + ".ITM").c_str());
        showEditorNotice(loadErrorText(), nullptr, 0, 0);
        clearLoadErrorText();
        return;
    }
    gLibrary.record = gLibrary.stored = r;
    gLibrary.modified = false;
    gLibrary.loaded = true;
    gLibrary.standard = isStandardItem(name);
    refillAll();
}

// Writes to the record's own shortName and does not look at the standard flag, so callers check
// that first. When the write fails, modified and stored stay as they were and the work still
// counts as unsaved.
bool saveLibraryItem() {
    const std::string file = fileName();
    if (file.empty() || !isPlainName(file.c_str())) return false;
    if (!writeItemRecord(gLibrary.record.item, &gLibrary.record.value)) {
        reportEditorFileNotWritten(itemPath(file.c_str()).c_str());
        return false;
    }
    gLibrary.modified = false;
    gLibrary.stored = gLibrary.record;
    playSaveSound();
    return true;
}

bool itemLibraryHasUnsavedWork() {
    // The flag alone is not enough: moving the value from 500 to 600 and back sets it, yet the
    // records compare equal and nothing needs saving.
    if (!gLibrary.loaded || !gLibrary.modified) return false;
    const ItemFileRecord now = libraryRecordAsShown(gLibrary.record), stored = libraryRecordAsShown(gLibrary.stored);
    return std::memcmp(&now, &stored, sizeof now) != 0;
}

// True only when the item was really written. A standard item needs a new name first, and a
// cancelled or refused name gives false.
bool saveLibraryItemAsking() {
    if (!gLibrary.loaded) return false;
    if (!gLibrary.standard) return saveLibraryItem();
    const std::string name = askFileName(kSaveAsTexts);
    return !name.empty() && saveLibraryItemAs(name.c_str());
}

bool saveLibraryItemAs(const char* name) {
    const std::string file = cleanItemFileName(name);
    if (file.empty()) return false;
    // Save As never writes over a file, not even the one the item was opened from.
    if (plat::fileExists(itemPath(file.c_str()))) {
        showEditorNotice(xTextTable.xGetText(kExistsText, 0), nullptr, 0, 0);
        return false;
    }
    // Must come before the save, which takes its path from this field.
    rec::setName(gLibrary.record.item.shortName, file.c_str());
    const bool saved = saveLibraryItem();
    // The page is the new file's from now on: Save and a way out's Yes
    // write to it.
    if (saved) gLibrary.standard = isStandardItem(file.c_str());
    fillItemLibraryScreen(false);
    // The standard flag may have changed with the new name, and the state of Save follows it.
    itemLibraryScreenRefresh(nullptr);
    return saved;
}

void setLibraryItemEffect(const EffectRecord* effect) {
    // Null means no effect was chosen: the record and the modified flag stay as they are.
    if (!effect) return;
    // The mask keeps the slot at 0 or 1, the two effects an item has; the effect is copied, so the
    // caller's record need not outlive the call.
    gLibrary.record.item.effect[gLibrary.effectSlot & 1] = *effect;
    gLibrary.modified = true;
    refillAll();
}

uint16_t openItemLibraryScreen() {
    // The page starts without an item. The reset comes before the opening, so the old item is gone
    // even if the screen does not open.
    gLibrary = LibraryState{};
    const uint16_t r = xScreenStack.xOpenScreen(kItemLibraryPage, itemLibraryScreenEvent, itemLibraryScreenRefresh,
                                                editorScreenCursor, editorScreenNotify, itemLibraryScreenDraw, -1);
    if (r != 0) return r;
    refillAll();
    return 0;
}

}  // namespace editor
