/*
 * Runs three popups: a priced picker of army types and heroes, the chooser of a side's army set,
 * and the campaign's army upgrade. Each keeps its working data in one group of file-level
 * variables, so one instance of each can be open at a time; the opener fills that data before the
 * popup, then fills the controls once they exist. Event handlers change the working data and
 * redraw. Results leave at one point: the picker writes through the caller's pointers, the chooser
 * sends messages about the side, and the upgrade replaces gCampaignState when Done is pressed.
 */
#include "game/frontend/set_screens.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/side_setup.h"
#include "game/map/army_figure.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/saved_game.h"
#include "game/screens/army_info.h"
#include "game/screens/boxes.h"
#include "game/screens/notice.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/text_entry.h"
#include "game/state/army_type_file.h"
#include "game/frontend/campaign.h"
#include "game/state/campaign_state.h"
#include "game/state/carried_records.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/hero_set.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

// The hooks may be unset, so each use tests its pointer first: without countDuplicates no
// surcharge is made, without withinPoints no budget is checked, and without openDesigner editing
// is off.
ArmySetDesignerHooks gSsHooks;

// ---- texts -------------------------------------------------------------------

constexpr int kSsTextNone = 35;      // the picker's "none" line
constexpr int kSsTextRefusal = 42;   // 0 title, 1 over the budget, 2 delete?, 3 in use
constexpr int kSsTextNewSet = 451;   // 0 title, 1-2 captions
constexpr int kSsTextValues = 454;   // 0 strength and hits, 1 moves and build, 2 moves

const char* ssText(int id, int variant) { return xTextTable.xGetText(id, variant); }

bool ssOnTop(int32_t screen) { return xScreenStack.xGetScreenId() == screen; }

// A missing control, or one that is not a list, fails the cast and the call does nothing.
void ssScrollTo(int32_t list, int line) {
    if (auto* l = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(list))) l->xScrollToLine(line);
}
void ssScrollTop(int32_t list) {
    if (auto* l = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(list))) l->xSetTopLine(0);
}

// ---- the set picker (82) -------------------------------------------------------

enum : int32_t {
    kSpOk = 1,
    kSpList = 2,
    kSpName = 6,
    kSpValues1 = 7,
    kSpValues2 = 8,
    kSpAbility = 9,
};

// The picker's working data for one opening. The candidates and both result pointers belong to the
// caller and must stay valid until the popup closes, because they are read and written from its
// events.
struct SsPicker {
    const SetCandidate* candidates = nullptr;
    int count = 0;
    bool addNone = false;
    SetPickerPrices prices;
    // Both results are optional and are written by spCommit alone; the name buffer must hold 9
    // bytes, 8 of name and a closing zero.
    int16_t* chosenIndex = nullptr;
    char* chosenName = nullptr;
    int group = 0, slot = 0;
    // The chosen candidate, or a value outside 0..count-1 for "none": -1 at the start, count when
    // the extra line is picked.
    int selection = -1;
    char current[9] = {};
};
SsPicker gSp;

bool spIsCandidate(int line) { return line >= 0 && line < gSp.count; }

void spValues() {
    if (!spIsCandidate(gSp.selection)) {
        for (int32_t id : {kSpName, kSpValues1, kSpValues2, kSpAbility}) xSetCtrlText(id, "");
        return;
    }
    const SetCandidate& c = gSp.candidates[gSp.selection];
    // The record's name field need not end in a zero, so it is copied into a buffer one byte
    // longer that is zeroed beforehand.
    char display[sizeof c.name + 1] = {};
    std::memcpy(display, c.name, sizeof c.name);
    xSetCtrlText(kSpName, display);
    // Cleared before the file is read, so a candidate whose file is refused or unreadable does not
    // show the values of the previous one.
    for (int32_t id : {kSpValues1, kSpValues2, kSpAbility}) xSetCtrlText(id, "");
    char base[sizeof c.file + 1] = {};
    std::memcpy(base, c.file, sizeof c.file);
    // The name becomes part of a file path below, so one that is not plain is not opened at all.
    if (!isPlainName(base)) return;
    rec::RecordReader in;
    if (gSp.group == kPickerHeroSetGroup) {
        HeroSetRecord h;
        if (!readHeroSetFile(base, h)) return;
        xSetCtrlText(kSpValues1, formatTextNumbers(ssText(kSsTextValues, 0), {h.strength, h.hits}).c_str());
        xSetCtrlText(kSpValues2, formatTextNumbers(ssText(kSsTextValues, 2), {h.moves}).c_str());
        return;
    }
    ArmyTypeRecord a;
    if (!readNamedArmyType(base, a)) {
        // A failed read leaves an error text behind; here a missing type just means blank values,
        // so the text is dropped.
        clearLoadErrorText();
        return;
    }
    xSetCtrlText(kSpValues1, formatTextNumbers(ssText(kSsTextValues, 0), {a.strength, a.hits}).c_str());
    // Allies show no build time; the other army groups show it beside the moves.
    if (gSp.group == kPickerAlliesGroup)
        xSetCtrlText(kSpValues2, formatTextNumbers(ssText(kSsTextValues, 2), {a.moves}).c_str());
    else
        xSetCtrlText(kSpValues2, formatTextNumbers(ssText(kSsTextValues, 1), {a.moves, a.buildTime}).c_str());
    char ability[128] = {};
    getEffectText(a.ability, false, ability, sizeof ability);
    xSetCtrlText(kSpAbility, ability);
}

// A rebuild prices every candidate and lists them again; without it just the value labels follow
// the selection, which keeps the list's own position while the player moves through it.
void spFill(bool rebuild) {
    if (rebuild) {
        xClearList(kSpList);
        const bool limits = gGameRules.ArmySetSlotLimits != 0;
        for (int i = 0; i < gSp.count; ++i) {
            const SetCandidate& c = gSp.candidates[i];
            // Duplicates are counted for the very slot being filled, so the price shown depends on
            // what the rest of the set holds.
            const int duplicates = gSsHooks.countDuplicates ? gSsHooks.countDuplicates(c, gSp.group, gSp.slot) : 0;
            const int cost = setPickerCost(c, gSp.prices, gSp.group, gSp.slot, limits, duplicates);
            char display[sizeof c.name + 1] = {};
            std::memcpy(display, c.name, sizeof c.name);
            xAddListLine(kSpList, formatTextFields("%s (%d)", {display, cost}).c_str());
        }
        if (gSp.addNone) xAddListLine(kSpList, ssText(kSsTextNone, 0));
        // A negative choice is the line after the candidates: "none".
        const int line = gSp.selection < 0 ? gSp.count : gSp.selection;
        xSetListSel(kSpList, line);
        ssScrollTo(kSpList, line);
    }
    spValues();
}

void spRefresh(xcScreen*) {
    xSetCtrlState(kSpOk, 0);
    xScreenStack.xRedrawDirty();
}

// "None" gives index -1 and an empty name, whichever way it was chosen. A name in current from an
// earlier selection is then ignored.
void spCommit() {
    if (!spIsCandidate(gSp.selection)) {
        if (gSp.chosenIndex) *gSp.chosenIndex = -1;
        if (gSp.chosenName) std::memset(gSp.chosenName, 0, 9);
    } else {
        if (gSp.chosenIndex) *gSp.chosenIndex = int16_t(gSp.selection);
        if (gSp.chosenName) {
            std::memset(gSp.chosenName, 0, 9);
            std::memcpy(gSp.chosenName, gSp.current, 8);
        }
    }
    xCloseTopPopup();
}

uint16_t spEvent(xcEvent* ev) {
    switch (ev->type) {
    case xEV_LINE_SELECTED:
        if (ev->id == kSpList) {
            gSp.selection = int16_t(xGetListSel(kSpList));
            // On the "none" line current keeps the last candidate's name; spCommit looks at the
            // selection first, so it does not leak into the result.
            if (spIsCandidate(gSp.selection)) {
                std::memset(gSp.current, 0, sizeof gSp.current);
                std::memcpy(gSp.current, gSp.candidates[gSp.selection].file, 8);
            }
            spFill(false);
            xScreenStack.xRedrawDirty();
        }
        return 0;
    case xEV_ACTIVATED:
        if (ev->id == kSpOk) spCommit();
        return 0;
    case xEV_LINE_ACTIVATED:
        if (ev->id == kSpList) {
            gSp.selection = int16_t(xGetListSel(kSpList));
            if (spIsCandidate(gSp.selection)) {
                std::memset(gSp.current, 0, sizeof gSp.current);
                std::memcpy(gSp.current, gSp.candidates[gSp.selection].file, 8);
            }
            spCommit();
        }
        return 0;
    case xEV_LEFT_OUTSIDE:
    case xEV_RIGHT_OUTSIDE:
        // A click outside closes the picker without spCommit, so the caller's index and name stay
        // as they were.
        if (ev->id != 0) xCloseTopPopup();
        return 0;
    default:
        commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
        return 0;
    }
}

// ---- the army-set chooser (80) --------------------------------------------------

enum : int32_t {
    kAcOk = 2,
    kAcCancel = 3,
    kAcName = 5,
    kAcList = 7,
    kAcNew = 9,
    kAcEdit = 10,
    kAcEmblem1 = 11,
    kAcEmblem2 = 12,
    kAcDelete = 13,
};
constexpr int32_t kAcEmblemFrame = 17;  // + side

int gAcSide = 0;
// Runs parallel to the list control: line i of the list is entry i here. Whoever refills one must
// refill the other, which is why acFill does both.
std::vector<ArmySetLine> gAcLines;
std::string gAcDeleting;  // the file the delete question asks about

// Gives -1 for no selection and for a line past the end, so a result of 0 or more may index
// gAcLines directly.
int acChosen() {
    const int line = int16_t(xGetListSel(kAcList));
    return line >= 0 && line < int(gAcLines.size()) ? line : -1;
}

std::string acPath(const std::string& file) { return file + ".PGS"; }

// The first fill also sets the emblems and the name entry. Later fills leave the entry alone, so a
// name being typed survives a new or deleted set.
void acFill(bool first) {
    if (first) {
        xSetCtrlImage(kAcEmblem1, kAcEmblemFrame + gAcSide);
        xSetCtrlImage(kAcEmblem2, kAcEmblemFrame + gAcSide);
        xSetEntryText(kAcName, rec::nameOf(g.Side[gAcSide].name).substr(0, kPlayerNameMax).c_str());
    }
    gAcLines = armySetLines();
    xClearList(kAcList);
    int selected = -1;
    const std::string current = rec::nameOf(g.armySetName[gAcSide]);
    for (size_t i = 0; i < gAcLines.size(); ++i) {
        xAddListLine(kAcList, gAcLines[i].name.c_str());
        // A side without a set has an empty name and must not match a set file whose own name is
        // empty. If two sets share the name, the later line is chosen.
        if (!current.empty() && gAcLines[i].name == current) selected = int(i);
    }
    xSetListSel(kAcList, selected);
    if (selected >= 0) ssScrollTo(kAcList, selected);
}

void acRefresh(xcScreen*) {
    const bool chosen = acChosen() >= 0;
    xSetCtrlState(kAcEdit, chosen && gSsHooks.openDesigner ? 0 : 2);
    xSetCtrlState(kAcDelete, chosen ? 0 : 2);
    for (int32_t id : {kAcName, kAcNew, kAcOk, kAcCancel}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void acRefill() {
    acFill(false);
    if (ssOnTop(kArmySetChooserScreen)) acRefresh(nullptr);
}

// True for a human side that belongs to another machine of a network game. Computer sides and
// games with one player are never held elsewhere.
bool acHeldElsewhere(int side) {
    const SideRecord& s = g.Side[side];
    return s.control == kControlHuman && playerCount() > 1 && s.netPlayer != ownPlayer();
}

// Sends up to two changes, the player's name and then the set. They are independent: the name goes
// out even when no set is chosen or the set is refused for its points.
void acOk() {
    const int side = gAcSide;
    if (acHeldElsewhere(side)) {
        xCloseTopPopup();
        return;
    }
    // The choice and the typed name are read before the popup closes, as its controls are gone
    // afterwards.
    const int line = acChosen();
    const std::string file = line >= 0 ? gAcLines[size_t(line)].file : std::string();
    char typed[kPlayerNameMax + 1] = {};
    xGetEntryText(kAcName, typed, sizeof typed);
    xCloseTopPopup();
    // The entry shows at most 19 characters of a longer name; that part
    // left as it was is no new name.
    if (typed[0] && rec::nameOf(g.Side[side].name).substr(0, kPlayerNameMax) != typed)
        sendSetPlayerName(side, typed);
    if (file.empty()) return;
    const std::string path = acPath(file);
    // The check comes after the chooser has closed, so the notice stands over the page below and
    // the side keeps its old set.
    if (gSsHooks.withinPoints && !gSsHooks.withinPoints(path.c_str())) {
        openNoticeScreen(ssText(kSsTextRefusal, 0), ssText(kSsTextRefusal, 1));
        return;
    }
    ArmySetRecord r;
    if (!readArmySetFile(path.c_str(), kFolderArmySets, r)) return;
    sendSetSideSetup(side, &r);
}

// Leaving the text entry, or typing nothing but spaces, creates no file.
void acNew() {
    const std::string title = ssText(kSsTextNewSet, 0), c1 = ssText(kSsTextNewSet, 1), c2 = ssText(kSsTextNewSet, 2);
    const char* typed = openTextEntryScreen(title.c_str(), c1.c_str(), c2.c_str(), "", kArmySetNameMax);
    if (!typed) return;
    const std::string name = typed;
    if (name.find_first_not_of(' ') == std::string::npos) return;
    if (!createDefaultArmySet(name.c_str())) return;
    if (!ssOnTop(kArmySetChooserScreen)) return;
    // The refill comes first, because selectArmySetByName searches gAcLines and would not find a
    // set created since the last fill.
    acRefill();
    selectArmySetByName(name.c_str());
    acRefresh(nullptr);
}

// A set a side stands on: one a side has taken, or a computer side's
// default set.
bool acInUse(const ArmySetLine& line) {
    for (int s = 0; s < kSides; ++s) {
        // A taken set is matched by the name inside it, a default set by its file name with the
        // extension; neither regards case.
        if (g.armySetName[s][0] && strcasecmp(rec::nameOf(g.armySetName[s]).c_str(), line.name.c_str()) == 0)
            return true;
        if (strcasecmp(defaultArmySetFile(s), acPath(line.file).c_str()) == 0) return true;
    }
    return false;
}

void acDeleteAnswered(int yes) {
    // The name is taken out and cleared whatever the answer, so a later question cannot act on it.
    const std::string file = gAcDeleting;
    gAcDeleting.clear();
    if (!yes || !ssOnTop(kArmySetChooserScreen)) return;
    // Only a plain name within PGS\ is ever removed.
    if (isPlainName(file.c_str())) plat::removeFile("PGS\\" + acPath(file));
    xSetListSel(kAcList, -1);
    acRefill();
    // The refill selects the side's current set again, so the choice is cleared once more; a
    // deletion ends with nothing chosen and the list at its top.
    xSetListSel(kAcList, -1);
    ssScrollTop(kAcList);
    acRefresh(nullptr);
}

void acDelete() {
    const int line = acChosen();
    if (line < 0) return;
    const ArmySetLine& chosen = gAcLines[size_t(line)];
    const std::string name = chosen.name.empty() ? chosen.file : chosen.name;
    if (acInUse(chosen)) {
        openNoticeScreen(ssText(kSsTextRefusal, 0), formatTextName(ssText(kSsTextRefusal, 3), name.c_str()).c_str());
        return;
    }
    // Stored before the question opens, since the answer arrives in acDeleteAnswered, which
    // receives only yes or no. When the question cannot open, the name is cleared again.
    gAcDeleting = chosen.file;
    const std::string question = formatTextName(ssText(kSsTextRefusal, 2), name.c_str());
    const char* lines[1] = {question.c_str()};
    if (openQuestionScreen(ssText(kSsTextRefusal, 0), lines, 1, acDeleteAnswered, 0) != 0) gAcDeleting.clear();
}

void acEdit() {
    const int line = acChosen();
    // Activating a line comes here without passing the Edit button, so the button's disabled state
    // is no protection and the hook is tested again.
    if (line < 0 || !gSsHooks.openDesigner) return;
    gSsHooks.openDesigner(acPath(gAcLines[size_t(line)].file).c_str());
}

std::string gAcAdded;  // a set the designer saved meanwhile, chosen when uncovered

void acNotify(int32_t code) {
    // Returning from the designer, the list is read anew before the saved set is selected. The
    // name is cleared first, so the next uncovering does not move the player's choice again.
    if (code == xNOTIFY_UNCOVERED && !gAcAdded.empty()) {
        const std::string name = gAcAdded;
        gAcAdded.clear();
        acFill(false);
        selectArmySetByName(name.c_str());
    }
    if (code == xNOTIFY_UNCOVERED) acRefresh(nullptr);
    standardScreenNotify(code);
}

uint16_t acEvent(xcEvent* ev) {
    switch (ev->type) {
    case xEV_ACTIVATED:
        switch (ev->id) {
        case kAcOk: acOk(); return 0;
        case kAcCancel: xCloseTopPopup(); return 0;
        case kAcNew: acNew(); return 0;
        case kAcEdit: acEdit(); return 0;
        case kAcDelete: acDelete(); return 0;
        default: return 0;
        }
    case xEV_LINE_ACTIVATED:
        if (ev->id == kAcList) acEdit();
        return 0;
    case xEV_LINE_SELECTED:
        if (ev->id == kAcList) acRefresh(nullptr);
        return 0;
    default:
        commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
        return 0;
    }
}

// ---- the campaign army upgrade (49) ---------------------------------------------

enum : int32_t {
    kCaFirstFigure = 2,    // 2..9
    kCaFirstPoints = 22,   // 22..26: kinds 5..1
    kCaFirstValue = 27,    // 26 + slot x 5 + kind
    kCaGrid = 67,
    kCaDone = 68,
    kCaFirstInfo = 69,     // 69..76
};
constexpr int kCaColumn = 60, kCaRow = 33;
constexpr int32_t kCaChanged = 15, kCaRaised = 70, kCaPlain = 144;
constexpr int16_t kCaSlotFrame = 34;  // + side: the figures' backdrop

// Holds the reward being spent and a working copy of the campaign state. gCampaignState stays
// untouched until Done, so the difference between the two is what was spent on this screen.
struct SsUpgrade {
    CampaignReward reward{};
    CampaignState work{};
    int side = -1;
};
SsUpgrade gCa;

// The types the side really has, at most one per slot; 0 when no human side was found.
int caTypeCount() {
    if (gCa.side < 0) return 0;
    return std::clamp<int>(g.nArmyType[gCa.side], 0, kUpgradeSlots);
}

bool caNamed(int slot) { return slot >= 0 && slot < kUpgradeSlots && gCa.work.armyType[slot][0] != 0; }

// Fails for an empty slot and for a type whose file cannot be read; the error text is dropped
// because callers treat both as an unknown type.
bool caReadType(int slot, ArmyTypeRecord& out) {
    if (!caNamed(slot)) return false;
    const std::string name = rec::nameOf(gCa.work.armyType[slot]);
    if (readNamedArmyType(name.c_str(), out)) return true;
    clearLoadErrorText();
    return false;
}

// Kinds count from 1: strength, moves, hits, view, and build time for the rest.
int caBase(const ArmyTypeRecord& a, int kind) {
    switch (kind) {
    case 1: return a.strength;
    case 2: return a.moves;
    case 3: return a.hits;
    case 4: return a.view;
    default: return a.buildTime;
    }
}

// The raw value a level gives, and the value shown.
int caRaw(int base, int kind, int level) {
    switch (kind) {
    case 1: return base + 2 * level;
    case 2: return base + 5 * level;
    case 3: return base + level;
    case 4: return base + 3 * level;
    default: return base - level;
    }
}

bool caGivesKind(int kind) {
    const int n = std::clamp<int>(gCa.reward.count, 0, 4);
    for (int i = 0; i < n; ++i)
        if (gCa.reward.pair[i].kind == kind) return true;
    return false;
}

// Points left for a kind: all the reward gives for it less the levels added here. With 3 points
// for strength and two types raised from 0 to 1, 1 is left; taking one back returns its point.
// Levels recorded earlier cancel out and cost nothing.
int caPoints(int kind) {
    int points = 0;
    const int n = std::clamp<int>(gCa.reward.count, 0, 4);
    for (int i = 0; i < n; ++i)
        if (gCa.reward.pair[i].kind == kind) points += gCa.reward.pair[i].points;
    for (int s = 0; s < kUpgradeSlots; ++s)
        if (caNamed(s)) points -= gCa.work.upgradeLevel[s][kind] - gCampaignState.upgradeLevel[s][kind];
    return points;
}

// Tells whether a cell may change by delta: 1 to raise, -1 to take back, 0 to ask about the cell
// as it stands. Raising needs a point left; the other two do not.
bool caAllowed(int slot, int kind, int delta) {
    if (slot < 0 || slot >= kUpgradeSlots || kind < 1 || kind > kUpgradeKinds) return false;
    if (!caNamed(slot) || !caGivesKind(kind)) return false;
    if (delta > 0 && caPoints(kind) <= 0) return false;
    const int work = gCa.work.upgradeLevel[slot][kind], recorded = gCampaignState.upgradeLevel[slot][kind];
    const int level = work + delta;
    // A level may not fall below the recorded one, and a cell recorded above 0 is closed for good.
    // With the next test this leaves 0 and 1 as the levels reachable here.
    if (level < recorded || recorded != 0) return false;
    if (work >= 1 && delta > 0) return false;
    ArmyTypeRecord a;
    if (!caReadType(slot, a)) return false;
    const int base = caBase(a, kind);
    // Each kind has its own range. A strength of 9 cannot be raised, since 9 + 1 = 10 is over 9,
    // and a build time of 1 cannot be lowered to 0.
    switch (kind) {
    case 1: return base + level >= 1 && base + level <= 9;
    case 2: return base + level >= 8 && base + level <= 50;
    case 3: return base + level >= 1 && base + level <= 4;
    case 4: return base + level >= 1 && base + level <= 7;
    default: return base - level >= 1 && base - level <= 5;
    }
}

void caFill() {
    for (int s = 0; s < kUpgradeSlots; ++s) {
        ArmyTypeRecord a;
        const bool known = caReadType(s, a);
        for (int k = 1; k <= kUpgradeKinds; ++k) {
            // Labels run slot by slot from 27, five to a slot: slot 2, kind 3 is 26 + 2 x 5 + 3 =
            // 39.
            const int32_t id = kCaFirstValue - 1 + s * kUpgradeKinds + k;
            if (!known) {
                xSetCtrlText(id, "");
                continue;
            }
            const int level = gCa.work.upgradeLevel[s][k];
            int shown = caRaw(caBase(a, k), k, level);
            // Only the shown number is held to these ranges; the stored level stays as it is, and
            // build time is shown unlimited.
            if (k == 1) shown = std::clamp(shown, 1, 9);
            else if (k == 2) shown = std::clamp(shown, 1, 99);
            else if (k == 3) shown = std::clamp(shown, 1, 4);
            else if (k == 4) shown = std::clamp(shown, 1, 7);
            char text[16];
            std::snprintf(text, sizeof text, "%02d", shown);
            xSetCtrlText(id, text);
            // A change made on this screen comes first, then a level from an earlier upgrade; a
            // raise taken back returns to the plain colour.
            const int32_t colour = level != gCampaignState.upgradeLevel[s][k] ? kCaChanged
                                   : level != 0                                 ? kCaRaised
                                                                                : kCaPlain;
            xSetLabelStyle(id, colour, -1, -1);
            xMarkCtrlDirty(id);
        }
    }
    for (int k = 1; k <= kUpgradeKinds; ++k) {
        // The point labels run backwards: kind 1 is control 22 + 5 - 1 = 26 and kind 5 is control
        // 22.
        const int32_t id = kCaFirstPoints + kUpgradeKinds - k;
        xSetCtrlText(id, formatTextNumber("%d", caPoints(k)).c_str());
        xMarkCtrlDirty(id);
    }
}

void caRefresh(xcScreen*) {
    const int types = caTypeCount();
    for (int s = 0; s < kUpgradeSlots; ++s) xSetCtrlState(kCaFirstInfo + s, s < types ? 0 : 2);
    xSetCtrlState(kCaGrid, 0);
    xSetCtrlState(kCaDone, 0);
    xScreenStack.xRedrawDirty();
}

// Turns a position inside the grid into a slot (across) and a kind (down). At x 130, y 70 that is
// slot 130 / 60 = 2 and kind 70 / 33 + 1 = 3.
bool caCellAt(int32_t x, int32_t y, int& slot, int& kind) {
    // Division rounds towards zero, so without this test -5 would count as slot 0.
    if (x < 0 || y < 0) return false;
    slot = x / kCaColumn;
    kind = y / kCaRow + 1;
    return slot < kUpgradeSlots && kind >= 1 && kind <= kUpgradeKinds;
}

void caInfo(const xcEvent& ev, int slot) {
    if (slot < caTypeCount()) showArmyTypeOfSide(ev.x, ev.y, gCa.side, slot);
}

uint16_t caEvent(xcEvent* ev) {
    switch (ev->type) {
    case xEV_HOT_PRESSED: {
        int slot = 0, kind = 0;
        if (ev->id != kCaGrid || !caCellAt(ev->localX, ev->localY, slot, kind)) return 0;
        // An odd event value takes a level back, an even one adds it.
        const int delta = (ev->value & 1) ? -1 : 1;
        if (!caAllowed(slot, kind, delta)) return 0;
        gCa.work.upgradeLevel[slot][kind] = int16_t(gCa.work.upgradeLevel[slot][kind] + delta);
        caFill();
        caRefresh(nullptr);
        return 0;
    }
    case xEV_ACTIVATED:
        if (ev->id == kCaDone) {
            // The working copy is stored before the campaign goes on, so the next step finds the
            // new levels and any types added to the list.
            gCampaignState = gCa.work;
            xCloseTopPopup();
            runCampaignStep();
        } else if (ev->id >= kCaFirstInfo && ev->id < kCaFirstInfo + kUpgradeSlots) {
            caInfo(*ev, ev->id - kCaFirstInfo);
        }
        return 0;
    case xEV_HELP:
        if (ev->id >= kCaFirstInfo && ev->id < kCaFirstInfo + kUpgradeSlots) {
            if (ev->id - kCaFirstInfo < caTypeCount()) caInfo(*ev, ev->id - kCaFirstInfo);
            return 0;
        }
        showControlHelp(*ev);
        return 0;
    default:
        // Help is not among the common steps here, as the case above already handles it.
        commonScreenEvent(*ev, kScreenshotStep);
        return 0;
    }
}

void caCursor(int32_t x, int32_t y, int32_t modifiers) {
    xcScreenElement* grid = xScreenStack.xFindCtrl(kCaGrid);
    // xGetCtrlAt takes the screen position as it came, while the cell needs it relative to the
    // grid; hence the converted copies.
    int32_t lx = x, ly = y;
    xScreenStack.xScreenToLocal(&lx, &ly);
    if (grid && xGetCtrlAt(x, y, 2) == kCaGrid) {
        int slot = 0, kind = 0;
        // Asked with delta 0, so a cell still counts once the points are spent: the player can
        // take a level back there.
        const bool cell = caCellAt(lx - grid->x1, ly - grid->y1, slot, kind) && caAllowed(slot, kind, 0);
        showScreenCursor(cell);
        return;
    }
    screenCursor(x, y, modifiers);
}

void caDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id < kCaFirstFigure || id >= kCaFirstFigure + kUpgradeSlots || gCa.side < 0) return;
    const int slot = id - kCaFirstFigure;
    // Slots past the side's types are still drawn, with no figure, so their backdrop in the side's
    // colour shows.
    const int16_t what = slot < caTypeCount() ? int16_t(slot) : kNoFigure;
    drawArmyFigure(int16_t(x), int16_t(y), what, int16_t(gCa.side), int16_t(kCaSlotFrame + gCa.side));
}

}  // namespace

void setArmySetDesignerHooks(const ArmySetDesignerHooks& hooks) { gSsHooks = hooks; }

// ---- the set picker --------------------------------------------------------------

int setPickerCost(const SetCandidate& c, const SetPickerPrices& p, int group, int slot, bool slotLimits,
                  int duplicates) {
    // Holding the sum after every step, not just at the end, keeps the next multiplication small.
    auto held = [](long v) { return int(std::clamp<long>(v, 0, kSetCostMax)); };
    // A denominator of 0 or less means no scaling. Whatever falls below 2 costs 1, so nothing is
    // free.
    long cost = p.denominator > 0 ? long(c.value) * p.numerator / p.denominator : long(c.value);
    if (cost < 2) cost = 1;
    cost = held(cost);
    if (cost >= p.threshold) cost = held(cost * p.multiplier);
    if (slotLimits && group == 1 && c.flag) cost = held(cost + cost / 2);
    // Added before the group factors, so they multiply it too: in group 2, slot 0, level 2, a cost
    // of 50 with one duplicate is 150 x 6 = 900. The flat sums for a flag come after them.
    cost = held(cost + 100L * std::max(duplicates, 0));
    if (slotLimits && group == 2) {
        if (slot == 1 && c.level > 2) cost = held(cost * 9);
        else if (slot == 0 && c.level > 1) cost = held(cost * 6);
        else if (slot == 2 && c.level > 3) cost = held(cost * 12);
        if (c.flag) cost = held(cost + 1000);
    }
    // A flagged candidate of level 5 in slot 1 that has reached 120 costs 120 x 5 + 1000 = 1600.
    // Slot 2 has no level factor.
    if (slotLimits && group == 3) {
        if (slot == 1 && c.level > 4) cost = held(cost * 5);
        else if (slot == 0 && c.level > 3) cost = held(cost * 3);
        if (slot == 2 && c.flag) cost = held(cost + 350);
        if ((slot == 0 || slot == 1) && c.flag) cost = held(cost + 1000);
    }
    return int(cost);
}

uint16_t openSetPickerScreen(const SetCandidate* candidates, int count, bool addNone, int numerator,
                             int denominator, int threshold, int multiplier, int16_t* chosenIndex,
                             char* chosenName, int group, int slot) {
    // Returns 1 for a bad list and the popup's own code when it cannot open; in both cases the
    // caller's results stay unchanged.
    if (count < 0 || (count > 0 && !candidates)) return 1;
    SsPicker p;
    p.candidates = candidates;
    p.count = count;
    p.addNone = addNone;
    p.prices = SetPickerPrices{numerator, denominator, threshold, multiplier};
    p.chosenIndex = chosenIndex;
    p.chosenName = chosenName;
    p.group = group;
    p.slot = slot;
    const int chosen = chosenIndex ? *chosenIndex : -1;
    // An index outside the list, such as one left from a longer list, starts the picker on "none".
    p.selection = chosen >= 0 && chosen < count ? chosen : -1;
    if (p.selection >= 0) std::memcpy(p.current, candidates[p.selection].file, 8);
    gSp = p;
    const uint16_t r = openScreenPopup(kSetPickerLayout, spEvent, spRefresh, screenCursor, standardScreenNotify,
                                       emptyScreenDraw);
    if (r) return r;
    spFill(true);
    spRefresh(nullptr);
    return 0;
}

// ---- the army-set chooser ----------------------------------------------------------

std::vector<ArmySetLine> armySetLines() {
    // Reads every set file to get the name inside it; directories and unreadable files are left
    // out. The extension is cut off, so ELVES.PGS is listed as ELVES and acPath puts it back.
    std::vector<ArmySetLine> lines;
    for (const plat::DirEntry& e : plat::findFiles("PGS\\*.PGS")) {
        if (e.isDir || e.name.size() <= 4) continue;
        ArmySetRecord r;
        if (!readArmySetFile(e.name.c_str(), kFolderArmySets, r)) continue;
        lines.push_back({rec::nameOf(r.set.setName), e.name.substr(0, e.name.size() - 4)});
    }
    return lines;
}

ArmySetRecord defaultArmySet(const char* name) {
    static const char* const kTypes[16] = {"SCOUTS",   "LIGHTINF", "HEAVYINF", "LIGHTCAV", "HEAVYCAV", "CATAPULT",
                                           "GRIFFONS", "ELEPHANT", "PEGASI",   "ELEM_AIR", "FDEMON",   "DRAGON",
                                           "DWARFINF", "CENTAUR",  "OGRES",    "GREATSHP"};
    static const char* const kHeroes[4] = {"WARRIOR", "GENERAL", "PRIEST", "WIZARD"};
    ArmySetRecord r{};
    r.valueA = 8;
    r.option1 = 1;
    r.option2 = 1;
    r.gold = 129;
    r.kind = 2;
    r.manaMax = 12;
    r.mana = 0;
    rec::setName(r.set.setName, name ? name : "");
    // The sixteen names are split by position: 0-7 regular, 8-11 group 4, 12-14 group 3 and 15 the
    // special type. Reordering the table moves types between groups.
    for (int i = 0; i < 8; ++i) rec::setName(r.set.regular[i], kTypes[i]);
    for (int i = 0; i < 4; ++i) rec::setName(r.set.group4[i], kTypes[8 + i]);
    for (int i = 0; i < 3; ++i) rec::setName(r.set.group3[i], kTypes[12 + i]);
    rec::setName(r.set.special, kTypes[15]);
    for (int i = 0; i < 4; ++i) rec::setName(r.set.heroType[i], kHeroes[i]);
    return r;
}

// Returns false, writing nothing, when no usable name is left after cleaning and trimming. The
// trimmed name serves both as the file's name and as the set's name inside it.
bool createDefaultArmySet(const char* name) {
    char clean[kArmySetNameMax + 1] = {};
    // The buffer is zeroed and one byte longer than the limit, so a name cut by strncpy still ends
    // in a zero.
    std::strncpy(clean, name ? name : "", kArmySetNameMax);
    cleanFileName(clean);
    std::string trimmed = clean;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
    if (trimmed.empty() || !isPlainName(trimmed.c_str())) return false;
    return writeArmySetFile((trimmed + ".PGS").c_str(), kFolderArmySets, defaultArmySet(trimmed.c_str()));
}

// Finds the first line whose set name or file name matches without regard to case. Returns false
// with the selection unchanged when none does or the chooser is not on top.
bool selectArmySetByName(const char* name) {
    if (!name || !ssOnTop(kArmySetChooserScreen)) return false;
    std::string wanted = name;
    while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
    for (size_t i = 0; i < gAcLines.size(); ++i) {
        if (strcasecmp(gAcLines[i].name.c_str(), wanted.c_str()) != 0 &&
            strcasecmp(gAcLines[i].file.c_str(), wanted.c_str()) != 0)
            continue;
        xSetListSel(kAcList, int32_t(i));
        ssScrollTo(kAcList, int32_t(i));
        acRefresh(nullptr);
        return true;
    }
    return false;
}

uint16_t openPictureSetScreen(int side) {
    if (side < 0 || side >= kSides) return 1;
    gAcSide = side;
    // Both names are left over from an earlier opening and would otherwise act on this one.
    gAcDeleting.clear();
    gAcAdded.clear();
    const uint16_t r =
        openScreenPopup(kArmySetChooserLayout, acEvent, acRefresh, screenCursor, acNotify, emptyScreenDraw);
    if (r) return r;
    xLetEscapeCancelTyping();
    acFill(true);
    acRefresh(nullptr);
    return 0;
}

const std::vector<ArmySetLine>& pictureSetLines() { return gAcLines; }

// With the chooser on top the set is listed and chosen at once. Otherwise the name waits for
// acNotify, and a second set saved meanwhile replaces the first.
void noteNewArmySet(const char* name) {
    if (!name || !name[0]) return;
    if (ssOnTop(kArmySetChooserScreen)) {
        acFill(false);
        selectArmySetByName(name);
        return;
    }
    gAcAdded = name;
}

// ---- the campaign army upgrade --------------------------------------------------------

uint16_t openCampaignArmyScreen(const CampaignReward& reward) {
    if (reward.count < 1) return 1;
    gCa = SsUpgrade{};
    gCa.reward = reward;
    gCa.work = gCampaignState;
    // The first human side in play gets the upgrade; with none the screen still opens, with no
    // figures and no type information.
    for (int s = 0; s < kSides && gCa.side < 0; ++s)
        if (g.Side[s].playing && g.Side[s].control == kControlHuman) gCa.side = s;
    if (gCa.side >= 0) {
        // Types the side has but the campaign list lacks go into free slots of the working copy,
        // so they can be upgraded too. They reach gCampaignState with Done; when all slots are
        // taken, further types are passed over.
        for (int t = 0; t < kArmyTypesPerSide; ++t) {
            const ArmyTypeRecord& type = g.ArmyType[gCa.side * kArmyTypesPerSide + t];
            if (!type.shortName[0]) continue;
            const std::string name = rec::nameOf(type.shortName);
            bool listed = false;
            for (int s = 0; s < kUpgradeSlots && !listed; ++s)
                listed = caNamed(s) && strcasecmp(rec::nameOf(gCa.work.armyType[s]).c_str(), name.c_str()) == 0;
            if (listed) continue;
            for (int s = 0; s < kUpgradeSlots; ++s) {
                if (caNamed(s)) continue;
                rec::setName(gCa.work.armyType[s], name.c_str());
                break;
            }
        }
    }
    const uint16_t r =
        openScreenPopup(kCampaignArmyLayout, caEvent, caRefresh, caCursor, standardScreenNotify, caDraw);
    if (r) return r;
    caFill();
    caRefresh(nullptr);
    return 0;
}

// Reads the working copy, so it shows levels not yet stored by Done; a slot or kind out of range
// gives 0.
int campaignWorkLevel(int slot, int kind) {
    if (slot < 0 || slot >= kUpgradeSlots || kind < 1 || kind > kUpgradeKinds) return 0;
    return gCa.work.upgradeLevel[slot][kind];
}
int campaignPointsLeft(int kind) { return kind >= 1 && kind <= kUpgradeKinds ? caPoints(kind) : 0; }
bool campaignStepAllowed(int slot, int kind, int delta) { return caAllowed(slot, kind, delta); }
