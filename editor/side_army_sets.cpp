/*
 * Edits one side's record in a popup through a private copy: gWork holds the copy, the catalogues
 * and a choice for each slot, and OK writes the copy back to the caller's record. Opening sorts
 * the catalogues, looks up the slots' names in them and then fills the controls. Events change the
 * copy, and the labels are rebuilt from it. A second popup loads an army set file into the same
 * copy, so Cancel on the first still drops it. The work lives until the closed notify of the first
 * popup.
 */
#include "editor/side_army_sets.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/busy_cursor.h"
#include "editor/screen_common.h"
#include "engine/core/file.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/army_sets.h"
#include "game/state/carried_records.h"
#include "game/state/data_dir.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

enum : int32_t {
    kOk = 2,
    kCancel = 3,
    kValueALabel = 31,
    kValueASlider = 32,
    kOption1Box = 33,
    kOption2Box = 34,
    kGoldLabel = 37,
    kGoldSlider = 38,
    kFirstKindRadio = 39,  // 39..42
    kManaMaxLabel = 45,
    kManaLabel = 46,
    kManaMaxSlider = 47,
    kManaSlider = 48,
    kTextEntry = 70,
    kOption3Box = 71,
    kFirstChoiceRadio = 72,  // 72..75: -1, 0, 1, 2
    kSetChooserButton = 76,
    // Popup 33.
    kSetList = 4,
};
constexpr int kValueAMin = 4, kValueAMax = 8, kGoldMax = 32000, kManaMaxTop = 30, kNewManaMax = 5;

// A slot of the set: its group (1-5), its place in the group, its label and
// its button.
struct Slot {
    int group, index, label, button;
};
// Each row is {group, index, label, button}: {2, 1, 15, 58} is the second slot of group 2, shown
// by label 15 and opened by button 58. The position of a row is also its index in Work::choice.
constexpr Slot kSlots[] = {
    {1, 0, 4, 49},  {1, 1, 5, 50},  {1, 2, 6, 51},  {1, 3, 7, 52},  {1, 4, 8, 53},  {1, 5, 9, 54},
    {1, 6, 10, 55}, {1, 7, 11, 56}, {2, 0, 14, 57}, {2, 1, 15, 58}, {2, 2, 16, 59}, {3, 0, 18, 60},
    {3, 1, 19, 61}, {3, 2, 20, 62}, {3, 3, 21, 63}, {4, 0, 23, 64}, {5, 0, 25, 65}, {5, 1, 26, 66},
    {5, 2, 27, 67}, {5, 3, 28, 68},
};
constexpr int kSlotCount = int(std::size(kSlots));

// Returns the name field inside `s` itself, so writing through the pointer changes the set. The
// groups do not match the field names: group 2 is kept in group3 and group 3 in group4.
char* slotName(SideArmySet& s, const Slot& slot) {
    switch (slot.group) {
        case 1: return s.regular[slot.index];
        case 2: return s.group3[slot.index];
        case 3: return s.group4[slot.index];
        case 4: return s.special;
        default: return s.heroType[slot.index];
    }
}
// The catalogue of a group: plain types for groups 1-3, the types with a
// .SHP for group 4, hero types for group 5.
int catalogueOf(int group) { return group <= 3 ? 0 : group == 4 ? 1 : 2; }

struct Work {
    // The caller's record, not owned. It must stay valid while the popup is open, as OK writes
    // through it.
    SidesFileRecord* target = nullptr;
    SidesFileRecord record{};
    SidesFileRecord opened{};  // the record as the popup opened with it
    std::vector<CatalogueEntry> catalogue[3];
    // By row of kSlots, an index into the sorted catalogue of the slot's group, or -1 for none.
    int16_t choice[kSlotCount] = {};
};
std::unique_ptr<Work> gWork;
std::vector<std::string> gSetNames;

// Copies the entries into the fixed-size form the catalogue chooser takes and sorts them by
// description without regard to case. Entries with equal descriptions keep their order. Sorting
// has to come before findChoices, whose results are positions in this list.
std::vector<CatalogueEntry> sortedCatalogue(const std::vector<ArmySetCatalogueEntry>& from) {
    std::vector<CatalogueEntry> out;
    for (const ArmySetCatalogueEntry& e : from) {
        CatalogueEntry c{};
        rec::setName(c.fileName, e.file);
        rec::setName(c.description, e.display.c_str());
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const CatalogueEntry& a, const CatalogueEntry& b) {
        return strncasecmp(a.description, b.description, sizeof a.description) < 0;
    });
    return out;
}

// Looks up each slot's file name in its catalogue without regard to case; the first match wins. An
// empty or unknown name gives -1, and an unknown one stays in the record although its label shows
// no description.
void findChoices() {
    for (int i = 0; i < kSlotCount; ++i) {
        const char* name = slotName(gWork->record.armySet, kSlots[i]);
        const auto& cat = gWork->catalogue[catalogueOf(kSlots[i].group)];
        gWork->choice[i] = -1;
        if (!name[0]) continue;
        for (size_t k = 0; k < cat.size(); ++k)
            if (strncasecmp(cat[k].fileName, name, sizeof cat[k].fileName) == 0) {
                gWork->choice[i] = int16_t(k);
                break;
            }
    }
}

// Shows the work record. `initial` also sets the controls the user moves, for a newly opened popup
// or a loaded set; later calls pass false and rewrite only labels, so that typed text is not
// replaced by the record's.
void fillPopup(bool initial) {
    const SidesFileRecord& r = gWork->record;
    if (initial) {
        // The slider counts from 0 while the value starts at 4, so a value of 6 stands at position
        // 2.
        xSetSliderPos(kValueASlider, r.setup206 - kValueAMin);
        xSetSliderPos(kGoldSlider, r.gold);
        xSetRadioOn(kFirstKindRadio + std::clamp<int>(r.manaValue, 0, 3));
        xSetCtrlCheck(kOption1Box, r.setupBytes[0] ? 1 : 0);
        xSetCtrlCheck(kOption2Box, r.setupBytes[1] ? 1 : 0);
        xSetCtrlCheck(kOption3Box, r.setupBytes[2] ? 1 : 0);
        // The range follows the record's maximum and is set before the position, which has to fit
        // in it.
        xSetSliderRange(kManaSlider, 0, std::max<int>(0, r.manaMax));
        xSetSliderPos(kManaMaxSlider, r.manaMax);
        xSetSliderPos(kManaSlider, r.mana);
        xSetEntryText(kTextEntry, rec::nameOf(r.text).c_str());
        const int c = r.control;
        // Values -1, 0 and 1 light radios 72, 73 and 74; any other value lights 75. The record is
        // not changed by this.
        xSetRadioOn(kFirstChoiceRadio + (c == -1 ? 0 : c == 0 ? 1 : c == 1 ? 2 : 3));
    }
    for (int i = 0; i < kSlotCount; ++i) {
        const int k = gWork->choice[i];
        const auto& cat = gWork->catalogue[catalogueOf(kSlots[i].group)];
        if (k >= 0 && size_t(k) < cat.size())
            xFormatCtrlText(kSlots[i].label, "%d. %s", kSlots[i].index + 1, rec::nameOf(cat[k].description).c_str());
        else
            xFormatCtrlText(kSlots[i].label, "%d.", kSlots[i].index + 1);
    }
    xFormatCtrlText(kValueALabel, "%d", int(r.setup206));
    xFormatCtrlText(kGoldLabel, "%ld", long(r.gold));
    xFormatCtrlText(kManaMaxLabel, "%d", int(r.manaMax));
    xFormatCtrlText(kManaLabel, "%d", int(r.mana));
}

void armySetRefresh(xcScreen*) {
    if (!gWork) return;
    for (int32_t id : {kOk, kCancel, kSetChooserButton, kTextEntry, kOption1Box, kOption2Box, kOption3Box})
        xSetCtrlState(id, 0);
    for (int k = 0; k < 4; ++k) {
        xSetCtrlState(kFirstKindRadio + k, 0);
        xSetCtrlState(kFirstChoiceRadio + k, 0);
    }
    for (const Slot& s : kSlots) xSetCtrlState(s.button, 0);
    // Both mana sliders are usable only while the kind is not 0, since chooseKind holds both
    // values at 0 for that kind.
    for (int32_t id : {kManaMaxSlider, kManaSlider}) {
        if (gWork->record.manaValue != 0) xEnableSlider(id);
        else xDisableSlider(id);
        xInvalidateCtrl(id);
    }
    xScreenStack.xRedrawDirty();
}

void refill() {
    fillPopup(false);
    armySetRefresh(nullptr);
}

void takeText() {
    // One byte more than the field, so that a text filling the field still has room for its end
    // mark.
    char text[sizeof(SidesFileRecord::text) + 1] = {};
    xGetEntryText(kTextEntry, text, sizeof text);
    rec::setName(gWork->record.text, text);
}

// The work record with the second text as its entry shows it, as OK would
// store it.
SidesFileRecord armySetRecordAsShown() {
    SidesFileRecord r = gWork->record;
    // The text is looked up by screen number, so it is found even while another popup lies on top
    // of this one.
    const std::string text = entryTextOn(popupScreen(kSideArmySetPopup), kTextEntry);
    rec::setName(r.text, text.c_str());
    return r;
}

// Kind 0 clears both mana values. Leaving kind 0 starts them at a maximum of 5 and a mana of 0;
// going from 1 to 3, say, keeps what was set. The sliders are then brought in line with the
// record.
void chooseKind(int kind) {
    SidesFileRecord& r = gWork->record;
    const int was = r.manaValue;
    r.manaValue = int16_t(kind);
    if (kind == 0) {
        r.manaMax = 0;
        r.mana = 0;
    } else if (was == 0) {
        xSetSliderRange(kManaMaxSlider, 0, kManaMaxTop);
        xSetSliderRange(kManaSlider, 0, kManaMaxTop);
        r.manaMax = kNewManaMax;
        r.mana = 0;
    }
    xSetSliderPos(kManaMaxSlider, r.manaMax);
    xSetSliderRange(kManaSlider, 0, r.manaMax);
    xSetSliderPos(kManaSlider, r.mana);
}

void openSlot(int i) {
    const Slot& s = kSlots[i];
    const auto& cat = gWork->catalogue[catalogueOf(s.group)];
    char* name = slotName(gWork->record.armySet, s);
    // Groups 1-3 offer "none" on an empty slot and on the group's last one.
    const bool none = s.group <= 3 && (!name[0] || s.index == armySetGroupSlots(s.group) - 1);
    // The chooser is given the addresses of this slot's choice and name inside gWork. When this
    // popup is uncovered again, its labels are rebuilt from the work.
    openCatalogueChoice(cat.data(), int(cat.size()), none, &gWork->choice[i], name, s.group == 4 ? -1 : s.group,
                        s.index);
}

uint16_t armySetEvent(xcEvent* ev) {
    if (!gWork) return 0;
    SidesFileRecord& r = gWork->record;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kOk) {
                // The typed text reaches the record only here, so it is taken before the copy goes
                // to the target. Both steps come before closing, which leads to gWork being freed
                // and `r` with it.
                takeText();
                *gWork->target = r;
                xScreenStack.xClosePopup();
            } else if (ev->id == kCancel) {
                xScreenStack.xClosePopup();
            } else if (ev->id == kSetChooserButton) {
                // Loading a set refills the text entry from the record, so what was typed has to
                // be stored first or it would be lost.
                takeText();
                openArmySetChooserScreen();
            } else {
                for (int i = 0; i < kSlotCount; ++i)
                    if (kSlots[i].button == ev->id) {
                        takeText();
                        openSlot(i);
                    }
            }
            return 0;
        case xEV_SLIDER: {
            const int value = xGetSliderPos(ev->id);
            if (ev->id == kValueASlider) r.setup206 = int16_t(std::clamp(value + kValueAMin, kValueAMin, kValueAMax));
            else if (ev->id == kGoldSlider) r.gold = std::clamp(value, 0, kGoldMax);
            else if (ev->id == kManaMaxSlider) {
                // Lowering the maximum pulls the mana down with it: from 20 to 8 with a mana of
                // 12, the mana becomes 8 and its slider runs from 0 to 8.
                r.manaMax = int16_t(std::clamp(value, 0, kManaMaxTop));
                r.mana = std::min(r.mana, r.manaMax);
                xSetSliderRange(kManaSlider, 0, r.manaMax);
                xSetSliderPos(kManaSlider, r.mana);
            } else if (ev->id == kManaSlider)
                r.mana = int16_t(std::clamp<int>(value, 0, r.manaMax));
            else
                return 0;
            refill();
            return 0;
        }
        case xEV_RADIO_CHOSEN:
            // The first four radios set the kind 0 to 3. The other four give id - 72 - 1, so 72
            // stores -1 and 75 stores 2, the reverse of what fillPopup shows.
            if (ev->id >= kFirstKindRadio && ev->id < kFirstKindRadio + 4) chooseKind(ev->id - kFirstKindRadio);
            else if (ev->id >= kFirstChoiceRadio && ev->id < kFirstChoiceRadio + 4)
                r.control = int16_t(ev->id - kFirstChoiceRadio - 1);
            refill();
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kOption1Box) r.setupBytes[0] = xGetCtrlCheck(ev->id) ? 1 : 0;
            else if (ev->id == kOption2Box) r.setupBytes[1] = xGetCtrlCheck(ev->id) ? 1 : 0;
            else if (ev->id == kOption3Box) r.setupBytes[2] = xGetCtrlCheck(ev->id) ? 1 : 0;
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void armySetNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        gWork.reset();
        return;
    }
    // A popup above may have changed a slot, so the labels are written again before the shared
    // step redraws.
    if (code == xNOTIFY_UNCOVERED && gWork) fillPopup(false);
    editorScreenNotify(code);
}

// ---- Popup 33.
void setChooserRefresh(xcScreen*) {
    // OK gets state 2 while no line is selected. takeChosenSet checks the line again, as
    // activating a line reaches it without OK.
    xSetCtrlState(kOk, xGetListSel(kSetList) >= 0 ? 0 : 2);
    xSetCtrlState(kCancel, 0);
    xScreenStack.xRedrawDirty();
}

void takeChosenSet() {
    const int16_t line = xGetListSel(kSetList);
    if (line < 0 || size_t(line) >= gSetNames.size()) return;
    const std::string name = gSetNames[size_t(line)];
    // Closed before the set is applied: the control calls name no screen, and id 4 is the list
    // here but a slot's label in the popup below.
    xScreenStack.xClosePopup();
    applyArmySetFile(name.c_str());
}

uint16_t setChooserEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kOk) takeChosenSet();
            else if (ev->id == kCancel) xScreenStack.xClosePopup();
            return 0;
        case xEV_LINE_ACTIVATED:
            if (ev->id == kSetList) takeChosenSet();
            return 0;
        case xEV_LINE_SELECTED: setChooserRefresh(nullptr); return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

}  // namespace

uint16_t openSideArmySetScreen(SidesFileRecord* record) {
    // One work record serves the popup, so a second opening is refused while the first is still
    // there.
    if (!record || gWork) return 1;
    ArmySetDesign design;
    if (!buildArmySetCatalogues(design)) return 1;
    auto work = std::make_unique<Work>();
    work->target = record;
    work->record = *record;
    // Value A is 4-8: a record holding another value (the kit's samples
    // hold 0) shows and keeps the nearest one, as the slider does.
    work->record.setup206 = int16_t(std::clamp<int>(work->record.setup206, kValueAMin, kValueAMax));
    for (int c = 0; c < 3; ++c) work->catalogue[c] = sortedCatalogue(design.catalogue[c]);
    // The popup's callbacks read gWork, so it and the slots' choices are ready before the popup
    // opens.
    gWork = std::move(work);
    findChoices();
    const uint16_t r = xScreenStack.xOpenPopup(kSideArmySetPopup, armySetEvent, armySetRefresh, editorScreenCursor,
                                               armySetNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) {
        gWork.reset();
        return r;
    }
    xLetEscapeCancelTyping();
    // Ranges come before fillPopup places the sliders. The value slider runs from 0 to 4 for the
    // values 4 to 8.
    xSetSliderRange(kValueASlider, 0, kValueAMax - kValueAMin);
    xSetSliderRange(kGoldSlider, 0, kGoldMax);
    xSetSliderRange(kManaMaxSlider, 0, kManaMaxTop);
    fillPopup(true);
    // Taken after filling and through the same function as the later comparison, so neither the
    // clamped value nor the way the entry shows the text counts as a change.
    gWork->opened = armySetRecordAsShown();
    refreshAndRedrawTop();
    return 0;
}

bool sideArmySetHoldsChanges() {
    if (!gWork) return false;
    const SidesFileRecord now = armySetRecordAsShown();
    return std::memcmp(&now, &gWork->opened, sizeof now) != 0;
}

// Loads a set by name into the open popup's work record. It returns false with the record
// untouched when no popup is open, the name is empty or not plain, the file cannot be read, or the
// stored name differs, even in case only.
bool applyArmySetFile(const char* setName) {
    if (!gWork || !setName || !setName[0] || !isPlainName(setName)) return false;
    showBusyCursor();
    ArmySetRecord set{};
    if (!readArmySetFile((std::string(setName) + ".PGS").c_str(), kFolderArmySets, set)) return false;
    // The file is found by the set's name: one storing another name is not it.
    if (rec::nameOf(set.set.setName) != setName) return false;
    SidesFileRecord& r = gWork->record;
    r.setup206 = set.valueA;
    r.setupBytes[0] = set.option1;
    r.setupBytes[1] = set.option2;
    r.gold = set.gold;
    r.manaValue = set.kind;
    r.manaMax = set.manaMax;
    r.mana = set.mana;
    // The names are replaced as a whole, so the choices are looked up again before the labels are
    // written. The side's text and control value do not come from the set and stay as they were.
    r.armySet = set.set;
    findChoices();
    fillPopup(true);
    armySetRefresh(nullptr);
    return true;
}

uint16_t openArmySetChooserScreen() {
    gSetNames.clear();
    std::vector<std::string> files;
    // The file names are copied and the search is closed before the files are opened one by one.
    for (const char* f = xFindFirst("PGS\\*.PGS"); f; f = xFindNext()) files.push_back(f);
    xFindClose();
    for (const std::string& f : files) {
        rec::RecordReader in;
        ArmySetRecord set{};
        // A file that cannot be opened or whose header cannot be read is left out of the list; the
        // others still show.
        if (!in.open(f.c_str(), kFolderArmySets) || !in.header(set)) continue;
        // Ends the name inside its field even when the file's bytes fill it completely.
        set.set.setName[sizeof set.set.setName - 1] = 0;
        gSetNames.push_back(rec::nameOf(set.set.setName));
    }
    const uint16_t r = xScreenStack.xOpenPopup(kArmySetChooserPopup, setChooserEvent, setChooserRefresh,
                                               editorScreenCursor, editorScreenNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    xClearList(kSetList);
    // Lines are added in the order of gSetNames, because takeChosenSet uses the selected line as
    // an index into it.
    for (const std::string& n : gSetNames) xAddListLine(kSetList, n.c_str());
    refreshAndRedrawTop();
    return 0;
}

// The pointer is into gWork and holds only until the popup closes; the record lacks text typed
// since the last takeText.
const SidesFileRecord* sideArmySetWork() { return gWork ? &gWork->record : nullptr; }

}  // namespace editor
