/*
 * Runs the popup that edits one ruin of the editor's record. openRuinPopup() picks the ruin
 * nearest to a map square, builds the lists and fills the controls; after that, events write each
 * change straight into the record, so there is no copy to commit or undo. The index of the edited
 * ruin, the item slot being chosen and the two type/line tables are shared by the handlers and by
 * the callbacks that the choosers call later. Code that changes what is shown calls
 * fillRuinPopup() first and refreshAndRedrawTop() after it.
 */
#include "editor/ruin_popup.h"
#include "editor/object_popups.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor/choosers.h"
#include "editor/editor_paths.h"
#include "editor/effect_text.h"
#include "editor/object_marks.h"
#include "editor/page_flow.h"
#include "editor/popup_map.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/saved_game.h"
#include "game/state/data_dir.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace editor {

namespace {

enum : int32_t {
    kRuinMap = 2,
    kRuinMapArea = 3,
    kRuinOk = 4,
    kRuinName = 8,
    kRuinText = 9,
    kRuinTypes = 10,
    kRuinTextName = 21,
    kRuinEffect = 22,
    kRuinEffectButton = 23,
    kRuinGuardians = 25,
    kRuinReward = 28,  // 28-30
    kRuinItemButton = 31,  // 31-33
    kRuinTextButton = 34,
    kRuinValuable = 35,
    kRuinChanceLabel = 37,
    kRuinChance = 38,
};
// The two fixed lines at the top of the guardian list. They stand for the stored choices -2 and
// -1, which is why line and choice differ by 2 throughout.
constexpr int kGuardianTexts[2] = {114, 115};
// The check boxes of the seven content flags, in their storage order.
constexpr int32_t kFlagBoxes[7] = {14, 13, 15, 16, 17, 12, 18};
constexpr size_t kTextNameRoom = 10;  // nine letters

// The effects a ruin may give as its reward, in the chooser's order.
const std::vector<int16_t> kRewardEffects = {0, 1, 2, 3, 4, 6, 5, 7, 8, 14, 9, 10, 12, 13, 15, 23, 41};

// Stays set after the popup closes and changes only when another ruin is opened or pressed on the
// map.
int gRuin = -1;
int gItemSlot = 0;  // the reward the item chooser is open for
// The items as the choosers name them, read when the popup opens.
std::optional<ItemShownNames> gItemNames;
// Types without a name get no line, so type and line numbers can differ; -1 marks a type without a
// line, or a line without a type.
int gTypeToLine[kRuinKinds];
int gLineToType[kRuinKinds];

int ruinCount() { return std::clamp<int>(ed.nRuin, 0, kRuins); }

// The order must match kFlagBoxes, as both are indexed by the same k: k = 1 is allowGold here and
// box 13 there.
uint8_t* flagOf(RuinFileRecord& r, int k) {
    uint8_t* flags[7] = {&r.allowMana, &r.allowGold, &r.allowItem, &r.allowSage,
                         &r.allowAllies, &r.allowNothing, &r.allowReward};
    return flags[k];
}

// With withEntries true, every control is loaded from the record, as a change of ruin needs. With
// false, the text entries, check boxes, list selections and slider keep what they show, and only
// the derived texts and the map are renewed.
void fillRuinPopup(bool withEntries) {
    if (gRuin < 0 || gRuin >= ruinCount()) return;
    if (!gItemNames) gItemNames.emplace();
    EdRuin& ruin = ed.Ruin[gRuin];
    RuinFileRecord& r = ruin.file;
    if (withEntries) {
        xSetEntryText(kRuinName, rec::nameOf(r.name).c_str());
        xSetEntryText(kRuinText, rec::nameOf(r.text).c_str());
        xSetEntryText(kRuinTextName, rec::nameOf(r.rewardName).c_str());
        xSetCtrlCheck(kRuinValuable, r.valuable ? 1 : 0);
        for (int k = 0; k < 7; ++k) xSetCtrlCheck(kFlagBoxes[k], *flagOf(r, k) ? 1 : 0);
        xSetListSel(kRuinTypes, r.kind < kRuinKinds ? gTypeToLine[r.kind] : -1);
        xSetListSel(kRuinGuardians, r.guardianChoice + 2);
        xSetSliderPos(kRuinChance, r.percent);
    }
    EffectRecord effect{};
    // Copied bytewise because the record keeps the effect as raw storage; rewardValue must hold at
    // least sizeof(EffectRecord) bytes.
    std::memcpy(&effect, r.rewardValue, sizeof effect);
    std::string text;
    describeEffect(effect, true, text);
    xSetCtrlText(kRuinEffect, text.c_str());
    for (int k = 0; k < kEdItemSlots; ++k) {
        const LabelRoom row = labelRoomBefore(kRuinReward + k, kRuinItemButton + k);
        xSetCtrlText(kRuinReward + k, itemSlotRow(k, ruin.items[k], *gItemNames, row.room, row.font).c_str());
    }
    xInvalidateCtrl(kRuinMap);
    xFormatCtrlText(kRuinChanceLabel, "%d %%", int(r.percent));
}

void ruinPopupRefresh(xcScreen*) {
    for (int32_t id : std::initializer_list<int32_t>{kRuinName, kRuinText, kRuinMapArea, kRuinValuable, 12, 16, 13, 15, 17, 14, 18, kRuinTextName})
        xSetCtrlState(id, 0);
    char name[kTextNameRoom];
    xGetEntryText(kRuinTextName, name, sizeof name);
    // Looks at the entry on screen, and locks the button while it is empty or no intro text page
    // is installed.
    xSetCtrlState(kRuinTextButton, name[0] && pageFlow().introText ? 0 : 2);
    for (int32_t id : std::initializer_list<int32_t>{kRuinEffectButton, kRuinItemButton, kRuinItemButton + 1, kRuinItemButton + 2})
        xSetCtrlState(id, 0);
    xEnableSlider(kRuinChance);
    xSetCtrlState(kRuinOk, 0);
    xScreenStack.xRedrawDirty();
}

void rewardChosen(const EffectRecord* chosen) {
    // A null choice leaves the reward as it was. The index is checked again because this runs
    // later, from the chooser.
    if (!chosen || gRuin < 0 || gRuin >= ruinCount()) return;
    std::memcpy(ed.Ruin[gRuin].file.rewardValue, chosen, sizeof(EffectRecord));
    fillRuinPopup(false);
    refreshAndRedrawTop();
}

void itemChosen(const char* name, int percent) {
    if (!name || gRuin < 0 || gRuin >= ruinCount()) return;
    pickScenarioItem(ed.Ruin[gRuin].items[gItemSlot], name, percent);
    fillRuinPopup(false);
    refreshAndRedrawTop();
}

void pressMap(const xcEvent& ev) {
    int mx = 0, my = 0;
    popupMapSquare(ev.localX, ev.localY, mx, my);
    const int ruin = findNearestRuin(mx, my);
    // Moves arrive here as well as presses, so staying on the same ruin must not reload the
    // entries each time.
    if (ruin < 0 || ruin == gRuin) return;
    gRuin = ruin;
    fillRuinPopup(true);
    refreshAndRedrawTop();
}

void changeText(int32_t id, RuinFileRecord& r) {
    char text[160];
    xGetEntryText(id, text, sizeof text);
    if (id == kRuinName) rec::setName(r.name, text);
    else if (id == kRuinText) rec::setName(r.text, text);
    else if (id == kRuinTextName) {
        // The text's file name: nine letters at most, none that a path
        // would read.
        text[kTextNameRoom - 1] = 0;
        cleanFileName(text);
        rec::setName(r.rewardName, text);
        // The text button depends on this name being empty or not, so its state is worked out
        // anew.
        refreshAndRedrawTop();
    }
}

uint16_t ruinPopupEvent(xcEvent* ev) {
    if (gRuin < 0 || gRuin >= ruinCount()) return 0;
    RuinFileRecord& r = ed.Ruin[gRuin].file;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kRuinOk) {
                // Nothing is stored here, as the edits are already in the record; only the map's
                // object marks are renewed.
                xScreenStack.xClosePopup();
                markObjectsOnMap();
            } else if (ev->id == kRuinEffectButton) {
                EffectRecord current{};
                std::memcpy(&current, r.rewardValue, sizeof current);
                openEffectChooserScreen(kRewardEffects, rewardChosen, &current, EffectChoice::Reward);
            } else if (ev->id >= kRuinItemButton && ev->id < kRuinItemButton + kEdItemSlots) {
                gItemSlot = ev->id - kRuinItemButton;
                const EdItem& it = ed.Ruin[gRuin].items[gItemSlot];
                openScenarioItemChooser(chanceToOfferFor(it), itemChosen, rec::nameOf(it.item.shortName).c_str(), true);
            } else if (ev->id == kRuinTextButton && r.rewardName[0] && pageFlow().introText) {
                // With scenario Demo and text name CAVE this gives SCENARIO\Demo\CAVE.Txt.
                const std::string file = std::string("SCENARIO\\") + currentScenarioName() + "\\" +
                                         rec::nameOf(r.rewardName) + ".Txt";
                pageFlow().introText(file.c_str());
            }
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (ev->id == kRuinMapArea) pressMap(*ev);
            return 0;
        case xEV_TEXT_CHANGED: changeText(ev->id, r); return 0;
        case xEV_LINE_SELECTED:
            // Lines past the last named type hold -1, which would be stored as kind 255 without
            // this check.
            if (ev->id == kRuinTypes && ev->value >= 0 && ev->value < kRuinKinds && gLineToType[ev->value] >= 0) {
                r.kind = uint8_t(gLineToType[ev->value]);
                fillRuinPopup(false);
            } else if (ev->id == kRuinGuardians && ev->value >= 0 && ev->value < 10) {
                r.guardianChoice = int16_t(ev->value - 2);
            }
            refreshAndRedrawTop();
            return 0;
        case xEV_SLIDER:
            if (ev->id == kRuinChance) {
                r.percent = int16_t(ev->value);
                xFormatCtrlText(kRuinChanceLabel, "%d %%", int(r.percent));
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kRuinValuable) {
                r.valuable = ev->value ? 1 : 0;
                fillRuinPopup(false);
            } else {
                // Box ids do not follow the storage order, so the flag is found by searching the
                // table.
                for (int k = 0; k < 7; ++k)
                    if (ev->id == kFlagBoxes[k]) *flagOf(r, k) = ev->value ? 1 : 0;
            }
            refreshAndRedrawTop();
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void ruinPopupDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kRuinMap) drawPopupMap(x, y, 2, gRuin);
}

}  // namespace

int findNearestRuin(int x, int y) {
    int best = -1, bestDistance = 0;
    for (int i = 0; i < ruinCount(); ++i) {
        // The larger of the two offsets counts, so a diagonal step is as long as a straight one:
        // from (10, 10), a ruin at (13, 12) is 3 away. On a tie the lower index wins, and with no
        // ruins the result is -1.
        const int d = std::max(std::abs(x - ed.Ruin[i].file.x), std::abs(y - ed.Ruin[i].file.y));
        if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

uint16_t openRuinPopup(int x, int y) {
    const int ruin = findNearestRuin(x, y);
    // Without a ruin there is nothing to edit, so no popup opens and 1 is returned.
    if (ruin < 0) return 1;
    // The popup is opened before its lists are filled, since they are its controls. If opening
    // fails, the status is passed on and the edited ruin stays unchanged.
    const uint16_t r = xScreenStack.xOpenPopup(kRuinPopup, ruinPopupEvent, ruinPopupRefresh, editorScreenCursor,
                                               editorScreenNotify, ruinPopupDraw, -1, -1, -1, 0);
    if (r != 0) return r;
    loadPopupMapPicture();
    gRuin = ruin;
    // Built anew at each opening, so the choosers' names follow changes made to the items in
    // between.
    gItemNames.emplace();
    xClearList(kRuinTypes);
    for (int t = 0; t < kRuinKinds; ++t) gTypeToLine[t] = gLineToType[t] = -1;
    int line = 0;
    for (int t = 0; t < kRuinKinds; ++t) {
        if (!ed.RuinType[t].name[0]) continue;
        const std::string name = rec::nameOf(ed.RuinType[t].name);
        const char* shown = readTypeDescription(name.c_str(), kFolderRuins);
        // A type without a description is listed under its own name.
        xAddListLine(kRuinTypes, shown[0] ? shown : name.c_str());
        gTypeToLine[t] = line;
        gLineToType[line++] = t;
    }
    xClearList(kRuinGuardians);
    for (int k : kGuardianTexts) xAddListLine(kRuinGuardians, xTextTable.xGetText(k, 0));
    for (const GuardianRecord& g : ed.misc.guardian) xAddListLine(kRuinGuardians, rec::nameOf(g.name).c_str());
    // Has to come after both lists and the tables are built, because it selects lines in them.
    fillRuinPopup(true);
    refreshAndRedrawTop();
    return 0;
}

int editedRuin() { return gRuin; }

}  // namespace editor
