/*
 * Prices, edits and saves an army set, weighing five groups of named slots and a few plain values
 * against the points limit of the game rules. Opening reads or starts a set, builds the catalogues
 * and moves both into one shared design that the screen's handlers work on. An edit changes the
 * design first, then asFill writes the labels and the total from it. A slot choice takes two
 * steps: asPickSlot opens the picker over shared storage, and asTakePick stores the choice when
 * the designer is uncovered again.
 */
#include "game/frontend/army_sets.h"

#include "game/frontend/set_screens.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/text_entry.h"
#include "game/state/army_type_file.h"
#include "game/state/data_dir.h"
#include "game/state/game_rules.h"
#include "game/state/hero_set.h"
#include "game/state/record_io.h"

namespace {

enum : int32_t {
    kAsSave = 2,
    kAsClose = 3,
    kAsTotal = 16,
    kAsValueLabel = 33,
    kAsValueSlider = 34,
    kAsOption1 = 35,
    kAsOption2 = 36,
    kAsOption1Label = 37,
    kAsOption2Label = 38,
    kAsGoldLabel = 40,
    kAsGoldSlider = 41,
    kAsFirstKind = 42,
    kAsKindLabel = 46,
    kAsManaMaxLabel = 49,
    kAsManaLabel = 50,
    kAsManaMaxSlider = 51,
    kAsManaSlider = 52,
    kAsFirstSlot = 53,  // 53-72, group by group
    kAsClear = 73,
    // Added to a slot button's id to get its label: button 53 has label 153.
    kAsSlotLabelOffset = 100,
};
constexpr int kAsSlotButtons = 20;
constexpr int kAsManaTop = 30;
constexpr int kAsGoldTop = 32000;
constexpr int kAsNameMax = 24;
constexpr int kAsEmptyText = 452, kAsNameText = 453;

// Slot price tables.
constexpr int kG1Mult[8] = {20, 15, 14, 13, 12, 11, 10, 10};
// Read by column, one per slot: the cost times Mult over Div, then times Factor once that result
// reaches Threshold. The last column has threshold 0 and factor 1, so it stays at a quarter of the
// cost.
constexpr int kG2Mult[3] = {2, 1, 1}, kG2Div[3] = {1, 1, 4}, kG2Threshold[3] = {100, 100, 0}, kG2Factor[3] = {3, 2, 1};
constexpr int kG3Mult[4] = {2, 1, 1, 1}, kG3Div[4] = {1, 1, 3, 5}, kG3Threshold[4] = {200, 100, 0, 0},
              kG3Factor[4] = {3, 2, 1, 1};
constexpr int kG5Div[4] = {1, 1, 3, 5};
constexpr int kKindCost[4] = {35, 40, 80, 40};

// The design on the screen; asNotify empties it when the screen closes, so nothing may keep a
// pointer into its catalogues beyond that.
ArmySetDesign gAsDesign;
std::string gAsFile;  // the file opened ("" a new set)
bool gAsOpen = false;
ArmySetSavedFn gAsSavedHook = nullptr;

// The slot the type picker is open for: its candidates (read by the picker
// until it closes) and the choice it writes back.
struct AsPick {
    bool open = false;
    int group = 0, slot = 0;
    std::vector<SetCandidate> candidates;
    int16_t index = -1;
    // Eight characters and the terminator, the same size as a slot name in the set.
    char name[9] = {};
};
AsPick gAsPick;

// The catalogue a group's names come from.
int asCatalogueOf(int group) { return group == 4 ? 1 : group == 5 ? 2 : 0; }

// Ignores case. The length test matters for names longer than eight characters, which would
// otherwise match on their first eight. The result points into the design's catalogue and is lost
// when that is rebuilt.
const ArmySetCatalogueEntry* asFind(const ArmySetDesign& d, int group, const char* name) {
    if (!name || !name[0]) return nullptr;
    for (const ArmySetCatalogueEntry& e : d.catalogue[asCatalogueOf(group)])
        if (strncasecmp(e.file, name, 8) == 0 && std::strlen(name) == std::strlen(e.file)) return &e;
    return nullptr;
}

// The defaults stand for a name the catalogue does not hold: such a slot is priced from cost 1,
// with no level or special surcharge.
struct AsItem {
    int cost = 1, level = 0;
    bool special = false;
};
AsItem asItem(const ArmySetDesign& d, int group, int slot) {
    AsItem it;
    if (const ArmySetCatalogueEntry* e = asFind(d, group, armySetSlotName(d.set, group, slot))) {
        it.cost = std::max<int>(1, e->cost);
        it.level = e->level;
        it.special = e->special;
    }
    return it;
}
bool asFilled(const ArmySetDesign& d, int group, int slot) { return armySetSlotName(d.set, group, slot)[0] != 0; }
int32_t asDup(const ArmySetDesign& d, int group, int slot) {
    // Counts just the earlier slots of the group, so each further copy costs more: three of one
    // type add 0 + 100 + 200 = 300 points.
    return 100 * countArmySetDuplicates(d, armySetSlotName(d.set, group, slot), group, slot, true);
}

int valueACost(int value) {
    switch (value) {
        case 5: return 300;
        case 6: return 500;
        case 7: return 700;
        case 8: return 800;
        default: return value <= 4 ? 0 : 800;
    }
}

// The price of one slot with its duplicates, and the fill-in price of an
// empty one of groups 2 and 3 (0 when it costs nothing).
struct AsSlotPrice {
    int32_t price = 0;
    int32_t fillIn = 0;
};

// Groups 2 and 3 share their rule; `g3` picks the tables and limits.
int32_t asTieredSlot(const ArmySetDesign& d, int group, int s, bool limits) {
    const bool g3 = group == 3;
    const AsItem it = asItem(d, group, s);
    const int mult = g3 ? kG3Mult[s] : kG2Mult[s], div = g3 ? kG3Div[s] : kG2Div[s];
    // For group 2, slot 0, a cost of 60 gives 120, which reaches the threshold of 100 and becomes
    // 360; a cost of 49 gives 98 and stays there. Integer division rounds down, and the floor of 1
    // keeps a filled slot from being free.
    int32_t c = std::max<int32_t>(1, int32_t(it.cost) * mult / div);
    if (c >= (g3 ? kG3Threshold[s] : kG2Threshold[s])) c *= g3 ? kG3Factor[s] : kG2Factor[s];
    // The level factors apply to the price already multiplied above, and the special surcharge is
    // added last, so it is not multiplied. The 360 of the example becomes 2160 at level 2, and
    // 3160 if the type is special too.
    if (limits) {
        if (!g3) {
            if (s == 1 && it.level > 2) c *= 9;
            if (s == 0 && it.level > 1) c *= 6;
            if (s == 2 && it.level > 3) c *= 12;
            if (it.special) c += 1000;
        } else {
            if (s == 0 && it.level > 3) c *= 3;
            if (s == 1 && it.level > 4) c *= 5;
            if (it.special && s <= 1) c += 1000;
            if (it.special && s == 2) c += 350;
        }
    }
    return c;
}

// Every slot's price, in the order of the groups; the sum is the set's cost
// without its other values.
std::vector<AsSlotPrice> asSlotPrices(const ArmySetDesign& d) {
    const bool limits = gGameRules.ArmySetSlotLimits != 0;
    // Must come out as 8 + 3 + 4 + 1 + 4 = 20 entries, empty slots included, because asFill pairs
    // them with the buttons by position.
    std::vector<AsSlotPrice> out;
    for (int s = 0; s < 8; ++s) {
        AsSlotPrice p;
        if (asFilled(d, 1, s)) {
            const AsItem it = asItem(d, 1, s);
            // The multipliers are tenths: a cost of 30 in slot 0 gives 30 * 20 / 10 = 60, and 90
            // if the type is special and the limits are on.
            int32_t c = std::max<int32_t>(1, int32_t(it.cost) * kG1Mult[s] / 10);
            if (limits && it.special) c += c / 2;
            p.price = c + asDup(d, 1, s);
        }
        out.push_back(p);
    }
    for (int group : {2, 3}) {
        const int slots = armySetGroupSlots(group);
        const int32_t least = group == 2 ? 25 : 50;
        // The price of the latest filled slot, without its duplicate surcharge, which is added to
        // p.price alone.
        int32_t last = 0;
        const bool first = asFilled(d, group, 0);
        for (int s = 0; s < slots; ++s) {
            AsSlotPrice p;
            if (asFilled(d, group, s)) {
                last = asTieredSlot(d, group, s, limits);
                p.price = last;
            } else if (s > 0 && first) {
                // Leaving later slots empty saves nothing once slot 0 is filled. With group 2
                // holding one type priced 98, its two empty slots cost 98 each, 294 in all; a last
                // price of 10 would be raised to 25.
                p.fillIn = std::max(last, least);
                p.price = p.fillIn;
            }
            p.price += asDup(d, group, s);
            out.push_back(p);
        }
    }
    AsSlotPrice ship;
    // The one ship has no multiplier and can have no duplicate, so its catalogue cost is the
    // price.
    if (asFilled(d, 4, 0)) ship.price = asItem(d, 4, 0).cost;
    out.push_back(ship);
    for (int s = 0; s < 4; ++s) {
        AsSlotPrice p;
        if (asFilled(d, 5, s)) p.price = std::max<int32_t>(1, asItem(d, 5, s).cost / kG5Div[s]) + asDup(d, 5, s);
        out.push_back(p);
    }
    return out;
}

bool asOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kArmySetScreen; }

// A label of two whole numbers (a format with fewer takes the first).
std::string asLabel(const char* format, int a, int b) {
    // Text 452 arrives here as the format, so it may hold at most two conversions and both must be
    // for an int. Longer results are cut at 63 characters.
    char line[64];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}

void asFill() {
    // Also reached from the refresh callback; while another screen is on top the labels are left
    // alone.
    if (!asOnTop()) return;
    const ArmySetRecord& r = gAsDesign.set;
    const std::vector<AsSlotPrice> prices = asSlotPrices(gAsDesign);
    int id = kAsFirstSlot;
    size_t n = 0;
    // id, n and the two loops must advance together: the buttons, their labels and the prices
    // share one order. A filled slot whose type is missing from the catalogue shows its stored
    // file name.
    for (int group = 1; group <= 5; ++group)
        for (int s = 0; s < armySetGroupSlots(group); ++s, ++id, ++n) {
            const ArmySetCatalogueEntry* e = asFind(gAsDesign, group, armySetSlotName(r, group, s));
            char line[80];
            if (asFilled(gAsDesign, group, s))
                std::snprintf(line, sizeof line, "%d. %s (%ld)", s + 1,
                              e ? e->display.c_str() : armySetSlotName(r, group, s), long(prices[n].price));
            else if (prices[n].fillIn > 0)
                std::snprintf(line, sizeof line, "%s",
                              asLabel(xTextTable.xGetText(kAsEmptyText, 0), s + 1, int(prices[n].fillIn)).c_str());
            else
                std::snprintf(line, sizeof line, "%d.", s + 1);
            xSetCtrlText(id + kAsSlotLabelOffset, line);
            xSetCtrlState(id, 0);
        }
    xSetCtrlText(kAsValueLabel, asLabel("%d  (%d)", r.valueA, valueACost(r.valueA)).c_str());
    char gold[48];
    std::snprintf(gold, sizeof gold, "%ld  (%ld)", long(r.gold), long(r.gold));
    xSetCtrlText(kAsGoldLabel, gold);
    xSetCtrlText(kAsKindLabel, asLabel("(%d)", r.kind >= 0 && r.kind < 4 ? kKindCost[r.kind] : 0, 0).c_str());
    // The 35 and 20 here and in the next line repeat the figures of armySetCost; change them in
    // both places or the labels no longer add up to the total.
    xSetCtrlText(kAsOption1Label, asLabel("(%d)", r.option1 ? 35 : 0, 0).c_str());
    xSetCtrlText(kAsOption2Label, asLabel("(%d)", r.option2 ? 20 : 0, 0).c_str());
    xSetCtrlText(kAsManaMaxLabel, asLabel("%d  (%d)", r.manaMax, r.manaMax * 10).c_str());
    xSetCtrlText(kAsManaLabel, asLabel("%d  (%d)", r.mana, r.mana * 2).c_str());
    const int32_t total = armySetCost(gAsDesign);
    xSetCtrlText(kAsTotal, asLabel("%d / %d", int(total), gGameRules.ArmySetPoints).c_str());
    for (int32_t c : {int32_t(kAsOption1), int32_t(kAsOption2), int32_t(kAsClear), int32_t(kAsClose),
                      int32_t(kAsFirstKind), int32_t(kAsFirstKind + 1), int32_t(kAsFirstKind + 2),
                      int32_t(kAsFirstKind + 3)})
        xSetCtrlState(c, 0);
    // A set that costs exactly the limit can still be saved. asSave makes the same test again
    // before it writes.
    xSetCtrlState(kAsSave, total > gGameRules.ArmySetPoints ? 2 : 0);
    xScreenStack.xRedrawDirty();
}

// Brings the sliders, checks and radio buttons in line with the set, after code rather than the
// player has changed it. The labels are left to asFill, which the callers run afterwards.
void asSetControls() {
    const ArmySetRecord& r = gAsDesign.set;
    xSetSliderRange(kAsValueSlider, 0, 4);
    // The slider runs from 0 to 4 for values 4 to 8; asEvent adds the 4 back.
    xSetSliderPos(kAsValueSlider, std::clamp(r.valueA - 4, 0, 4));
    xSetSliderRange(kAsGoldSlider, 0, kAsGoldTop);
    xSetSliderPos(kAsGoldSlider, std::clamp<int>(r.gold, 0, kAsGoldTop));
    xSetCtrlCheck(kAsOption1, r.option1 ? 1 : 0);
    xSetCtrlCheck(kAsOption2, r.option2 ? 1 : 0);
    xSetRadioOn(kAsFirstKind + std::clamp<int>(r.kind, 0, 3));
    xSetSliderRange(kAsManaMaxSlider, 0, kAsManaTop);
    xSetSliderPos(kAsManaMaxSlider, r.manaMax);
    // The mana slider ends at the current maximum, so its range has to be set again whenever
    // manaMax changes.
    xSetSliderRange(kAsManaSlider, 0, std::max<int>(r.manaMax, 0));
    xSetSliderPos(kAsManaSlider, r.mana);
    xEnableSlider(kAsValueSlider);
    xEnableSlider(kAsGoldSlider);
    if (r.kind == 0) {
        xDisableSlider(kAsManaMaxSlider);
        xDisableSlider(kAsManaSlider);
    } else {
        xEnableSlider(kAsManaMaxSlider);
        xEnableSlider(kAsManaSlider);
    }
}

// The ship and the heroes stay, since those slots can be replaced but not emptied. The remaining
// values alone cost 800 + 35 + 35 + 20 = 890 points, before ship and heroes.
void asClearSet() {
    ArmySetRecord& r = gAsDesign.set;
    r.valueA = 8;
    r.gold = 0;
    r.kind = 0;
    r.option1 = r.option2 = 1;
    r.manaMax = r.mana = 0;
    for (int group = 1; group <= 3; ++group)
        for (int s = 0; s < armySetGroupSlots(group); ++s) setArmySetSlotName(r, group, s, "");
}

void asSetKind(int kind) {
    ArmySetRecord& r = gAsDesign.set;
    const int before = r.kind;
    r.kind = int16_t(kind);
    if (kind == 0) {
        r.manaMax = r.mana = 0;
    } else if (before == 0) {
        r.manaMax = 5;
        r.mana = 0;
    }
    asSetControls();
}

// The group and slot of a slot button (53-72, group by group).
bool asSlotOfButton(int32_t id, int& group, int& slot) {
    // Takes off the size of each group in turn: button 62 gives k = 9, less the 8 slots of group 1
    // leaves 1, hence group 2, slot 1. On a false return the two outputs are not to be used.
    int k = id - kAsFirstSlot;
    if (k < 0 || k >= kAsSlotButtons) return false;
    for (group = 1; group <= 5; ++group) {
        if (k < armySetGroupSlots(group)) {
            slot = k;
            return true;
        }
        k -= armySetGroupSlots(group);
    }
    return false;
}

// A slot button: the type picker over the group's catalogue with the slot's
// prices. Slots of the armies, allies and levies fill in order (a press
// goes to the first empty slot before it) and may be emptied only while no
// later slot of the group is filled; the ship and the heroes are only
// replaced.
void asPickSlot(int32_t button) {
    int group = 0, slot = 0;
    if (!asSlotOfButton(button, group, slot)) return;
    const ArmySetRecord& r = gAsDesign.set;
    const bool ordered = group <= 3;
    if (ordered)
        for (int s = 0; s < slot; ++s)
            if (!asFilled(gAsDesign, group, s)) {
                slot = s;
                break;
            }
    // Worked out after the slot may have moved forward, so it speaks of the slot that will really
    // be changed.
    bool laterFilled = false;
    for (int s = slot + 1; s < armySetGroupSlots(group); ++s) laterFilled = laterFilled || asFilled(gAsDesign, group, s);

    AsPick pick;
    pick.group = group;
    pick.slot = slot;
    const std::vector<ArmySetCatalogueEntry>& catalogue = gAsDesign.catalogue[asCatalogueOf(group)];
    const char* current = armySetSlotName(r, group, slot);
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const ArmySetCatalogueEntry& e = catalogue[i];
        SetCandidate c{};
        std::memcpy(c.file, e.file, sizeof c.file);
        std::snprintf(c.name, sizeof c.name, "%s", e.display.c_str());
        c.value = e.cost;
        c.level = e.level;
        c.flag = e.special ? 1 : 0;
        pick.candidates.push_back(c);
        // Stays -1 when the slot is empty or its type is not in the catalogue, so that no entry is
        // marked as the present choice.
        if (current[0] && asFind(gAsDesign, group, current) == &e) pick.index = int16_t(i);
    }
    std::memcpy(pick.name, current, sizeof pick.name);

    // These defaults mean the plain catalogue cost: the threshold lies one above kSetCostMax, so
    // groups without a threshold of their own do not reach the multiplier.
    int numerator = 1, denominator = 1, threshold = kSetCostMax + 1, multiplier = 1;
    switch (group) {
        case 1: numerator = kG1Mult[slot], denominator = 10; break;
        case 2:
            numerator = kG2Mult[slot], denominator = kG2Div[slot];
            threshold = kG2Threshold[slot], multiplier = kG2Factor[slot];
            break;
        case 3:
            numerator = kG3Mult[slot], denominator = kG3Div[slot];
            threshold = kG3Threshold[slot], multiplier = kG3Factor[slot];
            break;
        case 5: denominator = kG5Div[slot]; break;
        default: break;
    }
    // Moved into the shared pick before the picker opens, because the picker gets pointers to the
    // candidates, index and name and uses them after this function has returned.
    gAsPick = std::move(pick);
    gAsPick.open = true;
    if (openSetPickerScreen(gAsPick.candidates.data(), int(gAsPick.candidates.size()), ordered && !laterFilled,
                            numerator, denominator, threshold, multiplier, &gAsPick.index, gAsPick.name, group,
                            slot) != 0) {
        xLog(0, "army set: the type picker does not open\n");
        // Without this a later uncovering of the designer would take the failed pick for a
        // finished one.
        gAsPick = AsPick{};
    }
}

// The picker closed: its choice (or the slot's name as it was, when it was
// closed without one) goes into the slot.
void asTakePick() {
    if (!gAsPick.open) return;
    AsPick pick = std::move(gAsPick);
    // Reset before the choice is used, so one pick is stored once, and uncovering after some other
    // popup finds nothing open.
    gAsPick = AsPick{};
    char name[9] = {};
    std::memcpy(name, pick.name, 8);
    // An empty name passes and empties the slot; an unknown name leaves the slot as it was.
    if (name[0] && !asFind(gAsDesign, pick.group, name)) return;
    setArmySetSlotName(gAsDesign.set, pick.group, pick.slot, name);
}

void asClose() {
    if (asOnTop()) xScreenStack.xClosePopup();
    gAsOpen = false;
}

void asSave() {
    if (armySetCost(gAsDesign) > gGameRules.ArmySetPoints) return;
    std::string title = xTextTable.xGetText(kAsNameText, 0), line1 = xTextTable.xGetText(kAsNameText, 1),
                line2 = xTextTable.xGetText(kAsNameText, 2);
    const std::string current = rec::nameOf(gAsDesign.set.set.setName);
    const char* typed = openTextEntryScreen(title.c_str(), line1.c_str(), line2.c_str(), current.c_str(), kAsNameMax);
    if (!typed) return;
    if (!armySetNameAcceptable(typed)) {
        xLog(0, "army set: the name \"%s\" is refused\n", typed);
        openMessageBoxScreen(title.c_str(), xTextTable.xGetText(kAsNameText, 3));
        return;
    }
    const std::string name = typed;
    // Zeroed first so that a shorter name keeps no tail of the old one. If writing fails below,
    // the new name stays in the design and is offered at the next save.
    std::memset(gAsDesign.set.set.setName, 0, sizeof gAsDesign.set.set.setName);
    std::memcpy(gAsDesign.set.set.setName, name.data(), name.size());
    const std::string file = name + ".PGS";
    if (!writeArmySetFile(file.c_str(), kFolderArmySets, gAsDesign.set)) {
        xLog(0, "army set: PGS\\%s could not be written\n", file.c_str());
        return;
    }
    // The hook hears of a set saved under another file name than the one opened, ignoring case.
    // Saving over the opened file does not call it.
    if (strcasecmp(file.c_str(), gAsFile.c_str()) != 0 && gAsSavedHook) gAsSavedHook(file.c_str());
    asClose();
}

uint16_t asEvent(xcEvent* ev) {
    ArmySetRecord& r = gAsDesign.set;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id >= kAsFirstSlot && ev->id < kAsFirstSlot + kAsSlotButtons) asPickSlot(ev->id);
            else if (ev->id == kAsSave) asSave();
            else if (ev->id == kAsClose) asClose();
            else if (ev->id == kAsClear) {
                asClearSet();
                asSetControls();
                asFill();
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kAsOption1) r.option1 = ev->value ? 1 : 0;
            else if (ev->id == kAsOption2) r.option2 = ev->value ? 1 : 0;
            asFill();
            return 0;
        case xEV_RADIO_CHOSEN:
            if (ev->id >= kAsFirstKind && ev->id < kAsFirstKind + 4) asSetKind(ev->id - kAsFirstKind);
            asFill();
            return 0;
        case xEV_SLIDER:
            switch (ev->id) {
                case kAsValueSlider: r.valueA = int16_t(std::clamp(ev->value, 0, 4) + 4); break;
                case kAsGoldSlider: r.gold = std::clamp(ev->value, 0, kAsGoldTop); break;
                case kAsManaMaxSlider:
                    r.manaMax = int16_t(std::clamp(ev->value, 0, kAsManaTop));
                    // Lowering the maximum drags the mana down with it. From 5 and 5 to a maximum
                    // of 3, both end at 3, which gives back 2 * 10 + 2 * 2 = 24 points.
                    r.mana = std::min(r.mana, r.manaMax);
                    xSetSliderRange(kAsManaSlider, 0, r.manaMax);
                    xSetSliderPos(kAsManaSlider, r.mana);
                    break;
                case kAsManaSlider: r.mana = int16_t(std::clamp<int>(ev->value, 0, r.manaMax)); break;
                default: break;
            }
            asFill();
            return 0;
        default: commonScreenEvent(*ev, kScreenshotStep | kHelpStep); return 0;
    }
}

void asRefresh(xcScreen*) { asFill(); }

void asNotify(int32_t code) {
    // Runs however the screen was closed, so the shared state is dropped here and not just in
    // asClose.
    if (code == xNOTIFY_CLOSED) {
        gAsOpen = false;
        gAsPick = AsPick{};
        gAsDesign = ArmySetDesign{};
    }
    if (code == xNOTIFY_UNCOVERED) asTakePick();
    standardScreenNotify(code);
}

std::string asBaseName(const std::string& file) { return file.substr(0, file.find('.')); }

}  // namespace

// The one source for the group sizes. They add up to kAsSlotButtons, and an unknown group has 0
// slots, so loops over it do nothing and asSlot refuses it.
int armySetGroupSlots(int group) {
    static const int kSlots[6] = {0, 8, 3, 4, 1, 4};
    return group >= 1 && group <= 5 ? kSlots[group] : 0;
}

namespace {
// Gives the place of a name inside the record, for reading and writing alike, or null for a slot
// the group does not have. Groups 2 and 3 lie in the fields group3 and group4.
char* asSlot(ArmySetRecord& r, int group, int slot) {
    if (slot < 0 || slot >= armySetGroupSlots(group)) return nullptr;
    SideArmySet& s = r.set;
    switch (group) {
        case 1: return s.regular[slot];
        case 2: return s.group3[slot];  // the three at 154
        case 3: return s.group4[slot];  // the four at 118
        case 4: return s.special;
        case 5: return s.heroType[slot];
        default: return nullptr;
    }
}
}  // namespace

// The cast serves to share asSlot; nothing is written. A bad slot gives an empty string, so
// callers may test the first character without a null check. The pointer is good as long as the
// set is.
const char* armySetSlotName(const ArmySetRecord& set, int group, int slot) {
    const char* p = asSlot(const_cast<ArmySetRecord&>(set), group, slot);
    return p ? p : "";
}

// Clears nine bytes and copies at most eight, so the name is terminated. A null or empty name
// empties the slot. The name must not point into the slot itself, as it would be wiped before the
// copy.
void setArmySetSlotName(ArmySetRecord& set, int group, int slot, const char* name) {
    char* p = asSlot(set, group, slot);
    if (!p) return;
    std::memset(p, 0, 9);
    if (name) std::strncpy(p, name, 8);
}

ArmySetDesign& armySetDesign() { return gAsDesign; }

bool buildArmySetCatalogues(ArmySetDesign& d) {
    for (auto& c : d.catalogue) c.clear();
    std::vector<std::string> armies, heroes;
    // Both listings are collected in full before any type is read, so no file is opened in the
    // middle of a search.
    for (const char* f = xFindFirst("ARMY\\*.ARM"); f; f = xFindNext()) armies.push_back(f);
    xFindClose();
    for (const char* f = xFindFirst("HERO\\*.HER"); f; f = xFindNext()) heroes.push_back(f);
    xFindClose();
    for (const std::string& f : armies) {
        const std::string base = asBaseName(f);
        // A slot holds eight characters, so a longer file name could not be stored and is left
        // out.
        if (base.empty() || base.size() > 8) continue;
        ArmyTypeRecord t{};
        if (!readNamedArmyType(base.c_str(), t)) {
            clearLoadErrorText();
            continue;
        }
        ArmySetCatalogueEntry e;
        std::strncpy(e.file, base.c_str(), 8);
        e.display = rec::nameOf(t.name);
        // A file of the same name ending in .SHP makes the type a ship. At a price of 66 a ship
        // costs 66 / 6 = 11 points and a plain army 66 / 11 = 6.
        const bool ship = xFileExists(("ARMY\\" + base + ".SHP").c_str()) != 0;
        if (ship) {
            e.cost = int16_t(std::max(1, t.price / 6));
            e.level = 1;
        } else {
            e.cost = int16_t(std::max(1, t.price / 11));
            e.level = t.buildTime;
            for (const auto& name : t.terrainName)
                if (strncasecmp(name, "DRAGON", sizeof name) == 0) e.special = true;
        }
        d.catalogue[ship ? 1 : 0].push_back(e);
    }
    for (const std::string& f : heroes) {
        const std::string base = asBaseName(f);
        if (base.empty() || base.size() > 8) continue;
        HeroSetRecord h{};
        if (!readHeroSetFile(base.c_str(), h)) continue;
        ArmySetCatalogueEntry e;
        std::strncpy(e.file, base.c_str(), 8);
        e.display = rec::nameOf(h.maleName);
        // A hero of strength 5 costs 40 points; without strength the cost is 1.
        e.cost = int16_t(h.strength > 0 ? h.strength * 8 : 1);
        e.level = 1;
        d.catalogue[2].push_back(e);
    }
    return !d.catalogue[0].empty() && !d.catalogue[1].empty() && !d.catalogue[2].empty();
}

// The slot itself is not counted. With one name in slots 0, 2 and 5, slot 2 has one duplicate
// before it and two in the whole group. Pricing uses the first figure, the picker's hook the
// second.
int countArmySetDuplicates(const ArmySetDesign& d, const char* name, int group, int slot, bool onlyBefore) {
    if (!name || !name[0]) return 0;
    int n = 0;
    const int end = onlyBefore ? std::min(slot, armySetGroupSlots(group)) : armySetGroupSlots(group);
    for (int s = 0; s < end; ++s)
        if (s != slot && strncasecmp(armySetSlotName(d.set, group, s), name, 9) == 0) ++n;
    return n;
}

int countArmySetDuplicates(const char* name, int group, int slot, bool onlyBefore) {
    return countArmySetDuplicates(gAsDesign, name, group, slot, onlyBefore);
}

int32_t armySetCost(const ArmySetDesign& d) {
    int32_t total = 0;
    for (const AsSlotPrice& p : asSlotPrices(d)) total += p.price;
    const ArmySetRecord& r = d.set;
    total += valueACost(r.valueA);
    total += r.gold;
    total += r.kind >= 0 && r.kind < 4 ? kKindCost[r.kind] : 0;
    total += r.option1 ? 35 : 0;
    total += r.option2 ? 20 : 0;
    // A maximum of 5 with 3 mana costs 50 + 6 = 56 points.
    total += 10 * int32_t(r.manaMax) + 2 * int32_t(r.mana);
    return total;
}

int32_t armySetCost() { return armySetCost(gAsDesign); }

// Works on a design of its own, so the one on the screen is not disturbed. A null or unreadable
// file counts as not within the limit.
bool isArmySetWithinPoints(const char* file) {
    ArmySetDesign d;
    if (!file || !readArmySetFile(file, kFolderArmySets, d.set)) return false;
    buildArmySetCatalogues(d);
    return armySetCost(d) <= gGameRules.ArmySetPoints;
}

bool armySetNameAcceptable(const char* name) {
    if (!name) return false;
    const size_t n = std::strlen(name);
    if (n < 1 || n > size_t(kAsNameMax)) return false;
    // The name becomes a file name, hence no name made of spaces alone and, below, no wildcards.
    if (std::all_of(name, name + n, [](char c) { return c == ' '; })) return false;
    return isPlainName(name) && !std::strchr(name, '*') && !std::strchr(name, '?');
}

bool openArmySetDesignerScreen(const char* file) {
    ArmySetDesign d;
    if (file && *file) {
        if (!readArmySetFile(file, kFolderArmySets, d.set)) {
            xLog(0, "army set: PGS\\%s cannot be read\n", file);
            return false;
        }
    } else {
        d.set = ArmySetRecord{};
    }
    if (!buildArmySetCatalogues(d)) {
        xLog(0, "army set: the designer needs a hero type, a plain army type and a ship type\n");
        return false;
    }
    // The shared design is replaced only after reading and cataloguing have succeeded. asClearSet
    // works on the shared design, so it has to follow this move.
    gAsDesign = std::move(d);
    gAsFile = file ? file : "";
    if (!file || !*file) asClearSet();
    if (openScreenPopup(kArmySetLayout, asEvent, asRefresh, screenCursor, asNotify, emptyScreenDraw) != 0) {
        gAsDesign = ArmySetDesign{};
        return false;
    }
    gAsOpen = true;
    // The controls can be set once the popup is open, and asFill does nothing until the designer
    // is on top.
    asSetControls();
    asFill();
    xScreenStack.xRefresh();
    return true;
}

void setArmySetSavedHook(ArmySetSavedFn hook) { gAsSavedHook = hook; }

void connectArmySetScreens() {
    ArmySetDesignerHooks hooks;
    hooks.withinPoints = [](const char* path) { return isArmySetWithinPoints(path); };
    hooks.openDesigner = [](const char* path) { openArmySetDesignerScreen(path); };
    hooks.countDuplicates = [](const SetCandidate& c, int group, int slot) {
        return countArmySetDuplicates(rec::nameOf(c.file).c_str(), group, slot, false);
    };
    setArmySetDesignerHooks(hooks);
    setArmySetSavedHook([](const char* file) {
        std::string name = file ? file : "";
        // asSave hands over the file with its extension: Elves.PGS is noted as Elves.
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".PGS") == 0) name.resize(name.size() - 4);
        noteNewArmySet(name.c_str());
    });
}
