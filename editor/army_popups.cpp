/*
 * Lets the user edit the army group or the hero on one map square. An open function searches
 * ed.Army for records at the square, or reserves a new one, and puts working copies into gArmy or
 * gHero once the popup is up. Event callbacks change those copies, the fill functions carry them
 * to the controls, and the refresh and draw callbacks derive button states and figures from them.
 * The copies reach the tables only on OK, so Cancel has just a newly reserved army record to give
 * back. Each popup has a single global state, so only one of each kind can be edited at a time.
 */
#include "editor/army_popups.h"
#include "editor/army_type_info.h"
#include "editor/object_popups.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor/boxes.h"
#include "editor/choosers.h"
#include "editor/effect_text.h"
#include "editor/map_view.h"
#include "editor/screen_common.h"
#include "editor/side_rows.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace editor {

namespace {

// Backdrop frames: 42 behind a type that is not chosen, 43 plus the side behind the chosen one, so
// side 2 gets frame 45.
constexpr int kEmptyFrame = 42, kChosenFrame = 43;
constexpr int kTotalText = 34;
constexpr size_t kHeroNameRoom = 16;  // fifteen letters

// ---- Popup 24.
enum : int32_t {
    kArmyOk = 2,
    kArmyCancel = 3,
    kArmyDelete = 4,
    kArmySides = 5,
    kArmyCountLabel = 7,
    kArmyCount = 8,
    kArmyPercentLabel = 10,
    kArmyPercent = 11,
    // Figure and button of a type lie at the same offset from their first ids: type 4 is figure 16
    // and button 31.
    kArmyFigure = 12,  // 12-26
    kArmyTypeButton = 27,  // 27-41
};
// Must match the two runs of fifteen ids above, because a click is turned back into a type by
// subtracting the run's first id.
constexpr int kGroupTypes = 15;

// Popup 24's callbacks receive no state of their own, so they all work on this one object.
struct ArmyState {
    EdArmy copy{};
    EdArmy opened{};  // the copy as the popup opened with it
    // The record in ed.Army that OK overwrites and Delete removes.
    int index = -1;
    // True when openArmyPopup reserved the record itself; Cancel must then remove it, and Delete
    // is refused.
    bool isNew = false;
    // A hero stands on the square too, which locks the side and caps the count at kArmiesWithHero.
    bool hero = false;
} gArmy;

// ---- Popup 26.
enum : int32_t {
    kHeroOk = 2,
    kHeroCancel = 3,
    kHeroDelete = 4,
    kHeroSides = 5,
    kHeroName = 7,
    kHeroPercentLabel = 9,
    kHeroPercent = 10,
    kHeroFigure = 11,  // 11-14
    kHeroSetName = 15,  // 15-18
    kHeroTypeButton = 20,  // 20-23
    kHeroLevelLabel = 25,
    kHeroLevel = 26,
    kHeroExperienceLabel = 28,
    kHeroExperience = 29,
    kHeroVariant = 30,  // 30-31
    // The two checkboxes stand for bits 0 and 1 of the hero's `second` byte.
    kHeroFlag = 32,  // 32-33
    // The label ids run in another order than the slider ids: 42 belongs to statistic 3 and 43 to
    // statistic 2, so a label cannot be found by adding an offset to its slider.
    kHeroStatLabel1 = 41,
    kHeroStatLabel3 = 42,
    kHeroStatLabel2 = 43,
    kHeroStatLabel4 = 44,
    kHeroStat1 = 45,
    kHeroStat2 = 46,
    kHeroStat3 = 47,
    kHeroStat4 = 48,
    kHeroEffectLabel = 49,  // 49-53
    kHeroEffectButton = 54,  // 54-58
    kHeroItemLabel = 59,  // 59-61
    kHeroItemButton = 62,  // 62-64
};
// Must match the five label ids from 49 and the five button ids from 54.
constexpr int kShownEffects = 5;
// The effects a hero's slots offer, in the chooser's order.
const std::vector<int16_t> kHeroEffects = {0, 1, 2, 3, 4, 6, 5, 26, 27, 28, 12, 30, 15, 32, 33, 41, 20};

// Holds both halves of a hero, the army record that places it on the map and the hero record with
// its name, level, effects and items. OK has to write the two together.
struct HeroState {
    EdArmy army{};
    EdHero hero{};
    EdArmy openedArmy{};  // the copies as the popup opened with them
    EdHero openedHero{};
    int index = -1;  // the army record
    int slot = -1;   // the hero record
    // Only the army record is reserved for a new hero; the slot in ed.Hero stays as it was until
    // OK.
    bool isNew = false;
    int armies = 0;  // other armies on the square
    int choosing = 0;  // the effect or item slot a chooser is open for
} gHero;
// The items as the choosers name them, read when the hero popup opens.
std::optional<ItemShownNames> gHeroItemNames;

// The neutral side is not considered, and -1 means that the scenario has no side at all.
int firstPresentSide() {
    for (int s = 0; s < kSides; ++s)
        if (sidePresent(s)) return s;
    return -1;
}

// A record that is not in use never matches, whatever coordinates it still holds.
bool placedAt(const EdArmy& a, int x, int y) { return a.army.inUse() && a.army.x == x && a.army.y == y; }

// An empty name marks a free type slot. The table is flat, fifteen types to a side, so type 3 of
// side 2 is entry 2 * 15 + 3 = 33. The range tests come first and keep the index inside the table.
bool typeExists(int side, int t) {
    return side >= 0 && side < kSidesWithNeutral && t >= 0 && t < kArmyTypesPerSide &&
           ed.ArmyType[side * kArmyTypesPerSide + t].name[0] != 0;
}

// ---- Popup 24.

void fillArmyPopup(bool withEntries) {
    // The labels are rewritten on each call, but the list, the sliders and the figures only with
    // `withEntries`. A slider event passes false, so the slider being dragged is not set again
    // from here.
    const EdArmy& a = gArmy.copy;
    if (withEntries) {
        xSetListSel(kArmySides, a.army.owner());
        xSetSliderPos(kArmyPercent, a.percent);
        // The slider starts at 0 and a group at one army, so a count of 5 is position 4; the
        // slider event adds the 1 back.
        xSetSliderPos(kArmyCount, a.count - 1);
        for (int t = 0; t < kGroupTypes; ++t) xInvalidateCtrl(kArmyFigure + t);
    }
    xFormatCtrlText(kArmyPercentLabel, "%d %%", int(a.percent));
    xFormatCtrlText(kArmyCountLabel, "%d", int(a.count));
}

void armyPopupRefresh(xcScreen*) {
    const int side = gArmy.copy.army.owner();
    // Types the side does not have get state 2, so this must run again after a change of side.
    for (int t = 0; t < kGroupTypes; ++t) xSetCtrlState(kArmyTypeButton + t, typeExists(side, t) ? 0 : 2);
    xEnableSlider(kArmyPercent);
    xEnableSlider(kArmyCount);
    // A new group has nothing to delete yet; Cancel is what drops its record.
    xSetCtrlState(kArmyDelete, gArmy.isNew ? 2 : 0);
    xSetCtrlState(kArmyOk, 0);
    xSetCtrlState(kArmyCancel, 0);
    xScreenStack.xRedrawDirty();
}

void armyPopupDraw(int32_t id, int32_t x, int32_t y, int32_t row) {
    if (id == kArmySides) {
        drawSideRow(row, x, y);
        return;
    }
    if (id < kArmyFigure || id >= kArmyFigure + kGroupTypes) return;
    const int side = gArmy.copy.army.owner(), t = id - kArmyFigure;
    if (!typeExists(side, t)) {
        drawEditorArmyFigure(x, y, -1, side, kEmptyFrame, 0, -1, false, false, false, false, false);
        return;
    }
    const bool chosen = gArmy.copy.army.type() == t;
    // The neutral side comes after the last normal side and shares that side's chosen frame
    // through the min.
    drawEditorArmyFigure(x, y, t, side, chosen ? kChosenFrame + std::min(side, kSides - 1) : kEmptyFrame, 0, -1,
                         false, false, false, false, false);
}

uint16_t armyPopupEvent(xcEvent* ev) {
    EdArmy& a = gArmy.copy;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kArmyOk) {
                // The copy has to be in the table before placedArmyTotal runs below, or the total
                // would miss this edit.
                ed.Army[gArmy.index] = a;
                xScreenStack.xClosePopup();
                if (placedArmyTotal() >= kArmyTotalNotice)
                    showEditorNotice(xTextTable.xGetText(kTotalText, 0), xTextTable.xGetText(kTotalText, 1), 0, 0);
            } else if (ev->id == kArmyCancel) {
                if (gArmy.isNew) removeArmyRecord(gArmy.index);
                xScreenStack.xClosePopup();
            } else if (ev->id == kArmyDelete && !gArmy.isNew) {
                removeArmyRecord(gArmy.index);
                xScreenStack.xClosePopup();
            } else if (ev->id >= kArmyTypeButton && ev->id < kArmyTypeButton + kGroupTypes) {
                const int t = ev->id - kArmyTypeButton;
                // A click on the current type or on one the side lacks does nothing.
                if (t != a.army.type() && typeExists(a.army.owner(), t)) {
                    // The old figure is marked while type() still names it; after setType only the
                    // new one could be found.
                    xInvalidateCtrl(kArmyFigure + a.army.type());
                    a.army.setType(t);
                    xInvalidateCtrl(kArmyFigure + t);
                    refreshAndRedrawTop();
                }
            }
            return 0;
        case xEV_LINE_SELECTED:
            if (ev->id == kArmySides) {
                // Next to a hero the group must keep the hero's side, so the choice is refused and
                // the list is put back on the current owner.
                if (sidePresent(ev->value) && !gArmy.hero) {
                    a.army.setOwner(ev->value);
                    // A type number counts within its owner's own types, so the old number would
                    // mean another type under the new side.
                    a.army.setType(0);
                    fillArmyPopup(true);
                } else {
                    xSetListSel(kArmySides, a.army.owner());
                }
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_SLIDER:
            // Position 6 means 7 armies, the most allowed beside a hero. Without a hero the limit
            // is 255, the largest value the uint8_t count holds.
            if (ev->id == kArmyCount) a.count = uint8_t(std::clamp(ev->value + 1, 1, gArmy.hero ? kArmiesWithHero : 255));
            else if (ev->id == kArmyPercent) a.percent = uint8_t(std::clamp(ev->value, 0, 100));
            fillArmyPopup(false);
            refreshAndRedrawTop();
            return 0;
        case xEV_HELP:
            // Help on a type shows what the type is worth.
            if (ev->id >= kArmyTypeButton && ev->id < kArmyTypeButton + kGroupTypes &&
                typeExists(a.army.owner(), ev->id - kArmyTypeButton)) {
                showArmyTypeOfSide(ev->x, ev->y, a.army.owner(), ev->id - kArmyTypeButton);
                return 0;
            }
            editorScreenStep(*ev, false);
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

// ---- Popup 26.

const HeroSetRecord& heroSetOf(const EdArmy& army, const EdHero& hero) {
    // Hero sets exist for the normal sides only, so the owner is clamped to keep the index in
    // range. With four sets to a side, set 2 of side 3 is entry 3 * 4 + 2 = 14.
    const int side = std::clamp(army.army.owner(), 0, kSides - 1);
    return ed.HeroSet[side * kHeroSetsPerSide + hero.hero.heroSet()];
}

// With `withEntries` it also sets the list, sliders, radio, checkboxes, name entry and set names;
// without it only the labels change. Slider events use the short form, so a slider that depends on
// the dragged one must be moved by the event code itself.
void fillHeroPopup(bool withEntries) {
    const EdArmy& a = gHero.army;
    const EdHero& h = gHero.hero;
    if (withEntries) {
        xSetListSel(kHeroSides, a.army.owner());
        xSetSliderPos(kHeroPercent, a.percent);
        // Slider positions start at 0: strength, hits and view are stored one higher and moves ten
        // higher, so 22 moves is position 12. heroStatSlider adds the same offsets back, and the
        // two must change together.
        xSetSliderPos(kHeroStat1, a.army.strength() - 1);
        xSetSliderPos(kHeroStat3, a.army.baseMoves() - 10);
        xSetSliderPos(kHeroStat2, a.army.hits() - 1);
        xSetSliderPos(kHeroStat4, a.army.view() - 1);
        xSetSliderPos(kHeroLevel, h.hero.level());
        xSetSliderPos(kHeroExperience, h.hero.experience);
        xSetRadioOn(kHeroVariant + (h.hero.female() ? 1 : 0));
        xSetCtrlCheck(kHeroFlag, h.hero.second & 1);
        xSetCtrlCheck(kHeroFlag + 1, (h.hero.second >> 1) & 1);
        xSetEntryText(kHeroName, rec::nameOf(h.hero.name).c_str());
        const int side = std::clamp(a.army.owner(), 0, kSides - 1);
        for (int t = 0; t < kHeroSetsPerSide; ++t) {
            xInvalidateCtrl(kHeroFigure + t);
            xSetCtrlText(kHeroSetName + t, rec::nameOf(ed.HeroSet[side * kHeroSetsPerSide + t].maleName).c_str());
        }
    }
    xFormatCtrlText(kHeroStatLabel1, "%d", a.army.strength());
    xFormatCtrlText(kHeroStatLabel2, "%d", a.army.hits());
    xFormatCtrlText(kHeroStatLabel3, "%d", a.army.baseMoves());
    xFormatCtrlText(kHeroStatLabel4, "%d", a.army.view());
    xFormatCtrlText(kHeroExperienceLabel, "%d", int(h.hero.experience));
    // Levels are stored as 0 to 9 and shown as 1 to 10.
    xFormatCtrlText(kHeroLevelLabel, "%d", h.hero.level() + 1);
    xFormatCtrlText(kHeroPercentLabel, "%d %%", int(a.percent));
    // openHeroPopup builds the names on each opening; this covers a fill that would run before any
    // were built.
    if (!gHeroItemNames) gHeroItemNames.emplace();
    for (int k = 0; k < kEdItemSlots; ++k) {
        // The text may use only the room left of the row's own button, so width and font are taken
        // from the two controls.
        const LabelRoom row = labelRoomBefore(kHeroItemLabel + k, kHeroItemButton + k);
        xSetCtrlText(kHeroItemLabel + k, itemSlotRow(k, h.items[k], *gHeroItemNames, row.room, row.font).c_str());
    }
    for (int k = 0; k < kShownEffects; ++k) {
        std::string text;
        describeEffect(h.hero.effect[k], true, text);
        // Cut as the item rows are, before the row's Ability... button.
        const LabelRoom row = labelRoomBefore(kHeroEffectLabel + k, kHeroEffectButton + k);
        const std::string line = formatTextFields("%d. %s", {k + 1, text});
        xSetCtrlText(kHeroEffectLabel + k,
                     fitTextToWidth(line, row.room, [&](const char* t) { return xGetTextWidth(t, row.font); }).c_str());
    }
}

void heroPopupRefresh(xcScreen*) {
    for (int t = 0; t < kHeroSetsPerSide; ++t) xSetCtrlState(kHeroTypeButton + t, 0);
    for (int k = 0; k < kShownEffects; ++k) xSetCtrlState(kHeroEffectButton + k, 0);
    for (int k = 0; k < kEdItemSlots; ++k) xSetCtrlState(kHeroItemButton + k, 0);
    xSetCtrlState(kHeroFlag, 0);
    xSetCtrlState(kHeroFlag + 1, 0);
    for (int32_t id : std::initializer_list<int32_t>{kHeroPercent, kHeroStat1, kHeroStat3, kHeroStat2, kHeroStat4, kHeroLevel, kHeroExperience})
        xEnableSlider(id);
    // Delete is the one control here whose state depends on the hero: a new one is dropped with
    // Cancel instead.
    xSetCtrlState(kHeroDelete, gHero.isNew ? 2 : 0);
    for (int32_t id : std::initializer_list<int32_t>{kHeroName, kHeroVariant, kHeroVariant + 1, kHeroOk, kHeroCancel}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void heroPopupDraw(int32_t id, int32_t x, int32_t y, int32_t row) {
    if (id == kHeroSides) {
        drawSideRow(row, x, y);
        return;
    }
    if (id < kHeroFigure || id >= kHeroFigure + kHeroSetsPerSide) return;
    const int t = id - kHeroFigure, side = std::clamp(gHero.army.army.owner(), 0, kSides - 1);
    // Hero pictures start at 16 and come in pairs, male then female, so the female of set 2 is 16
    // + 1 + 4 = 21.
    const int picture = 16 + (gHero.hero.hero.female() ? 1 : 0) + t * 2;
    const bool chosen = gHero.hero.hero.heroSet() == t;
    drawEditorArmyFigure(x, y, picture, side, chosen ? kChosenFrame + side : kEmptyFrame, 0, -1, false, false, false,
                         false, false);
}

// The callback is not told which slot it serves, so it relies on gHero.choosing, set just before
// the chooser opened. A null result leaves the effect as it was.
void heroEffectChosen(const EffectRecord* chosen) {
    if (!chosen) return;
    gHero.hero.hero.effect[gHero.choosing] = *chosen;
    fillHeroPopup(false);
    refreshAndRedrawTop();
}

// Works like heroEffectChosen for the item slots: a null name changes nothing, otherwise the item
// goes into slot gHero.choosing of the working copy.
void heroItemChosen(const char* name, int percent) {
    if (!name) return;
    pickScenarioItem(gHero.hero.items[gHero.choosing], name, percent);
    fillHeroPopup(false);
    refreshAndRedrawTop();
}

// Turns a slider position back into a statistic: position 4 of the strength slider stores 5,
// position 12 of the moves slider stores 22. Ids other than the four sliders are ignored.
void heroStatSlider(int32_t id, int value) {
    ArmyRecord& r = gHero.army.army;
    if (id == kHeroStat1) r.setStrength(std::clamp(value + 1, 0, 15));
    else if (id == kHeroStat2) r.setHits(std::clamp(value + 1, 0, 7));
    else if (id == kHeroStat3) r.setBaseMoves(std::clamp(value + 10, 0, 127));
    else if (id == kHeroStat4) r.setView(std::clamp(value + 1, 0, 7));
}

uint16_t heroPopupEvent(xcEvent* ev) {
    EdArmy& a = gHero.army;
    EdHero& h = gHero.hero;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kHeroOk) {
                // Both records are written, since the army record holds the placement and
                // statistics and the hero record the rest.
                ed.Army[gHero.index] = a;
                ed.Hero[gHero.slot] = h;
                xScreenStack.xClosePopup();
            } else if (ev->id == kHeroCancel) {
                // The hero table needs no undoing, because a new hero has lived only in gHero.hero
                // so far.
                if (gHero.isNew) removeArmyRecord(gHero.index);
                xScreenStack.xClosePopup();
            } else if (ev->id == kHeroDelete && !gHero.isNew) {
                removeArmyRecord(gHero.index);
                // Frees the hero slot too: openHeroPopup takes the first record that is not in
                // play for a new hero.
                ed.Hero[gHero.slot].hero.setInPlay(false);
                xScreenStack.xClosePopup();
            } else if (ev->id >= kHeroEffectButton && ev->id < kHeroEffectButton + kShownEffects) {
                // Must be set before the chooser opens, since its callback reads the slot from
                // here.
                gHero.choosing = ev->id - kHeroEffectButton;
                openEffectChooserScreen(kHeroEffects, heroEffectChosen, &h.hero.effect[gHero.choosing],
                                        EffectChoice::Ability);
            } else if (ev->id >= kHeroItemButton && ev->id < kHeroItemButton + kEdItemSlots) {
                gHero.choosing = ev->id - kHeroItemButton;
                const EdItem& it = h.items[gHero.choosing];
                openScenarioItemChooser(chanceToOfferFor(it), heroItemChosen, rec::nameOf(it.item.shortName).c_str(),
                                        true);
            } else if (ev->id >= kHeroTypeButton && ev->id < kHeroTypeButton + kHeroSetsPerSide) {
                const int t = ev->id - kHeroTypeButton;
                if (t != h.hero.heroSet()) {
                    h.hero.setHeroSet(t);
                    // Another set brings its own experience table and statistics. The experience
                    // is kept and the level worked out anew, while statistics set by slider are
                    // replaced.
                    updateHeroFromSet(a, h, true, true, false);
                    fillHeroPopup(true);
                    refreshAndRedrawTop();
                }
            }
            return 0;
        case xEV_TEXT_CHANGED:
            if (ev->id == kHeroName) {
                char text[64];
                xGetEntryText(kHeroName, text, sizeof text);
                // Cuts the typed text to fifteen characters and a terminator, the room the name
                // has.
                text[kHeroNameRoom - 1] = 0;
                rec::setName(h.hero.name, text);
            }
            return 0;
        case xEV_LINE_SELECTED:
            if (ev->id == kHeroSides) {
                // Armies on the square tie the hero to their side, so the side can change only
                // when there are none; otherwise the list goes back to the owner.
                if (ev->value < kSides && sidePresent(ev->value) && gHero.armies == 0) {
                    a.army.setOwner(ev->value);
                    // Sets belong to a side, so the choice starts again at set 0 and the
                    // statistics and level are taken from it.
                    h.hero.setHeroSet(0);
                    updateHeroFromSet(a, h, true, true, false);
                    fillHeroPopup(true);
                } else {
                    xSetListSel(kHeroSides, a.army.owner());
                }
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_SLIDER:
            if (ev->id == kHeroPercent) {
                a.percent = uint8_t(std::clamp(ev->value, 0, 100));
            } else if (ev->id == kHeroLevel) {
                h.hero.setLevel(std::clamp(ev->value, 0, 9));
                // Level and experience move together. The experience drops to the lowest value of
                // the chosen level, and its slider is moved here because the short fill below
                // leaves sliders alone.
                updateHeroFromSet(a, h, false, false, true);
                xSetSliderPos(kHeroExperience, h.hero.experience);
            } else if (ev->id == kHeroExperience) {
                h.hero.experience = int16_t(ev->value);
                // The other direction: the experience stays as chosen and the level follows, so
                // here the level slider is the one to move.
                updateHeroFromSet(a, h, false, true, false);
                xSetSliderPos(kHeroLevel, h.hero.level());
            } else {
                heroStatSlider(ev->id, ev->value);
            }
            fillHeroPopup(false);
            refreshAndRedrawTop();
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kHeroFlag || ev->id == kHeroFlag + 1) {
                // The second checkbox gives 1 << 1 = 2. Only that bit is set or cleared, and the
                // rest of the byte is kept.
                const uint8_t bit = uint8_t(1u << (ev->id - kHeroFlag));
                h.hero.second = uint8_t(ev->value ? (h.hero.second | bit) : (h.hero.second & ~bit));
            }
            return 0;
        case xEV_RADIO_CHOSEN:
            if (ev->id == kHeroVariant || ev->id == kHeroVariant + 1) {
                h.hero.setFemale(ev->id == kHeroVariant + 1);
                // The figures of all the sets change with the variant, not just the chosen one.
                for (int t = 0; t < kHeroSetsPerSide; ++t) xInvalidateCtrl(kHeroFigure + t);
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_HELP:
            // Help on a hero set shows what that hero is worth.
            if (ev->id >= kHeroTypeButton && ev->id < kHeroTypeButton + kHeroSetsPerSide) {
                showHeroTypeOfSide(ev->x, ev->y, std::clamp(a.army.owner(), 0, kSides - 1), ev->id - kHeroTypeButton,
                                   h.hero.female() ? 1 : 0);
                return 0;
            }
            editorScreenStep(*ev, false);
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

}  // namespace

// Adds up armies rather than records: two groups of 4 and 3 count as 7. A hero's record adds its
// own count too.
int placedArmyTotal() {
    int total = 0;
    // Entry 0 is skipped here and in the searches below, and the min keeps the loop inside the
    // table whatever nArmy says.
    for (int i = 1; i < std::min<int>(ed.nArmy, kEdArmySlots); ++i)
        if (ed.Army[i].army.inUse()) total += ed.Army[i].count;
    return total;
}

// Reads table entries 0 to 9. With a table starting 0, 100, 250, an experience of 120 gives level
// 1, as 100 <= 120 < 250, and exactly 250 gives level 2.
int heroLevelFromExperience(const HeroSetRecord& set, int experience) {
    for (int n = 0; n < 9; ++n)
        if (set.experienceTable[n] <= experience && experience < set.experienceTable[n + 1]) return n;
    return 9;
}

void updateHeroFromSet(EdArmy& army, EdHero& hero, bool statistics, bool levelFromExperience,
                       bool experienceFromLevel) {
    // The set is found from the army's owner and the hero's set number, so callers must store both
    // before the call.
    const HeroSetRecord& set = heroSetOf(army, hero);
    // Runs before the next step, so if both flags were set the experience would end at the lowest
    // value of the level just found.
    if (levelFromExperience) hero.hero.setLevel(heroLevelFromExperience(set, hero.hero.experience));
    if (experienceFromLevel) hero.hero.experience = set.experienceTable[std::clamp(hero.hero.level(), 0, 9)];
    if (statistics) {
        army.army.setStrength(set.strength);
        army.army.setBaseMoves(set.moves);
        army.army.setHits(set.hits);
        army.army.setView(set.view);
    }
}

uint16_t openArmyPopup(int x, int y) {
    // Used only for a new group; without any side in the scenario it falls back to side 0.
    int side = std::max(0, firstPresentSide());
    const int n = std::min<int>(ed.nArmy, kEdArmySlots);
    int found = -1;
    bool hero = false;
    for (int i = 1; i < n; ++i) {
        const EdArmy& a = ed.Army[i];
        if (!placedAt(a, x, y)) continue;
        if (a.army.isHero()) {
            // The first hero found decides the side of a new group. The search still goes on, as
            // an existing group may come later in the table.
            if (!hero) side = a.army.owner();
            hero = true;
        } else if (found < 0) {
            // Only the first group on the square is edited, even if there are more.
            found = i;
        }
    }
    ArmyState s;
    s.hero = hero;
    if (found >= 0) {
        s.index = found;
        s.copy = ed.Army[found];
    } else {
        // The record is reserved before the popup opens, so each way out that does not keep it
        // must call removeArmyRecord.
        s.index = newArmyRecord();
        if (s.index < 0) return 1;
        s.isNew = true;
        s.copy = EdArmy{};
        s.copy.army.x = int16_t(x);
        s.copy.army.y = int16_t(y);
        s.copy.army.setType(0);
        s.copy.army.setOwner(side);
        s.copy.army.setInUse(true);
        s.copy.count = 1;
        s.copy.percent = 100;
    }
    const uint16_t r = xScreenStack.xOpenPopup(kArmyPopup, armyPopupEvent, armyPopupRefresh, editorScreenCursor,
                                               editorScreenNotify, armyPopupDraw, -1, -1, -1, 0);
    if (r != 0) {
        if (s.isNew) removeArmyRecord(s.index);
        return r;
    }
    // The state is taken over only after a successful open, so a failed one leaves gArmy as it
    // was.
    gArmy = s;
    if (hero) {
        // Positions 0 to 6 stand for 1 to 7 armies. The count is cut to the same limit so that the
        // slider can show it.
        xSetSliderRange(kArmyCount, 0, kArmiesWithHero - 1);
        gArmy.copy.count = uint8_t(std::min<int>(gArmy.copy.count, kArmiesWithHero));
    }
    xClearList(kArmySides);
    // The lines are empty because armyPopupDraw paints each row. They must exist before
    // fillArmyPopup selects one.
    for (int k = 0; k < kSidesWithNeutral; ++k) xAddListLine(kArmySides, "");
    fillArmyPopup(true);
    // Taken after the cap above, so cutting the count does not by itself register as a change.
    gArmy.opened = gArmy.copy;
    refreshAndRedrawTop();
    return 0;
}

uint16_t openHeroPopup(int x, int y) {
    const int defaultSide = firstPresentSide();
    if (defaultSide < 0) return 1;
    const int n = std::min<int>(ed.nArmy, kEdArmySlots);
    // `armies` sums the counts of the groups on the square, and `armySide` ends as the owner of
    // the last one found.
    int armies = 0, armySide = -1, heroIndex = -1;
    for (int i = 1; i < n; ++i) {
        const EdArmy& a = ed.Army[i];
        if (!placedAt(a, x, y)) continue;
        if (a.army.isHero()) {
            if (heroIndex < 0) heroIndex = i;
        } else {
            armies += a.count;
            armySide = a.army.owner();
        }
    }
    // A new hero may join up to seven armies, so 4 + 3 is accepted and 4 + 4 is not. A hero
    // already there can still be opened beside more. Neutral armies rule the popup out either way.
    if ((armies > kArmiesWithHero && heroIndex < 0) || armySide >= kSides) return 1;
    HeroState s;
    s.armies = armies;
    if (heroIndex >= 0) {
        s.index = heroIndex;
        s.army = ed.Army[heroIndex];
        s.slot = s.army.army.heroIndex();
        // Stops before ed.Hero is read past its end.
        if (s.slot >= kEdHeroes) return 1;
        s.hero = ed.Hero[s.slot];
    } else {
        // Takes the first hero not in play. The slot is looked for before an army record is
        // reserved, so finding none leaves nothing to undo.
        for (int k = 0; k < kEdHeroes && s.slot < 0; ++k)
            if (!ed.Hero[k].hero.inPlay()) s.slot = k;
        if (s.slot < 0) return 1;
        s.index = newArmyRecord();
        if (s.index < 0) return 1;
        s.isNew = true;
        ArmyRecord& r = s.army.army;
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.setType(kHeroArmyType);
        // The hero takes the side of the armies already there, else the first side present.
        r.setOwner(armySide >= 0 ? armySide : defaultSide);
        r.setInUse(true);
        r.setHeroIndex(s.slot);
        s.army.count = 1;
        s.army.percent = 100;
        s.hero = EdHero{};
        s.hero.hero.setInPlay(true);
        // The two records point at each other: the army holds the hero's slot and the hero the
        // army's index.
        s.hero.army = int16_t(s.index);
        // Needs the owner and the fresh hero copy from the lines above to find the set. Only the
        // statistics are taken from it.
        updateHeroFromSet(s.army, s.hero, true, false, false);
    }
    const uint16_t r = xScreenStack.xOpenPopup(kHeroPopup, heroPopupEvent, heroPopupRefresh, editorScreenCursor,
                                               editorScreenNotify, heroPopupDraw, -1, -1, -1, 0);
    if (r != 0) {
        if (s.isNew) removeArmyRecord(s.index);
        return r;
    }
    gHero = s;
    // Built anew at each opening, so names left from an earlier popup are not used.
    gHeroItemNames.emplace();
    xLetEscapeCancelTyping();
    xClearList(kHeroSides);
    for (int k = 0; k < kSides; ++k) xAddListLine(kHeroSides, "");
    fillHeroPopup(true);
    // Snapshots for heroPopupHoldsChanges, taken before the user can edit anything.
    gHero.openedArmy = gHero.army;
    gHero.openedHero = gHero.hero;
    refreshAndRedrawTop();
    return 0;
}

// Compares bytes with the snapshot, so a value changed and then set back counts as unchanged.
bool armyPopupHoldsChanges() { return std::memcmp(&gArmy.copy, &gArmy.opened, sizeof gArmy.copy) != 0; }

// Both copies are compared, since the sliders for percent and statistics change the army record
// and the other controls mostly the hero record.
bool heroPopupHoldsChanges() {
    return std::memcmp(&gHero.army, &gHero.openedArmy, sizeof gHero.army) != 0 ||
           std::memcmp(&gHero.hero, &gHero.openedHero, sizeof gHero.hero) != 0;
}

}  // namespace editor
